/*
 * Exports a small, fixed configuration to a workbook, opens it again and checks its texts,
 * numbers, merges, widths and styles. The set-up replaces the panel's rows in the database, and
 * some tests then alter a few of them by SQL. writeExport() loads the configuration tree afresh,
 * so such changes have to be made before it is called. What a cell looks like is read from the
 * workbook's XML by following the cell to its style record. Cell positions are row, then column,
 * both counted from 1.
 */
#include "output/GridExport.h"
#include "model/ConfigurationTree.h"
#include "platform/WorkbookTemplate.h"

#include "SpreadsheetEngine.h"

#include "../model/ModelFixture.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace Qt::StringLiterals;

namespace bvst::test {
namespace {

// The configuration the export walks, replacing the fixture panel's own:
//   power source 1 (RN4460SS): SLC 1 holds two part lines, the first with an
//     accessory; NAC 1 and NAC 2 hold nothing; NAC 3 holds one part line;
//   power source 2 (QV-PS6): no circuits;
//   power source 3 (2871): NAC 5 holds nothing.
class GridExportTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // A statement parameter cannot stand for a table name, so the name is put into the text.
        // The names are the literals listed here.
        for (const char *table : {"PowerSource", "Circuit", "Parts", "Accessory"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        insertPowerSource(1, QStringLiteral("RN4460SS"), 6.0, 1.5);
        // The percentage is a stored value, 1.5 of 6 being 25. The export takes it as it stands
        // and does not work it out: SLC 1 below uses 3 of 159 but is expected to show 0, since no
        // percentage is stored for it.
        db().exec(QStringLiteral("UPDATE PowerSource SET ProgressBar = 25 WHERE PowerSourceID = 1"));
        insertCircuit(1, 1, QStringLiteral("SLC 1"), 159, 3);
        insertCircuit(1, 2, QStringLiteral("NAC 1"), 3.0);
        insertCircuit(1, 3, QStringLiteral("NAC 2"), 3.0);
        insertCircuit(1, 4, QStringLiteral("NAC 3"), 3.0, 0.5);
        insertPart(1, 1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 2);
        db().exec(QStringLiteral("UPDATE Parts SET PartDescription = 'Photo detector', C1 = 0.0006, C2 = 0.0007, "
                                 "C3 = 0.0008, C4 = 0.0009 WHERE PartID = 1"));
        // Only C3 is given. The other three loads are expected as 0 in the sheet, not as empty
        // cells.
        db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription, C3) "
                                 "VALUES (1, 2, 'QV-OPT', 'Relay base', 0.25)"));
        insertPart(1, 2, QStringLiteral("QV-MOD"), QStringLiteral("IDAMONITORMD"), 1);
        insertPart(4, 3, QStringLiteral("HORN-1"), QStringLiteral("NAHORN"), 5);
        insertPowerSource(2, QStringLiteral("QV-PS6"), 6.0);
        insertPowerSource(3, QStringLiteral("2871"), 6.0);
        insertCircuit(3, 20, QStringLiteral("NAC 5"), 3.0);
    }

    // Writes the current state of the database to one fixed path and returns it. A failed write is
    // recorded as a test failure with its reason, and the path is returned all the same. An ASSERT
    // cannot be used here, because it returns without a value and so needs a void function.
    QString writeExport()
    {
        QDir().mkpath(temporaryRoot() + QStringLiteral("/grid"));
        const QString path = temporaryRoot() + QStringLiteral("/grid/grid.xlsx");
        // A test may export several times to this path. Removing the earlier file keeps a failed
        // write from being hidden by the previous result.
        QFile::remove(path);
        QString error;
        EXPECT_TRUE(GridExport::writeWorkbook(ConfigurationTree::load(db()), path, &error)) << error.toStdString();
        return path;
    }
};

const QString Sheet = QStringLiteral("Sheet1");

// The element at a position among a node's children of one name.
pugi::xml_node nthChild(pugi::xml_node parent, const char *name, int index)
{
    for (pugi::xml_node n : parent.children(name)) {
        // Counts down to the wanted child: index 2 passes two matches, and the third finds it at
        // 0.
        if (index-- == 0)
            return n;
    }
    // With too few children the result is an empty node. pugixml lets such a node be read further
    // and gives empty texts and zeros, so callers can chain lookups without testing it.
    return {};
}

