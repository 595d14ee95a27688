#include "edit/ui/EditGrid.h"

#include "edit/ui/QuantityDelegate.h"

#include <QHeaderView>

#include <utility>

namespace bvst {

EditGrid::EditGrid(const QString &name, QWidget *parent) : QTableView(parent)
{
    setObjectName(name);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::CurrentChanged);
    setItemDelegate(new QuantityDelegate(this));
}

void EditGrid::fitColumns(int stretching)
{
    QHeaderView *header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(stretching, QHeaderView::Stretch);
}

bool EditGrid::atEdge(bool next)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid() || to == current)
        return true;
    const auto place = [](const QModelIndex &index) { return std::pair(index.row(), index.column()); };
    return next ? place(to) < place(current) : place(to) > place(current);
}

bool EditGrid::focusNextPrevChild(bool next)
{
    // The view's own handling would wrap round to the other end of the grid.
    if (atEdge(next)) {
        // Past the view's own override on purpose: the focus leaves the grid.
        // NOLINTNEXTLINE(bugprone-parent-virtual-call)
        return QAbstractScrollArea::focusNextPrevChild(next);
    }
    return QTableView::focusNextPrevChild(next);
}

void EditGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool onward = hint == QAbstractItemDelegate::EditNextItem;
    if ((onward || hint == QAbstractItemDelegate::EditPreviousItem) && atEdge(onward)) {
        // Tab in the last cell's editor: the value is kept and the focus moves on.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        // NOLINTNEXTLINE(bugprone-parent-virtual-call): as above, out of the grid
        QAbstractScrollArea::focusNextPrevChild(onward);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

} // namespace bvst
