/*
 * Lays the bill out on one sheet: title block, caption row, one row per line and a grand total.
 * Column looks and widths are set first, then the cells are written from top to bottom, with row
 * carrying the position from the lines into the total. Nothing reaches the disk until save() at
 * the end, whose failure is the one reported to the caller.
 */
#include "output/BomWorkbook.h"

#include "platform/WorkbookWriter.h"

namespace bvst::BomWorkbook {

QString askText() { return QStringLiteral("Do you wish to Export program information to an Excel Spreadsheet?"); }
QString askTitle() { return QStringLiteral("Export to Excel"); }

namespace {
// Numbered as the sheet numbers its columns, from A = 1, so the values serve directly as cell
// positions. The table starts at B, and A stays a narrow margin.
enum Column { B = 2, C, D, E, F, G };
} // namespace

bool write(const std::vector<BomLine> &lines, const QString &path, QString *error)
{
    WorkbookWriter book;
    const int sheet = book.addSheet();

    // Whole-column looks: B centred, F and G as money. A written cell carries
    // its column's look along with its own.
    const CellStyle centred = CellStyle().aligned(HorizontalAlign::Center);
    const CellStyle money = CellStyle().formatted(currencyNumberFormat());
    book.setColumns(sheet, 1, 1, 1);
    book.setColumns(sheet, B, B, 9, centred);
    book.setColumns(sheet, C, C, 15);
    book.setColumns(sheet, D, D, 45);
    book.setColumns(sheet, E, E, 11);
    book.setColumns(sheet, F, G, 15, money);
    // The widths above are the least; a longer part number, description or
    // data-sheet name widens its column, as in the grid export.
    book.fitColumnsToContent(sheet);

    book.merge(sheet, {{1, B}, {2, G}}, QStringLiteral("Bill of Materials"),
               CellStyle().bolded(18).aligned(HorizontalAlign::Center, VerticalAlign::Center));

    // One style for captions and lines alike: boxed, with the quantity centred and the two price
    // columns as money, so a caption lines up with the cells below it.
    auto gridStyle = [](bool bold, Column column) {
        CellStyle style = CellStyle().boxed();
        style.bold = bold;
        if (column == B)
            style.horizontal = HorizontalAlign::Center;
        if (column == F || column == G)
            style.numberFormat = currencyNumberFormat();
        return style;
    };
    const char *captions[] = {"Quantity", "Part Number", "Description", "Data Sheet", "Price", "Total Price"};
    // captions is indexed from B, so B takes entry 0 and G entry 5; a new column needs a caption
    // in the same place.
    for (int column = B; column <= G; ++column)
        book.writeText(sheet, {4, column}, QString::fromLatin1(captions[column - B]), gridStyle(true, Column(column)));

    qint32 row = FirstLineRow;
    for (const BomLine &line : lines) {
        book.writeNumber(sheet, {row, B}, line.quantity, gridStyle(false, B));
        book.writeText(sheet, {row, C}, line.partNumber, gridStyle(false, C));
        book.writeText(sheet, {row, D}, line.description, gridStyle(false, D));
        book.writeText(sheet, {row, E}, line.dataSheet, gridStyle(false, E));
        // A bill line carries no price, so 0 is written for the user to replace; the formulas then
        // bring the totals up to date.
        book.writeNumber(sheet, {row, F}, 0, gridStyle(false, F));
        // arg() replaces both %1 markers with the same row: for row 7 the formula is =B7*F7,
        // quantity times price.
        book.writeFormula(sheet, {row, G}, QStringLiteral("=B%1*F%1").arg(row), gridStyle(false, G), 0);
        ++row;
    }

    // The total row: its top edge is the grid's bottom edge.
    const CellBorders totalEdges{.left = true, .top = false, .right = true, .bottom = true};
    const CellStyle totalValue = CellStyle().bolded().boxed(totalEdges).formatted(currencyNumberFormat());
    const CellStyle totalLabel = totalValue.aligned(HorizontalAlign::Right);
    book.writeText(sheet, {row, F}, QStringLiteral("Grand Total"), totalLabel);
    // The loop leaves row one past the last line, so the sum ends at row - 1: after three lines
    // row is FirstLineRow + 3 and the range ends at FirstLineRow + 2.
    book.writeFormula(sheet, {row, G}, QStringLiteral("=SUM(G%1:G%2)").arg(FirstLineRow).arg(row - 1), totalValue, 0);

    if (!book.save(path)) {
        // The caller may pass a null error pointer and rely on the return value alone.
        if (error)
            *error = book.errorText();
        return false;
    }
    return true;
}

} // namespace bvst::BomWorkbook
