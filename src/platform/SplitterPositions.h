#pragma once

namespace bvst {

// The four divider positions kept in section "Splitter Bar" of the settings
// file. A fresh install has none stored, so a missing or non-numeric value
// gives the default position instead of failing the main window's load.
struct SplitterPositions {
    int outlookOption = 0;       // the navigation bar's item column, pixels; 0: as its captions need
    int outlookMid = 0;          // the upper region of a two-region pane, pixels; 0: half the pane
    int explorerTree = 0;        // the category tree's width, pixels; 0: as its longest name needs
    double explorerOptional = 0; // the part list's own divider, twips; 0 when none is stored

    static SplitterPositions defaults();
    static SplitterPositions read();

    static void writeNavigation(int option, int mid);
    static void writeExplorerTree(int position);
};

} // namespace bvst
