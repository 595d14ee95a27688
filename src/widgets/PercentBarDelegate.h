#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QPainter;

namespace bvst {

struct PercentBarColours {
    QColor bar{49, 74, 255};
    QColor back;         // the highlighted-text colour of the palette
    QColor selectedBack; // a selected cell's own colours
    QColor selectedText;
};

// Paints a percent-used bar into a cell: the background, the bar over the
// left share of the cell, and the percentage centred over both, in the bar's
// colour outside the bar and in the background colour inside it. A selected
// cell gets no bar: it shows its selected colours like any selected cell.
void paintPercentBar(QPainter *painter, const QRect &cell, int percent, const PercentBarColours &colours, bool selected,
                     bool showText);

// Draws a column's numbers as percent bars (the grids' "ProgressBar" columns).
class PercentBarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace bvst
