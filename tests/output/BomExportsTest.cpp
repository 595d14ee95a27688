/*
 * Writes bills to real files in a temporary folder and reads them back to check the workbook
 * export, the database export and the naming of export files. Workbook tests go through one helper
 * that writes the file and returns its path, then open it to inspect cells, formulas, styles and
 * column widths. Two of them also pass the file through a spreadsheet engine to compare computed
 * totals. The same three sample lines serve the workbook and database tests, so many expected rows
 * and sums follow from their order and quantities.
 */
#include "output/BomWorkbook.h"
#include "output/DatabaseExport.h"
#include "output/ExportFolder.h"
#include "platform/Database.h"
#include "platform/WorkbookTemplate.h"

#include "SpreadsheetEngine.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace bvst::test {
namespace {

const QString Sheet = u"Sheet1"_s;

BomLine line(qint32 quantity, const QString &partNumber, const QString &description, const QString &dataSheet)
{
    BomLine result;
    result.quantity = quantity;
    result.partNumber = partNumber;
    result.description = description;
    result.dataSheet = dataSheet;
    return result;
}

// The last line has no data sheet, which lets the tests cover an empty cell.
std::vector<BomLine> threeLines()
{
    return {line(1, u"RN4460SS"_s, u"4460 panel"_s, u"DS-RN4460SS"_s),
            line(12, u"QV-PHOTO"_s, u"Photo detector"_s, u"photo"_s),
            line(3, u"QV-MOD"_s, u"Monitor module"_s, QString())};
}

// Creates the folder and deletes any file of that name left by an earlier run, so a test cannot
// pass on old output. A folder of that name stays, because QFile::remove deletes files only.
QString freshPath(const QString &name)
{
    const QString folder = temporaryRoot() + u"/exports-test"_s;
    QDir().mkpath(folder);
    QFile::remove(folder + u'/' + name);
    return folder + u'/' + name;
}

// Uses EXPECT because ASSERT needs a function returning void. The path comes back even after a
// failure, so callers assert that the workbook opens.
QString writeBom(const std::vector<BomLine> &lines, const QString &name)
{
    const QString path = freshPath(name);
    QString error;
    EXPECT_TRUE(BomWorkbook::write(lines, path, &error)) << error.toStdString();
    return path;
}

TEST(BomWorkbookTest, LinesFormulasAndTotalRowFollowTheLines)
{
    struct Case {
        size_t lines;
        qint32 totalRow;
        QString total;
    };
    // Bill lines start at row 5, so n lines put the total in row 5 + n and sum G5 to G(4 + n): one
    // line gives row 6 and G5:G5, three give row 8 and G5:G7.
    for (const Case &c : {Case{1, 6, u"SUM(G5:G5)"_s}, Case{3, 8, u"SUM(G5:G7)"_s}}) {
        std::vector<BomLine> lines = threeLines();
        lines.resize(c.lines);
        WorkbookTemplate book;
        ASSERT_TRUE(book.open(writeBom(lines, u"bom%1.xlsx"_s.arg(c.lines))));
        // Cells are given as row, then column, both counted from 1, so this is B1.
        EXPECT_EQ(book.cellText(Sheet, {1, 2}), u"Bill of Materials"_s);
        const QStringList header = {u"Quantity"_s,   u"Part Number"_s, u"Description"_s,
                                    u"Data Sheet"_s, u"Price"_s,       u"Total Price"_s};
        for (int i = 0; i < header.size(); ++i)
            EXPECT_EQ(book.cellText(Sheet, {4, 2 + i}), header[i]);
        for (size_t i = 0; i < lines.size(); ++i) {
            const qint32 row = 5 + static_cast<qint32>(i);
            EXPECT_EQ(book.cellNumber(Sheet, {row, 2}), double(lines[i].quantity));
            EXPECT_EQ(book.cellText(Sheet, {row, 3}), lines[i].partNumber);
            EXPECT_EQ(book.cellText(Sheet, {row, 4}), lines[i].description);
            EXPECT_EQ(book.cellText(Sheet, {row, 5}), lines[i].dataSheet);
            // The price is a stored zero, not a blank cell.
            EXPECT_EQ(book.cellNumber(Sheet, {row, 6}), 0.0);
            // Quantity times price on the same row, such as B5*F5 for the first line.
            EXPECT_EQ(book.cellFormula(Sheet, {row, 7}), u"B%1*F%1"_s.arg(row));
        }
        EXPECT_EQ(book.cellText(Sheet, {c.totalRow, 6}), u"Grand Total"_s);
        EXPECT_EQ(book.cellFormula(Sheet, {c.totalRow, 7}), c.total);
        // Nothing follows in the total column, so no formula from a longer bill is left below it.
        EXPECT_TRUE(book.cellText(Sheet, {c.totalRow + 1, 7}).isEmpty());
    }
}

TEST(BomWorkbookTest, TitleGridCurrencyAndWidthsAreSet)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeBom(threeLines(), u"bomlook.xlsx"_s)));
    // The node is a handle into the document that the workbook owns, so the workbook must stay
    // alive while it is used.
    const pugi::xml_node sheet = book.sheetDocument(Sheet)->child("worksheet");
    EXPECT_EQ(QString::fromUtf8(sheet.child("mergeCells").child("mergeCell").attribute("ref").value()), u"B1:G2"_s);
    std::map<int, double> widths;
    for (pugi::xml_node col : sheet.child("cols").children("col")) {
        // One col element can cover a run of columns from min to max, so its width is spread over
        // each of them.
        for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
            widths[c] = col.attribute("width").as_double();
    }
    // Widths for columns A to G. A column without a col element reads as 0 and fails even for A,
    // since 0 is more than 0.75 away from 1.
    const double expected[] = {1, 9, 15, 45, 11, 15, 15};
    for (int c = 1; c <= 7; ++c)
        EXPECT_NEAR(widths[c], expected[c - 1], 0.75) << "column " << c;

    const pugi::xml_node styles = book.stylesDocument()->child("styleSheet");
    // Style parts refer to each other by position, counted from 0. An index past the end gives an
    // empty node, whose attributes then read as empty or 0.
    auto nth = [](pugi::xml_node parent, const char *name, int index) {
        for (pugi::xml_node n : parent.children(name)) {
            if (index-- == 0)
                return n;
        }
        return pugi::xml_node();
    };
    // Follows a cell's s attribute to its entry in cellXfs. A cell that is missing from the sheet
    // reads as style 0, so it gets the first entry and not an error.
    auto xfOf = [&](const CellRef &cell) {
        const pugi::xml_node c = sheet.find_node([&](pugi::xml_node n) {
            return std::string(n.name()) == "c" && QString::fromUtf8(n.attribute("r").value()) == cellAddress(cell);
        });
        return nth(styles.child("cellXfs"), "xf", c.attribute("s").as_int());
    };
    // Number formats are looked up by id, unlike fonts and borders, which go by position. Built-in
    // formats have no numFmt entry and give an empty string here.
    auto formatOf = [&](const CellRef &cell) {
        const pugi::xml_node xf = xfOf(cell);
        return QString::fromUtf8(styles.child("numFmts")
                                     .find_child_by_attribute("numFmt", "numFmtId", xf.attribute("numFmtId").value())
                                     .attribute("formatCode")
                                     .value());
    };
    // The presence of a b element counts as bold; its value is not read.
    auto bold = [&](const CellRef &cell) {
        return bool(nth(styles.child("fonts"), "font", xfOf(cell).attribute("fontId").as_int()).child("b"));
    };
    auto align = [&](const CellRef &cell) {
        return QString::fromUtf8(xfOf(cell).child("alignment").attribute("horizontal").value());
    };
    // Returns one digit per edge in the order left, top, right, bottom, with 1 for a thin line. So
    // 1011 means every edge but the top.
    auto edges = [&](const CellRef &cell) {
        const pugi::xml_node border = nth(styles.child("borders"), "border", xfOf(cell).attribute("borderId").as_int());
        QString set;
        for (const char *edge : {"left", "top", "right", "bottom"})
            set += QString::fromUtf8(border.child(edge).attribute("style").value()) == u"thin"_s ? QChar(u'1')
                                                                                                 : QChar(u'0');
        return set;
    };

    EXPECT_TRUE(bold({1, 2}));
    EXPECT_EQ(align({1, 2}), u"center"_s);
    EXPECT_EQ(QString::fromUtf8(xfOf({1, 2}).child("alignment").attribute("vertical").value()), u"center"_s);
    // Columns B to G over the header row and the three bill lines, rows 4 to 7.
    for (int column = 2; column <= 7; ++column) {
        EXPECT_TRUE(bold({4, column}));
        for (qint32 row = 4; row <= 7; ++row)
            EXPECT_EQ(edges({row, column}), u"1111"_s) << cellAddress({row, column}).toStdString();
    }
    EXPECT_EQ(edges({7, 5}), u"1111"_s) << "an empty data sheet cell is boxed all the same";
    for (qint32 row = 4; row <= 7; ++row)
        EXPECT_EQ(align({row, 2}), u"center"_s) << "column B is centred";
    // First line and total row, columns F and G. F8 holds the Grand Total label, yet carries the
    // money format too.
    for (const CellRef cell : {CellRef{5, 6}, CellRef{5, 7}, CellRef{8, 6}, CellRef{8, 7}})
        EXPECT_TRUE(formatOf(cell).contains(u'$')) << cellAddress(cell).toStdString() << " shows money";
    EXPECT_TRUE(bold({8, 6}) && bold({8, 7}));
    EXPECT_EQ(align({8, 6}), u"right"_s);
    EXPECT_EQ(edges({8, 6}), u"1011"_s) << "left, inside vertical and bottom; the top is the grid's";
    EXPECT_EQ(edges({8, 7}), u"1011"_s);
}

