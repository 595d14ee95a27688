#include "model/ProjectWork.h"

#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Prompter.h"

namespace bvst {

ProjectWork::ProjectWork(Project &project) : work_(project.database())
{
    // Copies are small (a few dozen records and names); the restore runs only
    // on the failure path.
    work_.onRollback([&project, counters = project.slcCounters().snapshot(), entries = project.speakerStrobeEntries(),
                      editEntries = project.editSpeakerStrobeEntries(), nextKey = project.state().nextSpeakerStrobeKey,
                      names = project.circuitNames(), changed = project.state().configurationChanged] {
        project.slcCounters().restore(counters);
        project.speakerStrobeEntries() = entries;
        project.editSpeakerStrobeEntries() = editEntries;
        project.state().nextSpeakerStrobeKey = nextKey;
        project.state().configurationChanged = changed;
        project.restoreCircuitNames(names);
        try {
            project.requery();
        } catch (const std::exception &) {
            // The database itself is gone; the tree is rebuilt on the next requery.
        }
    });
}

bool runProjectOperation(Project &project, const std::function<void()> &operation)
{
    QString failure;
    try {
        ProjectWork work(project);
        operation();
        work.commit();
        return true;
    } catch (const DatabaseError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromStdString(e.what());
    }
    showError(failure);
    return false;
}

bool runProjectDeletion(Project &project, const std::function<void()> &writes, ReadAfterWrites read)
{
    return runProjectOperation(project, [&project, &writes, read] {
        writes();
        if (read == ReadAfterWrites::TreeAndCircuitNames)
            project.loadCircuitNames();
        else
            project.requery();
        project.notifyBomChanged();
    });
}

} // namespace bvst
