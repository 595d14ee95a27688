/*
 * Checks formula results at three levels: the evaluator alone on a small table in memory, stored
 * workbook results against a real spreadsheet engine, and ranges on thinly filled sheets against
 * figures worked out by hand. The workbook tests go through files: a writer saves the formulas,
 * WorkbookTemplate opens that file, storeFormulaResults computes them, and test::formulaResults
 * gives them by address. A formula that is not understood gives no value at all, "(none)" in a
 * workbook, which is different from an error such as #DIV/0!.
 */
#include "platform/FormulaEvaluator.h"
#include "platform/WorkbookTemplate.h"
#include "platform/WorkbookWriter.h"

#include "SpreadsheetEngine.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <map>

using namespace bvst;

namespace {

using Kind = FormulaValue::Kind;

// Cells by address on two sheets, and one name.
class TableCells final : public FormulaCells {
public:
    // Tells a missing sheet from a missing cell: the first is the error #REF!, the second a
    // default FormulaValue, which stands for an empty cell.
    std::optional<FormulaValue> value(const QString &sheet, const CellRef &cell) override
    {
        if (sheet != QLatin1String("Main") && sheet != QLatin1String("Other sheet"))
            return FormulaValue::ofError(QStringLiteral("#REF!"));
        const auto it = cells.find(sheet + QLatin1Char('!') + cellAddress(cell));
        return it == cells.end() ? FormulaValue{} : it->second;
    }
    QString nameReference(const QString &name, const QString &) override
    {
        // The answer is a reference in formula syntax, with the sheet quoted because of its space.
        // An empty string means the name is unknown, which the evaluator turns into #NAME?, as in
        // Nobody+1.
        return name.compare(QLatin1String("Hours"), Qt::CaseInsensitive) == 0 ? QStringLiteral("'Other sheet'!$A$1")
                                                                              : QString();
    }
    // C1 holds the text 7 and not the number, which is what lets SUM(C1,1) give 1 while SUM("7",1)
    // gives 8.
    std::map<QString, FormulaValue> cells{
        {QStringLiteral("Main!A1"), FormulaValue::ofNumber(2)},
        {QStringLiteral("Main!A2"), FormulaValue::ofNumber(0.1)},
        {QStringLiteral("Main!A3"), FormulaValue::ofText(QStringLiteral("Horn"))},
        {QStringLiteral("Main!B1"), FormulaValue::ofNumber(3)},
        {QStringLiteral("Main!B2"), FormulaValue::ofNumber(0.2)},
        {QStringLiteral("Main!B3"), FormulaValue::ofNumber(5)},
        {QStringLiteral("Main!C1"), FormulaValue::ofText(QStringLiteral("7"))},
        {QStringLiteral("Other sheet!A1"), FormulaValue::ofNumber(24)},
    };
};

// Several expectations follow spreadsheet rules that differ from C++. The sign binds before the
// power, so -2^2 is (-2)^2 = 4. ROUND(2.675,2) is 2.68 although the nearest double lies just below
// 2.675. In SUMPRODUCT(A1:A3,B1:B3) the text in A3 counts as 0, so the sum stays 6 + 0.02, while
// ranges of different sizes give #VALUE!.
TEST(FormulaEvaluatorTest, ComputesWhatTheTemplatesUseAsASpreadsheetDoes)
{
    struct Case {
        const char *formula;
        FormulaValue expected;
    };
    // An empty cell such as D9 equals "" in a comparison but is 0 as a formula's result. Texts
    // compare without regard to case, a number ranks below a text, so A1<"a" is true, and an IF
    // without its third argument gives FALSE when the condition fails.
    const Case cases[] = {
        {"=A1+B1*2", FormulaValue::ofNumber(8)},
        {"(A1+B1)*2", FormulaValue::ofNumber(10)},
        {"-2^2", FormulaValue::ofNumber(4)},
        {"50%", FormulaValue::ofNumber(0.5)},
        {"A2+B2", FormulaValue::ofNumber(0.1 + 0.2)},
        {"IF(D9=\"\",A1,B1)", FormulaValue::ofNumber(2)},
        {"IF(A1=\"\",A1,B1)", FormulaValue::ofNumber(3)},
        {"IF(A1>5,\"big\")", FormulaValue::ofBoolean(false)},
        {"IF(A3=\"HORN\",\"same\",\"other\")", FormulaValue::ofText(QStringLiteral("same"))},
        {"SUM(A1:B3)", FormulaValue::ofNumber(2 + 0.1 + 3 + 0.2 + 5)},
        // A text in a cell is passed over, a text given directly is read as a number.
        {"SUM(C1,1)", FormulaValue::ofNumber(1)},
        {"SUM(\"7\",1)", FormulaValue::ofNumber(8)},
        {"SUMPRODUCT(A1:A2,B1:B2)", FormulaValue::ofNumber(2 * 3 + 0.1 * 0.2)},
        {"SUMPRODUCT(A1:A3,B1:B3)", FormulaValue::ofNumber(2 * 3 + 0.1 * 0.2)},
        {"SUMPRODUCT(A1:A2,B1:B3)", FormulaValue::ofError(QStringLiteral("#VALUE!"))},
        {"MIN(A1:B2)", FormulaValue::ofNumber(0.1)},
        {"MAX(A1:B3)", FormulaValue::ofNumber(5)},
        {"ROUND(2.675,2)", FormulaValue::ofNumber(2.68)},
        {"ROUNDUP(B1/A1,0)", FormulaValue::ofNumber(2)},
        {"ROUNDDOWN(-1.29,1)", FormulaValue::ofNumber(-1.2)},
        {"ABS(-A1)", FormulaValue::ofNumber(2)},
        {"AND(A1,B1>2)", FormulaValue::ofBoolean(true)},
        {"OR(A1>5,FALSE)", FormulaValue::ofBoolean(false)},
        {"NOT(0)", FormulaValue::ofBoolean(true)},
        {"A1/0", FormulaValue::ofError(QStringLiteral("#DIV/0!"))},
        {"A3+1", FormulaValue::ofError(QStringLiteral("#VALUE!"))},
        {"IF(A1/0>1,1,2)", FormulaValue::ofError(QStringLiteral("#DIV/0!"))},
        {"\"x\"&A2&\"\"\"\"", FormulaValue::ofText(QStringLiteral("x0.1\""))},
        {"'Other sheet'!A1*2", FormulaValue::ofNumber(48)},
        {"$A$1*Hours", FormulaValue::ofNumber(48)},
        {"Nobody+1", FormulaValue::ofError(QStringLiteral("#NAME?"))},
        {"A1<\"a\"", FormulaValue::ofBoolean(true)},
        {"D9", FormulaValue::ofNumber(0)},
    };
    TableCells cells;
    for (const Case &c : cases) {
        const auto result = evaluateFormula(QString::fromLatin1(c.formula), QStringLiteral("Main"), cells);
        // Stops the test here, because reading an empty optional in the checks below would be
        // undefined.
        ASSERT_TRUE(result) << c.formula;
        EXPECT_EQ(result->kind, c.expected.kind) << c.formula;
        // Text and number are compared for each kind, so a result must leave the field it does not
        // use as ofNumber, ofText, ofBoolean or ofError leave it.
        EXPECT_EQ(result->text, c.expected.text) << c.formula;
        EXPECT_NEAR(result->number, c.expected.number, 1e-12) << c.formula;
    }
    // What is not understood gives no result, so the cell is left to the spreadsheet program.
    for (const char *formula : {"VLOOKUP(A1,A1:B3,2)", "A1+", "SUM(A:A)", "{1,2}", "IF(A1)"}) {
        // These are an unknown function, a missing operand, a whole-column range, an array
        // constant and an IF with too few arguments.
        const auto result = evaluateFormula(QString::fromLatin1(formula), QStringLiteral("Main"), cells);
        // The streamed values are evaluated only when the check fails, which is when result holds
        // something to read.
        EXPECT_FALSE(result) << formula << " gave " << result->text.toStdString() << result->number;
    }
}

QString freshPath(const QString &name)
{
    const QString folder = test::temporaryRoot() + QStringLiteral("/formula-results");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    // Removes the file of an earlier run, so that a save that wrote nothing cannot pass by leaving
    // an old workbook to be opened.
    QFile::remove(path);
    return path;
}

// Results stored by the program equal what a real spreadsheet engine
// computes from the same formulas; a formula that is not understood keeps
// no result rather than a wrong one.
TEST(FormulaResultsTest, StoredResultsEqualARecalculation)
{
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    WorkbookWriter writer;
    const int main = writer.addSheet(QStringLiteral("Main"));
    const int other = writer.addSheet(QStringLiteral("Other sheet"));
    // Cells are given as row, then column, so {3, 2} is B3. The values match TableCells except
    // that B3 is 0.7 and C1 is left out; SUM(A1:B3)/3 is therefore 6/3 = 2.
    writer.writeNumber(main, {1, 1}, 2);
    writer.writeNumber(main, {2, 1}, 0.1);
    writer.writeText(main, {3, 1}, QStringLiteral("Horn"));
    writer.writeNumber(main, {1, 2}, 3);
    writer.writeNumber(main, {2, 2}, 0.2);
    writer.writeNumber(main, {3, 2}, 0.7);
    writer.writeNumber(other, {1, 1}, 24);
    writer.defineName(QStringLiteral("Hours"), QStringLiteral("'Other sheet'!$A$1"));
    // The order matters, because the formulas land in E1 to E18 and some read others by address.
    // The fourteenth takes E1 = 8 and E2 = 0.3, giving (192 + 0.025) * 1.2 = 230.43. The fifteenth
    // compares the text "same" in E4 with 7; text ranks above numbers, so it gives "more". The
    // last reads E17, the ISBLANK formula. A formula added in the middle would shift all of these.
    const char *formulas[] = {
        "A1+B1*2",
        "A2+B2",
        "IF(D9=\"\",A1,B1)",
        "IF(A3=\"HORN\",\"same\",\"other\")",
        "SUMPRODUCT(A1:A2,B1:B2)",
        "SUM(A1:B3)/3",
        "ROUND(B3*3,1)",
        "ROUNDUP(B1/A1,0)",
        "MAX(A1:B3)-MIN(A1:B3)",
        "\"x\"&A2",
        "A1/0",
        "Hours*A2",
        "'Other sheet'!A1/7",
        "(E1*24+E2*5/60)*1.2",
        "IF(E4<=7,\"7 Ah\",\"more\")",
        "A1>B1",
        "ISBLANK(A1)",
        "E17+1",
    };
    qint32 row = 1;
    for (const char *formula : formulas)
        writer.writeFormula(main, {row++, 5}, QString::fromLatin1(formula), {}, -1);
    const QString written = freshPath(QStringLiteral("formulas.xlsx"));
    ASSERT_TRUE(writer.save(written)) << writer.errorText().toStdString();

    WorkbookTemplate book;
    ASSERT_TRUE(book.open(written));
    // ISBLANK is not understood here, and so neither is the cell that reads it.
    EXPECT_EQ(book.storeFormulaResults(), 2);
    const QString stored = freshPath(QStringLiteral("stored.xlsx"));
    ASSERT_TRUE(book.save(stored)) << book.errorText().toStdString();
    // The engine works from the very file that holds our results, so both sides start from the
    // same formulas and values.
    const QString recalculated = test::recalculateWorkbook(stored);
    ASSERT_FALSE(recalculated.isEmpty());

    WorkbookTemplate storedBook, engineBook;
    ASSERT_TRUE(storedBook.open(stored));
    ASSERT_TRUE(engineBook.open(recalculated));
    const auto ours = test::formulaResults(storedBook);
    const auto engine = test::formulaResults(engineBook);
    // The loop below visits only the cells in ours, so a formula missing from it would go
    // unnoticed without this check.
    ASSERT_EQ(ours.size(), std::size(formulas));
    for (const auto &[cell, value] : ours) {
        SCOPED_TRACE(cell.toStdString());
        ASSERT_TRUE(engine.count(cell));
        // The two formulas counted above as left without a result. They are checked for "(none)"
        // and not against the engine, which has its own value for ISBLANK.
        if (cell == QLatin1String("Main!E17") || cell == QLatin1String("Main!E18")) {
            EXPECT_EQ(value, QStringLiteral("(none)"));
            continue;
        }
        bool numeric = false;
        // Whether the stored text reads as a number picks the comparison: texts and errors must
        // match exactly, while numbers may differ by 1e-12, scaled up with values above 1, so
        // 230.43 allows about 2.3e-10.
        const double number = value.toDouble(&numeric);
        if (numeric)
            EXPECT_NEAR(number, engine.at(cell).toDouble(), 1e-12 * std::max(1.0, std::abs(number)));
        else
            EXPECT_EQ(value, engine.at(cell));
    }
}

// A range reads only the cells its sheet holds, walked in rows, and no cell
// beside it: each cell in its place, a formula cell in it computed first,
// the first error of its rows found, on another sheet too. A range whose
// rows hold more cells than it has is read cell by cell, with the same results.
TEST(FormulaResultsTest, ARangeReadsTheCellsItsSheetHoldsInRows)
{
    WorkbookWriter writer;
    const int main = writer.addSheet(QStringLiteral("Main"));
    const int other = writer.addSheet(QStringLiteral("Other"));
    // The neighbours are large so that a range one column too wide shows at once: SUM(B1:D100)
    // would give 673 or 6073 instead of 73.
    for (qint32 row = 1; row <= 6; ++row) {
        writer.writeNumber(main, {row, 1}, 100);  // beside the ranges, on their left
        writer.writeNumber(main, {row, 5}, 1000); // and on their right
    }
    writer.writeNumber(main, {1, 2}, 1);
    // A styled cell without a value is present in the sheet's data, yet has to count as empty.
    writer.writeBlank(main, {2, 2}, CellStyle().bolded());
    writer.writeNumber(main, {3, 2}, 3);
    writer.writeText(main, {5, 2}, QStringLiteral("x"));
    // Gives 1 + 3 = 4, and must be computed before the ranges in J1, J2 and J4 can use it.
    writer.writeFormula(main, {6, 2}, QStringLiteral("B1+B3"), {}, -1);
    writer.writeNumber(main, {2, 4}, 10);
    writer.writeNumber(main, {3, 4}, 5);
    writer.writeNumber(main, {4, 4}, 20);
    writer.writeNumber(main, {6, 4}, 30);
    // Row by row the error of H1 comes first; column by column that of G2.
    writer.writeFormula(main, {1, 8}, QStringLiteral("1/0"), {}, -1);
    writer.writeFormula(main, {2, 7}, QStringLiteral("\"a\"+1"), {}, -1);
    writer.writeNumber(other, {1, 1}, 7);
    writer.writeText(other, {500, 2}, QStringLiteral("y"));
    // The far corner of a range of 3000 cells of which the sheet holds three.
    writer.writeNumber(other, {1000, 3}, 8);
    const std::map<QString, const char *> formulas = {
        {QStringLiteral("Main!J1"), "SUM(B1:D100)"},        {QStringLiteral("Main!J2"), "SUMPRODUCT(B1:B100,D1:D100)"},
        {QStringLiteral("Main!J3"), "MIN(G1:H50)"},         {QStringLiteral("Main!J4"), "AND(B1:D100)"},
        {QStringLiteral("Main!J5"), "SUM(Other!A1:C1000)"}, {QStringLiteral("Main!J6"), "SUM(A2:B3)"},
    };
    // mid(5) drops "Main!", leaving an address such as J1. The parsed address is dereferenced
    // unchecked, so each key must have that form.
    for (const auto &[cell, formula] : formulas)
        writer.writeFormula(main, *parseCellAddress(QStringView(cell).mid(5)), QString::fromLatin1(formula), {}, -1);
    const QString written = freshPath(QStringLiteral("ranges.xlsx"));
    ASSERT_TRUE(writer.save(written)) << writer.errorText().toStdString();

    WorkbookTemplate book;
    ASSERT_TRUE(book.open(written));
    // Zero although three formulas end in errors: an error is a stored result, not a missing one.
    EXPECT_EQ(book.storeFormulaResults(), 0);
    EXPECT_TRUE(book.errorText().isEmpty()) << book.errorText().toStdString();
    const auto results = test::formulaResults(book);
    // J1 is 1 + 3 + 4 from column B plus 10 + 5 + 20 + 30 from D, 73. J2 pairs rows: only rows 3
    // and 6 have numbers on both sides, 3*5 + 4*30 = 135. J5 is 7 + 8, passing over the text. J6
    // is 100 + 100 + 3; rows 2 and 3 hold eleven cells against the four in its range, so it takes
    // the cell-by-cell way.
    const std::map<QString, QString> expected = {
        {QStringLiteral("Main!B6"), QStringLiteral("4")},       {QStringLiteral("Main!G2"), QStringLiteral("#VALUE!")},
        {QStringLiteral("Main!H1"), QStringLiteral("#DIV/0!")}, {QStringLiteral("Main!J1"), QStringLiteral("73")},
        {QStringLiteral("Main!J2"), QStringLiteral("135")},     {QStringLiteral("Main!J3"), QStringLiteral("#DIV/0!")},
        {QStringLiteral("Main!J4"), QStringLiteral("1")}, // TRUE
        {QStringLiteral("Main!J5"), QStringLiteral("15")},      {QStringLiteral("Main!J6"), QStringLiteral("203")},
    };
    // Whole maps are compared, so a formula cell too many or too few fails as well as a wrong
    // value.
    EXPECT_EQ(results, expected);
}

} // namespace
