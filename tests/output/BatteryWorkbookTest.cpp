/*
 * Builds small project configurations in a test database, writes the battery workbook from them
 * and checks each sheet against totals worked out by hand. The helpers that add lines, cards,
 * speakers and supplies do two things at once: they insert rows for the workbook to read and book
 * the same currents, taken from the catalogue, per power source. The comparison then recalculates
 * the written file in a spreadsheet engine and matches every listed sheet with the booked totals.
 * Tests that compare totals must first book the panel's own draw on power source 1, since no
 * helper does that. The remaining tests cover voltage prompts, sheet names, row labels and failed
 * templates without comparing totals.
 */
#include "../add/SupplyFixture.h"
#include "BatteryWorkbookCheck.h"
#include "SpreadsheetEngine.h"

#include "add/BroughtCircuits.h"
#include "add/SupplyChoices.h"
#include "model/CurrentArithmetic.h"
#include "model/ProjectWork.h"
#include "output/BatteryWorkbook.h"
#include "platform/WorkbookTemplate.h"

#include <QTemporaryDir>

#include <iomanip>
#include <iostream>
#include <map>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::supply;

namespace {

// What a sheet must total: the source's own battery currents plus those of
// everything booked on it, and the speaker watts on a voice system, worked
// out here from the catalogue alone.
struct Expected {
    MicroUnits standby;
    // Sum of the C4 currents. Speaker load is not in it, but kept apart as watts.
    MicroUnits alarm;
    // Converted to amperes only in expectSheets, where it raises the alarm current and leaves
    // standby alone.
    double watts = 0.0;
    // Minutes of alarm the battery must carry after standby. Panels and supplies keep 5; addVoice
    // raises it to 15 for a voice system's source.
    int alarmMinutes = 5;
};

// Fixture that keeps the database and the hand computation in step. Rows written straight to the
// database with SQL are not booked, so a test that does so must expect totals without them or book
// them itself.
class BatteryWorkbookTest : public SupplyProjectTest {
protected:
    // Resolves the supply's configuration from its template with fixed choices, adds its power
    // source and gives the new PowerSourceID. A template that fails to load or resolve is recorded
    // as a test failure, and an empty configuration is used so that no empty optional is read.
    int addSupply(const QString &part)
    {
        PowerSupplyChoices choices;
        choices.nacArrangement = 0;
        choices.auxiliaryOutputShown = PowerSupplyOffer::hasAuxiliaryOutput(part);
        choices.auxiliaryConstantPower = false;
        const auto supply = SupplyTemplate::load(SupplyTemplate::supplyPath(part));
        EXPECT_TRUE(supply.has_value());
        const auto configuration = supply ? choices.resolve(*supply) : std::nullopt;
        EXPECT_TRUE(configuration.has_value());
        return addPowerSource(part, configuration.value_or(SupplyConfiguration{}));
    }
    // A voice system hosted on a panel circuit with its cards, and the power
    // source it brings.
    int addVoice(const QString &part, const QStringList &cards,
                 const QString &host = QStringLiteral("Constant-Power 1"))
    {
        // The system's currents count twice on purpose: here as a line on the panel circuit that
        // hosts it, and again on its own power source through addPowerSource.
        const int line = addLine(host, part, 1);
        // The cards are booked on power source 1, so the host circuit has to belong to the panel.
        for (const QString &card : cards)
            addAccessory(line, card, 1, 1);
        VoiceSystemChoices choices;
        choices.partNumber = part;
        // The system's own number comes first, followed by its cards.
        choices.partNodeNumbers = QStringList{part} + cards;
        choices.classBSelected = true;
        // The mode is set only for parts that offer the choice; for the others it stays at its
        // default.
        if (VoiceSystemChoices::choosesPowerMode(part))
            choices.powerMode = 1;
        const auto voice = SupplyTemplate::load(SupplyTemplate::voicePath(part));
        EXPECT_TRUE(voice.has_value());
        const auto configuration = voice ? voice->select(choices.query()) : std::nullopt;
        EXPECT_TRUE(configuration.has_value()) << part.toStdString();
        const int id = addPowerSource(part, configuration.value_or(SupplyConfiguration{}));
        // Has to follow addPowerSource, which gives the id this entry is keyed by.
        expected[id].alarmMinutes = 15;
        return id;
    }
    // Adds one power source with its circuits, books the model's own draw on it and gives its
    // PowerSourceID.
    int addPowerSource(const QString &part, const SupplyConfiguration &configuration)
    {
        ProjectWork work(project);
        addSupplyPowerSources(project, part, 1, configuration);
        work.commit();
        // The circuits were just added to the database, so the names the project holds are loaded
        // again before lines are put on them.
        project.loadCircuitNames();
        // Takes the highest id as the new source's, which holds as long as ids rise in the order
        // sources are added.
        const int id = db().scalar(QStringLiteral("SELECT MAX(PowerSourceID) FROM PowerSource")).toInt();
        own(id, part);
        return id;
    }
    // Books the model's own currents once. Power source 1 gets no such booking from the helpers,
    // so tests that compare totals call this for the panel themselves.
    void own(int powerSourceId, const QString &model)
    {
        book(powerSourceId, catalogue.currentDraw(model, {}, {}, false), 1);
    }
    // Converts the current of one unit and adds it `quantity` times, so the total is a sum of
    // converted unit currents and not a conversion of a multiplied double. A quantity of 0 books
    // nothing.
    void book(int powerSourceId, const CurrentDrawValues &unit, qint64 quantity)
    {
        for (qint64 i = 0; i < quantity; ++i) {
            expected[powerSourceId].standby = expected[powerSourceId].standby + MicroUnits::from(unit.c3);
            expected[powerSourceId].alarm = expected[powerSourceId].alarm + MicroUnits::from(unit.c4);
        }
    }
    // Looks the owner up in the database, so a booking follows the circuit wherever it belongs. An
    // unknown circuit fails the test, and the bookings then go to a source that no sheet is
    // compared with.
    int sourceOf(const QString &circuit)
    {
        const Row row = circuitRow(circuit);
        EXPECT_FALSE(row.isEmpty()) << circuit.toStdString();
        return row.value(QStringLiteral("PowerSourceID")).toInt();
    }
    // A line of `quantity` parts on the circuit, its battery currents booked
    // on the circuit's power source in the expectation. Gives its PartID.
    int addLine(const QString &circuit, const QString &part, qint64 quantity, const QString &secondCircuit = {},
                qint64 secondUnits = 0)
    {
        const CurrentDrawValues unit = catalogue.currentDraw(part, QString(), QString(), false);
        // The Parts row stores the currents of the whole line, while the expectation below is
        // booked from the unit currents.
        const CurrentDrawValues line = unit.times(quantity);
        QString secondIds, secondDraws;
        // A second circuit draws by the part's secondary set, which is booked on the source that
        // owns that circuit and may differ from the first circuit's. The row keeps only the C2
        // draw times the units, as text; C3 and C4 are not stored, so the workbook has to work
        // them out itself. Without a second circuit both columns stay empty.
        if (!secondCircuit.isEmpty()) {
            const CurrentDrawValues secondary = catalogue.currentDraw(part, QString(), QString(), true);
            secondIds = QString::number(circuitId(secondCircuit));
            secondDraws = QString::number(secondary.c2 * double(secondUnits));
            book(sourceOf(secondCircuit), secondary, secondUnits);
        }
        db().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, C1, C2, C3, C4, "
                                 "SecondCircuitID, SecondCircuitDraw) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {circuitId(circuit), ++nextPartId, quantity, part, line.c1, line.c2, line.c3, line.c4, secondIds,
                   secondDraws});
        book(sourceOf(circuit), unit, quantity);
        partCircuit[nextPartId] = circuit;
        return nextPartId;
    }
    // Attaches a part to the line with this PartID. The caller names the power source to book on,
    // because the line's circuit is not looked up here.
    void addAccessory(int partId, const QString &part, qint64 quantity, int powerSourceId)
    {
        const CurrentDrawValues unit = catalogue.currentDraw(part, QString(), QString(), false);
        const CurrentDrawValues line = unit.times(quantity);
        db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, C3, C4) VALUES (?, ?, ?, ?, ?)"),
                  {partId, quantity, part, line.c3, line.c4});
        book(powerSourceId, unit, quantity);
    }
    // Speakers at one watt tap on a voice system's speaker circuit: the line
    // carries the watts, its setting row the tap.
    void addSpeakers(const QString &circuit, const QString &part, qint64 quantity, const QString &tap, double tapWatts)
    {
        // The line carries only watts and no C1 to C4. Twelve speakers at 0.5 W store 12 x 0.5 =
        // 6.
        db().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, Speaker) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {circuitId(circuit), ++nextPartId, quantity, part, tapWatts * double(quantity)});
        // The tap is stored as an accessory of the line, written "@ 1/2 Watt Tap", and the sheet
        // shows it behind the part number.
        db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory) VALUES (?, ?, ?)"),
                  {nextPartId, quantity, QStringLiteral("@ ") + tap});
        // Watts are summed per source, so speakers on several circuits of one voice system add up.
        expected[sourceOf(circuit)].watts += tapWatts * double(quantity);
    }
    // A circuit of the panel that its sheet has no row for.
    void addPanelCircuit(const QString &name)
    {
        const int id = db().scalar(QStringLiteral("SELECT MAX(CircuitID) FROM Circuit")).toInt() + 1;
        db().exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max) VALUES (1, ?, ?, 10)"),
                  {id, name});
        project.loadCircuitNames();
    }
    // Writes the workbook and checks that the configuration was only read.
    QString write()
    {
        // Taken before the write and compared after it, so that any value changed in the dumped
        // tables fails the test.
        const QString before = configurationText();
        // Each call gets a file of its own: the first writes "Battery 1.xlsx", the second "Battery
        // 2.xlsx". Some tests open the files by these names.
        const QString path = dir.filePath(QStringLiteral("Battery %1.xlsx").arg(++written));
        BatteryWorkbook workbook(project);
        EXPECT_TRUE(workbook.write(templatePath(), path)) << workbook.errorText().toStdString();
        // Kept from the latest write, since the workbook object ends with this method.
        warning = workbook.warningText();
        EXPECT_EQ(configurationText(), before);
        return path;
    }
    // Dumps the five tables as "column=value;" text, one line per row. Changes to other tables
    // would not show here.
    QString configurationText()
    {
        QString text;
        for (const char *table : {"PowerSource", "Circuit", "Parts", "Accessory", "BOM"}) {
            for (const Row &row : db().rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)))) {
                for (auto it = row.cbegin(); it != row.cend(); ++it)
                    text += it.key() + QLatin1Char('=') + it.value().toString() + QLatin1Char(';');
                text += QLatin1Char('\n');
            }
        }
        return text;
    }
    static QString templatePath() { return shippedDataPath(QStringLiteral("Battery Calculations/BatteryCalc.xlsx")); }
    // Recalculates the written workbook and compares every sheet's totals
    // and required capacity with the hand computation, printed as a table.
    void expectSheets(const QString &path, const std::map<int, QString> &sheetOf)
    {
        // `result` stays open on the recalculated copy when this method returns, and the tests go
        // on to read their labels and blocks from it.
        const QString recalculated = recalculateWorkbook(path);
        ASSERT_FALSE(recalculated.isEmpty());
        ASSERT_TRUE(result.open(recalculated)) << result.errorText().toStdString();
        QStringList names;
        // The map is walked in rising PowerSourceID, so the comparison also demands that the
        // sheets stand in that order.
        for (const auto &[id, sheet] : sheetOf)
            names << sheet;
        EXPECT_EQ(result.sheetNames(), names);
        std::cout << std::left << std::setw(16) << "sheet" << std::setw(12) << "standby A" << std::setw(12) << "alarm A"
                  << "required Ah\n";
        for (const auto &[id, sheet] : sheetOf) {
            SCOPED_TRACE(sheet.toStdString());
            // A source nothing was booked on gets an empty entry here: zero currents and 5 minutes
            // of alarm.
            const Expected &e = expected[id];
            const double standby = e.standby.toDouble();
            const double alarm = e.alarm.toDouble() + e.watts * AmpsPerSpeakerWatt;
            // 24 hours of standby plus the alarm minutes as hours, with a fifth added on top. At
            // 0.1 A standby and 1 A alarm for 15 minutes this gives (2.4 + 0.25) x 1.2 = 3.18 Ah.
            const double required = (standby * 24 + alarm * e.alarmMinutes / 60.0) * 1.2;
            std::cout << std::setw(16) << sheet.toStdString() << std::setw(12) << standby << std::setw(12) << alarm
                      << required << "\n";
            // Positions are row and column counted from 1, so these three are P7, P8 and P9. A
            // missing number reads as -1, which no total can equal, so it fails instead of passing
            // as zero.
            EXPECT_NEAR(result.cellNumber(sheet, {7, 16}).value_or(-1), standby, 1e-9);
            EXPECT_NEAR(result.cellNumber(sheet, {8, 16}).value_or(-1), alarm, 1e-9);
            EXPECT_NEAR(result.cellNumber(sheet, {9, 16}).value_or(-1), required, 1e-9);
        }
        expectStoredResultsEqualRecalculation(path);
        // Opens the file as it was written and not the recalculated copy, because the engine's own
        // saving could change how numbers and page settings are stored.
        WorkbookTemplate stored;
        ASSERT_TRUE(stored.open(path));
        expectNoFloatTails(stored);
        expectPrintsLegibly(stored);
    }
    // The panel's sheet is named by the panel's model.
    virtual QString panelSheet() const { return QStringLiteral("4460-EVS"); }

    QTemporaryDir dir;
    // Keyed by PowerSourceID; 1 is the panel.
    std::map<int, Expected> expected;
    std::map<int, QString> partCircuit;
    // Raised before each insert, so the first line gets PartID 1 and the value afterwards is that
    // of the newest line.
    int nextPartId = 0;
    int written = 0;
    QString warning;
    WorkbookTemplate result;
};

