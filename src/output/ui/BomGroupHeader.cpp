/*
 * Draws a row of captions above a table, one for each group of columns. It stores the groups but
 * no positions: paintEvent() asks groupRect() for each group, which works the span out anew from
 * the grid's header. Signals of that header and of the horizontal scroll bar schedule the repaint.
 */
#include "output/ui/BomGroupHeader.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

namespace bvst {

BomGroupHeader::BomGroupHeader(QTableView *grid, QWidget *parent) : QWidget(parent), grid_(grid)
{
    QHeaderView *header = grid_->horizontalHeader();
    // update() only schedules a paint, so a burst of signals ends in one repaint.
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BomGroupHeader::setGroups(const QList<BomGridLayout::ColumnGroup> &groups)
{
    groups_ = groups;
    updateGeometry();
    update();
}

QRect BomGroupHeader::groupRect(int groupIndex) const
{
    if (groupIndex < 0 || groupIndex >= groups_.size())
        return QRect();
    const QHeaderView *header = grid_->horizontalHeader();
    int left = -1;
    int right = -1;
    for (int column : groups_.at(groupIndex).columns) {
        if (header->isSectionHidden(column))
            continue;
        const int start = header->sectionViewportPosition(column);
        const int end = start + header->sectionSize(column);
        left = left < 0 ? start : qMin(left, start);
        right = qMax(right, end);
    }
    if (left < 0)
        return QRect();
    // The header sits inside the grid's frame; this band is aligned with the grid.
    const int offset = grid_->geometry().x() - geometry().x() + header->geometry().x();
    // With an offset of 1 and shown columns from 100 to 220, the band's rectangle starts at 101
    // and is 120 wide.
    return QRect(offset + left, 0, right - left, height());
}

// The fixed vertical size policy holds the band to this height: a font 16 pixels high gives 24.
QSize BomGroupHeader::sizeHint() const { return QSize(QWidget::sizeHint().width(), fontMetrics().height() + 8); }

void BomGroupHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < groups_.size(); ++i) {
        const QRect rect = groupRect(i);
        // A group whose columns are all hidden gets no caption.
        if (rect.isEmpty())
            continue;
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = rect;
        option.text = groups_.at(i).caption;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
}

} // namespace bvst
