/*
 * Builds a new .xlsx workbook with libxlsxwriter in two phases. Public calls only append records
 * to the state: sheets with their operations, and defined names. The save then creates a library
 * workbook on a scratch file, replays each sheet's operations in call order through a cache of
 * formats, defines the names, picks the active sheet, closes, and puts the file at the target
 * path. Sheets are addressed by the index that adding them returned, so a sheet must be added
 * before anything is written to it. Errors in recording or replaying surface only as a failed save
 * with an error text.
 */
#include "platform/WorkbookWriter.h"

#include "platform/InputLimits.h"
#include "platform/ScratchFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace bvst {

// The two sections are for positive and negative amounts: 1234.5 shows as $1,234.50 and -1234.5 as
// ($1,234.50). The "_)" leaves a gap as wide as a closing parenthesis after positive amounts, so
// that the digits of both line up in a right-aligned column.
QString currencyNumberFormat() { return QStringLiteral("\"$\"#,##0.00_);(\"$\"#,##0.00)"); }

namespace {

// One recorded write. The library writes its file only when the workbook is
// closed, under the name it was created with, so the writes are recorded and
// replayed into a workbook created on the temporary file at save time.
struct Operation {
    enum Kind { Columns, Number, Text, Blank, Formula, MergeText, MergeNumber } kind;
    // For Columns only the column numbers count and the row is a filler 1. For single cells both
    // corners are the same cell; the merges use both corners.
    CellRange range;
    double width = 0;
    // The value of Number and MergeNumber; for Formula, the result stored with it.
    double number = 0;
    // For Formula this already starts with "=".
    QString text;
    // An absent style is replayed like a default one, with no format at all.
    std::optional<CellStyle> style;
};

struct Sheet {
    QString name;
    std::vector<Operation> operations;
    // Read at save time, so it also covers cells written after it was set.
    bool fitToContent = false;
};

std::string utf8(const QString &value) { return value.toUtf8().toStdString(); }

// A text as a cell holds it: at most the most a spreadsheet cell holds, counted
// as the spreadsheet counts (UTF-16 units), never cutting a character that
// takes two units in half.
std::string cellText(const QString &value)
{
    qsizetype kept = std::min<qsizetype>(value.size(), InputLimits::MaxTextCharacters);
    if (kept < value.size() && kept > 0 && value.at(kept - 1).isHighSurrogate())
        --kept;
    return utf8(value.left(kept));
}

uint8_t horizontal(HorizontalAlign align)
{
    switch (align) {
    case HorizontalAlign::Left:
        return LXW_ALIGN_LEFT;
    case HorizontalAlign::Center:
        return LXW_ALIGN_CENTER;
    case HorizontalAlign::Right:
        return LXW_ALIGN_RIGHT;
    case HorizontalAlign::General:
        break;
    }
    return LXW_ALIGN_NONE;
}

} // namespace

struct WorkbookWriter::State {
    std::vector<Sheet> sheets;
    // Zero leaves the library's own choice, the first sheet.
    int activeSheet = 0;
    // Set once a call names a sheet index that does not exist, and never cleared: from then on
    // each save is refused rather than writing an incomplete workbook.
    bool failed = false;
    std::vector<std::pair<QString, QString>> names; // "Sheet!Name" or "Name", reference
};

WorkbookWriter::WorkbookWriter() : state_(std::make_unique<State>()) { }
WorkbookWriter::~WorkbookWriter() = default;

// The name is not checked here; one that the library refuses makes the save fail, and an empty one
// gets the library's default name. Sheets are never removed, so the returned index stays valid.
int WorkbookWriter::addSheet(const QString &name)
{
    state_->sheets.push_back(Sheet{name, {}, false});
    return static_cast<int>(state_->sheets.size()) - 1;
}

namespace {
// The pointer is good only until the next sheet is added, which may move the vector's elements.
Sheet *sheetAt(std::vector<Sheet> &sheets, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= sheets.size())
        return nullptr;
    return &sheets[static_cast<size_t>(index)];
}
} // namespace

// The operation is built only when the sheet exists. Callers wrap a braced Operation in
// parentheses, because the preprocessor would otherwise take its commas as separators of macro
// arguments.
#define BVST_RECORD(sheetIndex, op)                                                                                    \
    do {                                                                                                               \
        if (Sheet *target = sheetAt(state_->sheets, sheetIndex))                                                       \
            target->operations.push_back(op);                                                                          \
        else                                                                                                           \
            state_->failed = true;                                                                                     \
    } while (false)