// Runs the same helpers and comparison on another panel, whose written sheet carries the full
// model name and not a shortened one.
class ConventionalBatteryTest : public BatteryWorkbookTest {
protected:
    QString panel() const override { return QStringLiteral("QV-2704"); }
    QString panelSheet() const override { return panel(); }
};

class KlBatteryTest : public BatteryWorkbookTest {
protected:
    QString panel() const override { return QStringLiteral("KL-7030RT"); }
    QString panelSheet() const override { return panel(); }
};

// Loads five power sources at once, two pairs of them of equal models, so that a current booked on
// the wrong twin changes two sheets' totals.
TEST_F(BatteryWorkbookTest, PanelSuppliesAndVoiceSystemsTotalWhatIsBookedOnEach)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    own(1, panel());
    const int supply = addSupply(QStringLiteral("2871"));
    // Carries no lines at all, so its sheet must total just the supply's own draw.
    addSupply(QStringLiteral("2871"));
    const int first = addVoice(QStringLiteral("QVE-260"), {QStringLiteral("QVE-ZN4")});
    const int second = addVoice(QStringLiteral("QVE-260"), {QStringLiteral("QVE-ZN6")});
    addLine(QStringLiteral("SLC 1"), QStringLiteral("QV-PS"), 40);
    addLine(QStringLiteral("NAC 1"), QStringLiteral("QV-PS"), 3);
    addLine(QStringLiteral("Accessories"), QStringLiteral("QV-PS"), 2);
    // The supply's five circuits: four numbered outputs and the auxiliary row.
    const QStringList outputs = circuitNamesOf(supply);
    // The loop below loads each of them, so an output without a row on the sheet would leave the
    // total short.
    ASSERT_EQ(outputs.size(), 5);
    for (const QString &circuit : outputs)
        addLine(circuit, QStringLiteral("QV-PS"), 2);
    addLine(QStringLiteral("NAC 9"), QStringLiteral("QV-PS"), 5);
    // A zone module on the loop whose second circuit is a supply output.
    addLine(QStringLiteral("SLC 1"), QStringLiteral("QV-ZONE"), 1, outputs.first(), 3);
    // Seven circuits the panel sheet has no row for: the fifth miscellaneous row takes the last three.
    for (int i = 1; i <= 7; ++i) {
        // Each circuit gets a different number of devices. The shared row takes 5 + 6 + 7 = 18 of
        // them, and a dropped circuit changes the panel's totals.
        addPanelCircuit(QStringLiteral("Door-Holder %1").arg(i));
        addLine(QStringLiteral("Door-Holder %1").arg(i), QStringLiteral("QV-PS"), i);
    }
    const QStringList speakers = circuitNamesOf(first);
    // 12 x 0.5 W = 6 W on the first system's first circuit, against 4 x 2 W = 8 W on the second
    // system's last one, so swapped systems or a skipped last circuit would show.
    addSpeakers(speakers.first(), QStringLiteral("VN-SP-R"), 12, QStringLiteral("1/2 Watt Tap"), 0.5);
    addSpeakers(circuitNamesOf(second).last(), QStringLiteral("VN-SP-R"), 4, QStringLiteral("2 Watt Tap"), 2);
    expectSheets(write(),
                 {{1, panelSheet()},
                  {2, QStringLiteral("2871")},
                  {3, QStringLiteral("2871 (2)")},
                  {4, QStringLiteral("QVE-260")},
                  {5, QStringLiteral("QVE-260 (2)")}});
    // Every second-circuit draw here could be counted, so nothing was left out.
    EXPECT_TRUE(warning.isEmpty());

    // Each voice system lists its own card, and its speakers by tap.
    const CellRange labels{{8, 2}, {31, 2}};
    const auto zn4 = result.find(QStringLiteral("QVE-260"), labels, QStringLiteral("QVE-ZN4"));
    const auto zn6 = result.find(QStringLiteral("QVE-260 (2)"), labels, QStringLiteral("QVE-ZN6"));
    ASSERT_TRUE(zn4 && zn6);
    EXPECT_EQ(result.cellText(QStringLiteral("QVE-260"), {zn4->row, 3}), QStringLiteral("1"));
    EXPECT_EQ(result.cellText(QStringLiteral("QVE-260 (2)"), {zn6->row, 3}), QStringLiteral("1"));
    const auto other = result.find(QStringLiteral("QVE-260"), labels, QStringLiteral("QVE-ZN6"));
    ASSERT_TRUE(other);
    // The sheet keeps the label of a card the system does not have and leaves its quantity empty.
    EXPECT_TRUE(result.cellText(QStringLiteral("QVE-260"), {other->row, 3}).isEmpty());
    const auto block = result.find(QStringLiteral("QVE-260"), {{32, 2}, {300, 2}}, QStringLiteral("Speaker # 1"));
    ASSERT_TRUE(block);
    EXPECT_EQ(result.cellText(QStringLiteral("QVE-260"), {block->row + 2, 2}),
              QStringLiteral("VN-SP-R @ 1/2 Watt Tap"));
    // The block gives the line's watts, 12 x 0.5 = 6, beside the tap.
    EXPECT_EQ(result.cellText(QStringLiteral("QVE-260"), {block->row + 2, 7}), QStringLiteral("6"));
    // The miscellaneous rows name their circuits.
    const auto misc =
        result.find(panelSheet(), {{7, 2}, {300, 2}}, QStringLiteral("Door-Holder 5, Door-Holder 6, Door-Holder 7"));
    EXPECT_TRUE(misc);
    // Every circuit's block lists its devices: the loop's and the accessories'
    // too, and those of the circuits a miscellaneous row totals.
    const auto listed = [&](const QString &label, const QString &device, qint64 quantity) {
        // A label stands twice on the sheet: first on the row that totals the circuit, then
        // further down as the heading of its block. The second search therefore starts below the
        // first hit. Devices begin two rows under the heading and are looked for in ten rows. A
        // failed ASSERT leaves only this lambda, so the other labels are still checked.
        SCOPED_TRACE(label.toStdString());
        const auto row = result.find(panelSheet(), {{7, 2}, {500, 2}}, label);
        ASSERT_TRUE(row);
        const auto header = result.find(panelSheet(), {{row->row + 1, 2}, {500, 2}}, label);
        ASSERT_TRUE(header);
        const auto entry = result.find(panelSheet(), {{header->row + 2, 2}, {header->row + 11, 2}}, device);
        ASSERT_TRUE(entry) << device.toStdString();
        EXPECT_EQ(result.cellNumber(panelSheet(), {entry->row, 3}), quantity);
        EXPECT_FALSE(hiddenRows(result, panelSheet()).contains(header->row));
    };
    listed(QStringLiteral("SLC 1"), QStringLiteral("QV-PS"), 40);
    listed(QStringLiteral("SLC 1"), QStringLiteral("QV-ZONE"), 1);
    listed(QStringLiteral("Accessories"), QStringLiteral("QV-PS"), 2);
    // The block lists the lines one by one, so the entry found holds Door-Holder 5's 5 devices and
    // not the 18 of the row.
    listed(QStringLiteral("Door-Holder 5, Door-Holder 6, Door-Holder 7"), QStringLiteral("QV-PS"), 5);
    // A block that lists nothing is hidden.
    const auto unused = result.find(panelSheet(), {{7, 2}, {500, 2}}, QStringLiteral("NAC 3"));
    ASSERT_TRUE(unused);
    const auto unusedHeader = result.find(panelSheet(), {{unused->row + 1, 2}, {500, 2}}, QStringLiteral("NAC 3"));
    ASSERT_TRUE(unusedHeader);
    // Only the block is hidden; the row that totals NAC 3 stays visible although it is empty.
    EXPECT_TRUE(hiddenRows(result, panelSheet()).contains(unusedHeader->row));
    EXPECT_FALSE(hiddenRows(result, panelSheet()).contains(unused->row));
}

