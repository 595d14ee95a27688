#pragma once

#include "app/ProjectSession.h"
#include "setup/NewProjectRoads.h"
#include "setup/ui/NewProjectDialog.h"
#include "setup/ui/NewProjectFlow.h"
#include "setup/ui/PanelWizard.h"

#include <QDialog>

#include <QString>

namespace bvst {

class Project;
class ProgramPanes;
class ProjectInformation;
class ShellControl;
struct ProjectFormState;

// The open project as the frame sees it: the new-project dialog and the roads
// it leads to, and the save, load and reset of the configuration together
// with what the forms hold of it (the circuit options and the project
// information). Each failure is reported once, where it happens.
class ProgramSession final : public ProjectSession {
public:
    ProgramSession(Project &project, ProgramPanes &panes, ProjectInformation &info);

    // The frame comes after the session (it is made during start-up); no
    // project is built or loaded before it is set.
    void setShell(ShellControl *shell, QWidget *frameWindow);

    NewProjectRoads &roads() { return roads_; }
    NewProjectFlow &flow() { return flow_; }

    void preloadNewProjectDialog() override;
    void showNewProjectDialog() override;
    bool loadConfiguration(const QString &path) override;
    bool saveConfiguration(const QString &path) override;
    SaveOutcome saveFileAs() override;
    bool storeHeaderPicture(const QByteArray &bytes, int pictureId, QString *error) override;
    void resetProject() override;

    // What the forms hold of the open project, as the save file keeps it.
    ProjectFormState formState() const;
    // Whether the file opened last said who brought what in a form that was
    // believed, rather than told again from its rows.
    bool recordTaken() const { return recordTaken_; }

private:
    void showLoadedForms(const ProjectFormState &forms);
    // Puts the panel into a bill of materials that lists nothing yet.
    void addPanelLine();
    // Keeps the JobInfo row in step with the project information.
    void writeJobInfoRow();

    Project &project_;
    ProgramPanes &panes_;
    ProjectInformation &info_;
    ShellControl *shell_ = nullptr;
    bool recordTaken_ = false;
    NewProjectRoads roads_;
    NewProjectFlow flow_;
};

} // namespace bvst