void WorkbookWriter::setColumns(int sheet, qint32 firstColumn, qint32 lastColumn, double width,
                                const std::optional<CellStyle> &style)
{
    Operation op{Operation::Columns, {{1, firstColumn}, {1, lastColumn}}, width, 0, {}, style};
    BVST_RECORD(sheet, op);
}

void WorkbookWriter::fitColumnsToContent(int sheet)
{
    if (Sheet *target = sheetAt(state_->sheets, sheet))
        target->fitToContent = true;
    else
        state_->failed = true;
}

void WorkbookWriter::writeNumber(int sheet, const CellRef &cell, double value, const CellStyle &style)
{
    BVST_RECORD(sheet, (Operation{Operation::Number, {cell, cell}, 0, value, {}, style}));
}

void WorkbookWriter::writeText(int sheet, const CellRef &cell, const QString &value, const CellStyle &style)
{
    BVST_RECORD(sheet, (Operation{Operation::Text, {cell, cell}, 0, 0, value, style}));
}

void WorkbookWriter::writeBlank(int sheet, const CellRef &cell, const CellStyle &style)
{
    BVST_RECORD(sheet, (Operation{Operation::Blank, {cell, cell}, 0, 0, {}, style}));
}

// Nothing is computed here: the given result is what a viewer that does not recalculate will show,
// and what a fitted column is measured by.
void WorkbookWriter::writeFormula(int sheet, const CellRef &cell, const QString &formula, const CellStyle &style,
                                  double result)
{
    const QString text = formula.startsWith(QLatin1Char('=')) ? formula : QLatin1Char('=') + formula;
    BVST_RECORD(sheet, (Operation{Operation::Formula, {cell, cell}, 0, result, text, style}));
}

void WorkbookWriter::merge(int sheet, const CellRange &range, const QString &value, const CellStyle &style)
{
    BVST_RECORD(sheet, (Operation{Operation::MergeText, range, 0, 0, value, style}));
}

void WorkbookWriter::mergeNumber(int sheet, const CellRange &range, double value, const CellStyle &style)
{
    BVST_RECORD(sheet, (Operation{Operation::MergeNumber, range, 0, value, {}, style}));
}

#undef BVST_RECORD

// Not checked against the sheets, so it may be called before they are added; an index out of range
// is ignored when saving.
void WorkbookWriter::setActiveSheet(int sheet) { state_->activeSheet = sheet; }

void WorkbookWriter::defineName(const QString &name, const QString &reference, const QString &scopeSheet)
{
    // A scoped name carries its sheet in quotes, with quotes inside the sheet name doubled: Rate
    // scoped to Bob's becomes 'Bob''s'!Rate.
    const QString scoped = scopeSheet.isEmpty() ? name
                                                : QLatin1Char('\'')
            + QString(scopeSheet).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("'!") + name;
    const QString ref = reference.startsWith(QLatin1Char('=')) ? reference : QLatin1Char('=') + reference;
    state_->names.emplace_back(scoped, ref);
}

namespace {

// Gives one library format per distinct style, found by comparing with those already made, so that
// a thousand cells of one style share one format. The formats belong to the workbook and are freed
// when it is closed, so the cache must not be used after that.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook *workbook) : workbook_(workbook) { }

    lxw_format *format(const std::optional<CellStyle> &style)
    {
        // A null format is the library's default. A blank cell with it is not stored at all, as
        // the library skips blanks without a format.
        if (!style || *style == CellStyle{})
            return nullptr;
        for (const auto &[known, format] : formats_) {
            if (known == *style)
                return format;
        }
        lxw_format *format = workbook_add_format(workbook_);
        if (style->bold)
            format_set_bold(format);
        // Zero or less keeps the default size, the same rule by which content widths are measured.
        if (style->fontSize > 0)
            format_set_font_size(format, style->fontSize);
        if (style->fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, *style->fill);
        }
        if (style->horizontal != HorizontalAlign::General)
            format_set_align(format, horizontal(style->horizontal));
        if (style->vertical == VerticalAlign::Center)
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        else if (style->vertical == VerticalAlign::Top)
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        if (style->wrap)
            format_set_text_wrap(format);
        if (style->borders.left)
            format_set_left(format, LXW_BORDER_THIN);
        if (style->borders.top)
            format_set_top(format, LXW_BORDER_THIN);
        if (style->borders.right)
            format_set_right(format, LXW_BORDER_THIN);
        if (style->borders.bottom)
            format_set_bottom(format, LXW_BORDER_THIN);
        if (!style->numberFormat.isEmpty())
            format_set_num_format(format, utf8(style->numberFormat).c_str());
        formats_.emplace_back(*style, format);
        return format;
    }

