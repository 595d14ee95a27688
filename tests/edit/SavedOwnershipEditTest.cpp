#include "EditCommitFixture.h"
#include "SavedProject.h"

#include "model/BomLines.h"
#include "model/RatingLabels.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

using namespace Qt::StringLiterals;

const QString C15 = u"15 Candela"_s;
const QString C75 = u"75 Candela"_s;
const QString W1 = u"1 Watt Tap"_s;
const QString Lamp = u"VN-RIL"_s;

// Speaker-strobe groups built in the program move after Save and Open as
// they did before: the file keeps each pairing group's options.
class SavedOwnershipEditTest : public EditCommitTest {
protected:
    void SetUp() override
    {
        EditCommitTest::SetUp();
        addVoice();
        // A second speaker circuit on the voice system's power source.
        const int powerSource = circuitRow(u"Speaker 1"_s).value(u"PowerSourceID"_s).toInt();
        db().exec(u"INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                  "VALUES (?, ?, 'Speaker 2', 60, 0, 0)"_s,
                  {powerSource, db().nextId(u"Circuit"_s, u"CircuitID"_s)});
        project.loadCircuitNames();
        invariants.extendBaseline();
    }
    std::pair<qint32, qint32> pairs(qint32 quantity, const QString &candela, const QString &speaker,
                                    const QStringList &options = {})
    {
        return addSpeakerStrobes(quantity, u"NAC 2"_s, candela, candelaKey(candela), speaker, W1, options);
    }
    qint32 partOn(const QString &circuit)
    {
        return db()
            .scalar(u"SELECT PartID FROM Parts WHERE PartNumber = 'VN-SPS-W' AND CircuitID = ?"_s, {circuitId(circuit)})
            .toInt();
    }
    qint32 lineOption(qint32 partId, const QString &option)
    {
        return accessoryRow(partId, option).value(u"Quantity"_s).toInt();
    }
    // The units on NAC 2 paired with the speaker circuit move to NAC 4, after Open.
    void expectMovedAfterOpen(const QString &speaker, qint32 units, qint32 lamps)
    {
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));
        const qint32 before = project.tree().findPart(partOn(u"NAC 2"_s))->quantity;
        expectEdited(
            partOn(u"NAC 2"_s), [](EditState &s) { s.circuit = u"NAC 4"_s; }, speaker);
        const qint32 moved = partOn(u"NAC 4"_s);
        ASSERT_NE(moved, 0) << "nothing moved to NAC 4";
        project.requery();
        EXPECT_EQ(project.tree().findPart(moved)->quantity, units);
        EXPECT_EQ(lineOption(moved, Lamp), lamps);
        if (before == units) {
            EXPECT_EQ(partOn(u"NAC 2"_s), 0);
            EXPECT_EQ(circuitUsed(u"NAC 2"_s), 0.0);
        }
        EXPECT_EQ(BomLines(project).quantityOf(Lamp), lamps);
    }
};

// Two groups of one line, one with lamps: the whole line moves.
TEST_F(SavedOwnershipEditTest, AWholeLineOfTwoGroupsMovesAfterOpen)
{
    pairs(3, C15, u"Speaker 1"_s, {Lamp});
    pairs(2, C75, u"Speaker 1"_s);
    invariants.expectAll();
    expectMovedAfterOpen(u"Speaker 1"_s, 5, 3);
}

// The units paired with one speaker circuit move apart from those paired with another.
TEST_F(SavedOwnershipEditTest, TheUnitsOfOneSpeakerCircuitMoveAfterOpen)
{
    pairs(3, C15, u"Speaker 1"_s, {Lamp});
    pairs(2, C75, u"Speaker 1"_s);
    pairs(2, C15, u"Speaker 2"_s);
    invariants.expectAll();
    expectMovedAfterOpen(u"Speaker 1"_s, 5, 3);
    EXPECT_EQ(project.tree().findPart(partOn(u"NAC 2"_s))->quantity, 2);
    EXPECT_EQ(lineOption(partOn(u"NAC 2"_s), Lamp), 0);
}

// Five lamps on three units, as the Edit dialog wrote them, are known after Open.
TEST_F(SavedOwnershipEditTest, MoreLampsThanUnitsAreKnownAfterOpen)
{
    const auto group = pairs(3, C15, u"Speaker 1"_s, {Lamp});
    expectEdited(group.first, [](EditState &s) { setOption(s, Lamp, true, 5); });
    ASSERT_EQ(lineOption(group.first, Lamp), 5);
    expectMovedAfterOpen(u"Speaker 1"_s, 3, 5);
}

} // namespace
