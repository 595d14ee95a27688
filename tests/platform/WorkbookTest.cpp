/*
 * Exercises writing new workbooks and editing existing ones by round trip: WorkbookWriter saves a
 * file, WorkbookTemplate opens it, and the tests compare cells, names, styles and sheet order.
 * Where the reading methods do not expose a detail, the tests look into the XML parts directly.
 * Several tests start from the same small template, written anew for each of them, so its cell
 * positions and values are shared knowledge and changing them affects those tests together. Checks
 * of calculated results hand the saved file to a spreadsheet engine and read back what it
 * computed.
 */
#include "platform/SheetReferences.h"
#include "platform/WorkbookTemplate.h"
#include "platform/WorkbookWriter.h"

#include "SpreadsheetEngine.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace bvst;

namespace {

// Creates the folder if needed and deletes a file left by an earlier run, so a later check that a
// file exists, or does not, speaks only of the current test. Tests that pass the same name share
// one path.
QString freshPath(const QString &name)
{
    const QString folder = test::temporaryRoot() + QStringLiteral("/workbooks");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile::remove(path);
    return path;
}

// A missing node or attribute gives an empty string, since pugixml returns null handles that can
// be read; a comparison then fails instead of crashing.
QString attribute(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// The parsed result is dereferenced unchecked, so the text must be a valid range.
CellRange range(const char *text) { return *parseCellRange(QString::fromLatin1(text)); }

// A small template: two sheets, a workbook-wide name and a name scoped to
// the "2871" sheet, a formula that names its own sheet and one that names the
// other sheet.
QString writeTemplate()
{
    WorkbookWriter writer;
    const int supply = writer.addSheet(QStringLiteral("2871"));
    const int panel = writer.addSheet(QStringLiteral("QV-2"));
    writer.writeText(supply, {7, 2}, QStringLiteral("NAC 1"));
    writer.writeText(supply, {8, 2}, QStringLiteral("NAC 2"));
    writer.writeNumber(supply, {9, 2}, 5);
    // Begins like the label in row 7, so a search that accepted part of a cell would have a second
    // candidate.
    writer.writeText(supply, {10, 2}, QStringLiteral("nac 1 spare"));
    writer.writeNumber(supply, {7, 3}, 0);
    writer.writeNumber(supply, {8, 3}, 0);
    // The last argument agrees with what the formula yields from the cells here: (0 + 0) x 2 is 0,
    // and the formula on the other sheet adds 1 to that.
    writer.writeFormula(supply, {20, 3}, QStringLiteral("SUM('2871'!C7:C8)*Amps"), {}, 0);
    writer.writeNumber(supply, {21, 3}, 2);
    writer.writeFormula(panel, {5, 3}, QStringLiteral("'2871'!C20+1"), {}, 1);
    // The third argument limits the name to one sheet; without it, as in the next call, the name
    // holds for the whole workbook.
    writer.defineName(QStringLiteral("Amps"), QStringLiteral("'2871'!$C$21"), QStringLiteral("2871"));
    writer.defineName(QStringLiteral("Total"), QStringLiteral("'QV-2'!$C$5"));
    const QString path = freshPath(QStringLiteral("template.xlsx"));
    // EXPECT is needed here, because the ASSERT macros return without a value and so do not
    // compile in a function that returns a QString.
    EXPECT_TRUE(writer.save(path)) << writer.errorText().toStdString();
    return path;
}

} // namespace

// A cell is written as row, then column, both counted from 1, the reverse of the order in an
// address: {5, 2} is B5. Letters count in base 26 without a zero, so AB is 1 x 26 + 2 = 28 and ZZ
// is 26 x 26 + 26 = 702. Dollar signs are skipped; row 0, a leading digit and trailing characters
// are refused.
TEST(CellAddressTest, ConvertsBetweenAddressesAndCells)
{
    EXPECT_EQ(cellAddress({5, 2}), QStringLiteral("B5"));
    EXPECT_EQ(cellAddress({40000, 27}), QStringLiteral("AA40000"));
    EXPECT_EQ(columnLetters(702), QStringLiteral("ZZ"));
    EXPECT_EQ(*parseCellAddress(u"$AB$12"), (CellRef{12, 28}));
    EXPECT_FALSE(parseCellAddress(u"B0"));
    EXPECT_FALSE(parseCellAddress(u"5B"));
    EXPECT_FALSE(parseCellAddress(u"B5x"));
    const CellRange block = range("B7:L157");
    EXPECT_EQ(block.first, (CellRef{7, 2}));
    EXPECT_EQ(block.last, (CellRef{157, 12}));
}

TEST(WorkbookWriterTest, WrittenCellsFormatsMergesAndWidthsReadBack)
{
    WorkbookWriter writer;
    const int sheet = writer.addSheet();
    writer.addSheet();
    writer.setColumns(sheet, 2, 2, 9, CellStyle().aligned(HorizontalAlign::Center));
    writer.setColumns(sheet, 6, 7, 13, CellStyle().formatted(currencyNumberFormat()));
    const CellStyle title = CellStyle().bolded(18).aligned(HorizontalAlign::Center, VerticalAlign::Center);
    writer.merge(sheet, range("B1:G2"), QStringLiteral("Bill of Materials"), title);
    writer.writeNumber(sheet, {5, 2}, 3, CellStyle().boxed());
    writer.writeText(sheet, {5, 3}, QStringLiteral("A&B <part>"));
    // The leading equals sign is not part of the stored formula; it reads back as B5*F5.
    writer.writeFormula(sheet, {5, 7}, QStringLiteral("=B5*F5"), CellStyle().formatted(QStringLiteral("General \\%")),
                        0);
    writer.writeText(sheet, {6, 8}, QStringLiteral("Grey"), CellStyle().filled(0xC0C0C0u));
    // Row 40000 lies beyond the range of a signed 16-bit number, so a row kept in such a type
    // would fail here.
    writer.writeNumber(sheet, {40000, 2}, 1.25);
    const QString path = freshPath(QStringLiteral("writer.xlsx"));
    ASSERT_TRUE(writer.save(path)) << writer.errorText().toStdString();
    // Hidden files are listed too, since a leftover temporary file would otherwise escape the
    // check.
    EXPECT_TRUE(QDir(QFileInfo(path).absolutePath())
                    .entryList(QDir::Hidden | QDir::Files)
                    .filter(QStringLiteral(".writer"))
                    .isEmpty())
        << "no temporary file is left";

    WorkbookTemplate book;
    ASSERT_TRUE(book.open(path)) << book.errorText().toStdString();
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
    const QString s = QStringLiteral("Sheet1");
    // The text of a merged block is held by its top left cell, here B1.
    EXPECT_EQ(book.cellText(s, {1, 2}), QStringLiteral("Bill of Materials"));
    EXPECT_EQ(book.cellNumber(s, {5, 2}), 3.0);
    EXPECT_EQ(book.cellText(s, {5, 3}), QStringLiteral("A&B <part>"));
    EXPECT_EQ(book.cellFormula(s, {5, 7}), QStringLiteral("B5*F5"));
    EXPECT_EQ(book.cellNumber(s, {40000, 2}), 1.25);

    const pugi::xml_node sheetXml = book.sheetDocument(s)->child("worksheet");
    EXPECT_EQ(attribute(sheetXml.child("mergeCells").child("mergeCell"), "ref"), QStringLiteral("B1:G2"));
    // Keyed by first and last column, so 6-7 is found only if both columns share one entry.
    std::map<QString, double> widths;
    for (pugi::xml_node col : sheetXml.child("cols").children("col"))
        widths[attribute(col, "min") + QLatin1Char('-') + attribute(col, "max")] = col.attribute("width").as_double();
    EXPECT_NEAR(widths[QStringLiteral("2-2")], 9, 0.75); // the file stores the width with padding
    EXPECT_NEAR(widths[QStringLiteral("6-7")], 13, 0.75);

    // Styles: find each written cell's format record.
    const pugi::xml_node styles = book.stylesDocument()->child("styleSheet");
    // Finds a cell by its address and returns its format record. The cell's s attribute is a
    // zero-based position in cellXfs, not an id, so the records are counted through in document
    // order. If nothing matches, the null node makes the attribute checks that follow read empty
    // values.
    auto xfOf = [&](const CellRef &cell) {
        const pugi::xpath_variable_set none;
        pugi::xml_node c = sheetXml.find_node([&](pugi::xml_node n) {
            return std::string(n.name()) == "c" && QString::fromUtf8(n.attribute("r").value()) == cellAddress(cell);
        });
        int index = 0;
        for (pugi::xml_node xf : styles.child("cellXfs").children("xf")) {
            if (index++ == c.attribute("s").as_int())
                return xf;
        }
        return pugi::xml_node();
    };
    const pugi::xml_node titleXf = xfOf({1, 2});
    EXPECT_EQ(attribute(titleXf.child("alignment"), "horizontal"), QStringLiteral("center"));
    EXPECT_EQ(attribute(titleXf.child("alignment"), "vertical"), QStringLiteral("center"));
    // Fonts, borders and fills are referred to by position as well, so each of them is found by
    // counting.
    int fontIndex = 0;
    for (pugi::xml_node font : styles.child("fonts").children("font")) {
        if (fontIndex++ == titleXf.attribute("fontId").as_int()) {
            EXPECT_TRUE(font.child("b"));
            EXPECT_EQ(font.child("sz").attribute("val").as_double(), 18);
        }
    }
    const pugi::xml_node gridXf = xfOf({5, 2});
    int borderIndex = 0;
    for (pugi::xml_node border : styles.child("borders").children("border")) {
        if (borderIndex++ == gridXf.attribute("borderId").as_int()) {
            for (const char *edge : {"left", "right", "top", "bottom"})
                EXPECT_EQ(attribute(border.child(edge), "style"), QStringLiteral("thin")) << edge;
        }
    }
    const pugi::xml_node percentXf = xfOf({5, 7});
    // Number formats differ from the other style tables: they are matched by their numFmtId
    // attribute, not by position.
    const pugi::xml_node numFmt =
        styles.child("numFmts").find_child_by_attribute("numFmt", "numFmtId", percentXf.attribute("numFmtId").value());
    EXPECT_EQ(attribute(numFmt, "formatCode"), QStringLiteral("General \\%"));
    const pugi::xml_node fillXf = xfOf({6, 8});
    int fillIndex = 0;
    for (pugi::xml_node fill : styles.child("fills").children("fill")) {
        if (fillIndex++ == fillXf.attribute("fillId").as_int()) {
            // The colour is stored with an alpha byte in front, so C0C0C0 becomes FFC0C0C0, fully
            // opaque.
            EXPECT_EQ(attribute(fill.child("patternFill").child("fgColor"), "rgb"), QStringLiteral("FFC0C0C0"));
        }
    }
}

TEST(WorkbookWriterTest, AFailedSaveLeavesNoFile)
{
    WorkbookWriter writer;
    // Two sheets of the same name make the save fail. The path was cleared beforehand, so a file
    // found there afterwards could come only from this attempt.
    writer.addSheet(QStringLiteral("Same"));
    writer.addSheet(QStringLiteral("Same"));
    const QString path = freshPath(QStringLiteral("broken.xlsx"));
    EXPECT_FALSE(writer.save(path));
    EXPECT_FALSE(writer.errorText().isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    WorkbookWriter unwritable;
    unwritable.addSheet();
    // A missing target folder is an error; saving does not create it.
    EXPECT_FALSE(unwritable.save(test::temporaryRoot() + QStringLiteral("/no such folder/x.xlsx")));
}

// A spreadsheet cell holds 32,767 UTF-16 units; a longer text is cut to that,
// and a character of two units at the cut is left out whole.
TEST(WorkbookWriterTest, ATextLongerThanACellHoldsIsCutWithoutSplittingACharacter)
{
    // One character outside the basic plane, hence two UTF-16 units and a QString of size 2.
    const QString fire = QString::fromUcs4(U"\U0001F525");
    struct Case {
        const char *name;
        QString text;
        QString kept;
    };
    // The limit is odd, so pairs alone cannot fill it: 16383 pairs take 32766 units and the next
    // pair would be split, leaving one unit unused. With one letter in front, 1 + 32766 is exactly
    // 32767 and the cell is full. The last case already has that length and must come back
    // unchanged.
    const Case cases[] = {
        {"letters", QString(40000, QLatin1Char('a')), QString(32767, QLatin1Char('a'))},
        {"a pair at the cut", fire.repeated(20000), fire.repeated(16383)},
        {"a pair before the cut", QLatin1Char('a') + fire.repeated(20000), QLatin1Char('a') + fire.repeated(16383)},
        {"at the limit", QLatin1Char('a') + fire.repeated(16383), QLatin1Char('a') + fire.repeated(16383)},
    };
    WorkbookWriter writer;
    const int sheet = writer.addSheet(QStringLiteral("Texts"));
    qint32 row = 1;
    for (const Case &c : cases) {
        writer.writeText(sheet, {row, 1}, c.text);
        // Merged blocks take their text through another call, which has to apply the same cut.
        writer.merge(sheet, {{row, 2}, {row, 3}}, c.text);
        ++row;
    }
    const QString path = freshPath(QStringLiteral("long texts.xlsx"));
    ASSERT_TRUE(writer.save(path)) << writer.errorText().toStdString();
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(path)) << book.errorText().toStdString();
    row = 1;
    for (const Case &c : cases) {
        // Guards the table itself: an expected text above the limit would be a mistake in the
        // case.
        EXPECT_LE(c.kept.size(), 32767) << c.name;
        EXPECT_EQ(book.cellText(QStringLiteral("Texts"), {row, 1}), c.kept) << c.name;
        EXPECT_EQ(book.cellText(QStringLiteral("Texts"), {row, 2}), c.kept) << c.name << " merged";
        ++row;
    }
}

// The search compares whole cell texts and ignores letter case. The refusals each change one
// thing: part of a text, a range starting one row too low, the wrong column, and a sheet that does
// not exist, which gives no result instead of an error.
TEST(WorkbookTemplateTest, FindsWholeCellsOnlyWithinTheRange)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeTemplate())) << book.errorText().toStdString();
    const QString s = QStringLiteral("2871");
    EXPECT_EQ(book.find(s, range("B7:B200"), QStringLiteral("NAC 1")), (CellRef{7, 2}));
    EXPECT_EQ(book.find(s, range("B7:B200"), QStringLiteral("nac 2")), (CellRef{8, 2})) << "letter case is ignored";
    EXPECT_EQ(book.find(s, range("B7:B200"), QStringLiteral("5")), (CellRef{9, 2})) << "numbers by their text";
    EXPECT_FALSE(book.find(s, range("B7:B200"), QStringLiteral("NAC")));
    EXPECT_FALSE(book.find(s, range("B8:B200"), QStringLiteral("NAC 1")));
    EXPECT_FALSE(book.find(s, range("C7:C200"), QStringLiteral("NAC 1")));
    EXPECT_FALSE(book.find(QStringLiteral("missing"), range("B7:B200"), QStringLiteral("NAC 1")));
}

