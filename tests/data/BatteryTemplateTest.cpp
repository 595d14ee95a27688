/*
 * Tests the shipped battery workbook from two sides. One test reads the shipped power source
 * templates, derives from each the labels its sheet must carry, and looks them up together with
 * the named cells. The other writes currents into three sheets, saves a copy under the temporary
 * root, has it recalculated and compares the totals with sums worked out here. That copy must be
 * saved and recalculated before the results are read from it.
 */
#include "platform/WorkbookTemplate.h"
#include "platform/Xml.h"

#include "SpreadsheetEngine.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace bvst;
using namespace Qt::StringLiterals;

namespace {

QString templatePath() { return test::shippedDataPath(u"Battery Calculations/BatteryCalc.xlsx"_s); }

// Dereferenced while the program's globals are set up, so the text has to be a valid range.
const CellRange Labels = *parseCellRange(u"B7:B200");

// The labels a sheet must carry for the kind of power source its template describes.
QStringList requiredLabels(const QString &templateFile, int *outputs)
{
    pugi::xml_document doc;
    // An ASSERT cannot stand in a function that returns a value, so a failed load is recorded and
    // the function goes on.
    EXPECT_TRUE(xml::load(doc, templateFile));
    QStringList labels;
    // The root element is tested first, so a panel that also has speaker circuits still gets the
    // panel labels.
    if (doc.child("PanelTemplate")) {
        labels << u"Control Panel"_s << u"Conventional Detectors"_s;
        for (pugi::xml_node circuit : doc.child("PanelTemplate").children("Circuit"))
            labels << xml::text(circuit.text().get());
        for (int i = 1; i <= 5; ++i)
            labels << u"Miscellaneous Device %1"_s.arg(i);
        return labels;
    }
    if (xml::selectNode(doc, "//Circuit[starts-with(., 'Speaker')]"))
        return {u"Number of Watts @ 25 Vrms"_s, u"Number of Watts @ 70.7 Vrms"_s, u"Speaker # 1"_s};
    labels << u"Power Supply"_s << u"Auxiliary Circuit Draw"_s;
    // Only this branch uses the output count: 4 gives "NAC / Output # 1" to "NAC / Output # 4".
    for (int i = 1; i <= *outputs; ++i)
        labels << u"NAC / Output # %1"_s.arg(i);
    return labels;
}

TEST(BatteryTemplate, EveryShippedPowerSourceHasItsSheetWithTheLabelsTheProgramSearches)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(templatePath())) << book.errorText().toStdString();
    const QDir templates(test::shippedDataPath(u"Template"_s));
    const QStringList files = templates.entryList({u"*.xml"_s}, QDir::Files);
    // With an empty list the loop below would pass without testing anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        // Template files name "/" as "_"; sheets make a name legal with "-".
        QString model = QFileInfo(file).completeBaseName().replace(u'_', u'-');
        // One template, 3135XL, stands for two sheets, and both must carry its six outputs.
        const QStringList sheets = model == u"3135XL"_s ? QStringList{u"3135XLH"_s, u"3135XLSS"_s} : QStringList{model};
        int outputs = model == u"3135XL"_s ? 6 : 4;
        const QStringList labels = requiredLabels(templates.filePath(file), &outputs);
        for (const QString &sheet : sheets) {
            ASSERT_TRUE(book.hasSheet(sheet)) << sheet.toStdString();
            EXPECT_TRUE(WorkbookTemplate::isLegalSheetName(sheet));
            // "Speaker # 1" marks a voice list, whose sheet is searched from one row lower and
            // down to row 300.
            const CellRange range = labels.contains(u"Speaker # 1"_s) ? *parseCellRange(u"B8:B300") : Labels;
            for (const QString &label : labels)
                EXPECT_TRUE(book.find(sheet, range, label)) << sheet.toStdString() << ": " << label.toStdString();
            // The same six names are looked up on each sheet, so the sheet has to be passed along
            // with the name.
            for (const char *name :
                 {"StandbyHours", "AlarmMinutes", "StandbyTotal", "AlarmTotal", "RequiredAh", "Battery"})
                EXPECT_TRUE(book.namedCell(QString::fromLatin1(name), sheet)) << sheet.toStdString() << ": " << name;
        }
    }
    for (const char *sheet : {"EVS-90W", "EVS-45W"}) {
        EXPECT_TRUE(book.namedCell(u"EVS25"_s, QString::fromLatin1(sheet)));
        EXPECT_TRUE(book.namedCell(u"EVS70"_s, QString::fromLatin1(sheet)));
    }
    EXPECT_TRUE(book.namedCell(u"EVS_INT"_s, u"RN4460-EVSSS"_s));
}

