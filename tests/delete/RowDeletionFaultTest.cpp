/*
 * Makes the database writes of a grid deletion fail one after another and checks that a failed
 * deletion leaves tables and in-memory state untouched. Each test builds a configuration and hands
 * one of its lines to failEveryWrite, which counts the writes in a rolled-back dry run, repeats
 * the deletion once per write with that write failing, and finally lets it succeed. What a test
 * checks after the helper returns therefore describes the state after a completed deletion.
 */
#include "DeletionFixture.h"
#include "WriteFault.h"

#include "model/ProjectWork.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// What a deletion may change outside the database.
struct MemoryState {
    SlcCounters::Snapshot counters;
    PairingCollection entries;
    CircuitNames names;
    bool changed = false;
    // The defaulted comparison covers every member, so a field added to the struct joins the check
    // without further code.
    bool operator==(const MemoryState &) const = default;
};

class GridDeletionFaultTest : public GridDeletionTest {
protected:
    MemoryState memory()
    {
        return {project.slcCounters().snapshot(), project.speakerStrobeEntries(), project.circuitNames(),
                state.configurationChanged};
    }

    // Fails each write of the deletion in turn: each time the tables, the
    // counters, the names and the flag stay as they were, one "Error" box
    // says why, and the grid is drawn again. Then lets it through.
    void failEveryWrite(const QString &part, const QString &circuit, const QList<PromptAnswer> &answers = {})
    {
        // The flag is cleared before memoryBefore is taken, so a failed deletion that sets it
        // shows up as a difference.
        state.configurationChanged = false;
        WriteFault fault(db());
        const QStringList tablesBefore = tableDump(db());
        const MemoryState memoryBefore = memory();
        int writes = 0;
        {
            // A dry run that is rolled back tells how many writes the deletion makes.
            fault.failAt(0);
            // The deletion runs inside this outer work, which is not committed, so leaving the
            // block undoes it.
            ProjectWork probe(project);
            prompts->answers = answers;
            deleteLine(part, circuit);
            writes = fault.writesSinceArmedWithoutFailure();
        }
        // The dry run may have set the flag, and memoryBefore holds false.
        state.configurationChanged = false;
        // With no writes counted, the loop below would run zero times and the test would prove
        // nothing.
        ASSERT_GT(writes, 0);
        ASSERT_EQ(tableDump(db()), tablesBefore);
        for (int write = 1; write <= writes; ++write) {
            fault.failAt(write);
            prompts->messages.clear();
            prompts->answers = answers;
            deleteLine(part, circuit);
            EXPECT_EQ(tableDump(db()), tablesBefore) << "write " << write << " of " << writes;
            EXPECT_TRUE(memory() == memoryBefore) << "write " << write << " of " << writes;
            ASSERT_FALSE(prompts->messages.isEmpty());
            const MessagePrompt &last = prompts->messages.last();
            EXPECT_EQ(last.title, u"Error"_s) << write;
            EXPECT_TRUE(last.text.contains(u"Forced write failure"_s)) << write;
            // One question comes up when no answers are given, otherwise one per answer, and then
            // the error box. The second loop's two answers make 2 + 1 = 3 boxes.
            EXPECT_EQ(prompts->messages.size(), std::max<qsizetype>(answers.size(), 1) + 1) << write;
            // The grid shows the committed tables only.
            EXPECT_EQ(project.tree().partCount(), db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt()) << write;
        }
        fault.failAt(0);
        prompts->answers = answers;
        deleteLine(part, circuit);
        // The same deletion must work once nothing fails, which shows that the failed attempts
        // left nothing behind that blocks it.
        EXPECT_NE(tableDump(db()), tablesBefore);
    }
};

