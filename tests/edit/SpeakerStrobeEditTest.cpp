/*
 * Runs edits of speaker-strobes, devices stored as two part lines, one on a NAC and one on a
 * speaker circuit, and checks that both halves, their options, the bill of materials, the circuit
 * currents and the pairing records stay in step. Most tests add pairs, change an EditState from
 * one of the halves through expectEdited and read the rows back. Others check that an edit without
 * changes and an edit whose writes fail leave the database as it was. The last fixture uses a
 * panel with an amplifier to compare currents bit for bit after an edit and a deletion.
 */
#include "EditCommitFixture.h"

#include "FailedWrites.h"
#include "model/ConfigurationDeletion.h"
#include "model/RatingLabels.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

const QString C15 = QStringLiteral("15 Candela");
const QString C75 = QStringLiteral("75 Candela");
const QString W2 = QStringLiteral("2 Watt Tap");
const QString Wq = QStringLiteral("1/4 Watt Tap");

// Speaker-strobes between the NACs of the panel and two speaker circuits of
// a voice system ("Speaker 1" and a second one on the same power source).
class SpeakerStrobeEditTest : public EditCommitTest {
protected:
    // The order matters: addVoice comes before the look-up of Speaker 1, whose power source the
    // second circuit shares; the names are reloaded because the row is written straight to the
    // database; and the baseline is extended once both circuits exist.
    void SetUp() override
    {
        EditCommitTest::SetUp();
        addVoice();
        const int powerSource = circuitRow(QStringLiteral("Speaker 1")).value(QStringLiteral("PowerSourceID")).toInt();
        db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                                 "VALUES (?, ?, 'Speaker 2', 60, 0, 0)"),
                  {powerSource, db().nextId(QStringLiteral("Circuit"), QStringLiteral("CircuitID"))});
        project.loadCircuitNames();
        invariants.extendBaseline();
    }
    // Returns the part line ids of the two halves: first is the strobe line on the NAC, which
    // carries the candela accessories, second the speaker line, which carries the watt taps.
    std::pair<qint32, qint32> pairs(qint32 quantity, const QString &nac, const QString &candela, const QString &speaker,
                                    const QString &tap, const QStringList &options = {})
    {
        return addSpeakerStrobes(quantity, nac, candela, candelaKey(candela), speaker, tap, options);
    }
    PairingCollection records() { return project.speakerStrobeEntries(); }
    qint32 lineQuantity(qint32 partId) { return partRow(partId).value(QStringLiteral("Quantity")).toInt(); }
};

TEST_F(SpeakerStrobeEditTest, SameCircuitsUpAndDown)
{
    const auto ids = pairs(4, QStringLiteral("NAC 2"), C15, QStringLiteral("Speaker 1"), W2, {QStringLiteral("VN-TR")});
    invariants.expectAll();
    expectEdited(ids.first, [](EditState &s) {
        s.quantity = 6;
        setRating(s.candelas, C15, 6);
        setRating(s.wattTaps, W2, 6);
        setOption(s, QStringLiteral("VN-TR"), true, 6);
    });
    EXPECT_EQ(lineQuantity(ids.first), 6);
    EXPECT_EQ(lineQuantity(ids.second), 6);
    // Both halves show 6, yet the bill of materials counts 6 and not 12, because the two lines are
    // one device.
    EXPECT_EQ(bomRow(QStringLiteral("VN-SPS-W")).value(QStringLiteral("Quantity")).toInt(), 6);
    EXPECT_EQ(bomRow(QStringLiteral("VN-TR")).value(QStringLiteral("Quantity")).toInt(), 6);
    ASSERT_EQ(records().count(), 1);
    // The collection is indexed from 1, so item 1 is the only record here.
    EXPECT_EQ(records().item(1).qty, 6);
    // From the speaker half: down to 3, split over two ratings and two taps.
    expectEdited(ids.second, [](EditState &s) {
        s.quantity = 3;
        setRating(s.candelas, C15, 1);
        setRating(s.candelas, C75, 2);
        setRating(s.wattTaps, W2, 2);
        setRating(s.wattTaps, Wq, 1);
        setOption(s, QStringLiteral("VN-TR"), true, 3);
    });
    EXPECT_EQ(lineQuantity(ids.first), 3);
    EXPECT_EQ(accessoryRow(ids.first, QStringLiteral("@ 75 Candela")).value(QStringLiteral("Quantity")).toInt(), 2);
    EXPECT_EQ(accessoryRow(ids.second, QStringLiteral("@ 1/4 Watt Tap")).value(QStringLiteral("Quantity")).toInt(), 1);
    // The units are summed instead of counting records, as the number of records depends on how
    // the 1 + 2 candelas are matched with the 2 + 1 taps.
    qint32 units = 0;
    for (const SpeakerStrobeRecord &record : records())
        units += record.qty;
    EXPECT_EQ(units, 3);
}

