#include "../add/AddPartFixture.h"
#include "BatteryWorkbookCheck.h"
#include "SpreadsheetEngine.h"

#include "add/SupplyTemplate.h"
#include "model/CurrentArithmetic.h"
#include "output/BatteryWorkbook.h"
#include "platform/WorkbookTemplate.h"

#include <QTemporaryDir>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

// A panel with an internal amplifier and a voice system, each sounding
// speaker-strobes whose strobe halves sit on the panel's NACs and whose
// speaker halves sit on the amplifier's speaker circuits: every line is added
// as the Add dialog adds it.
class BatterySpeakerTest : public AddPartTest {
protected:
    QString panel() const override { return QStringLiteral("RN4460-EVSSS"); }

    void added(const AddRequest &request)
    {
        const AddOutcome outcome = add(request);
        ASSERT_TRUE(outcome.added()) << request.partNumber.toStdString() << ": " << outcome.message.toStdString();
    }
    AddRequest speakerStrobes(qint32 quantity, const QString &nac, const QString &candela,
                              const QString &speakerCircuit, const QString &tap) const
    {
        return withSpeaker(withCandela(request(QStringLiteral("VN-SPS-W"), quantity, nac),
                                       candela + QStringLiteral(" Candela"), candela),
                           speakerCircuit, tap);
    }
    // The catalogue's battery currents of one part, exactly.
    MicroUnits standby(const char *part, const QString &candela = {})
    {
        return MicroUnits::from(lookup.currentDraw(QLatin1String(part), candela, {}, false).c3);
    }
    MicroUnits alarm(const char *part, const QString &candela = {})
    {
        return MicroUnits::from(lookup.currentDraw(QLatin1String(part), candela, {}, false).c4);
    }
    static MicroUnits amps(double watts) { return MicroUnits::from(speakerWattsToAmps(watts)); }
    QString speakerCircuitOf(int powerSourceId)
    {
        return db()
            .scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE PowerSourceID = ? AND Circuit LIKE "
                                   "'Speaker%' ORDER BY CircuitID"),
                    {powerSourceId})
            .toString();
    }

    QTemporaryDir dir;
};