// The edits build on one another, so their order matters: the sheet is copied, the copy filled,
// the source renamed and the sheet between them deleted before saving. Each step checks that
// formulas and names still lead to the right sheet.
TEST(WorkbookTemplateTest, EditsCopiesRenamesAndDeletesReadBack)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeTemplate())) << book.errorText().toStdString();
    const QString supply = QStringLiteral("2871");
    const QString copy = QStringLiteral("2871 (2)");

    ASSERT_TRUE(book.copySheet(supply, copy)) << book.errorText().toStdString();
    EXPECT_FALSE(book.copySheet(supply, copy)) << "a taken name";
    EXPECT_FALSE(book.copySheet(supply, QStringLiteral("QVE-130/70"))) << "not a legal sheet name";
    EXPECT_EQ(book.sheetNames(), (QStringList{supply, QStringLiteral("QV-2"), copy}));
    // A formula that names its own sheet must follow the copy; left unchanged, the copy would go
    // on summing cells of the source.
    EXPECT_EQ(book.cellFormula(copy, {20, 3}), QStringLiteral("SUM('2871 (2)'!C7:C8)*Amps"));
    EXPECT_EQ(book.cellFormula(supply, {20, 3}), QStringLiteral("SUM('2871'!C7:C8)*Amps"))
        << "the source keeps its own";
    // A name scoped to the source is duplicated for the copy and points at the same cell there, so
    // each sheet has its own Amps.
    const auto copyName = book.namedCell(QStringLiteral("Amps"), copy);
    ASSERT_TRUE(copyName);
    EXPECT_EQ(copyName->sheet, copy);
    EXPECT_EQ(copyName->cell, (CellRef{21, 3}));
    EXPECT_EQ(book.namedCell(QStringLiteral("Amps"), supply)->sheet, supply);
    EXPECT_FALSE(book.namedCell(QStringLiteral("Amps"))) << "the name is scoped, not workbook-wide";

    // Write by cell and by name on the copy only.
    EXPECT_TRUE(book.setNumber(copy, {7, 3}, 1.5));
    EXPECT_TRUE(book.setNumber(copy, {8, 3}, 0.25));
    EXPECT_TRUE(book.setNumberByName(QStringLiteral("Amps"), 4, copy));
    // The outer spaces and angle brackets must survive being stored as XML, where both need
    // special care.
    EXPECT_TRUE(book.setText(copy, {30, 2}, QStringLiteral(" spaced <text> ")));
    EXPECT_TRUE(book.setFormula(copy, {31, 3}, QStringLiteral("=C7*2")));
    EXPECT_FALSE(book.setNumberByName(QStringLiteral("NoSuchName"), 1, copy));

    ASSERT_TRUE(book.renameSheet(supply, QStringLiteral("Supply")));
    // Renaming also reaches formulas on other sheets that refer to the renamed one.
    EXPECT_EQ(book.cellFormula(QStringLiteral("QV-2"), {5, 3}), QStringLiteral("'Supply'!C20+1"));
    EXPECT_EQ(book.namedCell(QStringLiteral("Amps"), QStringLiteral("Supply"))->sheet, QStringLiteral("Supply"));
    EXPECT_TRUE(book.clearCell(QStringLiteral("QV-2"), {5, 3}));
    EXPECT_TRUE(book.cellText(QStringLiteral("QV-2"), {5, 3}).isEmpty());
    EXPECT_TRUE(book.cellFormula(QStringLiteral("QV-2"), {5, 3}).isEmpty());
    EXPECT_FALSE(book.clearCell(QStringLiteral("missing"), {5, 3}));
    // The deleted sheet stands between the other two, so the copy moves up one position. The file
    // format ties a scoped name to its sheet by position, so that number has to move with it.
    ASSERT_TRUE(book.deleteSheet(QStringLiteral("QV-2")));
    EXPECT_FALSE(book.namedCell(QStringLiteral("Total"))) << "a name on a deleted sheet goes with it";
    EXPECT_EQ(book.namedCell(QStringLiteral("Amps"), copy)->sheet, copy) << "scope follows the shifted sheet";
    EXPECT_TRUE(book.setActiveSheet(copy));
    // The changed inputs leave stored formula results out of date, so the workbook asks the
    // program that opens it to calculate everything again.
    book.setFullRecalculationOnLoad();

    const QString saved = freshPath(QStringLiteral("edited.xlsx"));
    ASSERT_TRUE(book.save(saved)) << book.errorText().toStdString();
    WorkbookTemplate back;
    ASSERT_TRUE(back.open(saved));
    EXPECT_EQ(back.sheetNames(), (QStringList{QStringLiteral("Supply"), copy}));
    EXPECT_EQ(back.cellNumber(copy, {7, 3}), 1.5);
    EXPECT_EQ(back.cellNumber(copy, {21, 3}), 4.0);
    EXPECT_EQ(back.cellNumber(QStringLiteral("Supply"), {21, 3}), 2.0);
    EXPECT_EQ(back.cellText(copy, {30, 2}), QStringLiteral(" spaced <text> "));
    EXPECT_EQ(back.cellFormula(copy, {31, 3}), QStringLiteral("C7*2"));
    EXPECT_TRUE(QString::fromUtf8(back.part(QStringLiteral("xl/workbook.xml")))
                    .contains(QStringLiteral("fullCalcOnLoad=\"1\"")));

    // What follows needs a spreadsheet engine, so it stands after the checks that read only the
    // saved file.
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    const QString recalculated = test::recalculateWorkbook(saved);
    ASSERT_FALSE(recalculated.isEmpty());
    WorkbookTemplate result;
    ASSERT_TRUE(result.open(recalculated)) << result.errorText().toStdString();
    EXPECT_EQ(result.cellNumber(copy, {20, 3}), 7.0) << "(1.5 + 0.25) x 4 through the copy's own name";
    // The renamed source still has zeros in C7 and C8, so any other result would mean that edits
    // to the copy had reached it.
    EXPECT_EQ(result.cellNumber(QStringLiteral("Supply"), {20, 3}), 0.0);
    EXPECT_EQ(result.cellNumber(copy, {31, 3}), 3.0);
}

