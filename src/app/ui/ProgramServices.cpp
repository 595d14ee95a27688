#include "app/ui/ProgramServices.h"

#include "app/ui/MainFrame.h"
#include "grid/ui/ConfigurationGridForm.h"
#include "output/ui/BomPane.h"

namespace bvst {

ProgramServices::ProgramServices()
{
    // Every edit of the project information is a change of the configuration.
    info.markChangesIn(state);
    gridActions.setGridWindow([this]() -> QWidget * { return panes.grid(); });
}

ShellServices ProgramServices::services() { return ShellServices{&state, &session, &outputs, &updates, &panes}; }

void ProgramServices::attachFrame(MainFrame &frame)
{
    session.setShell(&frame, &frame);
    panes.setShell(&frame);
    updates.attachShell(frame);
    panes.setBomActions(BomPane::desktopActions(frame, state.cdRomDrives, &MainFrame::showNotImplemented));
}

} // namespace bvst
