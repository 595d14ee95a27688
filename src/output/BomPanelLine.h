#pragma once

#include <QString>

namespace bvst {

class Project;

// Seeds a new configuration's bill of materials with the control panel
// itself, and books the panel's own alarm current on its supply, so the
// bill of materials, the reports and the exports always list the panel.
class BomPanelLine {
public:
    explicit BomPanelLine(Project &project) : project_(project) { }

    // Runs on every load of the main window. A bill of materials that holds
    // any line (a loaded configuration) is left alone and false is given.
    // Otherwise power source 1 takes the panel's AC alarm current and the
    // panel becomes the first line, under its model for an intelligent
    // panel; the tree is requeried and the view told.
    //
    // A panel the catalogue does not know still gets its line (no
    // description, no data sheet, no draws): the rest of the program expects
    // the panel line to be there.
    bool addPanelToBom(const QString &panelPartNumber);

private:
    Project &project_;
};

} // namespace bvst