// Each column is at least its set width, and as wide as its widest cell.
TEST(BomWorkbookTest, ColumnsGrowToTheirWidestCell)
{
    const QString description = u"Addressable photoelectric smoke detector with remote test and sounder base"_s;
    const QString partNumber = u"QV-PHOTO-SOUNDER-BASE-1"_s;
    const QString dataSheet = u"DS-QV-PHOTO-SOUNDER-BASE"_s;
    std::vector<BomLine> lines = threeLines();
    // The long texts exceed their set widths, while the six-digit quantity still fits column B's
    // 9.
    lines.push_back(line(120000, partNumber, description, dataSheet));
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeBom(lines, u"bomwide.xlsx"_s)));
    std::map<int, double> widths;
    for (pugi::xml_node col : book.sheetDocument(Sheet)->child("worksheet").child("cols").children("col")) {
        for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
            widths[c] = col.attribute("width").as_double();
    }
    struct Case {
        int column;
        double least; // characters its widest cell needs, or its set width
    };
    // The texts need 23, 74 and 24 characters against set widths of 15, 45 and 11, so C, D and E
    // must grow while the others keep their set width.
    for (const Case c :
         {Case{1, 1}, Case{2, 9}, Case{3, double(partNumber.size())}, Case{4, double(description.size())},
          Case{5, double(dataSheet.size())}, Case{6, 15}, Case{7, 15}}) {
        EXPECT_GE(widths[c.column], c.least) << "column " << c.column;
        // The upper bound catches a column that grows far beyond its content.
        EXPECT_LE(widths[c.column], c.least + 1) << "column " << c.column;
    }
}

