/*
 * Checks which rows an add writes and what it charges: part lines, accessory rows, bill lines,
 * circuit and supply loads, and the circuits that modules bring. Most tests use the shared
 * fixture, run one or more adds and compare single columns with worked-out values; refused or
 * abandoned adds are compared by a dump of the tables from before. Part ids count up from 1 over
 * the whole project, so the ids expected in a test depend on the adds made earlier in it,
 * including the voice system that several tests add first.
 */
#include "AddPartFixture.h"

#include "add/AdditionalPowerSetup.h"
#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "model/CurrentArithmetic.h"
#include "model/PanelChangingParts.h"
#include "model/PartLineRows.h"
#include "model/RatingLabels.h"
#include "model/SecondCircuitList.h"
#include "rules/ModuleCircuits.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

class AddPartRowsTest : public AddPartTest {
public:
    void addVoiceSystem()
    {
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        ASSERT_TRUE(add(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))).added());
    }
    AddRequest strobe(qint32 q, const QString &circuit, const QString &candela, const QStringList &options = {})
    {
        // The key is the rating without its slash, so only "15/75" needs translating, to "1575";
        // the other ratings used here serve as their own key.
        return withCandela(request(QStringLiteral("VN-ST-W"), q, circuit, options),
                           candela + QStringLiteral(" Candela"),
                           candela == QLatin1String("15/75") ? QStringLiteral("1575") : candela);
    }
    // A speaker strobe without options, at fixed ratings: 15 candela charged to the NAC and a 2
    // watt tap charged to the speaker circuit.
    AddRequest pair(qint32 q, const QString &nac, const QString &speaker)
    {
        return withSpeaker(withCandela(request(QStringLiteral("VN-SPS-W"), q, nac), QStringLiteral("15 Candela"),
                                       QStringLiteral("15")),
                           speaker, QStringLiteral("2 Watt Tap"));
    }
};

TEST(AddPartListsTest, MergesASecondCircuitDrawIntoTheLists)
{
    struct Case {
        const char *ids, *draws;
        int circuit;
        double draw;
        const char *newIds, *newDraws;
    };
    // The two lists run in parallel: the draw at a position belongs to the id at the same
    // position. A known id has its draw raised in place, an unknown one is appended, so 7 comes
    // after 3 and the lists are not sorted.
    const Case cases[] = {
        {"12", "0.05", 12, 0.1, "12", "0.15"},
        {"12", "0.05", 15, 0.1, "12,15", "0.05,0.1"},
        {"12,15", "0.05,0.1", 15, 0.1, "12,15", "0.05,0.2"},
        {"", "", 15, 0.1, "15", "0.1"},
        {"12,15,3", "0.05,0.1,0.2", 7, 0.25, "12,15,3,7", "0.05,0.1,0.2,0.25"},
    };
    for (const Case &c : cases) {
        QString ids = QLatin1String(c.ids);
        QString draws = QLatin1String(c.draws);
        // Both strings are changed in place. The comparison is on text, so 0.05 + 0.1 must be
        // written as "0.15" although the plain double sum is 0.15000000000000002.
        SecondCircuitList::merge(ids, draws, c.circuit, c.draw);
        EXPECT_EQ(ids, QLatin1String(c.newIds)) << c.ids << " + " << c.circuit;
        EXPECT_EQ(draws, QLatin1String(c.newDraws)) << c.ids << " + " << c.circuit;
    }
}

TEST(AddPartListsTest, CandelaKeyOfARatingRow)
{
    // mid(2) drops the leading "@ " of an accessory row's name. From "15/75 Candela" the key keeps
    // the digits alone, giving "1575".
    EXPECT_EQ(candelaKey(QStringLiteral("@ 15/75 Candela").mid(2)), QStringLiteral("1575"));
    EXPECT_EQ(candelaKey(QStringLiteral("@ 110 Candela").mid(2)), QStringLiteral("110"));
    EXPECT_EQ(candelaKey(QStringLiteral("@ 15 Candela").mid(2)), QStringLiteral("15"));
}