// Modules on the loop whose second circuits are a supply's outputs: each
// output's block lists them, so the sheet shows where its current comes from.
TEST_F(BatteryWorkbookTest, ASuppliesBlocksListTheDevicesThatDrawFromItsOutputsAsTheirSecondCircuit)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    own(1, panel());
    const int supply = addSupply(QStringLiteral("2871"));
    const QStringList outputs = circuitNamesOf(supply);
    ASSERT_GE(outputs.size(), 3);
    // The second output is passed over and the quantities differ, so a device listed under a
    // neighbouring output is noticed.
    addLine(QStringLiteral("SLC 1"), QStringLiteral("QV-ZONE"), 2, outputs[0], 2);
    addLine(QStringLiteral("SLC 1"), QStringLiteral("QV-ZONE"), 4, outputs[2], 4);
    expectSheets(write(), {{1, panelSheet()}, {2, QStringLiteral("2871")}});

    // The catalogue's secondary draw set of a QV-ZONE: 12 mA standby, 55 mA alarm.
    struct Output {
        QString label;
        double quantity;
        double standby; // the circuit row's totals
        double alarm;
    };
    const QString sheet = QStringLiteral("2871");
    // The first output expects 2 x 0.012 = 0.024 A standby and 2 x 0.055 = 0.11 A alarm, the third
    // 0.048 A and 0.22 A.
    for (const Output &o : {Output{QStringLiteral("NAC / Output # 1"), 2, 2 * 0.012, 2 * 0.055},
                            Output{QStringLiteral("NAC / Output # 3"), 4, 4 * 0.012, 4 * 0.055}}) {
        SCOPED_TRACE(o.label.toStdString());
        const auto row = result.find(sheet, {{8, 2}, {200, 2}}, o.label);
        ASSERT_TRUE(row);
        EXPECT_NEAR(result.cellNumber(sheet, {row->row, 6}).value_or(-1), o.standby, 1e-12);
        EXPECT_NEAR(result.cellNumber(sheet, {row->row, 11}).value_or(-1), o.alarm, 1e-12);
        const auto header = result.find(sheet, {{row->row + 1, 2}, {500, 2}}, o.label);
        ASSERT_TRUE(header);
        EXPECT_FALSE(hiddenRows(result, sheet).contains(header->row));
        // The first device row, two below the block's heading.
        const qint32 device = header->row + 2;
        EXPECT_EQ(result.cellText(sheet, {device, 2}), QStringLiteral("QV-ZONE"));
        EXPECT_EQ(result.cellNumber(sheet, {device, 3}), o.quantity);
        // Columns 5 and 10 hold the currents of one unit, columns 6 and 11 those of the whole
        // line.
        EXPECT_NEAR(result.cellNumber(sheet, {device, 5}).value_or(-1), 0.012, 1e-12);
        EXPECT_NEAR(result.cellNumber(sheet, {device, 10}).value_or(-1), 0.055, 1e-12);
        // The block's rows add up to the circuit's row.
        EXPECT_NEAR(result.cellNumber(sheet, {device, 6}).value_or(-1), o.standby, 1e-12);
        EXPECT_NEAR(result.cellNumber(sheet, {device, 11}).value_or(-1), o.alarm, 1e-12);
        // One line draws from each output, so the block must end after it.
        EXPECT_TRUE(result.cellText(sheet, {device + 1, 2}).isEmpty());
    }
}