// Writes currents into a sheet, recalculates, and checks the totals and the
// required capacity against a hand computation. (The battery set is not the
// template's: the program names it from the catalogue's batteries.)
TEST(BatteryTemplate, RequiredCapacityIsTheCodesFormulaOverWhatCounts)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(templatePath()));
    const QString panel = u"RN4460SS"_s;
    // Falls back to row 1 after recording a missing label, so that the lambda can return a number
    // in any case.
    auto rowOf = [&](const QString &sheet, const QString &label, const char *range = "B7:B200") {
        const auto cell = book.find(sheet, *parseCellRange(QString::fromLatin1(range)), label);
        EXPECT_TRUE(cell) << label.toStdString();
        return cell ? cell->row : 1;
    };
    // Panel: own current, a NAC circuit's totals, three unlisted devices; the
    // NAC's block itemises four devices, which its row already totals.
    const qint32 own = rowOf(panel, u"Control Panel"_s);
    // Cells are given as row and column: column 5 takes the standby current, column 10 the alarm
    // current, and column 3 a quantity.
    book.setNumber(panel, {own, 5}, 0.185);
    book.setNumber(panel, {own, 10}, 0.3);
    const qint32 nac = rowOf(panel, u"NAC 1"_s);
    book.setNumber(panel, {nac, 5}, 0.01);
    book.setNumber(panel, {nac, 10}, 1.2);
    const qint32 misc = rowOf(panel, u"Miscellaneous Device 1"_s);
    book.setNumber(panel, {misc, 3}, 3);
    book.setNumber(panel, {misc, 5}, 0.0003);
    book.setNumber(panel, {misc, 10}, 0.0005);
    // The search starts below the row already found, because the same label also heads the block
    // further down.
    const auto header = book.find(panel, {{nac + 1, 2}, {nac + 151, 12}}, u"NAC 1"_s);
    ASSERT_TRUE(header);
    // Four devices at 0.0025 A and 0.3 A make 0.01 A and 1.2 A, just what the NAC row holds. A
    // sheet that added the block as well would count them twice.
    book.setNumber(panel, {header->row + 2, 3}, 4);
    book.setNumber(panel, {header->row + 2, 5}, 0.0025);
    book.setNumber(panel, {header->row + 2, 10}, 0.3);

    // A second panel sheet with a longer standby time needs a larger battery.
    const QString other = u"RN4460H"_s;
    book.setNumber(other, {rowOf(other, u"Control Panel"_s), 5}, 0.186);
    book.setNumber(other, {rowOf(other, u"Control Panel"_s), 10}, 0.301);
    // Set on this sheet alone; the other two are still expected to use 24 hours.
    book.setNumberByName(u"StandbyHours"_s, 72, other);

    // Voice: 40 W at 25 V is 2.06 A of amplifier current, over 15 minutes.
    const QString voice = u"EVS-90W"_s;
    book.setNumber(voice, {rowOf(voice, u"Voice System"_s, "B8:B200"), 5}, 0.1);
    book.setNumber(voice, {rowOf(voice, u"Voice System"_s, "B8:B200"), 10}, 0.2);
    book.setNumber(voice, {rowOf(voice, u"Number of Watts @ 25 Vrms"_s, "B8:B200"), 3}, 40);

    book.setFullRecalculationOnLoad();
    QDir().mkpath(test::temporaryRoot() + u"/battery"_s);
    const QString filled = test::temporaryRoot() + u"/battery/filled.xlsx"_s;
    ASSERT_TRUE(book.save(filled)) << book.errorText().toStdString();
    const QString recalculated = test::recalculateWorkbook(filled);
    ASSERT_FALSE(recalculated.isEmpty());
    WorkbookTemplate result;
    ASSERT_TRUE(result.open(recalculated));

    struct Expected {
        QString sheet;
        double standby;
        double alarm;
        double hours;
        double minutes;
    };
    const Expected table[] = {
        {panel, 0.185 + 0.01 + 3 * 0.0003, 0.3 + 1.2 + 3 * 0.0005, 24, 5},
        {other, 0.186, 0.301, 72, 5},
        {voice, 0.1, 0.2 + 40 * 0.0515, 24, 15},
    };
    for (const Expected &e : table) {
        // A missing name or a cell without a number gives -1, which matches none of the expected
        // values.
        const auto value = [&](const char *name) {
            const auto cell = result.namedCell(QString::fromLatin1(name), e.sheet);
            return cell ? result.cellNumber(cell->sheet, cell->cell).value_or(-1) : -1;
        };
        EXPECT_NEAR(value("StandbyTotal"), e.standby, 1e-12) << e.sheet.toStdString();
        EXPECT_NEAR(value("AlarmTotal"), e.alarm, 1e-12) << e.sheet.toStdString();
        // Minutes become hours before the sum is raised by a fifth. For the first panel: (0.1959 *
        // 24 + 1.5015 * 5 / 60) * 1.2 = 5.79207.
        const double required = (e.standby * e.hours + e.alarm * e.minutes / 60) * 1.2;
        EXPECT_NEAR(value("RequiredAh"), required, 1e-9) << e.sheet.toStdString();
    }
}

} // namespace