TEST_F(SpeakerStrobeEditTest, CandelaToZeroAndOptionsTickedAndUnticked)
{
    const auto ids = pairs(3, QStringLiteral("NAC 2"), C15, QStringLiteral("Speaker 1"), W2, {QStringLiteral("VN-TR")});
    expectEdited(ids.first, [](EditState &s) {
        setRating(s.candelas, C15, 0);
        setRating(s.candelas, C75, 3);
        setOption(s, QStringLiteral("VN-TR"), false, 0);
        setOption(s, QStringLiteral("VN-WBB"), true, 3);
    });
    // A rating set to zero loses its accessory row instead of keeping one with quantity 0, and the
    // option unticked on the strobe half also disappears from the speaker half.
    EXPECT_TRUE(accessoryRow(ids.first, QStringLiteral("@ 15 Candela")).isEmpty());
    EXPECT_TRUE(accessoryRow(ids.second, QStringLiteral("VN-TR")).isEmpty());
    EXPECT_TRUE(bomRow(QStringLiteral("VN-TR")).isEmpty());
    EXPECT_EQ(bomRow(QStringLiteral("VN-WBB")).value(QStringLiteral("Quantity")).toInt(), 3);
    ASSERT_EQ(records().count(), 1);
    EXPECT_EQ(records().item(1).candela, C75);
}

TEST_F(SpeakerStrobeEditTest, MovesMergesAndSplits)
{
    const auto a = pairs(2, QStringLiteral("NAC 2"), C15, QStringLiteral("Speaker 1"), W2);
    const auto b = pairs(3, QStringLiteral("NAC 3"), C75, QStringLiteral("Speaker 1"), Wq);
    // Both groups use Speaker 1 and the same part, so they share one speaker line of 5 units while
    // having a strobe line each on NAC 2 and NAC 3.
    ASSERT_EQ(a.second, b.second);
    invariants.expectAll();
    // NAC 2's pairs move to an empty NAC: the strobe line moves whole.
    expectEdited(a.first, [](EditState &s) { s.circuit = QStringLiteral("NAC 4"); });
    EXPECT_EQ(partRow(a.first).value(QStringLiteral("CircuitID")).toInt(), circuitId(QStringLiteral("NAC 4")));
    // Then onto NAC 3, where the part already has a line: they merge.
    expectEdited(a.first, [](EditState &s) { s.circuit = QStringLiteral("NAC 3"); });
    // In a merge the line already on the target circuit survives: the moved line is deleted, its 2
    // units bring the other to 5, and every record must point at the survivor.
    EXPECT_TRUE(partRow(a.first).isEmpty());
    EXPECT_EQ(lineQuantity(b.first), 5);
    for (const SpeakerStrobeRecord &record : records())
        EXPECT_EQ(record.strobeId, b.first);
    // All five units of NAC 3 go to Speaker 2: the speaker line moves whole.
    expectEdited(b.first, [](EditState &s) { s.speakerCircuit = QStringLiteral("Speaker 2"); });
    EXPECT_EQ(partRow(b.second).value(QStringLiteral("CircuitID")).toInt(), circuitId(QStringLiteral("Speaker 2")));
    EXPECT_EQ(lineQuantity(b.second), 5);
    EXPECT_EQ(circuitUsed(QStringLiteral("Speaker 1")), 0.0);
}

