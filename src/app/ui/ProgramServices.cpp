#include "app/ui/ProgramServices.h"

#include "app/ui/MainWindow.h"
#include "datasheet/ui/DataSheetDesktop.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "output/BomDataSheetPrint.h"
#include "output/ui/BomPane.h"

#include <QPointer>

namespace bvst {

namespace {

// The bill of materials' desktop wiring: the exports are the frame's
// commands, the data sheets open and print through the desktop's data-sheet
// actions, one at a time or all ticked lines of the project's bill at once.
BomViewActions bomDesktopActions(MainWindow &frame, const QStringList &cdRomDrives, Project &project)
{
    BomViewActions actions;
    QPointer<MainWindow> guarded(&frame);
    auto onFrame = [guarded](void (MainWindow::*command)()) {
        return [guarded, command] {
            if (guarded)
                (guarded.data()->*command)();
        };
    };
    actions.exportToExcel = onFrame(&MainWindow::exportToExcel);
    actions.exportToAccess = onFrame(&MainWindow::exportToAccess);
    actions.exportToEcommerce = onFrame(&MainWindow::exportToEcommerce);
    actions.exportTo2275 = onFrame(&MainWindow::exportTo2275);
    actions.printAllSelected = [guarded, cdRomDrives, &project] {
        BomDataSheetPrint::printAllSelected(project, DataSheetDesktop::actions(cdRomDrives, guarded.data()));
    };
    actions.showDataSheet = [guarded, cdRomDrives](const DataSheetFacts &facts) {
        DataSheetDesktop::actions(cdRomDrives, guarded.data()).show(facts);
    };
    actions.printDataSheet = [guarded, cdRomDrives](const DataSheetFacts &facts) {
        DataSheetDesktop::actions(cdRomDrives, guarded.data()).print(facts);
    };
    return actions;
}

} // namespace

ProgramServices::ProgramServices()
    : ownCatalogue_(std::make_unique<Catalogue>()), ownProject_(std::make_unique<Project>()), catalogue(*ownCatalogue_),
      project(*ownProject_)
{
    project.setCatalogue(&lookup);
    wire();
}

ProgramServices::ProgramServices(Catalogue &theirCatalogue, Project &theirProject)
    : catalogue(theirCatalogue), project(theirProject)
{
    panes.keepCatalogueAsItIs();
    wire();
}

void ProgramServices::wire()
{
    // Every edit of the project information is a change of the configuration.
    info.markChangesIn(project.state());
    gridActions.setGridWindow([this]() -> QWidget * { return panes.grid(); });
    // The frame selects the Report pane (which builds the report) first.
    outputs.setReportCommands([this] { panes.exportReport(); }, [this] { panes.printReport(); });
}

ShellServices ProgramServices::services()
{
    return ShellServices{&state, &project.state(), &session, &outputs, &updates, &panes};
}

void ProgramServices::attachFrame(MainWindow &frame)
{
    session.setShell(&frame, &frame);
    panes.setShell(&frame);
    updates.attachShell(frame);
    panes.setBomActions(bomDesktopActions(frame, state.cdRomDrives, project));
}

} // namespace bvst