TEST_F(AddPartRowsTest, FirstPartIdIsOneAndAPartOnItsCircuitIsRaised)
{
    // With no part lines yet, numbering starts at 1.
    EXPECT_EQ(PartLineRows(project).nextPartId(), 1);
    ASSERT_TRUE(add(request(QStringLiteral("QV-PS"), 2, QStringLiteral("SLC 1"))).added());
    const AddOutcome again = add(request(QStringLiteral("QV-PS"), 3, QStringLiteral("SLC 1")));
    ASSERT_TRUE(again.added());
    // The second add reports the line it raised, not a new id.
    EXPECT_EQ(again.partIds, QList<qint32>{1});
    EXPECT_EQ(count("Parts"), 1);
    EXPECT_EQ(partRow(1).value(QStringLiteral("Quantity")).toInt(), 5);
    // One detector draws 0.0005, and 2 + 3 = 5 of them give 0.0025. The draw has to follow the
    // total quantity, not just the latest add.
    EXPECT_DOUBLE_EQ(partRow(1).value(QStringLiteral("C2")).toDouble(), 0.0025);
    EXPECT_EQ(partRow(1).value(QStringLiteral("Device")).toInt(), 5);
    // Two additions of one detector: one bill line, the one-unit draw times the total.
    EXPECT_EQ(bomRow(QStringLiteral("QV-PS")).value(QStringLiteral("Quantity")).toInt(), 5);
    EXPECT_DOUBLE_EQ(bomRow(QStringLiteral("QV-PS")).value(QStringLiteral("C2")).toDouble(), 0.0025);
    EXPECT_EQ(accessoryCount(1), 0); // no options, no rating: no accessory row

    // The same part on another circuit gets a new line with the next id.
    ASSERT_TRUE(add(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules"))).added());
    const AddOutcome second = add(request(QStringLiteral("QV-PS"), 1, QStringLiteral("SLC 2")));
    ASSERT_TRUE(second.added()) << second.message.toStdString();
    EXPECT_EQ(second.partIds, QList<qint32>{3});
    // Addresses are counted per loop: the five on loop 1 do not show up here.
    EXPECT_EQ(project.slcCounters().loop(2), (SlcCounters::Loop{1, 0}));
}

TEST_F(AddPartRowsTest, RatingRowsAndOptionRowsMergeUnderOneLine)
{
    // Three adds on one circuit with differing ratings and options. Neither is part of what
    // identifies a line, so all three end up in the same one.
    ASSERT_TRUE(add(strobe(2, QStringLiteral("NAC 1"), QStringLiteral("15/75"), {QStringLiteral("VN-WBB")})).added());
    ASSERT_TRUE(add(strobe(1, QStringLiteral("NAC 1"), QStringLiteral("30"), {QStringLiteral("VN-WBB")})).added());
    ASSERT_TRUE(add(strobe(3, QStringLiteral("NAC 1"), QStringLiteral("15/75"))).added());
    EXPECT_EQ(count("Parts"), 1);
    EXPECT_EQ(partRow(1).value(QStringLiteral("Quantity")).toInt(), 6);
    // Each rating is charged at its own draw: 2 + 3 = 5 strobes at 0.062 make 0.31, one at 0.07
    // brings the line to 0.38.
    EXPECT_DOUBLE_EQ(partRow(1).value(QStringLiteral("C2")).toDouble(), 0.062 * 5 + 0.07);
    // The third add had no option, so the count is 2 + 1 = 3 while the line holds 6.
    EXPECT_EQ(accessoryRow(1, QStringLiteral("VN-WBB")).value(QStringLiteral("Quantity")).toInt(), 3);
    const Row fifteen = accessoryRow(1, QStringLiteral("@ 15/75 Candela"));
    EXPECT_EQ(fifteen.value(QStringLiteral("Quantity")).toInt(), 5);
    EXPECT_DOUBLE_EQ(fifteen.value(QStringLiteral("C2")).toDouble(), 0.31);
    EXPECT_DOUBLE_EQ(accessoryRow(1, QStringLiteral("@ 30 Candela")).value(QStringLiteral("C2")).toDouble(), 0.07);
    // One row for the option and one for each of the two ratings; repeated adds raise these rows
    // instead of adding more.
    EXPECT_EQ(accessoryCount(1), 3);
    // One bill line for the strobe, carrying the draws of both ratings.
    EXPECT_EQ(bomRow(QStringLiteral("VN-ST-W")).value(QStringLiteral("Quantity")).toInt(), 6);
    EXPECT_DOUBLE_EQ(bomRow(QStringLiteral("VN-ST-W")).value(QStringLiteral("C2")).toDouble(), 0.38);
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("NAC 1")), 0.38);
}

