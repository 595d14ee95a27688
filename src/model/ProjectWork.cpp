/*
 * Runs changes to the project as all-or-nothing units over the database and the state held in
 * memory. A deletion goes through the general operation runner, which opens the work, calls the
 * callback and commits; leaving early undoes both sides.
 */
#include "model/ProjectWork.h"

#include "model/Project.h"
#include "model/ProjectState.h"

namespace bvst {

// With no project open, database() throws here, before any undo step is registered. The copies are
// taken by value now, but the project by reference, so it must outlive the work.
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
            // Requerying does not rebuild the circuit names, hence their separate restore above.
            project.requery();
        } catch (const std::exception &) {
            // The database itself is gone; the tree is rebuilt on the next requery.
        }
    });
}

bool runProjectOperation(Project &project, const std::function<void()> &operation, QString *failure)
{
    QString reason;
    try {
        // Declared inside the try block, so an exception destroys it, and rolls back, before a
        // handler runs.
        ProjectWork work(project);
        operation();
        work.commit();
        return true;
    } catch (const DatabaseError &e) {
        reason = e.message();
    } catch (const std::exception &e) {
        reason = QString::fromStdString(e.what());
    }
    if (failure)
        *failure = reason;
    return false;
}

bool runProjectDeletion(Project &project, const std::function<void()> &writes, ReadAfterWrites read, QString *failure)
{
    return runProjectOperation(
        project,
        [&project, &writes, read] {
            writes();
            if (read == ReadAfterWrites::TreeAndCircuitNames)
                project.loadCircuitNames();
            else
                project.requery();
            // Still inside the work, this only marks the change as pending.
            project.notifyBomChanged();
        },
        failure);
}

} // namespace bvst
