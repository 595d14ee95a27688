#include "model/ConfigurationFile.h"

#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/SaveFileReader.h"
#include "model/SaveFileWriter.h"
#include "platform/Prompter.h"
#include "platform/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace bvst {

bool ConfigurationFile::save(const QString &path, const ProjectFormState &forms, QString *error)
{
    if (!SaveFileWriter(project_).write(path, forms, error))
        return false;
    project_.state().configurationChanged = false;
    return true;
}

FilePrompt ConfigurationFile::saveAsPrompt(const QString &currentSaveFile)
{
    FilePrompt prompt;
    prompt.title = QStringLiteral("Save As...");
    // A saved project is offered under its own name in its own folder; a new
    // one starts nameless where the user last opened or saved a file.
    const QFileInfo current(currentSaveFile);
    prompt.initialFolder = !currentSaveFile.isEmpty() && current.absoluteDir().exists() ? current.absolutePath()
                                                                                        : RecentFiles::startFolder();
    prompt.initialFileName = currentSaveFile;
    prompt.filter = QStringLiteral("Brenvale Zoredoduv Tool Save File (*.bvs)");
    prompt.defaultSuffix = QStringLiteral("bvs");
    prompt.save = true;
    return prompt;
}

QString ConfigurationFile::savePathFor(const QString &chosen)
{
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("bvs") : chosen + QStringLiteral(".bvs");
}

bool ConfigurationFile::saveAs(const ProjectFormState &forms)
{
    const QString path = savePathFor(prompter().file(saveAsPrompt(project_.state().currentSaveFile)));
    if (path.isEmpty())
        return false;
    QString error;
    if (!save(path, forms, &error)) {
        showMessage(error, PromptIcon::Critical);
        return false;
    }
    project_.state().currentSaveFile = path;
    return true;
}

bool ConfigurationFile::load(const QString &path, ProjectFormState *forms, const std::function<void()> &replacing)
{
    const QString title = QStringLiteral("Open");
    ownershipRead_ = false;
    auto reader = std::make_unique<SaveFileReader>(project_);
    QString error;
    // A file that is refused on its own leaves the open project as it was.
    if (!reader->check(path, error)) {
        showMessage(error, PromptIcon::Exclamation, title);
        return false;
    }
    if (replacing)
        replacing();
    project_.reset();
    ProjectState &state = project_.state();
    const ProjectState before = state;
    ProjectFormState loadedForms;
    if (!reader->apply(loadedForms, error)) {
        project_.reset();
        // Nothing of the program-wide values changes with a refused file.
        state = before;
        showMessage(error, PromptIcon::Exclamation, title);
        return false;
    }
    ownershipRead_ = reader->ownershipRead();
    // The parsed file is let go before the tree is read, which takes its memory.
    reader.reset();
    project_.loadCircuitNames();
    state.configurationChanged = false;
    if (forms)
        *forms = loadedForms;
    return true;
}

} // namespace bvst