TEST_F(AddPartRowsTest, SpeakerStrobeWithTheSpeakerCircuitFirst)
{
    addVoiceSystem();
    // A NAC on a supply after the voice system comes after "Speaker 1" in the dictionary.
    db().exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max) VALUES (3, 'PS-TEST', 6)"));
    db().exec(
        QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max) VALUES (3, 40, 'NAC 7', 2.5)"));
    // The rows above were inserted by plain SQL, so the names in memory must be reloaded before an
    // add can find "NAC 7".
    project.loadCircuitNames();
    const AddOutcome outcome = add(pair(2, QStringLiteral("NAC 7"), QStringLiteral("Speaker 1")));
    ASSERT_TRUE(outcome.added()) << outcome.message.toStdString();
    // Ids follow the dictionary: speaker line first.
    EXPECT_EQ(outcome.partIds, (QList<qint32>{2, 3}));
    EXPECT_EQ(partRow(2).value(QStringLiteral("CircuitID")).toInt(), circuitId(QStringLiteral("Speaker 1")));
    EXPECT_EQ(partRow(2).value(QStringLiteral("RelationID")).toInt(), 3);
    EXPECT_EQ(partRow(3).value(QStringLiteral("RelationID")).toInt(), 2);
    // The two lines are charged in different units: two speakers at 2 watts make 4.0, two strobes
    // at 0.045 amperes make 0.09.
    EXPECT_DOUBLE_EQ(partRow(2).value(QStringLiteral("CircuitDraw")).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(partRow(3).value(QStringLiteral("CircuitDraw")).toDouble(), 0.09);
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("NAC 7")), 0.09); // amperes, never the watts
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Speaker 1")), 4.0);
    // Entries are numbered from 1. The record names its lines by role, so the strobe is 3 and the
    // speaker 2 even though the speaker's line was written first.
    const SpeakerStrobeRecord &record = project.speakerStrobeEntries().item(1);
    EXPECT_EQ(record.strobeId, 3);
    EXPECT_EQ(record.speakerId, 2);
    EXPECT_EQ(record.nac, QStringLiteral("NAC 7"));
    // The candela row under the NAC's line, the tap row under the speaker's.
    EXPECT_FALSE(accessoryRow(3, QStringLiteral("@ 15 Candela")).isEmpty());
    EXPECT_FALSE(accessoryRow(2, QStringLiteral("@ 2 Watt Tap")).isEmpty());
    // The negative check matters because writing both rating rows under both lines would satisfy
    // the two checks above.
    EXPECT_TRUE(accessoryRow(2, QStringLiteral("@ 15 Candela")).isEmpty());
}

TEST_F(AddPartRowsTest, PairMergedIntoExistingLinesKeepsRealPartners)
{
    addVoiceSystem();
    ASSERT_TRUE(add(pair(1, QStringLiteral("NAC 1"), QStringLiteral("Speaker 1"))).added()); // lines 2, 3
    // Same NAC, other speaker circuit is impossible here, so move to another NAC: the
    // speaker line is raised, the NAC line is new and points at the raised line.
    const AddOutcome outcome = add(pair(1, QStringLiteral("NAC 2"), QStringLiteral("Speaker 1")));
    ASSERT_TRUE(outcome.added());
    EXPECT_EQ(outcome.partIds, (QList<qint32>{4, 3}));
    EXPECT_EQ(partRow(4).value(QStringLiteral("RelationID")).toInt(), 3);
    EXPECT_EQ(partRow(3).value(QStringLiteral("RelationID")).toInt(), 2);
    EXPECT_EQ(partRow(3).value(QStringLiteral("Quantity")).toInt(), 2);
    EXPECT_EQ(project.speakerStrobeEntries().count(), 2);
    EXPECT_EQ(project.speakerStrobeEntries().item(2).strobeId, 4);
    EXPECT_EQ(project.speakerStrobeEntries().item(2).speakerId, 3);
}