TEST(BomWorkbookTest, PricesTypedInRecalculateLineAndGrandTotals)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeBom(threeLines(), u"bomprices.xlsx"_s)));
    const double prices[] = {2499.5, 41.25, 0.1};
    // Fills F5 to F7, the price cells of the three lines.
    for (int i = 0; i < 3; ++i)
        book.setNumber(Sheet, {5 + i, 6}, prices[i]);
    // The priced copy gets its own file, and the totals are read from the recalculated result, not
    // from values stored at export.
    const QString priced = freshPath(u"bompriced.xlsx"_s);
    ASSERT_TRUE(book.save(priced));
    const QString recalculated = recalculateWorkbook(priced);
    ASSERT_FALSE(recalculated.isEmpty());
    WorkbookTemplate result;
    ASSERT_TRUE(result.open(recalculated));
    EXPECT_DOUBLE_EQ(*result.cellNumber(Sheet, {5, 7}), 2499.5);
    // 12 detectors at 41.25 make 495. The third line is 3 times 0.1, which binary floating point
    // does not hit exactly, hence the comparison with a small tolerance.
    EXPECT_DOUBLE_EQ(*result.cellNumber(Sheet, {6, 7}), 495.0);
    EXPECT_DOUBLE_EQ(*result.cellNumber(Sheet, {7, 7}), 0.3);
    EXPECT_DOUBLE_EQ(*result.cellNumber(Sheet, {8, 7}), 2499.5 + 495.0 + 0.3);

    // Unpriced, every total reads 0.
    const QString plain = recalculateWorkbook(writeBom(threeLines(), u"bomzero.xlsx"_s));
    WorkbookTemplate zero;
    ASSERT_TRUE(zero.open(plain));
    EXPECT_EQ(zero.cellNumber(Sheet, {8, 7}), 0.0);
}