TEST_F(SpeakerStrobeEditTest, PartOfALineMovesAndTheRestStays)
{
    const auto a = pairs(2, QStringLiteral("NAC 2"), C15, QStringLiteral("Speaker 1"), W2);
    const auto b = pairs(3, QStringLiteral("NAC 2"), C15, QStringLiteral("Speaker 2"), W2);
    // The same part on NAC 2 has one strobe line for both speaker circuits, 2 + 3 units, which
    // makes a partial move possible.
    ASSERT_EQ(a.first, b.first);
    ASSERT_EQ(lineQuantity(a.first), 5);
    // From Speaker 1's line, its two units move from NAC 2 to NAC 4: NAC 2 keeps the other three.
    expectEdited(a.second, [](EditState &s) { s.circuit = QStringLiteral("NAC 4"); });
    EXPECT_EQ(lineQuantity(a.first), 3);
    // The moved units get a line whose id the test does not know, so it is found by its circuit.
    const Row moved =
        db().firstRow(QStringLiteral("SELECT * FROM Parts WHERE CircuitID = ?"), {circuitId(QStringLiteral("NAC 4"))});
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_EQ(moved.value(QStringLiteral("Quantity")).toInt(), 2);
    EXPECT_EQ(records().count(), 2);
}

TEST_F(SpeakerStrobeEditTest, ASuppliedSpeakerCircuitIsChargedThroughItsSupplier)
{
    db().exec(QStringLiteral("UPDATE Circuit SET LinkedCircuitID = ? WHERE Circuit = 'Speaker 2'"),
              {circuitId(QStringLiteral("NAC 6"))});
    const auto ids = pairs(2, QStringLiteral("NAC 2"), C15, QStringLiteral("Speaker 1"), W2);
    expectEdited(ids.first, [](EditState &s) { s.speakerCircuit = QStringLiteral("Speaker 2"); });
    // 2 units at 2 W are 4 W, booked at 0.0515 A per watt: 0.206 A.
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("NAC 6")), 4 * 0.0515);
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Speaker 1")), 0.0);
    // Lines paired with a supplied speaker circuit are not edited further.
    EXPECT_EQ(EditButton(project).start(row(ids.first)).kind, EditStart::Kind::Refused);
}

TEST_F(SpeakerStrobeEditTest, ANoChangeEditLeavesDatabaseAndRecordsByteIdentical)
{
    const auto a = pairs(2, QStringLiteral("NAC 2"), C15, QStringLiteral("Speaker 1"), W2, {QStringLiteral("VN-TR")});
    pairs(3, QStringLiteral("NAC 2"), C75, QStringLiteral("Speaker 2"), Wq, {QStringLiteral("VN-TR")});
    // The strobe line has units paired with both speaker circuits, so the edit names Speaker 1 to
    // say which group it means; the same call then runs from the speaker half.
    for (const qint32 line : {a.first, a.second}) {
        const QStringList before = addpart::tableDump(db());
        const PairingCollection recordsBefore = records();
        const qint32 key = state.nextSpeakerStrobeKey;
        // Cleared first, because adding the pairs may have set it; the check after the edit then
        // sees only what the edit does.
        state.configurationChanged = false;
        EXPECT_EQ(edit(line, {}, QStringLiteral("Speaker 1")).kind, EditOutcome::Kind::Unchanged);
        EXPECT_FALSE(state.configurationChanged);
        EXPECT_EQ(addpart::tableDump(db()), before);
        EXPECT_EQ(records(), recordsBefore);
        EXPECT_EQ(state.nextSpeakerStrobeKey, key);
    }
}

TEST_F(SpeakerStrobeEditTest, AFailedWriteChangesNothing)
{
    const auto a = pairs(2, QStringLiteral("NAC 2"), C15, QStringLiteral("Speaker 1"), W2, {QStringLiteral("VN-TR")});
    pairs(1, QStringLiteral("NAC 3"), C75, QStringLiteral("Speaker 1"), Wq);
    // Circuit, quantity, both splits and an option change at once, and NAC 3 already has a line of
    // this part, so a failed write can hit many different steps. Both splits add up to the new
    // quantity: 2 + 1 and 1 + 2.
    const EditRequest request = requestFor(a.first, [](EditState &s) {
        s.circuit = QStringLiteral("NAC 3");
        s.quantity = 3;
        setRating(s.candelas, C15, 2);
        setRating(s.candelas, C75, 1);
        setRating(s.wattTaps, W2, 1);
        setRating(s.wattTaps, Wq, 2);
        setOption(s, QStringLiteral("VN-TR"), true, 3);
    });
    expectEachFailedWriteChangesNothing(
        project, [this] { return addpart::tableDump(db()); },
        [&] {
            const EditOutcome outcome = EditOperation(context).run(request);
            return ActionTry{outcome.committed(), outcome.message};
        });
    invariants.expectAll();
}

