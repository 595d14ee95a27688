#include "DeletionFixture.h"

#include "delete/SpeakerStrobeDeletion.h"
#include "model/ConfigurationDeletion.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

const QString Part = u"VN-SPS-W"_s;

// Speaker-strobes between the panel's NACs and the two speaker circuits of a
// voice system, deleted through the Delete button. Each deletion is checked
// against the tables as they were before the add of the units it takes:
// loads, lines, rows and the bill of materials, bit for bit.
class SpeakerStrobeDeletionTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        if (HasFatalFailure())
            return;
        addVoiceSystemWithTwoSpeakerCircuits();
        prompts->messages.clear();
    }
    // Deletes through the button; the chooser (when asked) ticks `ticked`.
    void deleteWithChoice(const QString &circuit, const std::optional<QStringList> &ticked)
    {
        pickers.onChooseCircuits = [ticked](const QStringList &) { return ticked; };
        prompts->messages.clear();
        deleteLine(Part, circuit);
        // Only the confirmation was asked.
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages.front().buttons, PromptButtons::OkCancel);
        invariants.expectAll();
    }
    qint32 lineQuantity(const QString &circuit)
    {
        return db()
            .scalar(u"SELECT Parts.Quantity FROM Parts INNER JOIN Circuit ON Parts.CircuitID = "
                    "Circuit.CircuitID WHERE Circuit.Circuit = ? AND Parts.PartNumber = ?"_s,
                    {circuit, Part})
            .toInt();
    }
};

