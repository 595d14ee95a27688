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

#include <memory>

namespace bvst {

class MainWindow;

// The program's subsystems, made once for the run and wired to each other:
// the catalogue and the model's view of it, the open project and its
// project information, the panes, the session and the outputs. The frame is
// made by the start-up and attached once it exists.
class ProgramServices {
public:
    // The program's own catalogue, read when the part list first needs it
    // and let go with each project, and its own project.
    ProgramServices();
    // Around a catalogue and a project that outlive these services: the
    // catalogue is its owner's, already read, and stays as it is (the panes
    // neither read it again nor let it go); the project keeps its own view
    // of it.
    ProgramServices(Catalogue &theirCatalogue, Project &theirProject);
    ProgramServices(const ProgramServices &) = delete;
    ProgramServices &operator=(const ProgramServices &) = delete;

    ShellServices services();
    void attachFrame(MainWindow &frame);

private:
    std::unique_ptr<Catalogue> ownCatalogue_;
    std::unique_ptr<Project> ownProject_;

public:
    ProgramState state;
    Catalogue &catalogue;
    Project &project;
    CatalogueModelLookup lookup{catalogue, project.state()};
    ProjectInformation info;
    ProgramOutputs outputs{project, info};
    ProgramUpdateServices updates;
    ProgramGridActions gridActions{outputs, project, catalogue};
    ProgramPanes panes{project, catalogue, info, gridActions};
    ProgramSession session{project, panes, info};

private:
    void wire();
};

} // namespace bvst