// The same part with the same option also stands on NAC 1, so the deletion has to take the
// bookings of one line and keep those of the other.
TEST_F(GridDeletionFaultTest, AnOptionWithASecondCircuitLoadLeavesNothingBehind)
{
    powerOptionsFromConstantPower();
    expectAdded(request(u"QV-DH-PSA"_s, 2, u"SLC 1"_s, {u"BSB-24"_s}));
    expectAdded(request(u"QV-DH-PSA"_s, 1, u"NAC 1"_s, {u"BSB-24"_s}));
    failEveryWrite(u"QV-DH-PSA"_s, u"SLC 1"_s);
    invariants.expectAll();
}

TEST_F(GridDeletionFaultTest, AStrobeWithItsOptionAndCandelaRowLeavesNothingBehind)
{
    expectAdded(withCandela(request(u"VN-ST-W"_s, 3, u"NAC 2"_s, {u"VN-TR"_s}), u"15 Candela"_s, u"15"_s));
    failEveryWrite(u"VN-ST-W"_s, u"NAC 2"_s);
    invariants.expectAll();
}

TEST_F(GridDeletionFaultTest, TheSecondLoopWithEverythingOnItLeavesNothingBehind)
{
    expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
    expectAdded(request(u"QV-PS"_s, 2, u"SLC 2"_s));
    powerModulesFromResettable();
    expectAdded(request(u"QV-ZONE"_s, 1, u"SLC 2"_s));
    expectAdded(request(u"VT-2WPS"_s, 2, u"IDC 1 (2-Wire)"_s));
    // Ok answers the deletion question and Yes the warning about the devices on the loop.
    failEveryWrite(u"LXM-7"_s, u"Panel Modules"_s, {PromptAnswer::Ok, PromptAnswer::Yes});
    EXPECT_EQ(tableDump(db()), atCreation);
}

TEST_F(GridDeletionFaultTest, TheAnnunciatorGatewayAndItsCircuitsLeaveNothingBehind)
{
    expectAdded(request(u"ANX-S/PG"_s, 2, u"Accessories"_s));
    failEveryWrite(u"ANX-S/PG"_s, u"Accessories"_s);
    EXPECT_EQ(tableDump(db()), atCreation);
}

TEST_F(GridDeletionFaultTest, ASpeakerStrobePairWithItsOptionsLeavesNothingBehind)
{
    addVoiceSystemWithTwoSpeakerCircuits();
    addSpeakerStrobes(2, u"NAC 2"_s, u"75 Candela"_s, u"Speaker 1"_s, u"1/4 Watt Tap"_s);
    addSpeakerStrobes(4, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1/2 Watt Tap"_s, {u"VN-TR"_s, u"VN-RIL"_s});
    failEveryWrite(u"VN-SPS-W"_s, u"NAC 1"_s);
    // Two pairs were added, on NAC 2 and NAC 1. The completed deletion takes the one on NAC 1 and
    // leaves the other entry.
    EXPECT_EQ(project.speakerStrobeEntries().count(), 1);
    invariants.expectAll();
}

TEST_F(GridDeletionFaultTest, ChosenUnitsOfASpeakerStrobeOnASuppliedCircuitLeaveNothingBehind)
{
    addVoiceSystemWithTwoSpeakerCircuits();
    db().exec(u"UPDATE Circuit SET LinkedCircuitID = ? WHERE Circuit = 'Speaker 2'"_s, {circuitId(u"NAC 6"_s)});
    addSpeakerStrobes(2, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 2"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s});
    addSpeakerStrobes(3, u"NAC 1"_s, u"30 Candela"_s, u"Speaker 1"_s, u"2 Watt Tap"_s, {u"VN-RIL"_s, u"VN-TR"_s});
    // The choice is the same on every call, so the dry run and the failing runs take the same path
    // and the write count stays valid. Of the two pairs on NAC 1, the one on Speaker 2 goes and
    // the one on Speaker 1 remains.
    pickers.onChooseCircuits = [](const QStringList &) { return std::optional<QStringList>{{u"Speaker 2"_s}}; };
    failEveryWrite(u"VN-SPS-W"_s, u"NAC 1"_s);
    EXPECT_EQ(project.speakerStrobeEntries().count(), 1);
    invariants.expectAll();
}

} // namespace
