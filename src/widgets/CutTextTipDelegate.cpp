/*
 * Decides at tooltip time whether a cell's text fits, by measuring it against the room the style
 * leaves, and shows or hides the tip accordingly.
 */
#include "widgets/CutTextTipDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace bvst {

QString CutTextTipDelegate::cutText(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    // Fills the copy with the index's text and font, which the passed option may lack.
    initStyleOption(&item, index);
    if (item.text.isEmpty())
        return {};
    const QWidget *widget = item.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The text area as the style lays it out, less the margin it keeps on
    // both sides when it draws (and elides) the text.
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a margin of 3 and an area 100 wide, 94 pixels remain: text 94 wide fits, 95 counts as
    // cut.
    return item.fontMetrics.horizontalAdvance(item.text) > area.width() - 2 * margin ? item.text : QString();
}

bool CutTextTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (!event || event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = cutText(option, index);
    // Hiding removes a tip still showing from a neighbouring cell.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

} // namespace bvst
