#pragma once

#include "app/ProgramState.h"
#include "app/ProjectOutputs.h"
#include "app/ProjectSession.h"
#include "app/UpdateServices.h"
#include "app/ui/ShellPanes.h"
#include "model/ProjectState.h"

namespace bvst {

// Everything the shell calls in other subsystems, handed to the start-up,
// the frame and the main window. None of these is owned here.
struct ShellServices {
    ProgramState *state = nullptr;
    ProjectState *projectState = nullptr; // the open project's values
    ProjectSession *session = nullptr;
    ProjectOutputs *outputs = nullptr;
    UpdateServices *updates = nullptr;
    ShellPanes *panes = nullptr;
};

} // namespace bvst
