/*
 * Paints grid cells from the layout of their band: paint() finds the column's settings and font,
 * then paintCell() picks the header, bar, button or text routine. A caller that already knows the
 * column can enter at paintCell(), but must then put the font into the option itself. Header cells
 * are drawn once into pictures and copied afterwards. The view's font and style are not part of a
 * picture's key, so forgetDrawnCells() has to run when they change.
 */
#include "grid/ui/ConfigurationGridDelegate.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/ui/ConfigurationGridView.h"
#include "model/LoadPercent.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include <cmath>

namespace bvst {

namespace {
// Pixels kept free at each side of the text. textCellPixels() adds the same amount twice, which
// keeps the measured width in line with the drawn one.
constexpr int TextPadding = 3;
const QColor GridLineColour(192, 192, 192);
} // namespace

ConfigurationGridDelegate::ConfigurationGridDelegate(ConfigurationGridView *view)
    : QStyledItemDelegate(view), view_(view), percentBar_(view)
{
}

int ConfigurationGridDelegate::shownPercent(const QModelIndex &index)
{
    // A value that is not a number converts to 0 here.
    const double value = index.data(ConfigurationGridModel::ValueRole).toDouble();
    return LoadPercent::shown(value);
}

void ConfigurationGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const ConfigurationGridModel *model = view_->gridModel();
    if (!model)
        return;
    const GridBand &band = view_->gridLayout().band(model->band(index));
    const GridColumn *column = band.column(model->columnKey(index));
    // A cell whose key is missing from the band's layout is left unpainted.
    if (!column)
        return;
    QStyleOptionViewItem cell = option;
    cell.font = view_->cellFont(*column);
    paintCell(painter, cell, index, *column, model->isHeaderRow(index));
}

void ConfigurationGridDelegate::paintCell(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index, const GridColumn &column, bool headerRow) const
{
    // Tested before the kind, because a header row shows captions over bar and button columns as
    // well.
    if (headerRow) {
        paintHeader(painter, option, column);
        return;
    }
    switch (column.kind) {
    case GridColumnKind::PercentBar: {
        QStyleOptionViewItem bar = option;
        // Keeps the row's selection from the bar delegate; the other paint routines here do not
        // look at that flag either.
        bar.state &= ~QStyle::State_Selected;
        // The bar delegate reads the cell's number; hand it the unrounded value.
        percentBar_.paint(painter, bar, index);
        // Drawn after the bar so that the bar does not cover the lines.
        paintGridLines(painter, option.rect);
        break;
    }
    case GridColumnKind::CellButton:
        paintButton(painter, option, column);
        break;
    case GridColumnKind::Text:
        paintText(painter, option, index, column);
        break;
    }
}

void ConfigurationGridDelegate::paintHeader(QPainter *painter, const QStyleOptionViewItem &option,
                                            const GridColumn &column) const
{
    constexpr qsizetype MostPictures = 256; // many more only after many width changes: start again
    QStyleOptionHeader header;
    // The state and palette come from the view and not from the cell, so one picture serves every
    // row with the same caption and size.
    header.initFrom(view_);
    header.text = column.caption;
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    header.position = QStyleOptionHeader::Middle;
    header.state |= QStyle::State_Raised;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The ratio counts in the comparison but not in the hash: the same header on two screens of
    // different ratio gives two entries with an equal hash.
    const HeaderPicture key{column.caption, option.rect.size(), static_cast<int>(header.state),
                            header.palette.cacheKey(), ratio};
    auto found = headerPictures_.constFind(key);
    if (found == headerPictures_.cend()) {
        if (headerPictures_.size() >= MostPictures)
            headerPictures_.clear();
        // Sized in device pixels: at ratio 2, a cell of 100 by 20 gets a pixmap of 200 by 40 that
        // still covers 100 by 20 when drawn.
        QPixmap picture(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(option.palette.color(QPalette::Base));
        QPainter drawing(&picture);
        drawing.setFont(view_->font());
        // The picture has its own origin; the cell's place in the view only matters to
        // drawPixmap() below.
        header.rect = QRect(QPoint(0, 0), option.rect.size());
        view_->style()->drawControl(QStyle::CE_Header, &header, &drawing, view_);
        // Painting must be finished before the pixmap is copied into the cache.
        drawing.end();
        found = headerPictures_.insert(key, picture);
    }
    painter->drawPixmap(option.rect.topLeft(), *found);
}

// An advance of 50.2 pixels gives 51 + 2 * 3 = 57.
int ConfigurationGridDelegate::textCellPixels(const QFont &font, const QString &text)
{
    // The exact advance rounded up: one rounded to the nearest pixel can be a
    // fraction short, and the text is then drawn cut with an ellipsis.
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 2 * TextPadding;
}

void ConfigurationGridDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index, const GridColumn &column) const
{
    painter->save();
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    const QFont &font = option.font;
    // The alpha decides whether the column has a colour of its own: 0xff400000 is used, while
    // 0x00400000 falls back to the palette.
    const QColor colour =
        qAlpha(column.textColour) != 0 ? QColor::fromRgba(column.textColour) : option.palette.color(QPalette::Text);
    painter->setPen(colour);
    const QRect area = option.rect.adjusted(TextPadding, 1, -TextPadding, -1);
    const Qt::Alignment vertical = column.verticallyCentred ? Qt::AlignVCenter : Qt::AlignTop;
    texts_.draw(painter, font, area, vertical, index.data(Qt::DisplayRole).toString());
    painter->restore();
    paintGridLines(painter, option.rect);
}

void ConfigurationGridDelegate::paintButton(QPainter *painter, const QStyleOptionViewItem &option,
                                            const GridColumn &column) const
{
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    QStyleOptionButton button;
    button.initFrom(view_);
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.icon = view_->cellPicture(column.key);
    // At most 16 pixels, with 4 taken off the button's shorter side and never below 0: a button of
    // 18 by 14 gets an icon of 10, one only 3 pixels high gets 0.
    const int side = std::max(0, std::min(16, std::min(button.rect.width(), button.rect.height()) - 4));
    button.iconSize = QSize(side, side);
    // Added to the view's state, so the button looks raised and enabled even when the view is
    // disabled.
    button.state |= QStyle::State_Raised | QStyle::State_Enabled;
    view_->style()->drawControl(QStyle::CE_PushButton, &button, painter, view_);
    paintGridLines(painter, option.rect);
}

void ConfigurationGridDelegate::paintGridLines(QPainter *painter, const QRect &cell) const
{
    painter->save();
    painter->setPen(GridLineColour);
    // Only the right and bottom edges are drawn; with all four, neighbouring cells would show
    // double lines.
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

QSize ConfigurationGridDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const ConfigurationGridModel *model = view_->gridModel();
    if (!model)
        return {};
    // The height depends on the band and on whether the row is a header, not on the cell's
    // content. The width of 1 is only a token value.
    return {1, view_->bandRowHeight(model->band(index), model->isHeaderRow(index))};
}

QWidget *ConfigurationGridDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}

} // namespace bvst
