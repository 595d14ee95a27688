/*
 * Lays a shared edit control over a view's current cell by carrying the cell's visible rectangle
 * from viewport to screen to parent coordinates, and hides it again.
 */
#include "app/ui/CellEditorPlacement.h"

#include <QAbstractItemView>
#include <QWidget>

namespace bvst::CellEditorPlacement {

void moveControlToActiveCell(QWidget *control, QAbstractItemView *view)
{
    if (!control || !view)
        return;
    const QModelIndex cell = view->currentIndex();
    if (!cell.isValid())
        return;
    view->scrollTo(cell, QAbstractItemView::EnsureVisible);
    QWidget *viewport = view->viewport();
    // Only the part of the cell that is on screen counts.
    const QRect shown = view->visualRect(cell).intersected(viewport->rect());
    // An empty intersection means the cell is scrolled out or has no size.
    if (shown.height() <= 0 || shown.width() <= 0 || shown.top() < 0 || shown.left() < 0)
        return;
    // Without a parent the control is a window, so screen coordinates apply.
    QWidget *container = control->parentWidget();
    const QPoint topLeft = container ? container->mapFromGlobal(viewport->mapToGlobal(shown.topLeft()))
                                     : viewport->mapToGlobal(shown.topLeft());
    // A 80 by 18 cell at (40, 20) gives an 81 by 20 control at (39, 19).
    control->setGeometry(topLeft.x() - 1, topLeft.y() - 1, shown.width() + 1, shown.height() + 2);
    control->show();
    control->raise();
    control->setFocus(Qt::OtherFocusReason);
}

void hideEditControl(QWidget *control)
{
    if (control)
        control->hide();
}

} // namespace bvst::CellEditorPlacement