// The sheet's element for a cell and the style record it names.
pugi::xml_node cellNode(const WorkbookTemplate &book, const CellRef &cell)
{
    // Cells are matched by their address in the r attribute, H3 for row 3, column 8. A cell that
    // the sheet does not hold gives an empty node.
    return book.sheetDocument(Sheet)->child("worksheet").find_node([&](pugi::xml_node n) {
        return std::string(n.name()) == "c" && QString::fromUtf8(n.attribute("r").value()) == cellAddress(cell);
    });
}
pugi::xml_node styleOf(const WorkbookTemplate &book, const CellRef &cell)
{
    // The s attribute counts the cellXfs records from 0. A cell without it reads as 0 and so gets
    // the first record, which is also the file format's default.
    return nthChild(book.stylesDocument()->child("styleSheet").child("cellXfs"), "xf",
                    cellNode(book, cell).attribute("s").as_int());
}

// The number format code a cell is shown with ("" for General).
QString numberFormatOf(const WorkbookTemplate &book, const CellRef &cell)
{
    // The numFmts list holds custom formats only. Built-in ones are known by number alone, so they
    // are not found here and come out as empty text, General among them.
    const pugi::xml_node numFmt =
        book.stylesDocument()
            ->child("styleSheet")
            .child("numFmts")
            .find_child_by_attribute("numFmt", "numFmtId", styleOf(book, cell).attribute("numFmtId").value());
    return QString::fromUtf8(numFmt.attribute("formatCode").value());
}

// Each power source has its own header row (2, 16 and 18), even after QV-PS6, which has no
// circuits. Circuits share one until part lines come between them: row 10 repeats the header after
// the parts of SLC 1, and then serves NAC 1, NAC 2 and NAC 3. The part header stands once above a
// circuit's lines, and an accessory follows its part directly.
TEST_F(GridExportTest, RowsFollowTheGridsHeaderRules)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeExport()));
    // Row: the texts of B..M ("" for an empty cell), as the sheet shows them.
    const std::vector<std::pair<int, QStringList>> expected = {
        {2, {u"Power Source"_s, u""_s, u""_s, u""_s, u"Max"_s, u"Used"_s, u"Percent Used"_s}},
        {3, {u"RN4460SS"_s, u""_s, u""_s, u""_s, u"6"_s, u"1.5"_s, u"25"_s}},
        {4, {u""_s, u"Circuit"_s, u""_s, u""_s, u"Max"_s, u"Used"_s, u"Percent Used"_s}},
        {5, {u""_s, u"SLC 1"_s, u""_s, u""_s, u"159"_s, u"3"_s, u"0"_s}},
        {6,
         {u""_s, u""_s, u"Quantity"_s, u""_s, u"Part Number"_s, u"Description"_s, u""_s, u""_s, u"AC Non-Alarm"_s,
          u"AC Alarm"_s, u"Battery Non-Alarm"_s, u"Battery Alarm"_s}},
        {7,
         {u""_s, u""_s, u"2"_s, u""_s, u"QV-PHOTO"_s, u"Photo detector"_s, u""_s, u""_s, u"0.0006"_s, u"0.0007"_s,
          u"0.0008"_s, u"0.0009"_s}},
        {8,
         {u""_s, u""_s, u""_s, u"2"_s, u"QV-OPT"_s, u"Relay base"_s, u""_s, u""_s, u"0"_s, u"0"_s, u"0.25"_s, u"0"_s}},
        {9, {u""_s, u""_s, u"1"_s, u""_s, u"QV-MOD"_s}},
        {10, {u""_s, u"Circuit"_s}},
        {11, {u""_s, u"NAC 1"_s}},
        {12, {u""_s, u"NAC 2"_s}},
        {13, {u""_s, u"NAC 3"_s, u""_s, u""_s, u"3"_s, u"0.5"_s}},
        {14, {u""_s, u""_s, u"Quantity"_s}},
        {15, {u""_s, u""_s, u"5"_s, u""_s, u"HORN-1"_s}},
        {16, {u"Power Source"_s}},
        {17, {u"QV-PS6"_s}},
        {18, {u"Power Source"_s}},
        {19, {u"2871"_s}},
        {20, {u""_s, u"Circuit"_s}},
        {21, {u""_s, u"NAC 5"_s}},
    };
    // Only the listed columns are compared. Row 9 lists five texts, so B to F are checked and the
    // columns to their right are not.
    for (const auto &[row, cells] : expected) {
        for (int i = 0; i < cells.size(); ++i)
            EXPECT_EQ(book.cellText(Sheet, {row, 2 + i}), cells[i]) << "row " << row << " column " << 2 + i;
    }
    // Columns A to M are checked just above and just below the data: it starts in row 2 and ends
    // with NAC 5 in row 21.
    for (int column = 1; column <= 13; ++column) {
        EXPECT_TRUE(book.cellText(Sheet, {1, column}).isEmpty()) << "row 1 stays empty";
        EXPECT_TRUE(book.cellText(Sheet, {22, column}).isEmpty()) << "nothing after the last row";
    }
    // The comparison of texts cannot tell a number from the same digits stored as text, so two
    // cells are read as numbers too.
    EXPECT_EQ(book.cellNumber(Sheet, {7, 4}), 2.0) << "quantities are numbers";
    EXPECT_EQ(book.cellNumber(Sheet, {3, 8}), 25.0) << "percentages are numbers";
}

