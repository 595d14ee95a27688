// Formulas of a damaged or hostile workbook: each one past a limit is
// refused with a message naming the workbook and the formula, leaves its cell
// without a stored result, and neither crashes the program (a deep stack)
// nor stalls it; formulas at the limits are still computed.

#include "platform/FormulaEvaluator.h"
#include "platform/InputLimits.h"
#include "platform/WorkbookTemplate.h"
#include "platform/WorkbookWriter.h"

#include "SpreadsheetEngine.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace bvst;
using namespace Qt::StringLiterals;

namespace {

using Kind = FormulaValue::Kind;

// A formula nested `depth` levels deep around "1": "(((1)))", "---1", "ABS(ABS(1))".
QString nested(const QString &open, const QString &close, int depth)
{
    return open.repeated(depth) + u"1"_s + close.repeated(depth);
}

// Formulas down column A of the sheet "Main": the formula of row r for r = 1 to rows.
struct Formulas {
    qint32 rows = 0;
    std::function<QString(qint32)> formula;
};

// Writes the formulas, opens the workbook and stores its formula results.
// Gives the workbook's path; `book` holds it.
QString storeResults(const QString &name, const Formulas &formulas, WorkbookTemplate &book)
{
    WorkbookWriter writer;
    const int sheet = writer.addSheet(u"Main"_s);
    for (qint32 row = 1; row <= formulas.rows; ++row)
        writer.writeFormula(sheet, {row, 1}, formulas.formula(row), {}, -1);
    const QString path = test::freshTemporaryPath(u"formula-limits"_s, name);
    EXPECT_TRUE(writer.save(path)) << writer.errorText().toStdString();
    EXPECT_TRUE(book.open(path)) << book.errorText().toStdString();
    book.storeFormulaResults();
    return path;
}

// A formula summing 20 ranges of 100,000 empty cells each.
QString sumOf20Ranges()
{
    QStringList ranges;
    for (const char column : QByteArray("BCDEFGHIJKLMNOPQRSTU"))
        ranges << QLatin1Char(column) + u"100001:"_s + QLatin1Char(column) + u"200000"_s;
    return u"SUM(%1)"_s.arg(ranges.join(u','));
}

QString damaged(const QString &path, const QString &why)
{
    return u"The workbook \"%1\" is damaged: %2"_s.arg(QDir::toNativeSeparators(path), why);
}

TEST(FormulaLimitsTest, AFormulaPastALimitIsRefusedWithAMessageAndKeepsNoResult)
{
    const QString sum20Ranges = sumOf20Ranges();
    const QString none = u"(none)"_s;
    struct Case {
        const char *name;
        Formulas formulas;
        QString why;
        std::map<qint32, QString> stored; // rows of column A and their stored results
    };
    const std::vector<Case> cases = {
        {"parentheses",
         {1, [](qint32) { return nested(u"("_s, u")"_s, 10000); }},
         u"the formula in cell A1 of its sheet \"Main\" is nested more than 100 levels deep."_s,
         {{1, none}}},
        {"functions",
         {1, [](qint32) { return nested(u"ABS("_s, u")"_s, 5000); }},
         u"the formula in cell A1 of its sheet \"Main\" is nested more than 100 levels deep."_s,
         {{1, none}}},
        {"signs",
         {1, [](qint32) { return nested(u"-"_s, QString(), 10000); }},
         u"the formula in cell A1 of its sheet \"Main\" is nested more than 100 levels deep."_s,
         {{1, none}}},
        {"one past the nesting",
         {2, [](qint32 row) { return row == 1 ? u"7"_s : nested(u"("_s, u")"_s, 101); }},
         u"the formula in cell A2 of its sheet \"Main\" is nested more than 100 levels deep."_s,
         {{1, u"7"_s}, {2, none}}},
        {"long",
         {1, [](qint32) { return u"1"_s + u"+1"_s.repeated(5000); }},
         u"the formula in cell A1 of its sheet \"Main\" is longer than 8192 characters."_s,
         {{1, none}}},
        // Each cell reads the next; the cells of the chain's last thousand
        // are computed from the end of it.
        {"chain",
         {7000, [](qint32 row) { return row == 7000 ? u"1"_s : u"A%1+1"_s.arg(row + 1); }},
         u"the formula in cell A1 of its sheet \"Main\" reads through a chain of more than 1000 formula cells."_s,
         {{1, none}, {2, none}, {6999, u"2"_s}, {7000, u"1"_s}}},
        {"circle",
         {10000, [](qint32 row) { return u"A%1"_s.arg(row % 10000 + 1); }},
         u"the formula in cell A1 of its sheet \"Main\" reads through a chain of more than 1000 formula cells."_s,
         {{1, none}, {5000, none}, {10000, none}}},
        // Each cell doubles the text of the one above: 2^34 characters at the end.
        {"doubled text",
         {35, [](qint32 row) { return row == 1 ? u"\"ab\""_s : u"A%1&A%1"_s.arg(row - 1); }},
         u"the formula in cell A15 of its sheet \"Main\" builds a text longer than 32767 characters."_s,
         {{1, u"ab"_s}, {2, u"abab"_s}, {15, none}, {35, none}}},
        {"work",
         {200, [&sum20Ranges](qint32) { return sum20Ranges; }},
         u"its formulas take more than 10000000 steps to compute, which is more than this program computes."_s,
         {{1, u"0"_s}, {200, none}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookTemplate book;
        const QString path = storeResults(QString::fromLatin1(c.name) + u".xlsx"_s, c.formulas, book);
        EXPECT_EQ(book.errorText().toStdString(), damaged(path, c.why).toStdString());
        const auto results = test::formulaResults(book);
        for (const auto &[row, stored] : c.stored)
            EXPECT_EQ(results.at(u"Main!A%1"_s.arg(row)), stored) << "row " << row;
        // The reader is still usable and stores what it can.
        WorkbookTemplate again;
        storeResults(u"after.xlsx"_s, {2, [](qint32 row) { return row == 1 ? u"A2*2"_s : u"21"_s; }}, again);
        EXPECT_TRUE(again.errorText().isEmpty()) << again.errorText().toStdString();
        EXPECT_EQ(test::formulaResults(again).at(u"Main!A1"_s), u"42"_s);
    }
}

TEST(FormulaLimitsTest, FormulasAtTheLimitsAreComputed)
{
    struct Case {
        const char *name;
        Formulas formulas;
        QString first; // A1's stored result
    };
    const std::vector<Case> cases = {
        {"parentheses", {1, [](qint32) { return nested(u"("_s, u")"_s, 99); }}, u"1"_s},
        {"functions", {1, [](qint32) { return nested(u"ABS("_s, u")"_s, 98); }}, u"1"_s},
        // A long sum is one level, however many terms it has.
        {"long sum", {1, [](qint32) { return u"1"_s + u"+1"_s.repeated(4000); }}, u"4001"_s},
        {"chain", {1000, [](qint32 row) { return row == 1000 ? u"1"_s : u"A%1+1"_s.arg(row + 1); }}, u"1000"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkbookTemplate book;
        storeResults(QString::fromLatin1(c.name) + u".xlsx"_s, c.formulas, book);
        EXPECT_TRUE(book.errorText().isEmpty()) << book.errorText().toStdString();
        EXPECT_EQ(test::formulaResults(book).at(u"Main!A1"_s), c.first);
    }
    // A text of the most a cell holds is built.
    WorkbookTemplate book;
    storeResults(u"longest text.xlsx"_s,
                 {2,
                  [](qint32 row) {
                      return row == 1 ? u"\"%1\""_s.arg(QString(8000, u'x'))
                                      : u"A1&A1&A1&A1&\"%1\""_s.arg(QString(767, u'y'));
                  }},
                 book);
    EXPECT_TRUE(book.errorText().isEmpty()) << book.errorText().toStdString();
    EXPECT_EQ(book.cellText(u"Main"_s, {2, 1}).size(), InputLimits::MaxFormulaTextCharacters);
}

// Cells on one sheet, none of them formulas; counts the cells read.
class NoCells final : public FormulaCells {
public:
    std::optional<FormulaValue> value(const QString &, const CellRef &) override
    {
        ++read;
        return FormulaValue{};
    }
    QString nameReference(const QString &, const QString &) override { return {}; }
    qint64 read = 0;
};

// A range was read cell by cell, each cell paid for as it was read: the work
// ran out only deep inside a range, after all the cells before it had been
// read. A range is paid for whole before a cell of it is read, and one the
// work left cannot pay for is not read at all.
TEST(FormulaLimitsTest, ARangeIsPaidForBeforeItsCellsAreRead)
{
    NoCells cells;
    qint64 work = 150000;
    const FormulaOutcome outcome = computeFormula(u"SUM(B1:B100000,C1:C100000)"_s, u"Main"_s, cells, work);
    EXPECT_FALSE(outcome.value);
    EXPECT_EQ(outcome.passed, FormulaLimit::Work);
    EXPECT_EQ(cells.read, 100000);
}

// Cells on one sheet that know which of them hold something: the numbers
// `held`, by row and column; every other cell is empty.
class HeldCells final : public FormulaCells {
public:
    std::optional<FormulaValue> value(const QString &, const CellRef &cell) override
    {
        ++read;
        const auto at = held.find({cell.row, cell.column});
        return at == held.end() ? FormulaValue{} : FormulaValue::ofNumber(at->second);
    }
    bool forEachCell(const QString &sheet, const CellRange &range, const CellVisit &visit) override
    {
        for (const auto &[at, number] : held) {
            const CellRef cell{at.first, at.second};
            if (range.contains(cell))
                visit(cell, *value(sheet, cell));
        }
        return true;
    }
    QString nameReference(const QString &, const QString &) override { return {}; }
    std::map<std::pair<qint32, qint32>, double> held;
    qint64 read = 0;
};

// 200 formulas each summing 20 ranges of 100,000 empty cells were refused
// only once ten million cells had been read one by one, seconds of work.
// The ranges are paid for whole, and only the cells held are read: the
// work runs out in the fifth formula without a cell read.
TEST(FormulaLimitsTest, RangesOfEmptyCellsArePaidForWithoutBeingRead)
{
    HeldCells cells;
    cells.held = {{{150000, 2}, 2.0}, {{150000, 3}, 3.0}};
    qint64 work = InputLimits::MaxFormulaWork;
    std::vector<FormulaOutcome> outcomes;
    for (int formula = 1; formula <= 200 && (outcomes.empty() || !outcomes.back().passed); ++formula)
        outcomes.push_back(computeFormula(sumOf20Ranges(), u"Main"_s, cells, work));
    ASSERT_EQ(outcomes.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(outcomes[i].value, FormulaValue::ofNumber(5.0)) << "formula " << i + 1;
    EXPECT_EQ(outcomes[4].passed, FormulaLimit::Work);
    // The two held cells, in each of the four formulas computed and in the
    // fifth's first two ranges, which the work left still paid for.
    EXPECT_EQ(cells.read, 10);
}

TEST(FormulaLimitsTest, ANumberTooLargeForTheComputerIsTheSpreadsheetsError)
{
    NoCells cells;
    for (const char *formula : {"1E308*10", "-1E308*10", "ROUND(1,-400)", "ROUND(1,400)", "SUM(1E308,1E308)",
                                "1E308+1E308", "10^400", "ABS(1E308*10)", "IF(1E308*10>1,1,2)"}) {
        const auto result = evaluateFormula(QString::fromLatin1(formula), u"Main"_s, cells);
        ASSERT_TRUE(result) << formula;
        EXPECT_EQ(result->kind, Kind::Error) << formula << " gave " << result->number;
        EXPECT_EQ(result->text, u"#NUM!"_s) << formula;
    }
    // Stored as the error, never as "inf" or "nan".
    WorkbookTemplate book;
    storeResults(u"not finite.xlsx"_s, {2, [](qint32 row) { return row == 1 ? u"1E308*10"_s : u"ROUND(1,-400)"_s; }},
                 book);
    EXPECT_EQ(test::formulaResults(book),
              (std::map<QString, QString>{{u"Main!A1"_s, u"#NUM!"_s}, {u"Main!A2"_s, u"#NUM!"_s}}));
}

} // namespace