private:
    lxw_workbook *workbook_;
    std::vector<std::pair<CellStyle, lxw_format *>> formats_;
};

// Cells count from 1 and the library from 0: B7, row 7 and column 2, becomes row 6 and column 1.
lxw_row_t row0(const CellRef &cell) { return static_cast<lxw_row_t>(cell.row - 1); }
lxw_col_t col0(const CellRef &cell) { return static_cast<lxw_col_t>(cell.column - 1); }

lxw_error replay(lxw_worksheet *sheet, const Operation &op, FormatCache &formats)
{
    lxw_format *format = formats.format(op.style);
    const CellRef &cell = op.range.first;
    switch (op.kind) {
    case Operation::Columns:
        return worksheet_set_column(sheet, col0(op.range.first), col0(op.range.last), op.width, format);
    case Operation::Number:
        return worksheet_write_number(sheet, row0(cell), col0(cell), op.number, format);
    case Operation::Text:
        // Written as a blank so that an empty text still keeps its fill and borders.
        if (op.text.isEmpty())
            return worksheet_write_blank(sheet, row0(cell), col0(cell), format);
        return worksheet_write_string(sheet, row0(cell), col0(cell), cellText(op.text).c_str(), format);
    case Operation::Blank:
        return worksheet_write_blank(sheet, row0(cell), col0(cell), format);
    case Operation::Formula:
        return worksheet_write_formula_num(sheet, row0(cell), col0(cell), utf8(op.text).c_str(), format, op.number);
    // The library refuses a merge of a single cell, so the range must cover at least two or the
    // save fails.
    case Operation::MergeText:
        return worksheet_merge_range(sheet, row0(op.range.first), col0(op.range.first), row0(op.range.last),
                                     col0(op.range.last), cellText(op.text).c_str(), format);
    // The library merges with a text only, so the block is merged empty and its first cell is then
    // overwritten with the number. In the opposite order the merge would replace the number with
    // its empty text.
    case Operation::MergeNumber: {
        const lxw_error merged = worksheet_merge_range(sheet, row0(op.range.first), col0(op.range.first),
                                                       row0(op.range.last), col0(op.range.last), "", format);
        if (merged != LXW_NO_ERROR)
            return merged;
        return worksheet_write_number(sheet, row0(cell), col0(cell), op.number, format);
    }
    }
    return LXW_NO_ERROR;
}

// The spreadsheet's default column width, and its widest.
constexpr double DefaultColumnWidth = 8.43;
constexpr double WidestColumn = 255;
constexpr double DefaultFontSize = 11;

// The width in characters that a single cell's value needs: a column width
// of n shows n characters of the default font.
double contentWidth(const Operation &op)
{
    QString shown;
    switch (op.kind) {
    case Operation::Text:
        shown = op.text;
        break;
    case Operation::Number:
    case Operation::Formula:
        // As the General format shows a number: at most 11 characters.
        shown = QString::number(op.number, 'g', QLocale::FloatingPointShortest).left(11);
        break;
    // Merged values are spread over several columns, so they must not widen the first one.
    case Operation::Columns:
    case Operation::Blank:
    case Operation::MergeText:
    case Operation::MergeNumber:
        return 0;
    }
    // Larger fonts need proportionally more: 20 characters at 14 points give 20 * 14 / 11, about
    // 25.5. The result is capped at the widest column.
    const double size = op.style && op.style->fontSize > 0 ? op.style->fontSize : DefaultFontSize;
    return std::min(WidestColumn, double(shown.size()) * size / DefaultFontSize);
}