// A viewer that does not recalculate shows the totals a spreadsheet computes.
TEST(BomWorkbookTest, EveryFormulaCarriesItsResult)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    expectStoredResultsEqualRecalculation(writeBom(threeLines(), u"bomresults.xlsx"_s));
}

TEST(DatabaseExportTest, TablesHoldTheBillAndOneJobRow)
{
    QStringList job;
    // Position 12 is tested first because it is also a multiple of 3 and would otherwise be empty.
    // The rest mix empty values with texts holding single quotes, which would break SQL built by
    // pasting values in.
    for (int i = 0; i < DatabaseExport::jobInformationColumns().size(); ++i)
        job << (i == 12 ? u"Store 7"_s : i % 3 == 0 ? QString() : u"text %1 'quoted'"_s.arg(i));
    const QString path = freshPath(u"Export.db"_s);
    QString error;
    ASSERT_TRUE(DatabaseExport::write(threeLines(), job, path, &error)) << error.toStdString();

    Database db(path);
    // Ordering by rowid gives insertion order, so row i can be compared with bill line i.
    const auto rows = db.rows(u"SELECT * FROM [Bill of Materials] ORDER BY rowid"_s);
    ASSERT_EQ(rows.size(), 3u);
    const auto lines = threeLines();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].value(u"Quantity"_s).toInt(), lines[i].quantity);
        EXPECT_EQ(rows[i].value(u"Part Number"_s).toString(), lines[i].partNumber);
        EXPECT_EQ(rows[i].value(u"Description"_s).toString(), lines[i].description);
        // This column name has no space, unlike the workbook's Data Sheet heading.
        EXPECT_EQ(rows[i].value(u"DataSheet"_s).toString(), lines[i].dataSheet);
    }
    const auto jobRows = db.rows(u"SELECT * FROM [Job Information]"_s);
    ASSERT_EQ(jobRows.size(), 1u);
    const QStringList columns = DatabaseExport::jobInformationColumns();
    // A NULL also converts to an empty string, so this does not tell an empty job value from a
    // missing one.
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(jobRows[0].value(columns[i]).toString(), job[i]) << columns[i].toStdString();
    // Closed before the next export replaces the file, since on Windows an open file can block its
    // replacement.
    db.close();

    // A second export to the same file replaces it: none of the first's rows remain.
    ASSERT_TRUE(DatabaseExport::write({lines[1]}, job, path, &error));
    // Opened only after the second write, so the counts come from the new file.
    Database again(path);
    EXPECT_EQ(again.scalar(u"SELECT COUNT(*) FROM [Bill of Materials]"_s).toInt(), 1);
    EXPECT_EQ(again.scalar(u"SELECT COUNT(*) FROM [Job Information]"_s).toInt(), 1);
}

TEST(DatabaseExportTest, AFailedExportLeavesNothingAndKeepsAnEarlierFile)
{
    QString error;
    // The parent folder does not exist, and the export is expected to report that and not create
    // it.
    EXPECT_FALSE(DatabaseExport::write(threeLines(), {}, temporaryRoot() + u"/no folder/Export.db"_s, &error));
    EXPECT_FALSE(error.isEmpty());

    // A target that is a folder cannot be replaced: the export fails and the
    // folder's neighbours hold no temporary file.
    const QString folder = freshPath(u"occupied"_s);
    // Makes a folder where the export file should go. mkpath also succeeds when the folder is
    // already there from an earlier run.
    QDir().mkpath(folder + u"/Export.db"_s);
    EXPECT_FALSE(DatabaseExport::write(threeLines(), {}, folder + u"/Export.db"_s, &error));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show
    // up.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Export.db"_s});
}

TEST(ExportFolderTest, EveryExportGetsANewFile)
{
    QString error;
    const QString first = ExportFolder::reserveNewFile(u"Bill of Materials"_s, u"xlsx"_s, &error);
    // The same name is asked for again while the first file exists, so the second gets the suffix
    // (2).
    const QString second = ExportFolder::reserveNewFile(u"Bill of Materials"_s, u"xlsx"_s, &error);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith(u"/Exports/Bill of Materials.xlsx"_s));
    EXPECT_TRUE(second.endsWith(u"/Exports/Bill of Materials (2).xlsx"_s));
    // Both files exist although nothing was written to them: reserving a name creates the file,
    // which is what keeps the next call from returning it again.
    EXPECT_TRUE(QFile::exists(first) && QFile::exists(second));
}

} // namespace
} // namespace bvst::test
