#pragma once

namespace bvst {

// Geometry of the part list pane, in twips (15 to a pixel on a 96-dpi screen),
// worked out without widgets so that every rule of the layout can be checked.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipRect &) const = default;
};

struct ScrollRange {
    bool visible = false;
    int maximum = 0;
    int smallChange = 1;
    int largeChange = 1;
    bool operator==(const ScrollRange &) const = default;
};

// What the layout reads of the pane as it stands before the layout.
struct PaneLayoutInput {
    int formWidth = 0;              // outer width (the pane has no border)
    int formHeight = 0;             // outer height
    int listTop = 0;                // top of the part list before this layout
    int currentStripHeight = 0;     // 0 hidden, 440 shown
    int addBarHeight = 675;
    int companyHeight = 0;          // manufacturer frame: 0 or 510
    int slcHeight = 0;              // SLC frame: 0 or 1080
    int currentContainerWidth = 9330;
    int currentScrollWidth = 420;
    int pageTop = 405;              // the current tab page's top before this layout
    int pageScrollWidth = 375;      // its scroll bar's width before this layout
    int contentHeight = 0;          // the current tab's scrolling content
};

struct PaneLayoutResult {
    TwipRect list;
    TwipRect company;
    TwipRect slc;
    TwipRect tab;
    TwipRect currentScroll;
    ScrollRange currentScrollRange;
    TwipRect page;
    TwipRect content;               // its height is the input's, unchanged
    TwipRect pageScroll;
    ScrollRange pageScrollRange;
    bool resetPageScroll = false;   // the content is taller: its scroll value goes to 1
    TwipRect splitter;
};

class PaneLayout {
public:
    static constexpr int SplitterMargin = 500;
    static constexpr int ShownStripHeight = 440;

    static PaneLayoutResult compute(const PaneLayoutInput &input, double splitterPosition);

    // A splitter position comes from the settings file and may be anything:
    // keep it where the layout's sums cannot overflow (no screen is a million
    // twips wide); "nan" reads as 0.
    static constexpr double LargestTwips = 1000000.0;
    static double boundedSplitter(double position);

    // Where a dragged splitter may go: at least 500 twips from either side.
    static double clampSplitter(double position, int formWidth);

    static int toTwips(int pixels) { return pixels * 15; }
    static int toPixels(double twips);
};

} // namespace bvst
