/*
 * Draws and operates the special columns of an item view, chosen by the column numbers given to
 * the constructor. The cells hold no widgets: the paint methods draw a button or a check box from
 * the model's data, and editorEvent() turns a click or a key in the tick column into setData() on
 * the model, whose check state the next paint reads. Cells of other columns are drawn by the base
 * class.
 */
#include "output/ui/BomCellDelegate.h"

#include "output/BomTableModel.h"
#include "output/ui/BomPictures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace bvst {

BomCellDelegate::BomCellDelegate(int viewColumn, int printColumn, int tickColumn, QObject *parent)
    : QStyledItemDelegate(parent), viewColumn_(viewColumn), printColumn_(printColumn), tickColumn_(tickColumn)
{
}

void BomCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int column = index.column();
    if (column == viewColumn_ || column == printColumn_)
        paintButton(painter, option, index);
    else if (column == tickColumn_)
        paintTick(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

void BomCellDelegate::paintButton(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    // An option without a widget falls back to the application's style.
    QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // A key without a cell picture gives a null pixmap, and the button is drawn bare.
    const QPixmap picture = BomPictures::cell(index.data(BomTableModel::PictureKeyRole).toString());
    if (!picture.isNull()) {
        button.icon = QIcon(picture);
        button.iconSize = picture.size();
    }
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

void BomCellDelegate::paintTick(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The base class does not paint this cell, so its background and selection are drawn here,
    // before the box that lies on top.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    QStyleOptionButton box;
    // One measure serves for width and height, which keeps the box square.
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    box.rect = QRect(0, 0, side, side);
    box.rect.moveCenter(option.rect.center());
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const bool editable = index.flags() & Qt::ItemIsUserCheckable;
    box.state =
        (ticked ? QStyle::State_On : QStyle::State_Off) | (editable ? QStyle::State_Enabled : QStyle::State_None);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

bool BomCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (index.column() != tickColumn_)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The event is left unhandled for a line whose tick may not change.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left release inside the cell counts, so dragging out of it before letting go
        // changes nothing.
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Taken here so the view does not go on to start an edit; the toggle waits for the
        // release.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle)
        return false;
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Any state other than Checked becomes Checked. The model may refuse, and its answer is
    // returned as the event's result.
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool BomCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The text comes from the viewport, not from the index, so each cell shows the same one.
    // Passing the cell's rectangle makes the tip close when the mouse leaves the cell.
    const QString text = view->viewport()->toolTip();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

} // namespace bvst
