// WorkbookTemplate::storeFormulaResults: every formula cell of the workbook
// gets its computed value as the cell's stored result.

#include "platform/FormulaEvaluator.h"
#include "platform/InputLimits.h"
#include "platform/WorkbookTemplate.h"

#include <QDir>
#include <QHash>
#include <QLocale>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace bvst {

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

quint64 cellKey(const CellRef &cell) { return (quint64(quint32(cell.row)) << 32) | quint32(cell.column); }

// A result as a spreadsheet stores it: numbers cut to the 15 significant
// digits a spreadsheet works with, so a sum such as 0.1 + 0.2 is stored as
// 0.3 and not with a binary tail.
QString storedNumber(double value)
{
    const double rounded = QString::number(value, 'g', 15).toDouble();
    const double magnitude = std::abs(rounded);
    const char format = (magnitude == 0 || (magnitude >= 1e-9 && magnitude < 1e15)) ? 'f' : 'g';
    return QString::number(rounded == 0.0 ? 0.0 : rounded, format, QLocale::FloatingPointShortest);
}

bool hasComputableFormula(const pugi::xml_node &c)
{
    const pugi::xml_node f = c.child("f");
    if (!f)
        return false;
    const QString type = text(f.attribute("t").value());
    return (type.isEmpty() || type == QLatin1String("normal")) && !QString(text(f.text().get())).trimmed().isEmpty();
}

// A formula that passed a limit: where, and which limit (nothing: the chain
// of formula cells it reads through).
struct Fault {
    QString sheet;
    CellRef cell;
    std::optional<FormulaLimit> limit;
};

// The workbook's cells indexed once, formula results computed on demand and kept.
class WorkbookCells final : public FormulaCells {
public:
    struct Sheet {
        QString name;
        int index = 0;
        QHash<quint64, pugi::xml_node> cells;
        // The keys of `cells` in order: row by row, left to right.
        std::vector<quint64> held;
    };

