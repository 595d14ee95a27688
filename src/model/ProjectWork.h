#pragma once

#include "platform/Database.h"

#include <QString>

#include <functional>

namespace bvst {

class Project;

// One user-level change of the project, all or nothing. Opens a transaction
// (a savepoint inside another one) and remembers the in-memory state the
// change may touch: the SLC counters, both pairing collections, the
// speaker-strobe key counter, the circuit names and the unsaved-changes
// flag. Unless commit() is reached, the database is rolled back, that
// state restored and the tree requeried.
class ProjectWork {
public:
    explicit ProjectWork(Project &project);
    ~ProjectWork() = default;
    ProjectWork(const ProjectWork &) = delete;
    ProjectWork &operator=(const ProjectWork &) = delete;

    void onRollback(std::function<void()> undo) { work_.onRollback(std::move(undo)); }
    void commit() { work_.commit(); }

private:
    UnitOfWork work_;
};

// Runs one user-level operation in a ProjectWork. Any failure (database,
// arithmetic overflow, anything thrown) rolls everything back and its reason
// is given back through `failure`; gives whether the operation went through.
// Nothing is shown here: the caller tells the user, in one box titled "Error".
bool runProjectOperation(Project &project, const std::function<void()> &operation, QString *failure = nullptr);

// What a deletion reads again at the end of its writes.
enum class ReadAfterWrites { Tree, TreeAndCircuitNames };

// runProjectOperation for a deletion: after the writes, still inside the
// unit of work, the tree (and the circuit names) are read again and the bill
// of materials told, so that the views refresh once, when the work ends (a
// rollback puts the tree and the names back itself).
bool runProjectDeletion(Project &project, const std::function<void()> &writes, ReadAfterWrites read,
                        QString *failure = nullptr);

} // namespace bvst