// The sheet's operations with its column widths raised to its widest cells:
// a width set on a range is set column by column where one of them must grow,
// and a column that no range sets gets a width of its own when its cells
// need more than the default.
std::vector<Operation> fittedOperations(const Sheet &sheet)
{
    std::map<qint32, double> needed;
    for (const Operation &op : sheet.operations) {
        const double width = contentWidth(op);
        // A column seen for the first time starts at 0. Column settings and merges contribute 0
        // too, which never widens anything.
        double &widest = needed[op.range.first.column];
        widest = std::max(widest, width);
    }
    std::vector<Operation> out;
    std::set<qint32> set;
    for (const Operation &op : sheet.operations) {
        if (op.kind != Operation::Columns) {
            out.push_back(op);
            continue;
        }
        // With B to D set to 10 and C needing 14, the one range becomes three settings of 10, 14
        // and 10, each keeping the range's style. When no column must grow, the range is passed on
        // whole.
        bool grows = false;
        for (qint32 column = op.range.first.column; column <= op.range.last.column; ++column) {
            // Remembers that the column has a width set by the caller, so that the last loop does
            // not override it with its own.
            set.insert(column);
            grows = grows || needed[column] > op.width;
        }
        if (!grows) {
            out.push_back(op);
            continue;
        }
        for (qint32 column = op.range.first.column; column <= op.range.last.column; ++column) {
            Operation single = op;
            single.range = {{1, column}, {1, column}};
            single.width = std::max(op.width, needed[column]);
            out.push_back(single);
        }
    }
    // A column whose longest text has 12 characters at 11 points gets a width of 12, without a
    // style; one needing 8 keeps the default. Each inserted setting covers a different column, so
    // their order does not matter.
    for (const auto &[column, width] : needed) {
        if (!set.count(column) && width > DefaultColumnWidth)
            out.insert(out.begin(), Operation{Operation::Columns, {{1, column}, {1, column}}, width, 0, {}, {}});
    }
    return out;
}

} // namespace

// The recorded operations are only read, so the same writer can be saved again or to another path.
// Until the final replacement nothing is written under the target's name.
bool WorkbookWriter::save(const QString &path)
{
    error_.clear();
    const QString shownPath = QDir::toNativeSeparators(path);
    if (state_->failed || state_->sheets.empty()) {
        error_ = QStringLiteral("The workbook \"%1\" has nothing valid to write.").arg(shownPath);
        return false;
    }
    const ScratchFile scratch(QStringLiteral("workbook.xlsx"));
    const QString temporaryPath = scratch.path();
    if (!scratch.isValid()) {
        error_ = QStringLiteral("The workbook \"%1\" cannot be written.").arg(shownPath);
        return false;
    }

    // Keeps the library's own working files in the scratch file's folder instead of the system's
    // temporary one. The option is a non-const pointer, hence the cast below.
    const QByteArray folder = QFile::encodeName(QFileInfo(temporaryPath).absolutePath());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(folder.constData());
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(temporaryPath).constData(), &options);
    if (!workbook) {
        error_ = QStringLiteral("The workbook \"%1\" cannot be written.").arg(shownPath);
        return false;
    }
    FormatCache formats(workbook);
    lxw_error failure = LXW_NO_ERROR;
    std::vector<lxw_worksheet *> sheets;
    for (const Sheet &sheet : state_->sheets) {
        const std::string name = utf8(sheet.name);
        lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheet.name.isEmpty() ? nullptr : name.c_str());
        if (!worksheet) {
            // The library returns null for a name it refuses, without a code, so one is set here
            // for the later steps to stop on.
            failure = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        sheets.push_back(worksheet);
        // A sheet that is not fitted is replayed exactly as recorded; the first error ends its
        // loop and then the outer one.
        for (const Operation &op : sheet.fitToContent ? fittedOperations(sheet) : sheet.operations) {
            failure = replay(worksheet, op, formats);
            if (failure != LXW_NO_ERROR)
                break;
        }
        if (failure != LXW_NO_ERROR)
            break;
    }
    // Names come after all sheets, so that a scope or reference may name any of them regardless of
    // the order of the calls.
    for (const auto &[name, reference] : state_->names) {
        if (failure != LXW_NO_ERROR)
            break;
        failure = workbook_define_name(workbook, utf8(name).c_str(), utf8(reference).c_str());
    }
    if (failure == LXW_NO_ERROR && state_->activeSheet > 0 && static_cast<size_t>(state_->activeSheet) < sheets.size())
        worksheet_activate(sheets[static_cast<size_t>(state_->activeSheet)]);
    // Called even after a failure, because closing is also what frees the workbook with its sheets
    // and formats. Its own error counts only when nothing failed before, so the message tells the
    // first cause.
    const lxw_error closed = workbook_close(workbook);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        error_ = QStringLiteral("The workbook \"%1\" cannot be written: %2.")
                     .arg(shownPath, QString::fromUtf8(lxw_strerror(failure)));
        return false;
    }
    QString reason;
    // Runs only once the workbook was closed without error, when the scratch file is complete.
    if (!scratch.replace(path, &reason)) {
        error_ = QStringLiteral("The workbook cannot be written: %1").arg(reason);
        return false;
    }
    return true;
}

} // namespace bvst
