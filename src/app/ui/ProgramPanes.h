#pragma once

#include "app/ui/ShellPanes.h"
#include "grid/GridMemory.h"
#include "output/ui/BomView.h"

#include <QPointer>

#include <memory>

namespace bvst {

class BomPane;
class Catalogue;
class ConfigurationGridPane;
class ContactsStore;
class GridActions;
class PanelOptionsPane;
class PartListPane;
class Project;
class ProjectInfoPane;
class ProjectInformation;
class ReportPane;
class ShellControl;

// The panes of the subsystems as the main window hosts them: project
// information, the configuration grid, the bill of materials, the circuit
// options and the part list with its rating selectors. Each showing of the
// main window gets fresh panes; the project data they show lives in the
// project, the project information and the catalogue, which outlive them.
// The report pane is made anew on every visit and builds the report.
class ProgramPanes final : public ShellPanes {
public:
    ProgramPanes(Project &project, Catalogue &catalogue, ProjectInformation &info, GridActions &gridActions);
    ~ProgramPanes() override;

    // The frame comes after the panes (it is made during start-up): the
    // current-draw button and the bill of materials' commands are its.
    void setShell(ShellControl *shell) { shell_ = shell; }
    void setBomActions(BomViewActions actions);

    // ShellPanes
    void preloadPartList() override;
    QWidget *createProjectInfoPane(QWidget *parent) override;
    QWidget *createGridPane(QWidget *parent) override;
    QWidget *createBomPane(QWidget *parent) override;
    QWidget *createReportPane(QWidget *parent) override;
    QWidget *createPanelOptionsView(QWidget *parent) override;
    QWidget *createPartListView(QWidget *parent) override;
    void refreshProjectInfo() override;
    void focusFirstJobInfoBox() override;
    void focusFirstJobInfoBoxOnOpening() override;
    void setBomGridIcons() override;
    void categoryNodeClicked(const CategoryNodeInfo &node) override;
    void applyPartListSplitter(double position) override;
    void setCurrentDrawStripVisible(bool visible) override;
    void navigationSplittersMoved(int option, int mid) override;

    // A new configuration is shown: the part list's pictures, the
    // current-draw strip as the toolbar button says and no second loop yet.
    void newProjectShown();
    // A saved configuration is shown: the current-draw strip as the toolbar
    // button says.
    void savedProjectShown();

    // The catalogue is read when the part list is first needed after start-up
    // or a project reset, and released by the reset.
    void ensureCatalogue();
    void releaseCatalogue();
    // The catalogue is its owner's, already read: it is neither read again
    // nor let go here.
    void keepCatalogueAsItIs();

    PanelOptionsPane *panelOptions() const;
    PartListPane *partList() const;
    ProjectInfoPane *projectInfo() const;
    ConfigurationGridPane *grid() const;
    ReportPane *report() const;

    // The frame's Export > Report and Print, on the report pane last made.
    void exportReport();
    void printReport();
    BomView *bomView() const;

private:
    void restoreCurrentDrawPane();
    void plugInRemovalChecks(PanelOptionsPane &pane);

    Project &project_;
    Catalogue &catalogue_;
    ProjectInformation &info_;
    GridActions &gridActions_;
    ShellControl *shell_ = nullptr;
    GridMemory gridMemory_;
    std::unique_ptr<ContactsStore> contacts_;
    std::unique_ptr<BomPane> bom_;
    bool catalogueLoaded_ = false;
    bool catalogueKept_ = false;
    QPointer<ProjectInfoPane> projectInfo_;
    QPointer<ConfigurationGridPane> grid_;
    QPointer<PanelOptionsPane> panelOptions_;
    QPointer<PartListPane> partList_;
    QPointer<ReportPane> report_;
    std::function<void(const DataSheetFacts &)> showDataSheet_;
};

} // namespace bvst