// Whatever order cells are written in, the sheet keeps its rows ascending and each
// row's cells by column, as spreadsheet programs require.
TEST(WorkbookTemplateTest, CellsWrittenInAnyOrderAreStoredInSheetOrder)
{
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(writeTemplate())) << book.errorText().toStdString();
    const QString s = QStringLiteral("QV-2");
    // The writes cover adding a row at the end, adding one between existing rows, placing cells
    // before, between and after others in row 41, and writing B40 and A42 twice.
    const std::vector<std::pair<CellRef, double>> writes = {
        {{40, 2}, 1}, {{41, 4}, 2}, {{41, 2}, 3}, {{41, 6}, 4}, {{30, 5}, 5},
        {{41, 3}, 6}, {{42, 1}, 7}, {{40, 2}, 8}, {{35, 1}, 9}, {{42, 1}, 10},
    };
    for (const auto &[cell, value] : writes)
        ASSERT_TRUE(book.setNumber(s, cell, value));

    pugi::xml_document sheet;
    // The part is taken from the open book without saving, so order must hold right after each
    // edit. QV-2 was added second, hence sheet2.
    ASSERT_TRUE(sheet.load_string(book.part(QStringLiteral("xl/worksheets/sheet2.xml")).constData()));
    QStringList order;
    qint64 lastRow = 0;
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
        // Strictly greater, so a row stored twice fails as well as one out of order.
        EXPECT_GT(row.attribute("r").as_llong(), lastRow);
        lastRow = row.attribute("r").as_llong();
        for (pugi::xml_node c : row.children("c"))
            order << attribute(c, "r");
    }
    // Ten writes to eight different cells, plus C5 from the template, make nine entries.
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("C5"), QStringLiteral("E30"), QStringLiteral("A35"), QStringLiteral("B40"),
                           QStringLiteral("B41"), QStringLiteral("C41"), QStringLiteral("D41"), QStringLiteral("F41"),
                           QStringLiteral("A42")}));
    EXPECT_EQ(book.cellNumber(s, {40, 2}), 8.0) << "a cell written twice keeps the last value";
    EXPECT_EQ(book.cellNumber(s, {42, 1}), 10.0);
    EXPECT_EQ(book.cellNumber(s, {41, 3}), 6.0);
}