// Speaker-strobes between the NACs, a voice system's speaker circuit and the
// speaker circuit of an internal amplifier, which the circuit the amplifier
// sits on supplies.
class AmplifiedSpeakerStrobeTest : public EditCommitTest {
protected:
    QString panel() const override { return QStringLiteral("RN4460-EVSSS"); }
};

// An edit that moves pairs onto the amplifier's circuit books their watts in
// one piece (here 2 × 1/8 W, 0.012875 A on the supplier); the deletion gives
// them back record by record (1/8 W twice, 0.0064375 A each before rounding):
// the supplier ends where it started, bit for bit.
TEST_F(AmplifiedSpeakerStrobeTest, AGroupBookedByAnEditIsReleasedRecordByRecordExactly)
{
    addVoice();
    added(request(QStringLiteral("EVS-INT45W"), 1, QStringLiteral("Panel Modules")));
    // The amplifier's circuit is a speaker circuit too but has a supplier; taking one whose link
    // is NULL or 0 gives the voice system's own.
    const QString voiceCircuit = db().scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE Circuit LIKE 'Speaker%' "
                                                            "AND IFNULL(LinkedCircuitID, 0) < 1"))
                                     .toString();
    ASSERT_FALSE(voiceCircuit.isEmpty());
    const Row amplified =
        db().firstRow(QStringLiteral("SELECT Circuit, LinkedCircuitID FROM Circuit WHERE ModuleAdd = 'EVS-INT45W'"));
    const QString speaker = amplified.value(QStringLiteral("Circuit")).toString();
    const int supplier = amplified.value(QStringLiteral("LinkedCircuitID")).toInt();
    ASSERT_GT(supplier, 0);
    invariants.extendBaseline();
    // Queries the database at each call, so the same function serves before the edit, after it and
    // after the deletion.
    const auto usedOfSupplier = [&] {
        return db().scalar(QStringLiteral("SELECT Used FROM Circuit WHERE CircuitID = ?"), {supplier}).toDouble();
    };
    // Taken with the voice system and the amplifier in place but before any pair exists, since the
    // deletion has to return to exactly this state.
    const double start = usedOfSupplier();
    const double panelStart = powerSourceUsed(1);

    const auto [strobe, speakerHalf] = addSpeakerStrobes(1, QStringLiteral("NAC 2"), C15, QStringLiteral("15"),
                                                         voiceCircuit, QStringLiteral("1/8 Watt Tap"));
    // One unit each at 15 and 75 Candela on a shared tap makes two records, so the deletion
    // releases the watts in two steps.
    expectEdited(strobe, [&speaker](EditState &s) {
        s.speakerCircuit = speaker;
        s.quantity = 2;
        setRating(s.candelas, C15, 1);
        setRating(s.candelas, C75, 1);
        setRating(s.wattTaps, QStringLiteral("1/8 Watt Tap"), 2);
    });
    EXPECT_EQ(project.speakerStrobeEntries().count(), 2);
    // 0.25 W at 0.0515 A per watt is 0.012875 A. The bits are compared, as EXPECT_DOUBLE_EQ would
    // let a small rounding drift pass.
    EXPECT_TRUE(ConfigurationInvariants::sameBits(usedOfSupplier(), addCurrents(start, 0.012875)));

    project.requery();
    const PartLine line = *project.tree().findPart(strobe);
    ConfigurationDeletion(project).deletePartLine(line, line.partNumber, line.quantity);
    invariants.expectAll();
    EXPECT_EQ(count("Parts"), 2) << "the voice system and the amplifier";
    EXPECT_TRUE(ConfigurationInvariants::sameBits(usedOfSupplier(), start)) << usedOfSupplier() << " vs " << start;
    EXPECT_TRUE(ConfigurationInvariants::sameBits(powerSourceUsed(1), panelStart));
}

} // namespace