// Covers a panel whose sheet has detector circuits and a resettable output, with lines on them, on
// two NACs and an extra supply beside it.
TEST_F(ConventionalBatteryTest, ConventionalPanelWithDetectorsAndASupply)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    own(1, panel());
    addSupply(QStringLiteral("2871"));
    addLine(QStringLiteral("IDC 1"), QStringLiteral("VT-2WPS"), 12);
    addLine(QStringLiteral("IDC 2"), QStringLiteral("VT-2WIS"), 7);
    addLine(QStringLiteral("Resettable 1"), QStringLiteral("VT-4WPS"), 4);
    addLine(QStringLiteral("NAC 1"), QStringLiteral("QV-PS"), 6);
    addLine(QStringLiteral("NAC 3"), QStringLiteral("QV-PS"), 3);
    expectSheets(write(), {{1, panelSheet()}, {2, QStringLiteral("2871")}});
}

TEST_F(KlBatteryTest, KlPanelAtItsSystemVoltage)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    own(1, panel());
    addLine(QStringLiteral("SLC 1"), QStringLiteral("QV-PS"), 25);
    addLine(QStringLiteral("NAC 2"), QStringLiteral("QV-PS"), 4);
    expectSheets(write(), {{1, panelSheet()}});
}

// Needs no spreadsheet engine and books no panel draw, because it reads marks and prompts from the
// written file and compares no totals.
TEST_F(BatteryWorkbookTest, TheVoltageIsAskedOnceForTheInternalAmplifierAndServesEveryVoiceSheet)
{
    addLine(QStringLiteral("Constant-Power 1"), QStringLiteral("EVS-INT45W"), 1);
    addVoice(QStringLiteral("EVS-90W"), {});
    // Answers with the option at index 1, "70.7 Volts", and not the preselected one, so the answer
    // has to reach the sheets to pass.
    prompts->chosen << 1;
    write();
    ASSERT_EQ(prompts->choices.size(), 1);
    const ChoicePrompt &asked = prompts->choices.first();
    EXPECT_EQ(asked.title, QStringLiteral("Select Voltage"));
    EXPECT_EQ(asked.text, QStringLiteral("Select Voltage for the EVS-INT45W Emergency Communication System:"));
    EXPECT_EQ(asked.groupCaption, QStringLiteral("EVS-INT45W Voltage"));
    EXPECT_EQ(asked.options, (QStringList{QStringLiteral("25 Volts"), QStringLiteral("70.7 Volts")}));
    EXPECT_EQ(asked.initial, 0);

    ASSERT_TRUE(result.open(dir.filePath(QStringLiteral("Battery 1.xlsx"))));
    // The voice sheet has one named cell per voltage. The chosen one holds "1" and the other must
    // be empty.
    const auto mark70 = result.namedCell(QStringLiteral("EVS70"), QStringLiteral("EVS-90W"));
    const auto mark25 = result.namedCell(QStringLiteral("EVS25"), QStringLiteral("EVS-90W"));
    ASSERT_TRUE(mark70 && mark25);
    EXPECT_EQ(result.cellText(mark70->sheet, mark70->cell), QStringLiteral("1"));
    EXPECT_TRUE(result.cellText(mark25->sheet, mark25->cell).isEmpty());
    const auto amplifier = result.namedCell(QStringLiteral("EVS_INT"), panelSheet());
    ASSERT_TRUE(amplifier);
    EXPECT_EQ(result.cellText(panelSheet(), amplifier->cell), QStringLiteral("0.31"));

    // Without an internal amplifier the first voice sheet that marks its voltage asks; 25 V keeps the 25 V row.
    db().exec(QStringLiteral("DELETE FROM Parts WHERE PartNumber = 'EVS-INT45W'"));
    // Forgets the first prompt so that the count below covers the second write only. No new answer
    // is queued, and the 25 V row is expected.
    prompts->choices.clear();
    write();
    ASSERT_EQ(prompts->choices.size(), 1);
    EXPECT_EQ(prompts->choices.first().groupCaption, QStringLiteral("EVS-90W Voltage"));
    ASSERT_TRUE(result.open(dir.filePath(QStringLiteral("Battery 2.xlsx"))));
    EXPECT_EQ(result.cellText(QStringLiteral("EVS-90W"),
                              result.namedCell(QStringLiteral("EVS25"), QStringLiteral("EVS-90W"))->cell),
              QStringLiteral("1"));
}

