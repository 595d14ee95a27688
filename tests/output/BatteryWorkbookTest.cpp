#include "../add/SupplyFixture.h"
#include "SpreadsheetEngine.h"

#include "add/SupplyChoices.h"
#include "add/SupplyAddition.h"
#include "model/CurrentArithmetic.h"
#include "model/ProjectWork.h"
#include "output/BatteryWorkbook.h"
#include "platform/WorkbookTemplate.h"

#include <QTemporaryDir>

#include <map>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::supply;

namespace {

// What a sheet must total: the source's own battery currents plus those of
// everything booked on it, worked out here from the catalogue alone.
struct Expected {
    MicroUnits standby;
    MicroUnits alarm;
};

class BatteryWorkbookTest : public SupplyProjectTest {
protected:
    void addSupply(const QString &part)
    {
        PowerSupplyChoices choices;
        choices.nacArrangement = 1;
        choices.auxiliaryOutputShown = true;
        choices.auxiliaryConstantPower = false;
        const auto supply = SupplyTemplate::load(SupplyTemplate::supplyPath(part));
        ASSERT_TRUE(supply.has_value());
        const auto configuration = choices.resolve(*supply);
        ASSERT_TRUE(configuration.has_value());
        ProjectWork work(project);
        addSupplyPowerSources(project, part, 1, *configuration);
        work.commit();
        project.loadCircuitNames();
        const int id = db().scalar(QStringLiteral("SELECT MAX(PowerSourceID) FROM PowerSource")).toInt();
        own(id, part);
    }
    void own(int powerSourceId, const QString &model)
    {
        const CurrentDrawValues draw = catalogue.currentDraw(model, QString(), QString(), false);
        expected[powerSourceId].standby = expected[powerSourceId].standby + MicroUnits::from(draw.c3);
        expected[powerSourceId].alarm = expected[powerSourceId].alarm + MicroUnits::from(draw.c4);
    }
    // A line of `quantity` parts on the circuit, its battery currents booked
    // on the circuit's power source in the expectation.
    void addLine(const QString &circuit, const QString &part, qint64 quantity)
    {
        const Row row = circuitRow(circuit);
        ASSERT_FALSE(row.isEmpty()) << circuit.toStdString();
        const CurrentDrawValues unit = catalogue.currentDraw(part, QString(), QString(), false);
        ASSERT_GT(unit.c3 + unit.c4, 0.0) << part.toStdString();
        const CurrentDrawValues line = unit.times(quantity);
        db().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, C1, C2, C3, C4) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {row.value(QStringLiteral("CircuitID")), ++nextPartId, quantity, part, line.c1, line.c2, line.c3,
                   line.c4});
        const int ps = row.value(QStringLiteral("PowerSourceID")).toInt();
        for (qint64 i = 0; i < quantity; ++i) {
            expected[ps].standby = expected[ps].standby + MicroUnits::from(unit.c3);
            expected[ps].alarm = expected[ps].alarm + MicroUnits::from(unit.c4);
        }
    }
    QString write()
    {
        const QString path = dir.filePath(QStringLiteral("Battery.xlsx"));
        BatteryWorkbook workbook(project);
        EXPECT_TRUE(workbook.write(templatePath(), path)) << workbook.errorText().toStdString();
        return path;
    }
    static QString templatePath()
    {
        return shippedDataPath(QStringLiteral("Battery Calculations/BatteryCalc.xlsx"));
    }
    // Recalculates the written workbook and compares every sheet's totals
    // and required capacity with the expectation.
    void expectSheets(const QString &path, const std::map<int, QString> &sheetOf)
    {
        const QString recalculated = recalculateWorkbook(path);
        ASSERT_FALSE(recalculated.isEmpty());
        WorkbookTemplate book;
        ASSERT_TRUE(book.open(recalculated)) << book.errorText().toStdString();
        QStringList names;
        for (const auto &[id, sheet] : sheetOf)
            names << sheet;
        EXPECT_EQ(book.sheetNames(), names);
        for (const auto &[id, sheet] : sheetOf) {
            SCOPED_TRACE(sheet.toStdString());
            const double standby = expected[id].standby.toDouble();
            const double alarm = expected[id].alarm.toDouble();
            EXPECT_NEAR(book.cellNumber(sheet, {7, 16}).value_or(-1), standby, 1e-9);
            EXPECT_NEAR(book.cellNumber(sheet, {8, 16}).value_or(-1), alarm, 1e-9);
            EXPECT_NEAR(book.cellNumber(sheet, {9, 16}).value_or(-1), (standby * 24 + alarm * 5 / 60) * 1.2, 1e-9);
        }
    }
    QTemporaryDir dir;
    std::map<int, Expected> expected;
    int nextPartId = 0;
};

TEST_F(BatteryWorkbookTest, PanelAndRepeatedSuppliesTotalWhatIsBookedOnEach)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    own(1, panel());
    addSupply(QStringLiteral("2871"));
    addSupply(QStringLiteral("2871"));
    addLine(QStringLiteral("SLC 1"), QStringLiteral("QV-PS"), 40);
    addLine(QStringLiteral("NAC 1"), QStringLiteral("QV-PS"), 3);
    addLine(QStringLiteral("NAC 7"), QStringLiteral("QV-PS"), 2);
    addLine(QStringLiteral("Door-Holder 1"), QStringLiteral("QV-PS"), 1);
    addLine(QStringLiteral("NAC 9"), QStringLiteral("QV-PS"), 5);
    expectSheets(write(), {{1, QStringLiteral("RN4460-EVSSS")}, {2, QStringLiteral("2871")},
                           {3, QStringLiteral("2871 (2)")}});
}

TEST_F(BatteryWorkbookTest, SheetNamesAreMadeLegalByOneRule)
{
    EXPECT_EQ(BatteryWorkbook::sheetNameFor(QStringLiteral("QVE-130/70")), QStringLiteral("QVE-130-70"));
    EXPECT_EQ(BatteryWorkbook::sheetNameFor(QStringLiteral("A:B\\C?D*E[F]")), QStringLiteral("A-B-C-D-E-F-"));
}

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
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
