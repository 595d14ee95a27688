#include "app/ui/ProgramGridActions.h"

#include "app/ProjectOutputs.h"
#include "app/ui/MainFrame.h"

namespace bvst {

void ProgramGridActions::editPart(const PartRowSnapshot &) { MainFrame::showNotImplemented(); }
void ProgramGridActions::deleteRow(const PartRowSnapshot &) { MainFrame::showNotImplemented(); }
void ProgramGridActions::exportGrid() { outputs_.exportCircuitGrid(); }

} // namespace bvst