// The voice system used here has no voltage to mark, so writing must not interrupt the user.
TEST_F(BatteryWorkbookTest, NoVoltageIsAskedWithoutAVoltageDependentSheet)
{
    addVoice(QStringLiteral("QVE-260"), {QStringLiteral("QVE-ZN4")});
    write();
    EXPECT_TRUE(prompts->choices.isEmpty());
}

TEST_F(BatteryWorkbookTest, ASecondaryDrawWithoutAlarmCurrentIsLeftOutWithOneWarning)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    own(1, panel());
    // A part without a secondary draw set: its second-circuit draw cannot be counted in units.
    const int line = addLine(QStringLiteral("SLC 1"), QStringLiteral("QV-PS"), 2);
    // Written past addLine, so the 0.1 A on NAC 1 is booked nowhere. The totals must match as if
    // it did not exist, while the two units on the loop still count.
    db().exec(QStringLiteral("UPDATE Parts SET SecondCircuitID = ?, SecondCircuitDraw = '0.1' WHERE PartID = ?"),
              {circuitId(QStringLiteral("NAC 1")), line});
    expectSheets(write(), {{1, panelSheet()}});
    EXPECT_TRUE(warning.contains(QStringLiteral("QV-PS")));
}

TEST_F(BatteryWorkbookTest, AConfigurableCircuitSetUpAsAnotherKindTakesItsTemplateRow)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    own(1, panel());
    state.panelFamily = PanelFamily::Intelligent;
    // CircuitID 1 is the circuit the template labels "NAC 1".
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'Resettable 2' WHERE CircuitID = 1"));
    project.loadCircuitNames();
    addLine(QStringLiteral("Resettable 2"), QStringLiteral("QV-PS"), 3);
    addLine(QStringLiteral("NAC 2"), QStringLiteral("QV-PS"), 2);
    expectSheets(write(), {{1, panelSheet()}});
    const CellRange labels{{7, 2}, {300, 2}};
    const auto row = result.find(panelSheet(), labels, QStringLiteral("Resettable 2"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->row, 8); // where the template put "NAC 1"
    // The old label must be gone, the block must carry the new name too, and the first
    // miscellaneous row must still have its template label, which shows that the circuit did not
    // land there.
    EXPECT_FALSE(result.find(panelSheet(), labels, QStringLiteral("NAC 1")));
    EXPECT_TRUE(result.find(panelSheet(), {{row->row + 1, 2}, {300, 2}}, QStringLiteral("Resettable 2")));
    EXPECT_TRUE(result.find(panelSheet(), labels, QStringLiteral("Miscellaneous Device 1")));
}