    WorkbookCells(std::vector<Sheet> sheets, pugi::xml_node definedNames,
                  std::function<QString(const pugi::xml_node &)> shownText)
        : sheets_(std::move(sheets)), definedNames_(definedNames), shownText_(std::move(shownText))
    {
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            byName_.insert(sheets_[i].name.toLower(), i);
            Sheet &sheet = sheets_[i];
            sheet.held.assign(sheet.cells.keyBegin(), sheet.cells.keyEnd());
            std::sort(sheet.held.begin(), sheet.held.end());
        }
    }

    const std::vector<Sheet> &sheets() const { return sheets_; }
    // The first formula that passed a limit, when one did.
    const std::optional<Fault> &fault() const { return fault_; }

    std::optional<FormulaValue> value(const QString &sheetName, const CellRef &cell) override
    {
        const auto at = byName_.constFind(sheetName.toLower());
        if (at == byName_.cend())
            return FormulaValue::ofError(QStringLiteral("#REF!"));
        const Sheet &sheet = sheets_[*at];
        const pugi::xml_node c = sheet.cells.value(cellKey(cell));
        if (!c)
            return FormulaValue{};
        if (!c.child("f"))
            return storedValue(c);
        const Key key{&sheet, cellKey(cell)};
        if (const auto known = results_.find(key); known != results_.end())
            return known->second;
        // A formula that depends on itself has no result.
        if (inProgress_.count(key))
            return std::nullopt;
        // Not computed yet: noted, to be computed before the formula that
        // reads it is computed again; what this computation gives is not kept.
        needed_.push_back({&sheet, cell, c});
        return FormulaValue{};
    }

    // Only the cells the sheet holds are visited: a range over empty rows
    // costs nothing to read, though its cells are paid for all the same.
    // The held cells of the range's rows are walked when they are fewer
    // than the range's cells, so a range never costs more than cell by cell.
    bool forEachCell(const QString &sheetName, const CellRange &range, const CellVisit &visit) override
    {
        const auto at = byName_.constFind(sheetName.toLower());
        if (at == byName_.cend())
            return FormulaCells::forEachCell(sheetName, range, visit);
        const std::vector<quint64> &held = sheets_[*at].held;
        const auto from = std::lower_bound(held.begin(), held.end(), cellKey(range.first));
        const auto to = std::upper_bound(from, held.end(), cellKey(range.last));
        const qint64 cells =
            (qint64(range.last.row) - range.first.row + 1) * (qint64(range.last.column) - range.first.column + 1);
        if (to - from > cells)
            return FormulaCells::forEachCell(sheetName, range, visit);
        for (auto key = from; key != to; ++key) {
            const CellRef cell{qint32(*key >> 32), qint32(*key & 0xffffffffu)};
            if (cell.column < range.first.column || cell.column > range.last.column)
                continue;
            const auto read = value(sheetName, cell);
            if (!read)
                return false;
            visit(cell, *read);
        }
        return true;
    }

    QString nameReference(const QString &name, const QString &sheetName) override
    {
        const auto at = byName_.constFind(sheetName.toLower());
        const int local = at == byName_.cend() ? -1 : sheets_[*at].index;
        QString global;
        for (pugi::xml_node n : definedNames_.children("definedName")) {
            if (text(n.attribute("name").value()).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (!n.attribute("localSheetId"))
                global = text(n.text().get());
            else if (n.attribute("localSheetId").as_int(-1) == local)
                return text(n.text().get());
        }
        return global;
    }

    // A formula cell's result: computed once; nothing when it cannot be
    // computed here, depends on itself or passes a limit. The formula cells
    // it reads are computed first, from a stack of its own rather than by
    // recursion, so that a long chain of cells each reading the next needs
    // no deep call stack; the chain is still limited.
    std::optional<FormulaValue> computed(const Sheet &sheet, const CellRef &cell, const pugi::xml_node &c)
    {
        const Key key{&sheet, cellKey(cell)};
        if (const auto known = results_.find(key); known != results_.end())
            return known->second;
        struct Frame {
            Formula formula;
            std::vector<Formula> first; // formula cells to compute before this one
            std::size_t next = 0;
        };
        std::vector<Frame> stack;
        const auto start = [this, &stack](const Formula &formula) {
            inProgress_.insert(keyOf(formula));
            stack.push_back({formula, {}, 0});
        };
        start({&sheet, cell, c});
        while (!stack.empty()) {
            Frame &top = stack.back();
            if (top.next < top.first.size()) {
                const Formula first = top.first[top.next++];
                if (results_.count(keyOf(first)) || inProgress_.count(keyOf(first)))
                    continue;
                if (qint64(stack.size()) >= InputLimits::MaxFormulaChain) {
                    noteFault(stack.front().formula, std::nullopt);
                    results_[keyOf(first)] = std::nullopt;
                    continue;
                }
                start(first);
                continue;
            }
            needed_.clear();
            FormulaOutcome outcome;
            if (hasComputableFormula(top.formula.c))
                outcome =
                    computeFormula(text(top.formula.c.child("f").text().get()), top.formula.sheet->name, *this, work_);
            // Computed from stand-ins: again once the cells it reads are.
            // Out of work, nothing more is computed.
            if (!needed_.empty() && outcome.passed != FormulaLimit::Work) {
                top.first = std::exchange(needed_, {});
                top.next = 0;
                continue;
            }
            if (outcome.passed)
                noteFault(top.formula, outcome.passed);
            results_[keyOf(top.formula)] = outcome.value;
            inProgress_.erase(keyOf(top.formula));
            stack.pop_back();
        }
        return results_[key];
    }

private:
    using Key = std::pair<const Sheet *, quint64>;
    struct Formula {
        const Sheet *sheet = nullptr;
        CellRef cell;
        pugi::xml_node c;
    };
    static Key keyOf(const Formula &formula) { return {formula.sheet, cellKey(formula.cell)}; }

    void noteFault(const Formula &formula, std::optional<FormulaLimit> limit)
    {
        if (!fault_)
            fault_ = Fault{formula.sheet->name, formula.cell, limit};
    }

    FormulaValue storedValue(const pugi::xml_node &c) const
    {
        const QString type = text(c.attribute("t").value());
        if (type == QLatin1String("s") || type == QLatin1String("inlineStr") || type == QLatin1String("str"))
            return FormulaValue::ofText(shownText_(c));
        const pugi::xml_node v = c.child("v");
        if (!v)
            return FormulaValue{};
        if (type == QLatin1String("b"))
            return FormulaValue::ofBoolean(v.text().as_int() != 0);
        if (type == QLatin1String("e"))
            return FormulaValue::ofError(text(v.text().get()));
        bool ok = false;
        const double number = text(v.text().get()).toDouble(&ok);
        return ok ? FormulaValue::ofNumber(number) : FormulaValue::ofText(text(v.text().get()));
    }

    std::vector<Sheet> sheets_;
    QHash<QString, std::size_t> byName_;
    pugi::xml_node definedNames_;
    std::function<QString(const pugi::xml_node &)> shownText_;
    std::map<Key, std::optional<FormulaValue>> results_;
    std::set<Key> inProgress_;
    std::vector<Formula> needed_;
    qint64 work_ = InputLimits::MaxFormulaWork;
    std::optional<Fault> fault_;
};

