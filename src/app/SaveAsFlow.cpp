/*
 * Carries Save As from question to result: run() fills the dialog with prompt(), turns the answer
 * into a path with pathFor() and writes the project there.
 */
#include "app/SaveAsFlow.h"

#include "model/ConfigurationFile.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Prompter.h"
#include "platform/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

namespace bvst::SaveAsFlow {

FilePrompt prompt(const QString &currentSaveFile)
{
    FilePrompt prompt;
    prompt.title = QStringLiteral("Save As...");
    // A saved project is offered under its own name in its own folder; a new
    // one starts nameless where the user last opened or saved a file.
    const QFileInfo current(currentSaveFile);
    // An empty or vanished folder falls back to the start folder.
    prompt.initialFolder = !currentSaveFile.isEmpty() && current.absoluteDir().exists() ? current.absolutePath()
                                                                                        : RecentFiles::startFolder();
    prompt.initialFileName = currentSaveFile;
    prompt.filter = QStringLiteral("Brenvale Zoredoduv Tool Save File (*.bvs)");
    prompt.defaultSuffix = QStringLiteral("bvs");
    prompt.save = true;
    return prompt;
}

QString pathFor(const QString &chosen)
{
    // An empty answer stays empty, since run() reads it as a cancelled dialog. "plan.v2" is kept,
    // as "v2" counts as a suffix.
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    // "plan" becomes "plan.bvs", and so does "plan.", without a doubled dot.
    return chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("bvs") : chosen + QStringLiteral(".bvs");
}

SaveOutcome run(Project &project, const ProjectFormState &forms)
{
    const QString path = pathFor(prompter().askFile(prompt(project.state().currentSaveFile)));
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    QString error;
    if (!ConfigurationFile(project).save(path, forms, &error)) {
        showMessage(error, PromptIcon::Critical);
        return SaveOutcome::Failed;
    }
    // Set only after the write succeeded, so the next Save As starts from a file that was written.
    project.state().currentSaveFile = path;
    return SaveOutcome::Saved;
}

} // namespace bvst::SaveAsFlow