TEST_F(BatterySpeakerTest, SpeakerStrobesCountOnceAndEverySheetWithSpeakersTakesFifteenMinutes)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    interactions.askVoiceSystem = [](const QString &part) {
        return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
    };
    // The internal amplifier brings "Speaker 1", fed by "Panel Modules".
    ASSERT_NO_FATAL_FAILURE(added(request(QStringLiteral("EVS-INT45W"), 1, QStringLiteral("Panel Modules"))));
    const QString panelSpeakers = speakerCircuitOf(1);
    ASSERT_FALSE(panelSpeakers.isEmpty());
    ASSERT_NO_FATAL_FAILURE(added(
        speakerStrobes(3, QStringLiteral("NAC 1"), QStringLiteral("30"), panelSpeakers, QStringLiteral("2 Watt Tap"))));
    // A voice system of its own, with one speaker circuit on its own power source.
    ASSERT_NO_FATAL_FAILURE(added(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))));
    const QString voiceSpeakers = speakerCircuitOf(2);
    ASSERT_FALSE(voiceSpeakers.isEmpty());
    ASSERT_NO_FATAL_FAILURE(added(
        speakerStrobes(2, QStringLiteral("NAC 2"), QStringLiteral("15"), voiceSpeakers, QStringLiteral("1 Watt Tap"))));

    prompts->chosen << 0; // 25 V for the internal amplifier
    const QString path = dir.filePath(QStringLiteral("Battery Calculations.xlsx"));
    BatteryWorkbook workbook(project);
    ASSERT_TRUE(workbook.write(shippedDataPath(QStringLiteral("Battery Calculations/BatteryCalc.xlsx")), path))
        << workbook.errorText().toStdString();
    ASSERT_EQ(prompts->choices.size(), 1);

    // By hand from the catalogue, each device once: the panel, the amplifier
    // and the voice system's supervision on the panel; the strobes on their
    // NACs; the panel's speakers as 3 x 2 W x 0.0515 A on "Panel Modules".
    // The voice system: its own currents and 2 x 1 W x 0.0515 A. The speaker
    // halves' copies of the strobe currents count nowhere.
    struct Expected {
        QString sheet;
        MicroUnits standby;
        MicroUnits alarm;
    };
    const Expected expected[] = {
        {QStringLiteral("4460-EVS"), standby("RN4460-EVSSS") + standby("EVS-INT45W") + standby("QVE-260"),
         alarm("RN4460-EVSSS") + alarm("EVS-INT45W") + alarm("QVE-260") + alarm("VN-SPS-W", QStringLiteral("30")) * 3
             + alarm("VN-SPS-W", QStringLiteral("15")) * 2 + amps(3 * 2.0)},
        {QStringLiteral("QVE-260"), standby("QVE-260"), alarm("QVE-260") + amps(2 * 1.0)},
    };
    const QString recalculatedPath = recalculateWorkbook(path);
    ASSERT_FALSE(recalculatedPath.isEmpty());
    WorkbookTemplate recalculated;
    ASSERT_TRUE(recalculated.open(recalculatedPath));
    EXPECT_EQ(recalculated.sheetNames(), (QStringList{QStringLiteral("4460-EVS"), QStringLiteral("QVE-260")}));
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.sheet.toStdString());
        const auto value = [&](const char *name) {
            const auto cell = recalculated.namedCell(QString::fromLatin1(name), e.sheet);
            return cell ? recalculated.cellNumber(cell->sheet, cell->cell).value_or(-1) : -1;
        };
        EXPECT_EQ(value("AlarmMinutes"), 15);
        EXPECT_NEAR(value("StandbyTotal"), e.standby.toDouble(), 1e-12);
        EXPECT_NEAR(value("AlarmTotal"), e.alarm.toDouble(), 1e-12);
        EXPECT_NEAR(value("RequiredAh"), (e.standby.toDouble() * 24 + e.alarm.toDouble() * 15 / 60) * 1.2, 1e-9);
    }
    expectStoredResultsEqualRecalculation(path);

    WorkbookTemplate book;
    ASSERT_TRUE(book.open(path));
    expectNoFloatTails(book);
    expectPrintsLegibly(book);
    // Every device is listed in the block of the row that totals it.
    const QString panelSheet = QStringLiteral("4460-EVS");
    const auto blockRow = [&](const QString &sheet, const QString &label,
                              const QString &text) -> std::optional<qint32> {
        const auto row = book.find(sheet, {{7, 2}, {500, 2}}, label);
        if (!row)
            return std::nullopt;
        const auto header = book.find(sheet, {{row->row + 1, 2}, {500, 2}}, label);
        if (!header)
            return std::nullopt;
        const auto device = book.find(sheet, {{header->row + 2, 2}, {header->row + 11, 2}}, text);
        return device ? std::optional<qint32>(device->row) : std::nullopt;
    };
    const auto strobes = blockRow(panelSheet, QStringLiteral("NAC 1"), QStringLiteral("VN-SPS-W @ 30 Candela"));
    ASSERT_TRUE(strobes);
    EXPECT_EQ(book.cellNumber(panelSheet, {*strobes, 3}), 3);
    EXPECT_EQ(book.cellNumber(panelSheet, {*strobes, 10}), alarm("VN-SPS-W", QStringLiteral("30")).toDouble());
    const auto speakers =
        blockRow(panelSheet, QStringLiteral("Panel Modules"), QStringLiteral("VN-SPS-W @ 2 Watt Tap"));
    ASSERT_TRUE(speakers);
    EXPECT_EQ(book.cellNumber(panelSheet, {*speakers, 3}), 3);
    EXPECT_EQ(book.cellNumber(panelSheet, {*speakers, 10}), amps(2.0).toDouble());
    EXPECT_TRUE(blockRow(panelSheet, QStringLiteral("Panel Modules"), QStringLiteral("QVE-260")));
    // The voice sheet lists its speakers by tap; its unused speaker blocks are hidden.
    const auto voiceBlock = book.find(QStringLiteral("QVE-260"), {{32, 2}, {500, 2}}, QStringLiteral("Speaker # 1"));
    ASSERT_TRUE(voiceBlock);
    EXPECT_EQ(book.cellText(QStringLiteral("QVE-260"), {voiceBlock->row + 2, 2}),
              QStringLiteral("VN-SPS-W @ 1 Watt Tap"));
    const QList<qint32> hidden = hiddenRows(book, QStringLiteral("QVE-260"));
    EXPECT_FALSE(hidden.contains(voiceBlock->row));
    for (int n = 2; n <= 8; ++n) {
        const auto unused =
            book.find(QStringLiteral("QVE-260"), {{32, 2}, {500, 2}}, QStringLiteral("Speaker # %1").arg(n));
        ASSERT_TRUE(unused);
        EXPECT_TRUE(hidden.contains(unused->row)) << n;
    }
    // The battery set comes from the catalogue's batteries: two 12 V batteries make the 24 V set.
    const auto battery = book.namedCell(QStringLiteral("Battery"), panelSheet);
    ASSERT_TRUE(battery);
    EXPECT_EQ(book.cellText(battery->sheet, battery->cell), QStringLiteral("2 × BAT-12V18 (12 V 18 Ah) in series"));
}

} // namespace