TEST_F(AddPartRowsTest, SecondCircuitDrawIsRecordedOnceAndMerged)
{
    // Answers the question for the second circuit by running the real setup logic with fixed
    // choices, so its checks and results are those of the product code.
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Resettable 1"), WireStyle::ClassB, {QStringLiteral("Resettable 1")});
    };
    // Looked up by name, because the id depends on the panel's circuits.
    const int resettable = circuitId(QStringLiteral("Resettable 1"));
    ASSERT_TRUE(add(request(QStringLiteral("QV-ZONE"), 2, QStringLiteral("SLC 1"))).added());
    EXPECT_EQ(partRow(1).value(QStringLiteral("SecondCircuitID")).toString(), QString::number(resettable));
    // Two modules at 0.055 each. The column holds a list as text, hence the comparison with a
    // string.
    EXPECT_EQ(partRow(1).value(QStringLiteral("SecondCircuitDraw")).toString(), QStringLiteral("0.11"));
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Resettable 1")), 0.11);
    // Each module brings a detection circuit, so two modules must make the second one known by
    // name; a key of at least 1 means it was found.
    EXPECT_GE(project.circuitNames().key(QStringLiteral("IDC 2 (2-Wire)")), 1);
    ASSERT_TRUE(add(request(QStringLiteral("QV-ZONE"), 1, QStringLiteral("SLC 1"))).added());
    // The third module adds 0.055 to the existing entry, 0.11 + 0.055 = 0.165. A second entry for
    // the same circuit would show as a comma in the text.
    EXPECT_EQ(partRow(1).value(QStringLiteral("SecondCircuitDraw")).toString(), QStringLiteral("0.165"));
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Resettable 1")), 0.165);
}

TEST_F(AddPartRowsTest, AnOptionsSecondCircuitDrawGoesOnItsAccessoryRow)
{
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        // Confirms that the question is asked on behalf of the option and not of the part itself.
        EXPECT_TRUE(request.isAccessory);
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
    };
    ASSERT_TRUE(
        add(request(QStringLiteral("QV-DH-PSA"), 1, QStringLiteral("SLC 1"), {QStringLiteral("BSB-24")})).added());
    // The part's own line must stay without a second circuit; otherwise the option's draw would be
    // recorded twice.
    EXPECT_TRUE(partRow(1).value(QStringLiteral("SecondCircuitID")).toString().isEmpty());
    const Row option = accessoryRow(1, QStringLiteral("BSB-24"));
    EXPECT_EQ(option.value(QStringLiteral("SecondCircuitID")).toString(),
              QString::number(circuitId(QStringLiteral("Constant-Power 1"))));
    EXPECT_EQ(option.value(QStringLiteral("SecondCircuitDraw")).toString(), QStringLiteral("0.015"));
}

TEST_F(AddPartRowsTest, PowerCheckCharges)
{
    addVoiceSystem();
    // A door holder takes its AC non-alarm current.
    ASSERT_TRUE(add(request(QStringLiteral("DH-120"), 2, QStringLiteral("Constant-Power 1"))).added());
    // Two holders at 0.035 each.
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Constant-Power 1")), 0.07);
    // On "Accessories" only the options count; the line still carries the part's draws.
    ASSERT_TRUE(add(request(QStringLiteral("ANX-S/PG"), 1, QStringLiteral("Accessories"))).added());
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Accessories")), 0.0);
    EXPECT_DOUBLE_EQ(partRow(3).value(QStringLiteral("CircuitDraw")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(partRow(3).value(QStringLiteral("C2")).toDouble(), 0.035);
    // A speaker: the tap's watts times q, plus each option's alarm current at 24 V.
    AddRequest speaker = withSpeaker(request(QStringLiteral("VN-SP-W"), 4, QString(), {QStringLiteral("QV-PS")}),
                                     QStringLiteral("Speaker 1"), QStringLiteral("1/4 Watt Tap"));
    // The request has an empty normal circuit, so the device gets a single line, on the speaker
    // circuit.
    ASSERT_TRUE(add(speaker).added());
    // Four taps of 1/4 watt make 1.0. Four options at 0.0005 amperes and 24 volts add 0.048 watts.
    // The caption's fraction therefore has to be read as 0.25.
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Speaker 1")), 1.048);
    // An addressable device on a loop books nothing but records its draw.
    ASSERT_TRUE(add(request(QStringLiteral("QV-PS"), 2, QStringLiteral("SLC 1"))).added());
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("SLC 1")), 0.0);
    // The fifth line: two detectors at 0.0005 each, recorded on the line although the loop's load
    // stays at zero.
    EXPECT_DOUBLE_EQ(partRow(5).value(QStringLiteral("CircuitDraw")).toDouble(), 0.001);
}

TEST_F(AddPartRowsTest, SpeakerStrobeRefusedOnItsSecondCircuitBooksNothing)
{
    addVoiceSystem();
    // The pair needs 4.0 watts, so a limit of 1.0 refuses the speaker half while the NAC half
    // still has room.
    setCircuit(QStringLiteral("Speaker 1"), 1.0, 0.0);
    const QStringList before = tableDump(db());
    const AddOutcome outcome = add(pair(2, QStringLiteral("NAC 1"), QStringLiteral("Speaker 1")));
    EXPECT_EQ(outcome.message,
              QStringLiteral("Cannot add device, the limit of the selected circuit or power supply has been reached. "
                             "Add an Auxiliary Power Supply if you need more power on this Control Panel."));
    // The whole dump is compared, so a load already booked on NAC 1 or a line already written
    // would be noticed.
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
}