// Values are written as the grid shows them, without the binary tail a
// computed percentage or sum carries.
TEST_F(GridExportTest, NumbersCarryNoFloatTails)
{
    // Two steps above 91.4 and 0.0009: what a sum of single-precision loads leaves.
    const auto tailed = [](double value) { return std::nextafter(std::nextafter(value, 1e9), 1e9); };
    // Two steps above 91.4 is a difference of about 3e-14, far too small to matter but visible in
    // a text that gives all digits of a double.
    db().exec(QStringLiteral("UPDATE PowerSource SET Used = ?, ProgressBar = ? WHERE PowerSourceID = 1"),
              {tailed(0.3), tailed(91.4)});
    db().exec(QStringLiteral("UPDATE Parts SET C4 = ? WHERE PartID = 1"), {tailed(0.0009)});
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeExport()));
    EXPECT_EQ(book.cellText(Sheet, {3, 7}), QStringLiteral("0.3"));
    EXPECT_EQ(book.cellText(Sheet, {3, 8}), QStringLiteral("91.4")) << "the load, as the grid holds it";
    EXPECT_EQ(book.cellText(Sheet, {7, 13}), QStringLiteral("0.0009"));
}

// "Percent Used" holds the load's percentage as the grid holds it (7
// significant digits, no binary tail), so a sheet that computes with it gets
// the load, and shows it as it is with a literal percent sign, not capped at
// 100 and not rounded: a circuit loaded just past its capacity must not look
// full but sound on paper, nor a load halfway between two whole percents
// show one the grid does not.
TEST_F(GridExportTest, PercentagesShowTheLoadAsItIsWithAnOverloadLeftVisible)
{
    // The first three values go into the database. The fourth is the number the cell must hold,
    // and the last is the text a spreadsheet shows for it. In the fifth case the stored 39.0833333
    // is cut to seven significant digits, 39.08333.
    struct Case {
        double max;
        double used;
        double stored;
        double kept;
        const char *shown;
    };
    const Case cases[] = {
        {1.0, 1.004, 100.4, 100.4, "100.4 %"}, // overloaded by 4 mA
        {0.8, 0.5, 62.5, 62.5, "62.5 %"},      // halfway between 62 and 63
        {3.0, 3.0, 100.0, 100.0, "100 %"},     // full
        {3.0, 1.0553454, 35.17818, 35.17818, "35.17818 %"},
        {3.0, 1.1725, 39.0833333, 39.08333, "39.08333 %"}, // kept to 7 digits
        {3.0, 0.012, 0.4, 0.4, "0.4 %"},
        {3.0, -0.108, -3.6, -3.6, "-3.6 %"},
    };
    const bool engine = spreadsheetEngineAvailable();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.used << " of " << c.max << " A");
        // The power source and the circuit get the same figures, so one expected value serves both
        // kinds of row.
        db().exec(QStringLiteral("UPDATE PowerSource SET Max = ?, Used = ?, ProgressBar = ? WHERE PowerSourceID = 1"),
                  {c.max, c.used, c.stored});
        db().exec(QStringLiteral("UPDATE Circuit SET Max = ?, Used = ?, ProgressBar = ? WHERE CircuitID = 1"),
                  {c.max, c.used, c.stored});
        const QString path = writeExport();
        WorkbookTemplate book;
        ASSERT_TRUE(book.open(path));
        const QList<CellRef> cells = {{3, 8}, {5, 8}}; // a power source's and a circuit's
        for (const CellRef &cell : cells) {
            EXPECT_EQ(book.cellNumber(Sheet, cell), c.kept) << cellAddress(cell).toStdString();
            // The backslash makes the percent sign plain text. An ordinary percent format
            // multiplies by 100 and would show 100.4 as 10040 %.
            EXPECT_EQ(numberFormatOf(book, cell), QStringLiteral("General \\%")) << cellAddress(cell).toStdString();
        }
        // The displayed text depends on how a spreadsheet applies the format, so it can be checked
        // only with the engine. The number and the format code above are checked without it.
        if (engine) {
            const QString shown = QString::fromLatin1(c.shown);
            EXPECT_EQ(test::shownTexts(path, cells), QStringList({shown, shown}));
        }
    }
    // The skip comes after the loop, so a machine without the engine still checks the numbers and
    // formats of every case.
    if (!engine)
        GTEST_SKIP() << "ssconvert (package gnumeric) is not installed: the shown texts were not checked";
}

