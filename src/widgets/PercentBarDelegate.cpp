/*
 * Turns a cell's number into a painted percent bar. The delegate takes the colours and the
 * selected state from the view's style option and rounds the model value; the free function does
 * the drawing and needs no delegate. The text is drawn twice, once for each side of the bar's
 * edge, with the fill of the bar between the two.
 */
#include "widgets/PercentBarDelegate.h"

#include "widgets/PercentBar.h"

#include <QPainter>

namespace bvst {

void paintPercentBar(QPainter *painter, const QRect &cell, int percent, const PercentBarColours &colours, bool selected,
                     bool showText)
{
    if (!painter)
        return;
    const int shown = PercentBar::clampedPercent(percent);
    const QString text = QString::number(shown) + QLatin1Char('%');
    // A selected cell is drawn as if its bar were full in its selected colours.
    const QColor bar = selected ? colours.selectedBack : colours.bar;
    const QColor back = selected ? colours.selectedText : colours.back;

    painter->save();
    const QRect area = cell.adjusted(0, 0, 0, 1);
    painter->fillRect(area, back);
    if (showText) {
        painter->setPen(bar);
        painter->drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    QRect filled = area;
    if (!selected)
        filled.setWidth(PercentBar::barWidth(shown, area.width()));
    if (filled.width() > 0) {
        painter->fillRect(filled, bar);
        if (showText) {
            // The second text lies exactly over the first, since both are centred in the same
            // cell. The clip keeps it to the bar, so a digit across the edge changes colour there.
            painter->setClipRect(filled);
            painter->setPen(back);
            painter->drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
        }
    }
    painter->restore();
}

void PercentBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    PercentBarColours colours;
    colours.back = option.palette.color(QPalette::HighlightedText);
    colours.selectedBack = option.palette.color(QPalette::Highlight);
    colours.selectedText = option.palette.color(QPalette::HighlightedText);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // A value that is no number reads as 0 and shows 0%.
    const int percent = PercentBar::roundedPercent(index.data(Qt::DisplayRole).toDouble());
    painter->setFont(option.font);
    paintPercentBar(painter, option.rect, percent, colours, selected, true);
}

} // namespace bvst