TEST_F(AddPartRowsTest, SecondLoopNeedsFourHundredMilliamperesOfThePanel)
{
    struct Case {
        double usedBefore; // before the option's own 85 mA
        bool accepted;
    };
    // The add needs 0.085 + 0.4 = 0.485 on a supply of 3.0. Starting at 2.515 it reaches exactly
    // 3.0, which is still allowed; starting at 2.525 it would reach 3.01 and is refused.
    for (const Case c : {Case{2.515, true}, Case{2.525, false}}) {
        SCOPED_TRACE(c.usedBefore);
        setPowerSource(1, 3.0, c.usedBefore);
        // Both cases share one project, so the loop, the lines and the bill line left by the
        // accepted case are removed. Otherwise the second case could be refused for the existing
        // circuit instead of the missing power.
        db().exec(QStringLiteral("DELETE FROM Circuit WHERE CircuitID = 7"));
        db().exec(QStringLiteral("DELETE FROM Parts"));
        db().exec(QStringLiteral("DELETE FROM BOM WHERE \"Part Number\" = 'LXM-7'"));
        setCircuit(QStringLiteral("Panel Modules"), 1.5, 0.0);
        // Circuit 7 was deleted by plain SQL, so the names in memory must be read again to forget
        // it.
        project.loadCircuitNames();
        const AddOutcome outcome = add(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules")));
        EXPECT_EQ(outcome.added(), c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(powerSourceUsed(1), 3.0);
            // The bar is the share in use as a percentage: 3.0 of 3.0 is 100.
            EXPECT_DOUBLE_EQ(powerSourceRow(1).value(QStringLiteral("ProgressBar")).toDouble(), 100.0);
            EXPECT_EQ(project.circuitNames().name(7), QStringLiteral("SLC 2"));
        } else {
            EXPECT_EQ(outcome.message,
                      QStringLiteral("Cannot add LXM-7! The panel power supply does not have the "
                                     "required 400mA to allocate the SLC2."));
            // The load is still the starting value, so the option's own 0.085 has not been booked
            // either.
            EXPECT_DOUBLE_EQ(powerSourceUsed(1), 2.525);
            EXPECT_EQ(count("Parts"), 0);
            EXPECT_TRUE(bomRow(QStringLiteral("LXM-7")).isEmpty());
            EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Panel Modules")), 0.0);
        }
    }
}

TEST_F(AddPartRowsTest, SecondLoopIsRefusedWhenItsCircuitIdIsTaken)
{
    // The row in the way is named "X 1", not "SLC 2", so it is the id 7 that clashes and not the
    // name.
    db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max) VALUES (1, 7, 'X 1', 1)"));
    const QStringList before = tableDump(db());
    const AddOutcome outcome = add(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules")));
    EXPECT_EQ(
        outcome.message,
        QStringLiteral("Cannot add LXM-7! The circuit of the second SLC loop already exists on this control panel."));
    // The dump was taken after the blocking row was inserted, so equality means that the refused
    // add changed nothing.
    EXPECT_EQ(tableDump(db()), before);
}

TEST_F(AddPartRowsTest, TransformerSetsThePanelSupplyToSixAmperes)
{
    // The starting load gives the bar a round result: 1.5 of the new 6.0 is 25 percent, where it
    // was 50 percent of the old 3.0.
    setPowerSource(1, 3.0, 1.5);
    ASSERT_TRUE(add(request(QStringLiteral("QV-TRX24"), 1, QStringLiteral("Accessories"))).added());
    EXPECT_DOUBLE_EQ(powerSourceRow(1).value(QStringLiteral("Max")).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(powerSourceRow(1).value(QStringLiteral("ProgressBar")).toDouble(), 25.0);
}

TEST_F(AddPartRowsTest, PowerSupplyBringsItsPowerSourceAndWarningsComeLast)
{
    // One list records both callbacks, so their order can be checked as well as the fact that they
    // ran.
    QStringList events;
    interactions.askPowerSupply = [&events](const QString &part) {
        events << QStringLiteral("supply ") + part;
        PowerSupplyChoices choices; // NAC expander, four Class B NACs
        choices.auxiliaryOutputShown = true;
        return choices.resolve(*SupplyTemplate::load(SupplyTemplate::supplyPath(part)));
    };
    interactions.showWarnings = [&events](const QList<PartEntry> &nodes) {
        events << QStringLiteral("warnings ") + nodes.first().partNumber();
    };
    const AddOutcome outcome = add(request(QStringLiteral("2871"), 1, QStringLiteral("Accessories")));
    ASSERT_TRUE(outcome.added()) << outcome.message.toStdString();
    EXPECT_EQ(events, (QStringList{QStringLiteral("supply 2871"), QStringLiteral("warnings 2871")}));
    // The panel's supply has id 1, so the new one gets 2 and is named after its part.
    EXPECT_EQ(powerSourceRow(2).value(QStringLiteral("PowerSource")).toString(), QStringLiteral("2871"));
    EXPECT_GE(project.circuitNames().key(QStringLiteral("NAC 7")), 1);

    // Without a configuration the add is abandoned; no warning is shown.
    events.clear();
    // This callback records nothing and showWarnings is still the recording one, so any entry in
    // events after this point would be a warning shown for an abandoned add.
    interactions.askPowerSupply = [](const QString &) { return std::optional<SupplyConfiguration>(); };
    const QStringList before = tableDump(db());
    EXPECT_EQ(add(request(QStringLiteral("2871"), 1, QStringLiteral("Accessories"))).kind, AddOutcome::Kind::Abandoned);
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(AddPartRowsTest, CircuitsThatModulesBring)
{
    struct Case {
        const char *part;
        int quantity;
        const char *circuit;
        QStringList names;
        double capacity;
    };
    const QString four = QStringLiteral(" (4-Wire/Dry Contact)");
    // The cases run one after another in one project, so circuits of earlier cases are present in
    // later ones. An empty name list means that the names are not compared, only their number and
    // values.
    const std::vector<Case> cases{
        {"QV-MONITOR", 2, "SLC 1", {"IDC 1" + four, "IDC 2" + four}, 0.04},
        {"QV-MON-10", 1, "SLC 1", {}, 0.04},
        {"4457", 1, "Panel Modules", {"SLC 2"}, 0.15},
        {"QV-FFT", 1, "Panel Modules", {"QV-FFT 1 (SLC)"}, 0.0},
        {"ANX-S/PG", 2, "EIA-485 1", {"EIA-232 1", "EIA-232 2"}, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        const QString part = QLatin1String(c.part);
        const AddOutcome outcome = add(request(part, c.quantity, QLatin1String(c.circuit)));
        ASSERT_TRUE(outcome.added()) << outcome.message.toStdString();
        // ModuleAdd holds the part that brought the circuit. No part appears twice in the table of
        // cases, so the rows found belong to the current case. The order by id makes the name
        // comparison below definite.
        const std::vector<Row> rows =
            db().rows(QStringLiteral("SELECT * FROM Circuit WHERE ModuleAdd = ? ORDER BY CircuitID"), {part});
        const ModuleCircuits::Rule *rule = ModuleCircuits::ruleFor(part);
        // Has to stop the test on failure, because the rule is dereferenced next.
        ASSERT_NE(rule, nullptr);
        // Circuits come per unit: two QV-MONITOR at one circuit each make two rows.
        EXPECT_EQ(static_cast<int>(rows.size()), c.quantity * rule->perUnit);
        QStringList names;
        for (const Row &row : rows) {
            names << row.value(QStringLiteral("Circuit")).toString();
            EXPECT_DOUBLE_EQ(row.value(QStringLiteral("Max")).toDouble(), c.capacity);
            // These circuits hang on the panel's own supply, id 1, whichever circuit the module
            // itself was added to.
            EXPECT_EQ(row.value(QStringLiteral("PowerSourceID")).toInt(), 1);
            EXPECT_GE(project.circuitNames().key(names.last()), 1); // known by name at once
        }
        if (!c.names.isEmpty()) {
            EXPECT_EQ(names, c.names);
        }
    }
    EXPECT_EQ(ModuleCircuits::ruleFor(QStringLiteral("QV-2713"))->perUnit, 10);
    // A part that brings no circuits has no rule, and callers get a null pointer rather than a
    // rule with zero per unit.
    EXPECT_EQ(ModuleCircuits::ruleFor(QStringLiteral("QV-PS")), nullptr);
}

} // namespace