// A table growing down B:C from row 3 runs into the first row that holds
// anything there: a value, a formula, or a merged block reaching into B:C.
TEST(WorkbookTemplateTest, FirstFilledRowSeesValuesFormulasAndMergedBlocks)
{
    // Each case fills a new sheet and states the first row found, or nothing if the table has free
    // way down to the end.
    struct Case {
        const char *what;
        std::function<void(WorkbookWriter &, int)> fill;
        std::optional<qint32> first;
    };
    // A border alone does not make a cell filled, but a zero does. Merged blocks count by the area
    // they cover, not by where their text sits: A7:G7 holds its text in column A and still blocks
    // row 7. A block in C1:C4 starts above the range, so the answer is the range's own first row,
    // 3.
    const Case cases[] = {
        {"a clear table", [](WorkbookWriter &, int) {}, std::nullopt},
        {"bordered empty cells",
         [](WorkbookWriter &w, int s) {
             w.writeBlank(s, {5, 2}, CellStyle().boxed());
         },
         std::nullopt},
        {"a value outside the columns",
         [](WorkbookWriter &w, int s) {
             w.writeText(s, {6, 4}, QStringLiteral("x"));
         },
         std::nullopt},
        {"a value above the table",
         [](WorkbookWriter &w, int s) {
             w.writeText(s, {2, 2}, QStringLiteral("Qty"));
         },
         std::nullopt},
        {"a value",
         [](WorkbookWriter &w, int s) {
             w.writeNumber(s, {9, 3}, 0);
         },
         9},
        {"a formula",
         [](WorkbookWriter &w, int s) {
             w.writeFormula(s, {8, 2}, QStringLiteral("1+1"), {}, 2);
         },
         8},
        {"a merged block", [](WorkbookWriter &w, int s) { w.merge(s, range("A7:G7"), QStringLiteral("Labor")); }, 7},
        {"a block begun above", [](WorkbookWriter &w, int s) { w.merge(s, range("C1:C4"), QStringLiteral("Note")); },
         3},
    };
    for (const Case &c : cases) {
        WorkbookWriter writer;
        const int sheet = writer.addSheet(QStringLiteral("Page 2"));
        c.fill(writer, sheet);
        const QString path = freshPath(QStringLiteral("table.xlsx"));
        ASSERT_TRUE(writer.save(path)) << writer.errorText().toStdString();
        WorkbookTemplate book;
        ASSERT_TRUE(book.open(path));
        // Row 1048576 is the last one an xlsx sheet can have, so the range is open to the bottom.
        EXPECT_EQ(book.firstFilledRow(QStringLiteral("Page 2"), range("B3:C1048576")), c.first) << c.what;
    }
    WorkbookTemplate none;
    ASSERT_TRUE(none.open(writeTemplate()));
    EXPECT_FALSE(none.firstFilledRow(QStringLiteral("missing"), range("B3:C10")));
}

