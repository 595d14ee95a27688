#pragma once

// Writing a new .xlsx workbook: sheets, values, formulas, cell styles,
// merges and column widths.
//
// Usage:
//     WorkbookWriter book;
//     const int sheet = book.addSheet(u"Sheet1"_s);
//     book.setColumns(sheet, 2, 2, 9, CellStyle().aligned(HorizontalAlign::Center));
//     book.merge(sheet, {{1, 2}, {2, 7}}, u"Title"_s, CellStyle().bolded(18));
//     book.writeNumber(sheet, {5, 2}, 3);
//     book.writeFormula(sheet, {5, 7}, u"B5*F5"_s, style, 0);       // with its cached result
//     if (!book.save(path)) showError(book.errorText());
//
// Cells are 1-based (CellAddress.h). A cell's style is complete: a column's
// style shows only in that column's empty cells, so a writer that wants a
// column look on its cells passes it with them.

#include "platform/CellAddress.h"

#include <QString>

#include <memory>
#include <optional>

namespace bvst {

enum class HorizontalAlign { General, Left, Center, Right };
enum class VerticalAlign { Bottom, Center, Top };

// Thin continuous borders by edge.
struct CellBorders {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;

    static CellBorders all() { return {true, true, true, true}; }
    bool operator==(const CellBorders &) const = default;
};

struct CellStyle {
    bool bold = false;
    double fontSize = 0;          // 0: the workbook's default size
    std::optional<unsigned> fill; // solid background, 0xRRGGBB
    HorizontalAlign horizontal = HorizontalAlign::General;
    VerticalAlign vertical = VerticalAlign::Bottom;
    bool wrap = false;
    CellBorders borders;
    QString numberFormat; // e.g. "General \\%"; empty: General

    bool operator==(const CellStyle &) const = default;

    // Builders: CellStyle().bolded().filled(0xC0C0C0).boxed()
    CellStyle bolded(double size = 0) const
    {
        CellStyle s = *this;
        s.bold = true;
        s.fontSize = size;
        return s;
    }
    CellStyle filled(unsigned rgb) const
    {
        CellStyle s = *this;
        s.fill = rgb;
        return s;
    }
    CellStyle aligned(HorizontalAlign h, VerticalAlign v = VerticalAlign::Bottom) const
    {
        CellStyle s = *this;
        s.horizontal = h;
        s.vertical = v;
        return s;
    }
    CellStyle boxed(CellBorders edges = CellBorders::all()) const
    {
        CellStyle s = *this;
        s.borders = edges;
        return s;
    }
    CellStyle formatted(const QString &format) const
    {
        CellStyle s = *this;
        s.numberFormat = format;
        return s;
    }
};

// The money format of a spreadsheet's built-in "Currency" style.
QString currencyNumberFormat();

class WorkbookWriter {
public:
    WorkbookWriter();
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // Adds a sheet and gives its number for the writers below; an empty name
    // gives "Sheet" followed by the sheet's position.
    int addSheet(const QString &name = QString());

    void setColumns(int sheet, qint32 firstColumn, qint32 lastColumn, double width,
                    const std::optional<CellStyle> &style = std::nullopt);
    // Has every column of the sheet that is narrower than its widest cell
    // widened to that cell when the workbook is saved: a text by its
    // characters, a number or a formula's result as the General format shows
    // it, scaled by the cell's font size. Widths given by setColumns are the
    // least a column keeps; a merged cell shares its width and does not count.
    void fitColumnsToContent(int sheet);
    void writeNumber(int sheet, const CellRef &cell, double value, const CellStyle &style = {});
    void writeText(int sheet, const CellRef &cell, const QString &value, const CellStyle &style = {});
    void writeBlank(int sheet, const CellRef &cell, const CellStyle &style);
    // The formula with or without its "=", and the result a reader that does
    // not calculate shows until the spreadsheet program recalculates.
    void writeFormula(int sheet, const CellRef &cell, const QString &formula, const CellStyle &style, double result);
    // Merges the range into one cell showing the value (text or number) with the style.
    void merge(int sheet, const CellRange &range, const QString &value, const CellStyle &style = {});
    void mergeNumber(int sheet, const CellRange &range, double value, const CellStyle &style = {});
    void setActiveSheet(int sheet);
    // A defined name for a cell or range ("'Sheet 1'!$C$5"); scoped to a
    // sheet when one is given, else workbook-wide.
    void defineName(const QString &name, const QString &reference, const QString &scopeSheet = QString());

    // Writes the workbook to a temporary file beside the target and renames
    // it into place. False (and errorText()) on any failure of the writes
    // before or of the file; no partial file is left.
    bool save(const QString &path);
    QString errorText() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    QString error_;
};

} // namespace bvst
