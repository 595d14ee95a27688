#include "AddPartFixture.h"
#include "WriteFault.h"

#include "add/SupplyTemplate.h"
#include "model/ProjectWork.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

// What an add may change outside the database.
struct MemoryState {
    SlcCounters::Snapshot counters;
    PairingCollection entries;
    qint32 nextKey = 0;
    CircuitNames names;
    bool changed = false;
    bool operator==(const MemoryState &) const = default;
};

class AddPartFaultTest : public AddPartTest {
protected:
    void SetUp() override
    {
        AddPartTest::SetUp();
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        // A configuration with something on every kind of circuit the adds below touch.
        ASSERT_TRUE(add(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))).added());
        ASSERT_TRUE(add(withCandela(request(QStringLiteral("VN-ST-W"), 1, QStringLiteral("NAC 2"),
                                            {QStringLiteral("VN-TR")}),
                                    QStringLiteral("15 Candela"), QStringLiteral("15")))
                        .added());
        state.configurationChanged = false;
    }
    MemoryState memory()
    {
        return {project.slcCounters().snapshot(), project.speakerStrobeEntries(), state.nextSpeakerStrobeKey,
                project.circuitNames(), state.configurationChanged};
    }
    // Fails each write of the add in turn, then lets it through.
    void failEveryWrite(const AddRequest &request)
    {
        WriteFault fault(db());
        const QStringList tablesBefore = tableDump(db());
        const MemoryState memoryBefore = memory();
        int writes = 0;
        {
            // A dry run that is rolled back tells how many writes the add makes.
            fault.failAt(0);
            ProjectWork probe(project);
            ASSERT_TRUE(add(request).added());
            writes = fault.writesSinceArmedWithoutFailure();
        }
        state.configurationChanged = memoryBefore.changed;   // a flag, not part of the rolled-back work
        ASSERT_GT(writes, 0);
        ASSERT_EQ(tableDump(db()), tablesBefore);
        for (int write = 1; write <= writes; ++write) {
            fault.failAt(write);
            const AddOutcome outcome = add(request);
            EXPECT_FALSE(outcome.added()) << "write " << write;
            EXPECT_TRUE(outcome.message.contains(QStringLiteral("Forced write failure"))) << write;
            EXPECT_EQ(tableDump(db()), tablesBefore) << "write " << write << " of " << writes;
            EXPECT_TRUE(memory() == memoryBefore) << "write " << write << " of " << writes;
        }
        fault.failAt(0);
        EXPECT_TRUE(add(request).added());
        EXPECT_NE(tableDump(db()), tablesBefore);
    }
};

TEST_F(AddPartFaultTest, SpeakerStrobeWithOptionsLeavesNothingBehind)
{
    failEveryWrite(withSpeaker(withCandela(request(QStringLiteral("VN-SPS-W"), 2, QStringLiteral("NAC 2"),
                                                   {QStringLiteral("VN-TR"), QStringLiteral("VN-WBB")}),
                                           QStringLiteral("15 Candela"), QStringLiteral("15")),
                               QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap")));
    EXPECT_EQ(project.speakerStrobeEntries().count(), 1);
}

TEST_F(AddPartFaultTest, StrobeRaisingExistingLinesLeavesNothingBehind)
{
    failEveryWrite(withCandela(request(QStringLiteral("VN-ST-W"), 3, QStringLiteral("NAC 2"), {QStringLiteral("VN-TR")}),
                               QStringLiteral("15 Candela"), QStringLiteral("15")));
    EXPECT_EQ(partRow(2).value(QStringLiteral("Quantity")).toInt(), 4);
}

TEST_F(AddPartFaultTest, SplitAddressModuleWithCircuitsLeavesNothingBehind)
{
    failEveryWrite(request(QStringLiteral("QV-MONITOR-2"), 1, QStringLiteral("SLC 1")));
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{2, 0}));
}

TEST_F(AddPartFaultTest, SecondLoopLeavesNothingBehind)
{
    failEveryWrite(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules")));
    EXPECT_EQ(project.circuitNames().name(7), QStringLiteral("SLC 2"));
}

TEST_F(AddPartFaultTest, VoiceSystemWithItsSupplyLeavesNothingBehind)
{
    failEveryWrite(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules")));
    EXPECT_EQ(count("PowerSource"), 3);
}

} // namespace
