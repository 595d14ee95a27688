#pragma once

#include "app/ProgramState.h"
#include "app/ProjectSession.h"
#include "model/ProjectState.h"
#include "setup/ShellControl.h"

#include <QString>

namespace bvst {

// The frame's file commands and its exit question, without any widget: the
// questions go through the prompter, the work through the project session.
class ProjectCommandFlow {
public:
    ProjectCommandFlow(ProgramState &state, ProjectState &project, ProjectSession &session, ShellControl &shell);

    // The save question before New and Open. True when the command may go on:
    // the configuration is unchanged, the user said No, or Yes and the save
    // succeeded. Cancel, a cancelled Save As and a failed save stop it.
    bool askToSaveBeforeReplacing();

    void newProject();
    void openProject();
    void save();
    void saveAs();

    // The exit question. True when the program may close.
    bool confirmExit();

    // Runs when the frame becomes active: opens the file named on the command
    // line once and forgets it.
    void openCommandLineFile();

    // One leading and one trailing double quote removed.
    static QString stripQuotes(const QString &text);

    static QString appTitle() { return QStringLiteral("Brenvale Zoredoduv Tool"); }
    static QString exitTitle() { return QStringLiteral("Exit Brenvale Zoredoduv Tool"); }

private:
    bool saveToCurrentOrAsk(bool &cancelled);
    void loadFile(const QString &path);

    ProgramState &state_;
    ProjectState &project_;
    ProjectSession &session_;
    ShellControl &shell_;
};

} // namespace bvst
