#include "delete/ui/DeletePickerDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace bvst {
namespace {

// A picker with nothing to refuse or commit: what is looked at is its list.
class ListOnlyPicker : public DeletePickerDialog {
public:
    explicit ListOnlyPicker(const std::vector<Row> &rows)
        : DeletePickerDialog(
            {QStringLiteral("Pick the circuits."), QStringLiteral("Circuit"), QStringLiteral("% Used"), 1}, rows,
            nullptr)
    {
    }
    using DeletePickerDialog::fitToRows;

protected:
    QString tickRefusal(int) const override { return {}; }
    bool ticksValid(const std::vector<int> &) const override { return true; }
    bool commitTicked(const std::vector<int> &) override { return true; }
};

// The rows of a long list: names of every length, numbers that repeat, and
// its widest name and number just past the rows a table measures before it
// shows.
std::vector<DeletePickerDialog::Row> longList(int count)
{
    std::vector<DeletePickerDialog::Row> rows;
    for (int n = 1; n <= count; ++n) {
        DeletePickerDialog::Row row;
        row.name = QStringLiteral("IDC %1").arg(n);
        if (n % 7 == 0)
            row.name += QStringLiteral(" (QV-CONTROL-6)");
        row.max = n % 3 == 0 ? 3.0 : 0.25;
        row.used = (n % 5) * 0.055;
        row.percentUsed = row.used / row.max * 100.0;
        row.id = n;
        rows.push_back(row);
    }
    // Just past the first thousand rows, where a table stops measuring before it shows.
    DeletePickerDialog::Row &widest = rows[std::min(rows.size() - 1, size_t{1000})];
    widest.name = QStringLiteral("IDC 9999 (a monitor on a much longer named circuit)");
    widest.max = 12345.678;
    return rows;
}

// How wide a plain table, not shown, measures each column of the picker's
// list: the same items, delegates, font, hidden rows and precision.
std::vector<int> asAPlainTableMeasures(const QTableWidget &grid)
{
    QTableWidget plain(grid.rowCount(), grid.columnCount());
    plain.setFont(grid.font());
    plain.setShowGrid(grid.showGrid());
    plain.horizontalHeader()->setResizeContentsPrecision(grid.horizontalHeader()->resizeContentsPrecision());
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (QAbstractItemDelegate *delegate = grid.itemDelegateForColumn(column))
            plain.setItemDelegateForColumn(column, delegate);
        for (int row = 0; row < grid.rowCount(); ++row)
            plain.setItem(row, column, grid.item(row, column)->clone());
    }
    for (int row = 0; row < grid.rowCount(); ++row)
        plain.setRowHidden(row, grid.isRowHidden(row));
    std::vector<int> widths;
    for (int column = 0; column < plain.columnCount(); ++column)
        widths.push_back(static_cast<const QAbstractItemView &>(plain).sizeHintForColumn(column));
    return widths;
}

std::vector<int> asThePickerMeasures(const QTableWidget &grid)
{
    std::vector<int> widths;
    for (int column = 0; column < grid.columnCount(); ++column)
        widths.push_back(static_cast<const QAbstractItemView &>(grid).sizeHintForColumn(column));
    return widths;
}

// Each column of the list is as wide as a table measures it (the rows it
// measures: the first ones the precision asks for before it shows, every
// row of a list shorter than that), whatever texts and ticks repeat: with
// a tick set, a row hidden, other rows asked for, and shown.
TEST(DeletePickerDialogTest, ColumnsMeasureAsATableMeasuresThem)
{
    for (const int count : {12, 1200}) {
        SCOPED_TRACE(count);
        ListOnlyPicker picker(longList(count));
        QTableWidget &grid = *picker.grid();
        const auto expectAsATable = [&grid](const char *when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(asThePickerMeasures(grid), asAPlainTableMeasures(grid));
        };
        expectAsATable("before it shows");
        grid.item(3, DeletePickerDialog::DeleteColumn)->setCheckState(Qt::Checked);
        expectAsATable("a tick set");
        grid.setRowHidden(0, true);
        expectAsATable("a row hidden");
        grid.setRowHidden(0, false);
        for (const int precision : {2000, -1, 0}) {
            SCOPED_TRACE(precision);
            grid.horizontalHeader()->setResizeContentsPrecision(precision);
            expectAsATable("other rows asked for");
        }
        grid.horizontalHeader()->setResizeContentsPrecision(1000);
        picker.show();
        QApplication::processEvents();
        if (count < 1000) {
            expectAsATable("shown");
        }
    }
}

} // namespace
} // namespace bvst
