#include "app/ProjectCommandFlow.h"

#include "platform/Prompter.h"
#include "platform/RecentFiles.h"

namespace bvst {

ProjectCommandFlow::ProjectCommandFlow(ProgramState &state, ProjectState &project, ProjectSession &session,
                                       ShellControl &shell)
    : state_(state), project_(project), session_(session), shell_(shell)
{
}

QString ProjectCommandFlow::stripQuotes(const QString &text)
{
    QString result = text;
    if (result.startsWith(QLatin1Char('"')))
        result.remove(0, 1);
    if (result.endsWith(QLatin1Char('"')))
        result.chop(1);
    return result;
}

// Saves to the current file, or through Save As when there is none. True when
// the configuration was saved; cancelled tells a declined Save As from a failure.
bool ProjectCommandFlow::saveToCurrentOrAsk(bool &cancelled)
{
    cancelled = false;
    if (!project_.currentSaveFile.isEmpty()) {
        const bool saved = session_.saveConfiguration(project_.currentSaveFile);
        if (saved)
            RecentFiles::add(project_.currentSaveFile);
        return saved;
    }
    const SaveOutcome outcome = session_.saveFileAs();
    cancelled = outcome == SaveOutcome::Cancelled;
    if (outcome == SaveOutcome::Saved)
        RecentFiles::add(project_.currentSaveFile);
    return outcome == SaveOutcome::Saved;
}

bool ProjectCommandFlow::askToSaveBeforeReplacing()
{
    if (!project_.configurationChanged)
        return true;
    const PromptAnswer answer =
        showMessage(QStringLiteral("Do you wish to save the current Configuration before loading another one?"),
                    PromptIcon::Question, exitTitle(), PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Cancel)
        return false;
    if (answer == PromptAnswer::No)
        return true;
    // Going on after a save that did not happen would throw the changes away
    // although the user asked to keep them.
    bool cancelled = false;
    return saveToCurrentOrAsk(cancelled);
}

void ProjectCommandFlow::newProject()
{
    if (askToSaveBeforeReplacing())
        session_.showNewProjectDialog();
}

void ProjectCommandFlow::loadFile(const QString &path)
{
    if (session_.loadConfiguration(path)) {
        project_.currentSaveFile = path;
        RecentFiles::add(path);
        shell_.enableProjectCommands();
    } else if (!shell_.isProjectShown()) {
        // A load that failed after the open project was closed leaves none;
        // the commands that act on one must not run on nothing.
        shell_.disableProjectCommands();
    }
}

void ProjectCommandFlow::openProject()
{
    if (!askToSaveBeforeReplacing())
        return;
    FilePrompt prompt;
    prompt.title = QStringLiteral("Open Brenvale Zoredoduv Tool Save File");
    prompt.filter = QStringLiteral("Brenvale Zoredoduv Tool Save File (*.bvs)");
    prompt.initialFolder = RecentFiles::startFolder();
    const QString path = prompter().askFile(prompt);
    if (!path.isEmpty())
        loadFile(path);
}

void ProjectCommandFlow::save()
{
    if (!shell_.isProjectShown())
        return;
    if (project_.currentSaveFile.isEmpty()) {
        saveAs();
        return;
    }
    if (session_.saveConfiguration(project_.currentSaveFile))
        RecentFiles::add(project_.currentSaveFile);
}

void ProjectCommandFlow::saveAs()
{
    if (!shell_.isProjectShown())
        return;
    if (session_.saveFileAs() == SaveOutcome::Saved)
        RecentFiles::add(project_.currentSaveFile);
}

bool ProjectCommandFlow::confirmExit()
{
    if (!shell_.isProjectShown() || !project_.configurationChanged)
        return true;
    const bool launching = shell_.launchUpdate();
    const PromptAnswer answer = showMessage(
        QStringLiteral("Do you wish to save the current Configuration before exiting Brenvale Zoredoduv Tool?"),
        PromptIcon::Question, exitTitle(), launching ? PromptButtons::YesNo : PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Cancel)
        return false;
    if (answer == PromptAnswer::No)
        return true;
    bool cancelled = false;
    if (saveToCurrentOrAsk(cancelled))
        return true;
    // While an updater takes over, a cancelled Save As still exits; a save
    // that failed never does, whatever is waiting.
    if (cancelled && launching)
        return true;
    if (!cancelled)
        showMessage(QStringLiteral("The Configuration was not saved, so Brenvale Zoredoduv Tool stays open."),
                    PromptIcon::Exclamation, exitTitle());
    return false;
}

void ProjectCommandFlow::openCommandLineFile()
{
    if (state_.commandLineFile.isEmpty())
        return;
    const QString path = stripQuotes(state_.commandLineFile);
    // Cleared first: a second activation while the file loads must not open it again.
    state_.commandLineFile.clear();
    if (!path.isEmpty())
        loadFile(path);
}

} // namespace bvst
