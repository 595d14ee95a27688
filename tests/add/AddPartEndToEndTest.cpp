/*
 * Builds one configuration through seven numbered adds and a voice system, and reads back what
 * they should have changed: part lines, accessories, the bill of materials, circuits, power
 * supplies and address counters. The adds share one project, so their order matters: the row
 * numbers follow from it, and the used figures are running totals. Answers to dialogs are queued
 * or set ahead of the add that asks for them.
 */
#include "AddPartFixture.h"

#include "add/SupplyTemplate.h"
#include "model/CurrentArithmetic.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

// A new RN4460SS (NAC 1-6 at 2.5 A, "SLC 1" id 8, "Panel Modules" id 9 at
// 1.5 A, "Accessories" id 10 at 1 A, panel supply 6 A) built up add by add.
// Every expected value is worked out by hand from the shipped catalogue
// (milliamperes there, amperes here).
class AddPartEndToEndTest : public AddPartTest {
protected:
    // The percentage is worked out from the expected figures, not from the stored ones, so a bar
    // left at an old value shows up. A missing row ends this helper but not the test, and the
    // later checks still run.
    void expectCircuit(const QString &name, double max, double used)
    {
        const Row row = circuitRow(name);
        ASSERT_FALSE(row.isEmpty()) << name.toStdString();
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("Max")).toDouble(), max) << name.toStdString();
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("Used")).toDouble(), used) << name.toStdString();
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("ProgressBar")).toDouble(), percentUsed(used, max))
            << name.toStdString();
    }
    void expectPowerSource(int id, double max, double used)
    {
        const Row row = powerSourceRow(id);
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("Max")).toDouble(), max) << id;
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("Used")).toDouble(), used) << id;
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("ProgressBar")).toDouble(), percentUsed(used, max)) << id;
    }
    // Quantity, then C1, C2, C3, C4, Speaker.
    void expectDraws(const Row &row, qint64 quantity, std::array<double, 5> draws, const std::string &what)
    {
        // The draws are those of the whole line, not of one unit: three detectors at 0.5 mA in C2
        // are expected as 0.0015.
        ASSERT_FALSE(row.isEmpty()) << what;
        EXPECT_EQ(row.value(QStringLiteral("Quantity")).toLongLong(), quantity) << what;
        const char *columns[] = {"C1", "C2", "C3", "C4", "Speaker"};
        for (int i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(row.value(QLatin1String(columns[i])).toDouble(), draws[i]) << what << " " << columns[i];
    }
    void expectAdded(const AddRequest &request)
    {
        const AddOutcome outcome = add(request);
        ASSERT_TRUE(outcome.added()) << outcome.message.toStdString();
    }
};