// What passing the limit says of the formula that passed it.
QString faultReason(const Fault &fault)
{
    if (fault.limit == FormulaLimit::Work)
        return QStringLiteral("its formulas take more than %1 steps to compute, which is more than this program "
                              "computes.")
            .arg(InputLimits::MaxFormulaWork);
    const QString formula = QStringLiteral("the formula in cell %1 of its sheet \"%2\" ")
                                .arg(cellAddress(fault.cell), InputLimits::quoted(fault.sheet));
    if (!fault.limit)
        return formula
            + QStringLiteral("reads through a chain of more than %1 formula cells.").arg(InputLimits::MaxFormulaChain);
    switch (*fault.limit) {
    case FormulaLimit::Length:
        return formula + QStringLiteral("is longer than %1 characters.").arg(InputLimits::MaxFormulaCharacters);
    case FormulaLimit::Nesting:
        return formula + QStringLiteral("is nested more than %1 levels deep.").arg(InputLimits::MaxFormulaNesting);
    case FormulaLimit::Text:
        return formula
            + QStringLiteral("builds a text longer than %1 characters.").arg(InputLimits::MaxFormulaTextCharacters);
    case FormulaLimit::Work:
        break; // said above
    }
    return {};
}

// Why the workbook is damaged, naming the formula that passed a limit.
QString faultText(const QString &path, const Fault &fault)
{
    return QStringLiteral("The workbook \"%1\" is damaged: %2").arg(QDir::toNativeSeparators(path), faultReason(fault));
}

// Stores the result as the cell's value; without one, the cell keeps no value
// (an old one would be stale).
void storeResult(pugi::xml_node c, const std::optional<FormulaValue> &computed)
{
    while (pugi::xml_node v = c.child("v"))
        c.remove_child(v);
    c.remove_attribute("t");
    if (!computed)
        return;
    const FormulaValue &result = *computed;
    QString stored;
    const char *type = nullptr;
    switch (result.kind) {
    case FormulaValue::Kind::Empty:
    case FormulaValue::Kind::Number:
        stored = storedNumber(result.number);
        break;
    case FormulaValue::Kind::Text:
        type = "str";
        stored = result.text;
        break;
    case FormulaValue::Kind::Boolean:
        type = "b";
        stored = result.number != 0.0 ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case FormulaValue::Kind::Error:
        type = "e";
        stored = result.text;
        break;
    }
    if (type)
        c.append_attribute("t") = type;
    pugi::xml_node v = c.insert_child_after("v", c.child("f"));
    if (stored != stored.trimmed())
        v.append_attribute("xml:space") = "preserve";
    v.text().set(stored.toUtf8().constData());
}

} // namespace

int WorkbookTemplate::storeFormulaResults() { return refreshFormulaResults().second; }

std::pair<int, int> WorkbookTemplate::refreshFormulaResults()
{
    std::vector<WorkbookCells::Sheet> indexed;
    std::vector<std::vector<std::pair<CellRef, pugi::xml_node>>> formulas;
    const std::vector<SheetEntry> entries = sheets();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        WorkbookCells::Sheet sheet;
        sheet.name = entries[i].name;
        sheet.index = int(i);
        std::vector<std::pair<CellRef, pugi::xml_node>> sheetFormulas;
        if (pugi::xml_document *doc = document(entries[i].partName)) {
            for (pugi::xml_node row : doc->child("worksheet").child("sheetData").children("row")) {
                for (pugi::xml_node c : row.children("c")) {
                    const auto ref = parseCellAddress(text(c.attribute("r").value()));
                    if (!ref)
                        continue;
                    sheet.cells.insert(cellKey(*ref), c);
                    if (c.child("f"))
                        sheetFormulas.emplace_back(*ref, c);
                }
            }
        }
        indexed.push_back(std::move(sheet));
        formulas.push_back(std::move(sheetFormulas));
    }
    WorkbookCells cells(std::move(indexed), workbookNode().child("definedNames"),
                        [this](const pugi::xml_node &c) { return cellValueText(c); });
    // Every result is computed before any is stored: a stored result changes
    // the cell's type, which the computation of another cell reads.
    std::vector<std::pair<pugi::xml_node, std::optional<FormulaValue>>> results;
    int left = 0;
    int all = 0;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        all += int(formulas[i].size());
        for (const auto &[ref, c] : formulas[i]) {
            const auto result = cells.computed(cells.sheets()[i], ref, c);
            results.emplace_back(c, result);
            left += result ? 0 : 1;
        }
    }
    for (const auto &[c, result] : results)
        storeResult(c, result);
    error_ = cells.fault() ? faultText(path_, *cells.fault()) : QString();
    resultsStale_ = false;
    return {all, left};
}

} // namespace bvst
