#pragma once

#include "app/ProgramState.h"
#include "app/ui/ProgramGridActions.h"
#include "app/ui/ProgramOutputs.h"
#include "app/ui/ProgramPanes.h"
#include "app/ui/ProgramSession.h"
#include "app/ui/ProgramUpdateServices.h"
#include "app/ui/ShellServices.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "model/Project.h"
#include "setup/ProjectInformation.h"

namespace bvst {

class MainWindow;

// The program's subsystems, made once for the run and wired to each other:
// the catalogue and the model's view of it, the open project and its
// project information, the panes, the session and the outputs. The frame is
// made by the start-up and attached once it exists.
class ProgramServices {
public:
    ProgramServices();
    ProgramServices(const ProgramServices &) = delete;
    ProgramServices &operator=(const ProgramServices &) = delete;

    ShellServices services();
    void attachFrame(MainWindow &frame);

    ProgramState state;
    Catalogue catalogue;
    Project project;
    CatalogueModelLookup lookup{catalogue, project.state()};
    ProjectInformation info;
    ProgramOutputs outputs{project, info};
    ProgramUpdateServices updates;
    ProgramGridActions gridActions{outputs, project, catalogue};
    ProgramPanes panes{project, catalogue, info, gridActions};
    ProgramSession session{project, panes, info};
};

} // namespace bvst