TEST_F(AddPartEndToEndTest, BuildsAConfigurationAddByAdd)
{
    const int bomAtStart = count("BOM");
    // Read before the adds, as it becomes the key of the speaker/strobe pair in step 5.
    const qint32 firstKey = state.nextSpeakerStrobeKey;

    // 1. Three photoelectric detectors on the loop: 3 device addresses, no booking.
    expectAdded(request(QStringLiteral("QV-PS"), 3, QStringLiteral("SLC 1")));
    expectDraws(partRow(1), 3, {0.0009, 0.0015, 0.0009, 0.0015, 0.0}, "QV-PS line");
    EXPECT_DOUBLE_EQ(partRow(1).value(QStringLiteral("CircuitDraw")).toDouble(), 0.0015);
    EXPECT_EQ(partRow(1).value(QStringLiteral("Device")).toInt(), 3);
    EXPECT_EQ(partRow(1).value(QStringLiteral("CircuitID")).toInt(), 8);
    expectDraws(bomRow(QStringLiteral("QV-PS")), 3, {0.0009, 0.0015, 0.0009, 0.0015, 0.0}, "QV-PS bill");
    EXPECT_TRUE(bomRow(QStringLiteral("QV-PS")).value(QStringLiteral("Include")).toBool());
    expectCircuit(QStringLiteral("SLC 1"), 0.4, 0.0);
    expectPowerSource(1, 6.0, 0.0);
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{3, 0}));
    EXPECT_TRUE(state.configurationChanged);

    // 2. Two dual monitors ("?2"): the user splits 4 addresses as 3 devices and
    // 1 module; each unit brings two 4-wire IDC circuits.
    splits.push_back({3, 1});
    expectAdded(request(QStringLiteral("QV-MONITOR-2"), 2, QStringLiteral("SLC 1")));
    // Two units at 2 addresses each make the 4 in the question. The answer of 3 and 1 takes the
    // loop from 3 devices and 0 modules to 6 and 1.
    EXPECT_EQ(splitQuestions, QStringList{QStringLiteral("QV-MONITOR-2:4")});
    EXPECT_EQ(partRow(2).value(QStringLiteral("Device")).toInt(), 3);
    EXPECT_EQ(partRow(2).value(QStringLiteral("Module")).toInt(), 1);
    expectDraws(partRow(2), 2, {0.0007, 0.0012, 0.0007, 0.0012, 0.0}, "QV-MONITOR-2 line");
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{6, 1}));
    for (int n = 1; n <= 4; ++n) {
        const QString name = QStringLiteral("IDC %1 (4-Wire/Dry Contact)").arg(n);
        expectCircuit(name, 0.04, 0.0);
        EXPECT_EQ(circuitRow(name).value(QStringLiteral("ModuleAdd")).toString(), QStringLiteral("QV-MONITOR-2"));
        EXPECT_GE(project.circuitNames().key(name), 1) << n;
    }
    expectPowerSource(1, 6.0, 0.0);

    // 3. Four strobes at 15/75 cd with a weatherproof back box on NAC 1: 62 mA each.
    expectAdded(withCandela(request(QStringLiteral("VN-ST-W"), 4, QStringLiteral("NAC 1"), {QStringLiteral("VN-WBB")}),
                            QStringLiteral("15/75 Candela"), QStringLiteral("1575")));
    // 4 times 62 mA is 0.248 A in C2, and 4 times 51 mA is 0.204 A in C4. The C2 figure is the one
    // booked on NAC 1 and on the panel supply.
    expectDraws(partRow(3), 4, {0.0, 0.248, 0.0, 0.204, 0.0}, "strobe line");
    EXPECT_DOUBLE_EQ(partRow(3).value(QStringLiteral("CircuitDraw")).toDouble(), 0.248);
    expectDraws(accessoryRow(3, QStringLiteral("VN-WBB")), 4, {0, 0, 0, 0, 0}, "back box row");
    // The rating is kept as an accessory row that repeats the line's draw. It must not be booked a
    // second time: NAC 1 holds 0.248 A, not 0.496.
    expectDraws(accessoryRow(3, QStringLiteral("@ 15/75 Candela")), 4, {0.0, 0.248, 0.0, 0.204, 0.0}, "rating row");
    EXPECT_EQ(
        accessoryRow(3, QStringLiteral("@ 15/75 Candela")).value(QStringLiteral("AccessoryDescription")).toString(),
        QStringLiteral("Candela Rating"));
    EXPECT_EQ(accessoryCount(3), 2);
    expectDraws(bomRow(QStringLiteral("VN-ST-W")), 4, {0.0, 0.248, 0.0, 0.204, 0.0}, "strobe bill");
    expectDraws(bomRow(QStringLiteral("VN-WBB")), 4, {0, 0, 0, 0, 0}, "back box bill");
    expectCircuit(QStringLiteral("NAC 1"), 2.5, 0.248);
    expectPowerSource(1, 6.0, 0.248);

    // A voice system for the speakers: one 60 W speaker circuit on its own supply.
    interactions.askVoiceSystem = [](const QString &part) {
        return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
    };
    // This add takes part row 4, which is why the speakers below are row 5. Its 30 mA bring the
    // panel supply to 0.248 + 0.03 = 0.278 A, while its speaker circuit is fed by supply 2.
    expectAdded(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules")));
    expectCircuit(QStringLiteral("Panel Modules"), 1.5, 0.03);
    expectPowerSource(1, 6.0, 0.278);
    expectPowerSource(2, 60.0, 0.0);
    expectCircuit(QStringLiteral("Speaker 1"), 60.0, 0.0);

    // 4. Three speakers at the 2 W tap on "Speaker 1" alone (the circuit list is off).
    AddRequest speakers = withSpeaker(request(QStringLiteral("VN-SP-W"), 3, QString()), QStringLiteral("Speaker 1"),
                                      QStringLiteral("2 Watt Tap"));
    expectAdded(speakers);
    expectDraws(partRow(5), 3, {0, 0, 0, 0, 6.0}, "speaker line");
    EXPECT_EQ(partRow(5).value(QStringLiteral("CircuitID")).toInt(), circuitId(QStringLiteral("Speaker 1")));
    EXPECT_DOUBLE_EQ(partRow(5).value(QStringLiteral("CircuitDraw")).toDouble(), 6.0);
    expectDraws(accessoryRow(5, QStringLiteral("@ 2 Watt Tap")), 3, {0, 0, 0, 0, 6.0}, "tap row");
    EXPECT_EQ(accessoryCount(5), 1);
    expectDraws(bomRow(QStringLiteral("VN-SP-W")), 3, {0, 0, 0, 0, 6.0}, "speaker bill");
    expectCircuit(QStringLiteral("Speaker 1"), 60.0, 6.0);
    expectPowerSource(2, 60.0, 6.0);

    // 5. Two speaker/strobes at 15 cd and 2 W on NAC 2 and Speaker 1 with trim rings.
    AddRequest pairs = withSpeaker(
        withCandela(request(QStringLiteral("VN-SPS-W"), 2, QStringLiteral("NAC 2"), {QStringLiteral("VN-TR")}),
                    QStringLiteral("15 Candela"), QStringLiteral("15")),
        QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    expectAdded(pairs);
    // One add makes two lines, 6 on NAC 2 and 7 on Speaker 1, which point at each other through
    // RelationID. Both carry the full draws, 2 times 45 mA and 2 times 2 W; CircuitDraw holds the
    // share booked on the line's own circuit.
    expectDraws(partRow(6), 2, {0.0, 0.09, 0.0, 0.074, 4.0}, "strobe side");
    expectDraws(partRow(7), 2, {0.0, 0.09, 0.0, 0.074, 4.0}, "speaker side");
    EXPECT_EQ(partRow(6).value(QStringLiteral("CircuitID")).toInt(), 2);
    EXPECT_EQ(partRow(6).value(QStringLiteral("RelationID")).toInt(), 7);
    EXPECT_EQ(partRow(7).value(QStringLiteral("RelationID")).toInt(), 6);
    EXPECT_DOUBLE_EQ(partRow(6).value(QStringLiteral("CircuitDraw")).toDouble(), 0.09);
    EXPECT_DOUBLE_EQ(partRow(7).value(QStringLiteral("CircuitDraw")).toDouble(), 4.0);
    // Each rating row carries its own side alone: the candela row no watts, the tap row no
    // current.
    expectDraws(accessoryRow(6, QStringLiteral("@ 15 Candela")), 2, {0.0, 0.09, 0.0, 0.074, 0.0}, "candela row");
    expectDraws(accessoryRow(7, QStringLiteral("@ 2 Watt Tap")), 2, {0, 0, 0, 0, 4.0}, "tap row");
    EXPECT_EQ(accessoryCount(6), 2); // trim ring, candela
    EXPECT_EQ(accessoryCount(7), 2); // trim ring, watt tap
    // The bill counts the pair once, with quantity 2, although it fills two part lines.
    expectDraws(bomRow(QStringLiteral("VN-SPS-W")), 2, {0.0, 0.09, 0.0, 0.074, 4.0}, "speaker/strobe bill");
    EXPECT_FALSE(bomRow(QStringLiteral("VN-TR")).value(QStringLiteral("Include")).toBool());
    expectCircuit(QStringLiteral("NAC 2"), 2.5, 0.09);
    // Speaker 1 goes from 6 W to 10 W, and the panel supply from 0.278 A to 0.368 A.
    expectCircuit(QStringLiteral("Speaker 1"), 60.0, 10.0);
    expectPowerSource(1, 6.0, 0.368);
    expectPowerSource(2, 60.0, 10.0);
    ASSERT_EQ(project.speakerStrobeEntries().count(), 1);
    SpeakerStrobeRecord expected;
    // The key is still the one read at the start, because the strobes and speakers added singly
    // before took none; the pair then moves the counter on by 1.
    expected.keyId = QString::number(firstKey);
    expected.qty = 2;
    expected.partNumber = QStringLiteral("VN-SPS-W");
    expected.nac = QStringLiteral("NAC 2");
    expected.candela = QStringLiteral("15 Candela");
    expected.speaker = QStringLiteral("Speaker 1");
    expected.wattTap = QStringLiteral("2 Watt Tap");
    expected.strobeId = 6;
    expected.speakerId = 7;
    expected.options = {{QStringLiteral("VN-TR"), 2}}; // the trim ring of each unit
    EXPECT_EQ(project.speakerStrobeEntries().item(1), expected);
    EXPECT_EQ(state.nextSpeakerStrobeKey, firstKey + 1);

    // 6. The second loop: 85 mA of its own on "Panel Modules", 400 mA for the loop.
    const AddOutcome loop = add(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules")));
    ASSERT_TRUE(loop.added()) << loop.message.toStdString();
    EXPECT_TRUE(loop.secondLoopAdded);
    // Panel Modules holds 0.03 + 0.085 A. The panel supply carries the loop's current too: 0.368 +
    // 0.085 + 0.4 = 0.853 A.
    expectCircuit(QStringLiteral("Panel Modules"), 1.5, 0.115);
    expectPowerSource(1, 6.0, 0.853);
    expectCircuit(QStringLiteral("SLC 2"), 0.4, 0.4);
    // The id is 7, below the 8 of SLC 1, although other circuits were added before this one; the
    // name list must give the same id as the row.
    EXPECT_EQ(circuitRow(QStringLiteral("SLC 2")).value(QStringLiteral("CircuitID")).toInt(), 7);
    EXPECT_EQ(project.circuitNames().key(QStringLiteral("SLC 2")), 7);

    // 7. The transformer on "Accessories": the panel supply is set to 6 A.
    expectAdded(request(QStringLiteral("QV-TRX24"), 1, QStringLiteral("Accessories")));
    // The supply had 6 A already, so neither its maximum nor its use changes, and the transformer
    // books nothing on Accessories.
    expectPowerSource(1, 6.0, 0.853);
    expectCircuit(QStringLiteral("Accessories"), 1.0, 0.0);

    // Eight parts were added, and the speaker/strobe pair fills two lines, which makes nine.
    EXPECT_EQ(count("Parts"), 9);
    // Eight part numbers and two options, the back box and the trim ring, make ten rows; the
    // candela and watt ratings add none.
    EXPECT_EQ(count("BOM"), bomAtStart + 10);
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{6, 1}));
    EXPECT_TRUE(prompts->messages.isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

} // namespace