// A column is at least the grid's width, and as wide as its widest cell.
TEST_F(GridExportTest, AColumnGrowsToItsWidestCell)
{
    // The text is 25 characters long, well over the 15 that column F has otherwise, so the width
    // has to come from the cell.
    const QString longNumber = QStringLiteral("QV-PHOTO-EXTENDED-BASE-24");
    db().exec(QStringLiteral("UPDATE Parts SET PartNumber = ? WHERE PartID = 1"), {longNumber});
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeExport()));
    std::map<int, double> widths;
    for (pugi::xml_node col : book.sheetDocument(Sheet)->child("worksheet").child("cols").children("col")) {
        // One col element can cover a run of columns with a single width. It is spread over its
        // columns here, so min 2 and max 4 fill entries 2, 3 and 4.
        for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
            widths[c] = col.attribute("width").as_double();
    }
    // The width must hold the 25 characters and may add at most one more. A column missing from
    // the map reads as 0 and fails.
    EXPECT_GE(widths[6], double(longNumber.size()));
    EXPECT_LE(widths[6], double(longNumber.size()) + 1);
    const double others[] = {4, 2, 2, 2, 12, 0, 15, 15, 20, 15, 15, 17, 15};
    // The other columns must keep the grid's widths although F has grown. F itself was checked
    // above and is left out.
    for (int c = 1; c <= 13; ++c) {
        if (c == 6)
            continue;
        EXPECT_NEAR(widths[c], others[c - 1], 0.75) << "column " << c;
    }
}

