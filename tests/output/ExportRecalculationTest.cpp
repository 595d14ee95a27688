/*
 * Writes five workbooks from one prepared project into a temporary folder, opens each again and
 * checks its formula cells. The circuit grid and the battery calculation read the project, while
 * the bill of materials, the order sheet and the work form are written from lines_. addLine()
 * feeds both sides, so the two describe the same parts. A workbook with formulas is compared with
 * a recalculation, and one without must contain none.
 */
#include "../add/SupplyFixture.h"
#include "SpreadsheetEngine.h"
#include "WorkFormFixture.h"

#include "add/BroughtCircuits.h"
#include "add/SupplyChoices.h"
#include "model/ConfigurationTree.h"
#include "model/ProjectWork.h"
#include "output/BatteryWorkbook.h"
#include "output/BomWorkbook.h"
#include "output/GridExport.h"
#include "output/OrderSheetExport.h"
#include "output/WorkFormExport.h"
#include "platform/WorkbookTemplate.h"

#include <QTemporaryDir>

#include <functional>
#include <iostream>

using namespace Qt::StringLiterals;

namespace bvst::test {
namespace {

using supply::SupplyProjectTest;

// Every workbook an export writes, from one project: the stored result of
// each formula cell is what a spreadsheet computes when it recalculates, so a
// viewer that shows stored values (a preview, a protected view, a mail
// attachment) shows what the spreadsheet program would.
class ExportRecalculationTest : public SupplyProjectTest {
protected:
    // The order matters: the supply is committed before the circuit names are loaded, and its
    // outputs are then picked by name for the lines. A failed assertion in here ends the set-up,
    // and the test body does not run.
    void SetUp() override
    {
        SupplyProjectTest::SetUp();
        // A 2871 on the panel, a part on one of its outputs and a module on
        // the loop drawing from another as its second circuit.
        PowerSupplyChoices choices;
        choices.nacArrangement = 0;
        choices.auxiliaryOutputShown = PowerSupplyOffer::hasAuxiliaryOutput(u"2871"_s);
        choices.auxiliaryConstantPower = false;
        const auto supply = SupplyTemplate::load(SupplyTemplate::supplyPath(u"2871"_s));
        ASSERT_TRUE(supply.has_value());
        const auto configuration = choices.resolve(*supply);
        ASSERT_TRUE(configuration.has_value());
        ProjectWork work(project);
        addSupplyPowerSources(project, u"2871"_s, 1, *configuration);
        work.commit();
        project.loadCircuitNames();
        const QStringList outputs = circuitNamesOf(2);
        // Two outputs are needed: the first carries the QV-PS line, the second is the other
        // circuit that QV-ZONE draws from.
        ASSERT_GE(outputs.size(), 2);
        addLine(outputs[0], u"QV-PS"_s, 3);
        addLine(u"SLC 1"_s, u"QV-PHOTO"_s, 12);
        addLine(u"SLC 1"_s, u"QV-ZONE"_s, 2, QString::number(circuitId(outputs[1])), u"0.11"_s);
    }
    // Puts a part on a circuit in the database and appends a matching line to lines_. A part added
    // twice would make two lines there, since nothing is merged.
    void addLine(const QString &circuit, const QString &part, qint64 quantity, const QString &secondIds = {},
                 const QString &secondDraws = {})
    {
        // The row stores the draws of the whole quantity, so twelve QV-PHOTO are stored with
        // twelve times the draw of one. The second circuit's draw is stored as the caller gives
        // it.
        const CurrentDrawValues line = catalogue.currentDraw(part, QString(), QString(), false).times(quantity);
        db().exec(u"INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, C1, C2, C3, C4, SecondCircuitID, "
                  u"SecondCircuitDraw) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {circuitId(circuit), ++partId_, quantity, part, line.c1, line.c2, line.c3, line.c4, secondIds,
                   secondDraws});
        BomLine bom;
        bom.quantity = static_cast<qint32>(quantity);
        bom.partNumber = part;
        bom.description = u"a %1"_s.arg(part);
        lines_.push_back(bom);
    }
    QString path(const QString &name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    std::vector<BomLine> lines_;
    int partId_ = 0;
};

TEST_F(ExportRecalculationTest, EveryFormulaOfEveryExportedWorkbookStoresWhatRecalculationGives)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    QString error;
    WorkFormExport::Values form;
    // The rate goes in as text but has to take part in the form's arithmetic, which the last check
    // of the test relies on.
    form.salesRep.setValue(SalesRepRecord::LaborRate, u"85"_s);
    form.lines = lines_;
    // Filling starts from an existing form, so one is written first. The filled copy goes to the
    // name with (2).
    writeWorkForm(path(u"2275 Work Form.xlsx"_s));

    // The writing is held back in a function, so it runs inside the loop, after the trace is set
    // and the error text cleared.
    struct Export {
        const char *what;
        QString file;
        std::function<bool()> write;
        bool formulas; // whether the workbook has any
    };
    const Export exports[] = {
        {"bill of materials", path(u"bom.xlsx"_s),
         [&] { return BomWorkbook::write(lines_, path(u"bom.xlsx"_s), &error); }, true},
        {"circuit grid", path(u"grid.xlsx"_s),
         [&] { return GridExport::writeWorkbook(ConfigurationTree::load(db()), path(u"grid.xlsx"_s), &error); }, false},
        {"order sheet", path(u"order.xlsx"_s),
         [&] {
             return OrderSheetExport::write(lines_, OrderSheetExport::templatePath(), path(u"order.xlsx"_s), &error);
         },
         false},
        {"work form", path(u"2275 Work Form (2).xlsx"_s),
         [&] {
             // The outcome carries its own status and message. Both are turned into the plain
             // success and shared error text that the loop expects, as is done for the battery
             // calculation below.
             const auto outcome =
                 WorkFormExport::fill(path(u"2275 Work Form.xlsx"_s), form, path(u"2275 Work Form (2).xlsx"_s));
             error = outcome.message;
             return outcome.status == WorkFormExport::Status::Ready;
         },
         true},
        {"battery calculation", path(u"battery.xlsx"_s),
         [&] {
             BatteryWorkbook battery(project);
             const bool written =
                 battery.write(shippedDataPath(u"Battery Calculations/BatteryCalc.xlsx"_s), path(u"battery.xlsx"_s));
             error = battery.errorText();
             return written;
         },
         true},
    };
    for (const Export &e : exports) {
        SCOPED_TRACE(e.what);
        // All exports share this text. Without clearing it, a failure could be reported with the
        // message of an earlier export.
        error.clear();
        ASSERT_TRUE(e.write()) << error.toStdString();
        WorkbookTemplate book;
        ASSERT_TRUE(book.open(e.file)) << book.errorText().toStdString();
        // The count in the log shows how many formula cells each workbook brought to the check.
        std::cout << e.what << ": " << formulaResults(book).size() << " formula cells\n";
        if (e.formulas)
            expectStoredResultsEqualRecalculation(e.file);
        else
            EXPECT_TRUE(formulaResults(book).empty()) << "nothing a recalculation could change";
    }

    // The form prices eight hours of labour at the written rate: 8 x 85.
    WorkbookTemplate filled;
    ASSERT_TRUE(filled.open(path(u"2275 Work Form (2).xlsx"_s)));
    // A cell reference is row, then column, so this is F14.
    EXPECT_EQ(filled.cellNumber(u"Page 2"_s, {14, 6}), 680.0);
}

} // namespace
} // namespace bvst::test
