/*
 * Builds the tick table that the delete dialogs share and reads the ticked ids back from it. Each
 * row's id travels in the user data of its Delete cell, so create and tickedIds must agree on that
 * column and role, as must the dialogs' own change handlers. The table itself applies no rule
 * about which rows may be ticked.
 */
#include "grid/ui/DeletePickerGrid.h"

#include "widgets/PercentBarDelegate.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace bvst::DeletePickerGrid {

namespace {

using namespace Qt::StringLiterals;

// The first four columns number 0 to 3 and DeleteColumn, from the header, is 4, so ColumnCount is
// 5. A column added here must keep clear of DeleteColumn, and the header labels in create follow
// this order.
enum Column { NameColumn, MaxColumn, UsedColumn, PercentColumn, ColumnCount = DeleteColumn + 1 };

QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

QTableWidget *create(const QString &nameHeader, const QString &percentHeader, const std::vector<Row> &rows,
                     QWidget *parent)
{
    auto *grid = new QTableWidget(static_cast<int>(rows.size()), ColumnCount, parent);
    grid->setObjectName(u"grdDelete"_s);
    grid->setHorizontalHeaderLabels({nameHeader, u"Max"_s, u"Used"_s, percentHeader, u"Delete"_s});
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    int index = 0;
    for (const Row &row : rows) {
        grid->setItem(index, NameColumn, readOnly(row.name));
        // QString::number gives a double at most six significant digits: 12.5 shows as "12.5",
        // 1234567 as "1.23457e+06".
        grid->setItem(index, MaxColumn, readOnly(QString::number(row.max)));
        grid->setItem(index, UsedColumn, readOnly(QString::number(row.used)));
        grid->setItem(index, PercentColumn, readOnly(QString::number(row.percentUsed)));
        auto *tick = new QTableWidgetItem;
        // A check box needs only these two flags to be clickable; the table's NoEditTriggers
        // setting stops text editing, not ticking.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        tick->setData(Qt::UserRole, row.id);
        grid->setItem(index, DeleteColumn, tick);
        ++index;
    }
    // The percent used drawn as a bar, as in the configuration grid.
    grid->setItemDelegateForColumn(PercentColumn, new PercentBarDelegate(grid));
    return grid;
}

// Relies on create having put an item in the Delete column of each row; a row without one would
// dereference null.
std::vector<int> tickedIds(const QTableWidget &grid)
{
    std::vector<int> ids;
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.item(row, DeleteColumn)->checkState() == Qt::Checked)
            ids.push_back(grid.item(row, DeleteColumn)->data(Qt::UserRole).toInt());
    return ids;
}

QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace bvst::DeletePickerGrid
