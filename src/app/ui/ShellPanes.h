#pragma once

#include "app/CategoryTree.h"

#include <QString>

class QWidget;

namespace bvst {

// The windows of other subsystems that the main window hosts as its panes and
// explorer views, and the few calls it makes into them. Each create call
// makes a fresh window for one showing of the main window; the main window
// owns it and destroys it at the project reset. The report pane is created
// again on every visit, which rebuilds the report.
class ShellPanes {
public:
    virtual ~ShellPanes() = default;

    // Start-up: fills the part list's image list and loads the catalogue.
    virtual void preloadPartList() = 0;

    virtual QWidget *createProjectInfoPane(QWidget *parent) = 0; // project setup
    virtual QWidget *createGridPane(QWidget *parent) = 0;        // configuration grid
    virtual QWidget *createBomPane(QWidget *parent) = 0;         // bill of materials
    // The report, built on creation; or the pane made last, opened afresh,
    // when the report it shows is still current (the caller keeps it).
    virtual QWidget *createReportPane(QWidget *parent) = 0;
    virtual QWidget *createPanelOptionsView(QWidget *parent) = 0; // circuit options (tree root)
    virtual QWidget *createPartListView(QWidget *parent) = 0;     // part list (categories)

    virtual void refreshProjectInfo() = 0;
    virtual void focusFirstJobInfoBox() = 0;          // a later visit to the project information
    virtual void focusFirstJobInfoBoxOnOpening() = 0; // a project opens on it, its texts unselected
    virtual void setBomGridIcons() = 0;

    // A node of the category tree was clicked (or chosen with the keyboard).
    virtual void categoryNodeClicked(const CategoryNodeInfo &node) = 0;

    // The part list's own divider, from the setting "Explorer_Optional".
    virtual void applyPartListSplitter(double position) = 0;
    // The current-draw strip at the top of the part list.
    virtual void setCurrentDrawStripVisible(bool visible) = 0;

    // The user moved one of the navigation bar's dividers (the configuration
    // grid keeps them as "Outlook_Option" and "Outlook_Mid").
    virtual void navigationSplittersMoved(int option, int mid) = 0;
};

} // namespace bvst
