#include "app/ui/ProgramGridActions.h"

#include "app/ProjectOutputs.h"
#include "app/ui/MainFrame.h"
#include "edit/ui/EditCommand.h"

#include <QApplication>

namespace bvst {

void ProgramGridActions::editPart(const PartRowSnapshot &row)
{
    EditCommand(project_, catalogue_, QApplication::activeWindow()).run(row);
}
void ProgramGridActions::deleteRow(const PartRowSnapshot &) { MainFrame::showNotImplemented(); }
void ProgramGridActions::exportGrid() { outputs_.exportCircuitGrid(); }

} // namespace bvst
