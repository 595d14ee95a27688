#pragma once

#include "WriteFault.h"
#include "model/CircuitNames.h"
#include "model/PairingCollection.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/SlcCounters.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace bvst::test {

// What a user action may change outside the database.
struct MemoryState {
    SlcCounters::Snapshot counters;
    PairingCollection entries;
    qint32 nextKey = 0;
    CircuitNames names;
    bool changed = false;
    bool operator==(const MemoryState &) const = default;

    static MemoryState of(Project &project)
    {
        return {project.slcCounters().snapshot(), project.speakerStrobeEntries(), project.state().nextSpeakerStrobeKey,
                project.circuitNames(), project.state().configurationChanged};
    }
};

// How one try of a user action ended: whether it went through, and the message it gave.
struct ActionTry {
    bool done = false;
    QString message;
};

// Fails each write of one user action in turn. A dry run, rolled back, counts
// the writes; then the action runs once per write with that write failing: it
// must not go through, must give the failure's message, and must leave the
// tables (as `tables` lists them) and the state kept in memory as they were;
// `alsoUnchanged` checks whatever else a test watches. Last the action runs
// through.
inline void expectEachFailedWriteChangesNothing(Project &project, const std::function<QStringList()> &tables,
                                                const std::function<ActionTry()> &action,
                                                const std::function<void(int write)> &alsoUnchanged = {})
{
    WriteFault fault(project.database());
    const QStringList tablesBefore = tables();
    const MemoryState memoryBefore = MemoryState::of(project);
    int writes = 0;
    {
        fault.failAt(0);
        ProjectWork probe(project);
        ASSERT_TRUE(action().done);
        writes = fault.writesSinceArmedWithoutFailure();
    }
    project.state().configurationChanged = memoryBefore.changed; // a flag, not part of the rolled-back work
    ASSERT_GT(writes, 0);
    ASSERT_EQ(tables(), tablesBefore);
    for (int write = 1; write <= writes; ++write) {
        fault.failAt(write);
        const ActionTry outcome = action();
        EXPECT_FALSE(outcome.done) << "write " << write;
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("Forced write failure"))) << "write " << write;
        EXPECT_EQ(tables(), tablesBefore) << "write " << write << " of " << writes;
        EXPECT_TRUE(MemoryState::of(project) == memoryBefore) << "write " << write << " of " << writes;
        if (alsoUnchanged)
            alsoUnchanged(write);
    }
    fault.failAt(0);
    EXPECT_TRUE(action().done);
}

} // namespace bvst::test
