// The formula evaluator: any text is computed or refused (not understood, or
// past a limit) without a crash, a deep stack or a long stall, and a result
// is never a number no spreadsheet stores nor a text longer than a cell's.

#include "FuzzSupport.h"

#include "platform/FormulaEvaluator.h"
#include "platform/InputLimits.h"

#include <cmath>
#include <cstdio>

using namespace bvst;

namespace {

// A few cells of each kind on the formula's sheet and on "Other", and one
// name; every other cell is empty.
class FewCells final : public FormulaCells {
public:
    std::optional<FormulaValue> value(const QString &sheet, const CellRef &cell) override
    {
        if (sheet.compare(QLatin1String("Main"), Qt::CaseInsensitive) != 0
            && sheet.compare(QLatin1String("Other"), Qt::CaseInsensitive) != 0)
            return FormulaValue::ofError(QStringLiteral("#REF!"));
        switch ((cell.row * 7 + cell.column) % 8) {
        case 0:
            return FormulaValue::ofNumber(cell.row * 0.25);
        case 1:
            return FormulaValue::ofText(QStringLiteral("Horn"));
        case 2:
            return FormulaValue::ofBoolean(cell.column % 2 == 0);
        case 3:
            return FormulaValue::ofError(QStringLiteral("#DIV/0!"));
        case 4:
            return std::nullopt; // a formula not computed
        case 5:
            return FormulaValue::ofNumber(1e308);
        default:
            return FormulaValue{};
        }
    }
    QString nameReference(const QString &name, const QString &) override
    {
        return name.compare(QLatin1String("Hours"), Qt::CaseInsensitive) == 0 ? QStringLiteral("'Other'!$A$1:$C$9")
                                                                              : QString();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString formula = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    FewCells cells;
    qint64 work = InputLimits::MaxFormulaWork;
    const FormulaOutcome outcome = computeFormula(formula, QStringLiteral("Main"), cells, work);
    if (outcome.value && outcome.passed) {
        std::fprintf(stderr, "a formula past a limit gave a value\n");
        std::abort();
    }
    if (outcome.value && outcome.value->kind == FormulaValue::Kind::Number && !std::isfinite(outcome.value->number)) {
        std::fprintf(stderr, "a formula gave a number no spreadsheet stores\n");
        std::abort();
    }
    if (outcome.value && outcome.value->text.size() > InputLimits::MaxFormulaTextCharacters) {
        std::fprintf(stderr, "a formula gave a text longer than a cell holds\n");
        std::abort();
    }
    return 0;
}
