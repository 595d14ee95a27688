#include "model/ConfigurationFile.h"

#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/SaveFileReader.h"
#include "model/SaveFileWriter.h"

#include <memory>

namespace bvst {

bool ConfigurationFile::save(const QString &path, const ProjectFormState &forms, QString *error)
{
    if (!SaveFileWriter(project_).write(path, forms, error))
        return false;
    project_.state().configurationChanged = false;
    return true;
}

bool ConfigurationFile::load(const QString &path, ProjectFormState *forms, const std::function<void()> &replacing,
                             QString *error)
{
    ownershipRead_ = false;
    auto reader = std::make_unique<SaveFileReader>(project_);
    QString refusal;
    const auto refuse = [&refusal, error] {
        if (error)
            *error = refusal;
        return false;
    };
    // A file that is refused on its own leaves the open project as it was.
    if (!reader->check(path, refusal))
        return refuse();
    if (replacing)
        replacing();
    project_.reset();
    ProjectState &state = project_.state();
    const ProjectState before = state;
    ProjectFormState loadedForms;
    if (!reader->apply(loadedForms, refusal)) {
        project_.reset();
        // Nothing of the program-wide values changes with a refused file.
        state = before;
        return refuse();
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
