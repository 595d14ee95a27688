#pragma once

// Computing a worksheet formula the way a spreadsheet program does, for the
// formulas the program's workbook templates use, so that a written workbook
// carries each formula's result for viewers that do not recalculate.
//
// Understood: numbers, texts ("a""b"), TRUE/FALSE, cell references with or
// without $ and a sheet prefix ('2871 (2)'!C3), ranges (F7:F300), defined
// names; the operators + - * / ^ & = <> < > <= >= and unary - +; the
// functions IF, SUM, SUMPRODUCT, MIN, MAX, ROUND, ROUNDUP, ROUNDDOWN, ABS,
// AND, OR, NOT. Values follow the spreadsheet's rules: an empty cell is 0 in
// arithmetic and "" in a comparison with a text, texts compare without letter
// case, a function over a range takes only its numbers, errors propagate.
// Anything else (another function, an array formula, a circular reference)
// gives no result: the caller leaves that cell to be computed by the
// spreadsheet program.

#include "platform/CellAddress.h"

#include <QString>

#include <functional>
#include <optional>

namespace bvst {

struct FormulaValue {
    enum class Kind { Empty, Number, Text, Boolean, Error };
    Kind kind = Kind::Empty;
    double number = 0.0; // Number, and Boolean as 1 or 0
    QString text;        // Text, and the Error's code ("#DIV/0!")

    static FormulaValue ofNumber(double value) { return {Kind::Number, value, {}}; }
    static FormulaValue ofText(const QString &value) { return {Kind::Text, 0.0, value}; }
    static FormulaValue ofBoolean(bool value) { return {Kind::Boolean, value ? 1.0 : 0.0, {}}; }
    static FormulaValue ofError(const QString &code) { return {Kind::Error, 0.0, code}; }
    bool operator==(const FormulaValue &) const = default;
};

// What a formula reads: cells (a formula cell by its computed value) and
// defined names.
class FormulaCells {
public:
    using CellVisit = std::function<void(const CellRef &cell, const FormulaValue &value)>;

    virtual ~FormulaCells() = default;
    // The cell's value; nothing when it holds a formula that cannot be
    // computed. An unknown sheet gives a #REF! error.
    virtual std::optional<FormulaValue> value(const QString &sheet, const CellRef &cell) = 0;
    // Visits the cells of the range row by row, left to right, each with its
    // value(); a cell not visited is empty. False, with the rest unvisited,
    // when one holds a formula that cannot be computed. Here every cell of
    // the range is visited: cells that know which of them hold something
    // visit only those, so that a range of empty cells costs nothing to read.
    virtual bool forEachCell(const QString &sheet, const CellRange &range, const CellVisit &visit);
    // The reference a defined name stands for ("'2871'!$C$3"), seen from the
    // sheet (a name of that sheet wins over a workbook-wide one); empty when
    // there is no such name.
    virtual QString nameReference(const QString &name, const QString &sheet) = 0;
};

// A limit of InputLimits.h that a formula passed, which only a damaged or
// hostile workbook does: the formula's length, its nesting, the length of a
// text it builds, or the work left to the workbook's formulas.
enum class FormulaLimit { Length, Nesting, Text, Work };

struct FormulaOutcome {
    std::optional<FormulaValue> value;  // nothing when the formula is not computed
    std::optional<FormulaLimit> passed; // the limit that stopped it, when one did
};

// The formula's result on the sheet (the formula with or without its "="),
// spending from `work` (steps of InputLimits::MaxFormulaWork, shared by the
// formulas of one workbook). No value when it uses what is not understood
// or passes a limit; a number too large for the computer (1E308*10) is the
// spreadsheet's #NUM! error. A formula is read and computed with a stack
// only as deep as its nesting, which the limit keeps small.
FormulaOutcome computeFormula(const QString &formula, const QString &sheet, FormulaCells &cells, qint64 &work);

// The same with a workbook's whole allowance of work; nothing when the
// formula is not computed.
std::optional<FormulaValue> evaluateFormula(const QString &formula, const QString &sheet, FormulaCells &cells);

} // namespace bvst
