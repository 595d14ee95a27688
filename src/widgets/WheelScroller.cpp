/*
 * Sits as an event filter on the viewports of a form's item views and turns a wheel event into one
 * step of the view's vertical scroll bar. Installing and uninstalling walk the form's children at
 * the time of the call, so a view added later needs another install.
 */
#include "widgets/WheelScroller.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QWheelEvent>

namespace bvst {

WheelScroller::WheelScroller(QObject *parent) : QObject(parent) { }

void WheelScroller::install(QWidget *form)
{
    if (!form)
        return;
    for (QAbstractItemView *view : form->findChildren<QAbstractItemView *>()) {
        view->viewport()->removeEventFilter(this); // hooked once, however often install runs
        view->viewport()->installEventFilter(this);
    }
}

void WheelScroller::uninstall(QWidget *form)
{
    if (!form)
        return;
    for (QAbstractItemView *view : form->findChildren<QAbstractItemView *>())
        view->viewport()->removeEventFilter(this);
}

bool WheelScroller::pointInWidget(const QWidget *widget, const QPoint &globalPoint)
{
    if (!widget)
        return false;
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return globalPoint.x() >= topLeft.x() && globalPoint.x() <= topLeft.x() + widget->width()
        && globalPoint.y() >= topLeft.y() && globalPoint.y() <= topLeft.y() + widget->height();
}

void WheelScroller::scrollOneRow(QAbstractItemView *view, int delta)
{
    if (!view)
        return;
    QScrollBar *bar = view->verticalScrollBar();
    int step = 1;
    // Per item, the bar counts rows and a step of 1 is one row. Per pixel, the step is the height
    // of the row at the top: a 20-pixel row moves the bar from 40 to 60 on a downward turn. Where
    // no row is found there, the bar's own step is used.
    if (view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
        const QModelIndex top = view->indexAt(QPoint(1, 1));
        step = top.isValid() ? view->visualRect(top).height() : bar->singleStep();
    }
    bar->setValue(bar->value() + (delta < 0 ? step : -step));
}

bool WheelScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    auto *viewport = qobject_cast<QWidget *>(watched);
    auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    // A purely sideways turn has a vertical delta of 0 and is left to the view.
    const int delta = wheel->angleDelta().y();
    if (view && delta != 0 && pointInWidget(viewport, wheel->globalPosition().toPoint()))
        scrollOneRow(view, delta);
    // The view's own handling would scroll several rows more.
    return delta != 0;
}

} // namespace bvst