// The fixed "Resettable 1" becomes "Resettable 2" when a configurable circuit
// is set up as "Resettable 1": each circuit's row and block carry its own
// name, none twice.
TEST_F(BatteryWorkbookTest, EachCircuitLabelsTheRowOfItsIdOnce)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    own(1, panel());
    state.panelFamily = PanelFamily::Intelligent;
    // The id is read while the circuit still has its old name. This one is renamed first, so
    // "Resettable 1" is free before circuit 1 takes it and the two never share a name.
    const int fixed = circuitId(QStringLiteral("Resettable 1"));
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'Resettable 2' WHERE CircuitID = ?"), {fixed});
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'Resettable 1' WHERE CircuitID = 1"));
    project.loadCircuitNames();
    addLine(QStringLiteral("Resettable 1"), QStringLiteral("QV-PS"), 3);
    addLine(QStringLiteral("Resettable 2"), QStringLiteral("QV-PS"), 2);
    expectSheets(write(), {{1, panelSheet()}});
    QStringList labels;
    // Index 0 of the list is row 7, so an index plus 7 gives the row: index 1 is row 8.
    for (qint32 row = 7; row <= 500; ++row)
        labels << result.cellText(panelSheet(), {row, 2});
    EXPECT_EQ(labels.count(QStringLiteral("Resettable 1")), 2) << "its row and its block";
    EXPECT_EQ(labels.count(QStringLiteral("Resettable 2")), 2) << "its row and its block";
    EXPECT_EQ(labels.indexOf(QStringLiteral("Resettable 1")) + 7, 8) << "where the template put NAC 1";
    EXPECT_FALSE(labels.contains(QStringLiteral("NAC 1")));
}