TEST_F(SpeakerStrobeDeletionTest, AFullPairGoesWithBothHalvesTheirRowsAndItsRecords)
{
    // Two units of NAC 2 share the speaker line on Speaker 1 and stay.
    addSpeakerStrobes(2, u"NAC 2"_s, u"75 Candela"_s, u"Speaker 1"_s, u"1/4 Watt Tap"_s);
    const QStringList before = tableDump(db());
    const PairingCollection recordsBefore = project.speakerStrobeEntries();
    addSpeakerStrobes(4, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1/2 Watt Tap"_s, {u"VN-TR"_s, u"VN-RIL"_s});
    invariants.expectAll();
    EXPECT_EQ(lineQuantity(u"Speaker 1"_s), 6);
    // The option draws on both halves: 10 mA on the NAC, 0.24 W on the speaker circuit.
    EXPECT_DOUBLE_EQ(circuitUsed(u"NAC 1"_s), 4 * (0.045 + 0.01));
    EXPECT_DOUBLE_EQ(circuitUsed(u"Speaker 1"_s), 2 * 0.25 + 4 * (0.5 + 0.24));
    state.configurationChanged = false;

    ASSERT_NO_FATAL_FAILURE(deleteWithChoice(u"NAC 1"_s, std::nullopt));
    EXPECT_TRUE(pickers.circuitChoices.empty()) << "one speaker circuit needs no choice";
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(project.speakerStrobeEntries(), recordsBefore);
    EXPECT_TRUE(state.configurationChanged);

    // The rest, from the speaker side: the project is as it was before any speaker-strobe.
    ASSERT_NO_FATAL_FAILURE(deleteWithChoice(u"Speaker 1"_s, std::nullopt));
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
    EXPECT_EQ(count("Parts"), 1); // the voice system
    EXPECT_TRUE(bomRow(Part).isEmpty());
}

TEST_F(SpeakerStrobeDeletionTest, SomeUnitsThroughTheChooserFromEitherSide)
{
    struct Case {
        const char *clicked; // the line the Delete button is on
        const char *keptNac, *keptSpeaker, *goneNac, *goneSpeaker;
        QStringList offered;
        const char *prompt;
    };
    const Case cases[] = {
        {"NAC 1",
         "NAC 1",
         "Speaker 2",
         "NAC 1",
         "Speaker 1",
         {u"Speaker 2"_s, u"Speaker 1"_s},
         "VN-SPS-W has Speakers connected to multiple circuits. Select the circuit(s) to Delete the device from."},
        {"Speaker 1",
         "NAC 2",
         "Speaker 1",
         "NAC 1",
         "Speaker 1",
         {u"NAC 2"_s, u"NAC 1"_s},
         "VN-SPS-W has Strobes connected to multiple circuits. Select the circuit(s) to Delete the device from."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicked);
        const QStringList empty = tableDump(db());
        addSpeakerStrobes(2, QLatin1String(c.keptNac), u"15 Candela"_s, QLatin1String(c.keptSpeaker), u"1 Watt Tap"_s,
                          {u"VN-RIL"_s});
        const QStringList before = tableDump(db());
        const PairingCollection recordsBefore = project.speakerStrobeEntries();
        // Three more units on the clicked line: five in all, paired with two circuits.
        addSpeakerStrobes(3, QLatin1String(c.goneNac), u"15 Candela"_s, QLatin1String(c.goneSpeaker), u"1/2 Watt Tap"_s,
                          {u"VN-RIL"_s, u"VN-TR"_s});
        EXPECT_EQ(lineQuantity(QLatin1String(c.clicked)), 5);
        pickers.circuitChoices.clear();

        const QString chosen = c.offered.back();
        ASSERT_NO_FATAL_FAILURE(deleteWithChoice(QLatin1String(c.clicked), QStringList{chosen}));
        ASSERT_EQ(pickers.circuitChoices.size(), 1u);
        EXPECT_EQ(pickers.circuitChoices.front().first, c.offered);
        EXPECT_EQ(pickers.circuitChoices.front().second, QLatin1String(c.prompt));
        EXPECT_EQ(lineQuantity(QLatin1String(c.clicked)), 2);
        EXPECT_EQ(tableDump(db()), before);
        EXPECT_EQ(project.speakerStrobeEntries(), recordsBefore);

        // The rest: one circuit is left, so no choice is asked.
        ASSERT_NO_FATAL_FAILURE(deleteWithChoice(QLatin1String(c.clicked), c.offered));
        EXPECT_EQ(tableDump(db()), empty);
        EXPECT_TRUE(project.speakerStrobeEntries().empty());
    }
}

TEST_F(SpeakerStrobeDeletionTest, ASuppliedSpeakerCircuitGivesItsSupplierBackWhatEachAddConverted)
{
    db().exec(u"UPDATE Circuit SET LinkedCircuitID = ? WHERE Circuit = 'Speaker 2'"_s, {circuitId(u"NAC 6"_s)});
    const int supplierSource = circuitRow(u"NAC 6"_s).value(u"PowerSourceID"_s).toInt();
    const int speakerSource = circuitRow(u"Speaker 2"_s).value(u"PowerSourceID"_s).toInt();
    const QStringList empty = tableDump(db());
    addSpeakerStrobes(2, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 2"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s});
    const QStringList before = tableDump(db());
    const double speakerSourceUsed = powerSourceUsed(speakerSource);
    addSpeakerStrobes(3, u"NAC 3"_s, u"15 Candela"_s, u"Speaker 2"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s});
    // 5 W and 5 × 0.24 W of lamps on Speaker 2; 0.0515 A per watt on NAC 6 and its power source only.
    EXPECT_DOUBLE_EQ(circuitUsed(u"Speaker 2"_s), 6.2);
    EXPECT_DOUBLE_EQ(circuitUsed(u"NAC 6"_s), 6.2 * 0.0515);
    EXPECT_EQ(powerSourceUsed(speakerSource), speakerSourceUsed);
    invariants.expectAll();

    // NAC 3's line goes whole, the speaker line loses its three units.
    ASSERT_NO_FATAL_FAILURE(deleteWithChoice(u"NAC 3"_s, std::nullopt));
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_NE(supplierSource, speakerSource);
    // The last pair, from the supplied side.
    ASSERT_NO_FATAL_FAILURE(deleteWithChoice(u"Speaker 2"_s, std::nullopt));
    EXPECT_EQ(tableDump(db()), empty);
}

TEST_F(SpeakerStrobeDeletionTest, TheChooserClosedChangesNothing)
{
    addSpeakerStrobes(2, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 2"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s});
    addSpeakerStrobes(3, u"NAC 1"_s, u"30 Candela"_s, u"Speaker 1"_s, u"2 Watt Tap"_s, {u"VN-RIL"_s});
    const QStringList before = tableDump(db());
    const PairingCollection records = project.speakerStrobeEntries();
    const PairingCollection editRecords = project.editSpeakerStrobeEntries();
    state.configurationChanged = false;
    ASSERT_NO_FATAL_FAILURE(deleteWithChoice(u"NAC 1"_s, std::nullopt));
    EXPECT_EQ(pickers.circuitChoices.size(), 1u);
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(project.speakerStrobeEntries(), records);
    EXPECT_EQ(project.editSpeakerStrobeEntries(), editRecords);
    EXPECT_FALSE(state.configurationChanged);
}

TEST_F(SpeakerStrobeDeletionTest, ALineNoRecordNamesIsRefused)
{
    addSpeakerStrobes(2, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s);
    project.speakerStrobeEntries().clear();
    const QStringList before = tableDump(db());
    for (const QString &circuit : {u"NAC 1"_s, u"Speaker 1"_s}) {
        prompts->messages.clear();
        deleteLine(Part, circuit);
        ASSERT_EQ(prompts->messages.size(), 2);
        EXPECT_EQ(prompts->messages.last().text,
                  u"Cannot delete %1 from %2: no speaker-strobe pairing names this line, so its other half cannot be "
                  "found. Nothing was deleted."_s.arg(Part, circuit));
        EXPECT_EQ(prompts->messages.last().title, u"Delete Part"_s);
        EXPECT_EQ(tableDump(db()), before);
    }
    EXPECT_TRUE(pickers.circuitChoices.empty());
}

// A partner half that loses units when its other half goes some other way
// (its circuit deleted) gives back its options' share too, watts included.
TEST_F(SpeakerStrobeDeletionTest, APartnerHalfLosesItsOptionsShareWithItsUnits)
{
    addSpeakerStrobes(3, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 1"_s, u"2 Watt Tap"_s, {u"VN-RIL"_s});
    ASSERT_EQ(project.speakerStrobeEntries().count(), 1);
    SpeakerStrobeRecord one = project.speakerStrobeEntries().item(1);
    one.qty = 1;
    one.options = {{u"VN-RIL"_s, 1}}; // one unit's lamp
    ConfigurationDeletion(project).removeLinkedDevice(one, one.speakerId, false);
    EXPECT_DOUBLE_EQ(partRow(one.speakerId).value(u"CircuitDraw"_s).toDouble(), 4.48);
    EXPECT_DOUBLE_EQ(circuitUsed(u"Speaker 1"_s), 4.48);
    EXPECT_EQ(accessoryRow(one.speakerId, u"VN-RIL"_s).value(u"Quantity"_s).toInt(), 2);
    EXPECT_DOUBLE_EQ(accessoryRow(one.speakerId, u"VN-RIL"_s).value(u"C2"_s).toDouble(), 0.02);
    ConfigurationDeletion(project).removeLinkedDevice(one, one.strobeId, true);
    EXPECT_DOUBLE_EQ(partRow(one.strobeId).value(u"CircuitDraw"_s).toDouble(), 2 * (0.045 + 0.01));
    EXPECT_DOUBLE_EQ(circuitUsed(u"NAC 1"_s), 2 * (0.045 + 0.01));
    invariants.expectLoadsMatchBookings();
}

} // namespace

namespace {

// A NAC a control module brought is supplied by the circuit that powers it:
// the strobe half's current leaves that circuit and its power source too.
TEST_F(SpeakerStrobeDeletionTest, AStrobeHalfOnAModulesNacIsReleasedThroughItsSupplier)
{
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
        return AdditionalPowerSetup(project, r)
            .confirm(u"Constant-Power 1"_s, WireStyle::ClassB, {u"NAC 5"_s, u"NAC 5"_s});
    };
    expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s));
    invariants.extendBaseline();
    const QString nac =
        db().scalar(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE '%(QV-CONTROL)' ORDER BY CircuitID"_s).toString();
    ASSERT_TRUE(nac.startsWith(u"NAC"_s)) << nac.toStdString();
    ASSERT_EQ(circuitRow(nac).value(u"LinkedCircuitID"_s).toInt(), circuitId(u"NAC 5"_s));
    const QStringList before = tableDump(db());
    addSpeakerStrobes(2, nac, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s});
    EXPECT_DOUBLE_EQ(circuitUsed(u"NAC 5"_s), 2 * (0.045 + 0.01));
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(deleteWithChoice(nac, std::nullopt));
    EXPECT_EQ(tableDump(db()), before);
}

} // namespace