TEST_F(GridExportTest, MergesStylesAndWidthsAreTheGrids)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeExport()));
    const pugi::xml_node sheet = book.sheetDocument(Sheet)->child("worksheet");

    std::set<QString> merges;
    for (pugi::xml_node m : sheet.child("mergeCells").children("mergeCell"))
        merges.insert(QString::fromUtf8(m.attribute("ref").value()));
    for (const char *ref : {"B2:E2", "B3:E3", "C4:E4", "C5:E5", "D6:E6", "G6:I6", "D7:E7", "G7:I7", "G8:I8", "D9:E9",
                            "C11:E11", "C12:E12", "B17:E17", "C21:E21"})
        EXPECT_TRUE(merges.count(QString::fromLatin1(ref))) << ref;
    EXPECT_FALSE(merges.count(QStringLiteral("D8:E8"))) << "an accessory's quantity stands in E alone";

    std::map<int, double> widths;
    for (pugi::xml_node col : sheet.child("cols").children("col")) {
        for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
            widths[c] = col.attribute("width").as_double();
    }
    // No text here is wider than its column, so F has the grid's own 15. The tolerance of 0.75
    // leaves room for a fraction in the stored width.
    const double expectedWidths[] = {4, 2, 2, 2, 12, 15, 15, 15, 20, 15, 15, 17, 15};
    for (int c = 1; c <= 13; ++c)
        EXPECT_NEAR(widths[c], expectedWidths[c - 1], 0.75) << "column " << c;

    // The parts of a cell's style that the grid sets.
    const pugi::xml_node styles = book.stylesDocument()->child("styleSheet");
    struct Look {
        bool bold = false;
        bool grey = false;
        bool centred = false;
        bool boxed = false;
        QString format;
    };
    // The style record holds positions, counted from 0, in the separate lists of fonts, fills and
    // borders. Each is looked up in its own list, so the checks do not depend on the order in
    // which styles were written.
    auto lookOf = [&](const CellRef &cell) {
        const pugi::xml_node xf = styleOf(book, cell);
        Look look;
        // The presence of the b element is what counts as bold. Its val attribute is not looked
        // at.
        look.bold = nthChild(styles.child("fonts"), "font", xf.attribute("fontId").as_int()).child("b");
        // The colour is written as alpha, red, green and blue, so the opaque grey C0C0C0 begins
        // with FF.
        look.grey = QString::fromUtf8(nthChild(styles.child("fills"), "fill", xf.attribute("fillId").as_int())
                                          .child("patternFill")
                                          .child("fgColor")
                                          .attribute("rgb")
                                          .value())
            == QStringLiteral("FFC0C0C0");
        look.centred =
            QString::fromUtf8(xf.child("alignment").attribute("horizontal").value()) == QStringLiteral("center");
        const pugi::xml_node border = nthChild(styles.child("borders"), "border", xf.attribute("borderId").as_int());
        // Starts as true and stays so only if all four edges are thin. One edge that is missing or
        // of another style makes the cell count as not boxed.
        look.boxed = true;
        for (const char *edge : {"left", "right", "top", "bottom"})
            look.boxed = look.boxed
                && QString::fromUtf8(border.child(edge).attribute("style").value()) == QStringLiteral("thin");
        look.format = numberFormatOf(book, cell);
        return look;
    };

    const Look header = lookOf({2, 2});
    EXPECT_TRUE(header.bold && header.grey && header.boxed);
    EXPECT_TRUE(lookOf({2, 8}).centred && lookOf({2, 8}).grey);
    const Look name = lookOf({3, 2});
    EXPECT_TRUE(name.boxed && !name.bold && !name.grey);
    EXPECT_TRUE(lookOf({3, 6}).centred);
    EXPECT_EQ(lookOf({3, 8}).format, QStringLiteral("General \\%")) << "the value as it is, a literal percent sign";
    EXPECT_EQ(lookOf({5, 8}).format, QStringLiteral("General \\%"));
    EXPECT_TRUE(lookOf({5, 7}).centred);
    EXPECT_TRUE(lookOf({6, 10}).centred) << "the part header's loads are centred";
    EXPECT_FALSE(lookOf({6, 6}).centred);
    // The first and last cells of the part header, D6 and M6, stand for the grey band between
    // them.
    EXPECT_TRUE(lookOf({6, 4}).grey && lookOf({6, 13}).grey);
    EXPECT_FALSE(lookOf({7, 10}).centred) << "part data rows have no alignment";
    EXPECT_TRUE(lookOf({7, 13}).boxed && lookOf({8, 5}).boxed);
    // Empty text means no custom format: an accessory's quantity is shown as General, without the
    // percent sign.
    EXPECT_TRUE(lookOf({8, 5}).format.isEmpty());
}

TEST_F(GridExportTest, AnUnwritableTargetFailsWithItsReason)
{
    QString error;
    // The parent folder does not exist. The export is called directly because writeExport() would
    // create its folder and expects success. The failure has to come back as false with a reason
    // in the error text.
    EXPECT_FALSE(GridExport::writeWorkbook(ConfigurationTree::load(db()),
                                           temporaryRoot() + QStringLiteral("/missing folder/grid.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace bvst::test
