#include "EditCommitFixture.h"

#include "WriteFault.h"
#include "add/AdditionalPowerSetup.h"
#include "model/ProjectWork.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

// What an edit may change outside the database.
struct MemoryState {
    SlcCounters::Snapshot counters;
    PairingCollection entries;
    qint32 nextKey = 0;
    CircuitNames names;
    bool changed = false;
    bool operator==(const MemoryState &) const = default;
};

class EditFaultTest : public EditCommitTest {
protected:
    MemoryState memory()
    {
        return {project.slcCounters().snapshot(), project.speakerStrobeEntries(), state.nextSpeakerStrobeKey,
                project.circuitNames(), state.configurationChanged};
    }
    // Fails each write of the edit in turn: nothing changes; then lets it through.
    void failEveryWrite(qint32 partId, const Change &change)
    {
        const EditRequest request = requestFor(partId, change);
        state.configurationChanged = false;
        WriteFault fault(db());
        const QStringList tablesBefore = addpart::tableDump(db());
        const MemoryState memoryBefore = memory();
        int writes = 0;
        {
            // A dry run that is rolled back tells how many writes the edit makes.
            fault.failAt(0);
            ProjectWork probe(project);
            ASSERT_TRUE(EditOperation(context).run(request).committed());
            writes = fault.writesSinceArmedWithoutFailure();
        }
        state.configurationChanged = memoryBefore.changed;
        ASSERT_GT(writes, 0);
        ASSERT_EQ(addpart::tableDump(db()), tablesBefore);
        for (int write = 1; write <= writes; ++write) {
            fault.failAt(write);
            const EditOutcome outcome = EditOperation(context).run(request);
            EXPECT_FALSE(outcome.committed()) << "write " << write;
            EXPECT_TRUE(outcome.message.contains(QStringLiteral("Forced write failure"))) << write;
            EXPECT_EQ(addpart::tableDump(db()), tablesBefore) << "write " << write << " of " << writes;
            EXPECT_EQ(memory(), memoryBefore) << "write " << write;
        }
        fault.failAt(0);
        EXPECT_TRUE(EditOperation(context).run(request).committed());
        invariants.expectAll();
    }
};

TEST_F(EditFaultTest, AStrobeMergedIntoAnotherLineWithOptionsLeavesNothingBehind)
{
    const qint32 first =
        addStrobes(4, QStringLiteral("NAC 1"), S1575(), QStringLiteral("1575"), {QStringLiteral("VN-WBB")});
    addStrobes(2, QStringLiteral("NAC 2"), QStringLiteral("30 Candela"), QStringLiteral("30"),
               {QStringLiteral("VN-WBB")});
    failEveryWrite(first, [](EditState &s) {
        s.circuit = QStringLiteral("NAC 2");
        s.quantity = 5;
        setRating(s.candelas, S1575(), 3);
        setRating(s.candelas, QStringLiteral("30 Candela"), 2);
        setOption(s, QStringLiteral("VN-WBB"), true, 5);
        setOption(s, QStringLiteral("VN-TR"), true, 5);
    });
}

TEST_F(EditFaultTest, AnAddressableLineWithASecondCircuitLeavesNothingBehind)
{
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
    };
    const qint32 ducts =
        added(request(QStringLiteral("QV-DH-PSA"), 2, QStringLiteral("SLC 1"), {QStringLiteral("BSB-24")}));
    invariants.extendBaseline();
    failEveryWrite(ducts, [](EditState &s) {
        s.quantity = 3;
        setOption(s, QStringLiteral("BSB-24"), true, 3);
    });
}

} // namespace