TEST(WorkbookTemplateTest, SheetReferencesAreRenamedOutsideTextOnly)
{
    // Both the bare and the quoted form of the sheet name are replaced. The new name contains an
    // apostrophe, so it is quoted and the apostrophe doubled. A!B1 inside a string literal is text
    // and stays, and AA is another sheet although it ends in A.
    EXPECT_EQ(SheetReferences::renamed(QStringLiteral("A!B1+'A'!C2+\"A!B1\"+AA!B1"), QStringLiteral("A"),
                                       QStringLiteral("It's")),
              QStringLiteral("'It''s'!B1+'It''s'!C2+\"A!B1\"+AA!B1"));
    EXPECT_TRUE(WorkbookTemplate::isLegalSheetName(QStringLiteral("2871 (2)")));
    // The last name has 32 characters, one more than a sheet name may have.
    for (const char *bad : {"", "a/b", "a[1]", "'quoted'", "12345678901234567890123456789012"})
        EXPECT_FALSE(WorkbookTemplate::isLegalSheetName(QString::fromLatin1(bad))) << bad;
}

TEST(WorkbookTemplateTest, RefusesWhatIsNotAWorkbook)
{
    WorkbookTemplate book;
    EXPECT_FALSE(book.open(freshPath(QStringLiteral("missing.xlsx"))));
    EXPECT_FALSE(book.errorText().isEmpty());
    const QString text = freshPath(QStringLiteral("text.xlsx"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a zip");
    // Closing writes the buffered text to disk, so that open meets a real file that is not a zip
    // archive instead of an empty one.
    file.close();
    EXPECT_FALSE(book.open(text));
}

TEST(WorkbookWriterTest, FormulasRecalculateInASpreadsheetEngine)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    WorkbookWriter writer;
    const int sheet = writer.addSheet();
    writer.writeNumber(sheet, {5, 2}, 3);
    writer.writeNumber(sheet, {5, 6}, 2.5);
    // The formulas are written with 0 as their value, so the expected 8 can come only from the
    // engine: 3 x 2.5 = 7.5 and 2 x 0.25 = 0.5, added up in G7.
    writer.writeFormula(sheet, {5, 7}, QStringLiteral("B5*F5"), {}, 0);
    writer.writeNumber(sheet, {6, 2}, 2);
    writer.writeNumber(sheet, {6, 6}, 0.25);
    writer.writeFormula(sheet, {6, 7}, QStringLiteral("B6*F6"), {}, 0);
    writer.writeFormula(sheet, {7, 7}, QStringLiteral("SUM(G5:G6)"), {}, 0);
    const QString path = freshPath(QStringLiteral("formulas.xlsx"));
    ASSERT_TRUE(writer.save(path));
    const QString recalculated = test::recalculateWorkbook(path);
    ASSERT_FALSE(recalculated.isEmpty());
    WorkbookTemplate result;
    ASSERT_TRUE(result.open(recalculated));
    EXPECT_EQ(result.cellNumber(QStringLiteral("Sheet1"), {7, 7}), 8.0);
}