// The reason given by the template reader is placed between the two fixed sentences, so its own
// ending must not add a second full stop.
TEST_F(BatteryWorkbookTest, AFailureSaysWhatFailedInSentencesEndingInOneFullStop)
{
    BatteryWorkbook workbook(project);
    const QString missing = dir.filePath(QStringLiteral("none.xlsx"));
    EXPECT_FALSE(workbook.write(missing, dir.filePath(QStringLiteral("Battery.xlsx"))));
    EXPECT_EQ(workbook.errorText(),
              QStringLiteral("The battery calculation template cannot be read. The workbook \"%1\" cannot be opened. "
                             "Contact Technical Support for problem resolution.")
                  .arg(QDir::toNativeSeparators(missing)));
}

TEST_F(BatteryWorkbookTest, ATemplateWithAFormulaNestedTooDeeplyWritesNothingAndSaysItIsDamaged)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(templatePath()));
    // Puts 1 inside 10000 balanced pairs of parentheses into Z1. The formula is well formed and
    // fails only by its depth, far beyond the limit of 100, and must lead to an error message and
    // not to a crash.
    ASSERT_TRUE(book.setFormula(panel(), {1, 26},
                                QStringLiteral("(").repeated(10000) + QStringLiteral("1")
                                    + QStringLiteral(")").repeated(10000)));
    // Saved as a copy in the temporary directory, so the shipped template stays as it is for the
    // other tests.
    const QString damaged = dir.filePath(QStringLiteral("Damaged.xlsx"));
    ASSERT_TRUE(book.save(damaged));
    BatteryWorkbook workbook(project);
    const QString target = dir.filePath(QStringLiteral("Battery.xlsx"));
    EXPECT_FALSE(workbook.write(damaged, target));
    // The message names the sheet as the workbook would have shown it, although the formula was
    // put on the template's sheet, which goes by the panel's model.
    EXPECT_EQ(workbook.errorText(),
              QStringLiteral("The battery calculation template cannot be read. The workbook \"%1\" is damaged: the "
                             "formula in cell Z1 of its sheet \"%2\" is nested more than 100 levels deep. Contact "
                             "Technical Support for problem resolution.")
                  .arg(QDir::toNativeSeparators(damaged), panelSheet()));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(BatteryWorkbookTest, SheetNamesAreMadeLegalByOneRule)
{
    EXPECT_EQ(BatteryWorkbook::sheetNameFor(QStringLiteral("QVE-130/70")), QStringLiteral("QVE-130-70"));
    // Each of the six characters becomes one hyphen of its own, including the one at the end.
    EXPECT_EQ(BatteryWorkbook::sheetNameFor(QStringLiteral("A:B\\C?D*E[F]")), QStringLiteral("A-B-C-D-E-F-"));
}

// The first sheet of a model keeps the plain name and later ones count from 2. The label searches
// check that a supply gets a supply's sheet and a voice system a voice system's.
TEST_F(BatteryWorkbookTest, RepeatedModelsAreNumberedAndEachSourceTakesItsSheetByWhatItIs)
{
    addSupply(QStringLiteral("2871"));
    addSupply(QStringLiteral("2871"));
    addSupply(QStringLiteral("2871"));
    addSupply(QStringLiteral("3135XL"));
    addVoice(QStringLiteral("QVE-130/70"), {});
    write();
    ASSERT_TRUE(result.open(dir.filePath(QStringLiteral("Battery 1.xlsx"))));
    EXPECT_EQ(result.sheetNames(),
              (QStringList{panelSheet(), QStringLiteral("2871"), QStringLiteral("2871 (2)"), QStringLiteral("2871 (3)"),
                           QStringLiteral("3135XLSS"), QStringLiteral("QVE-130-70")}));
    const CellRange labels{{7, 2}, {200, 2}};
    EXPECT_TRUE(result.find(QStringLiteral("3135XLSS"), labels, QStringLiteral("Power Supply")));
    EXPECT_TRUE(result.find(QStringLiteral("QVE-130-70"), labels, QStringLiteral("Voice System")));
}

// The error must name the model whose sheet is absent, and no file may be left at the target path.
TEST_F(BatteryWorkbookTest, ATemplateWithoutTheModelsSheetWritesNothing)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(templatePath()));
    ASSERT_TRUE(book.deleteSheet(panel()));
    const QString damaged = dir.filePath(QStringLiteral("Damaged.xlsx"));
    ASSERT_TRUE(book.save(damaged));
    BatteryWorkbook workbook(project);
    const QString target = dir.filePath(QStringLiteral("Battery.xlsx"));
    EXPECT_FALSE(workbook.write(damaged, target));
    EXPECT_TRUE(workbook.errorText().contains(panel()));
    EXPECT_TRUE(workbook.errorText().endsWith(QStringLiteral("Contact Technical Support for problem resolution.")));
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
