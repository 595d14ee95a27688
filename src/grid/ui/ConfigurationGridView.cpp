/*
 * Shows a tree in which each band, or level, has its own columns, fonts and widths, something the
 * single header of a QTreeView can't give. The layout holds the column definitions, and
 * columnsChanged() turns them into the list of drawn columns and the row heights that painting,
 * hit testing, tooltips and sizing read. A change of layout, font or measured content must
 * therefore run columnsChanged() first and refreshGeometry() after it. Mouse presses on a header
 * border or a button cell are handled here, and other presses go on to QTreeView. Row and value
 * changes from the model keep the content measurements current.
 */
#include "grid/ui/ConfigurationGridView.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/GridTableColumns.h"
#include "grid/ui/ConfigurationGridDelegate.h"
#include "widgets/SteadyScrollBar.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <map>

namespace bvst {

namespace {
constexpr int BorderGrip = 3; // pixels either side of a header border that start a drag
// This bounds the width that is stored. A text column may still be drawn wider, because its
// caption sets a floor of its own.
constexpr int MinimumColumnWidth = 4;
// Full height of a row with a button column, including the 4 pixels added to every row height.
// With text 14 pixels high, updateRowHeights() takes max(14, 16) + 4 = 20.
constexpr int ButtonRowHeight = 20;
} // namespace

ConfigurationGridView::ConfigurationGridView(QWidget *parent) : QTreeView(parent)
{
    delegate_ = new ConfigurationGridDelegate(this);
    setItemDelegate(delegate_);
    // Rows that come or go far from the view leave the bars as they are drawn.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal, this));
    setHeaderHidden(true);
    // Only section 0 stays visible, so a stretched last section would override the width
    // refreshGeometry() gives it.
    header()->setStretchLastSection(false);
    setRootIsDecorated(true);
    // Bands differ in font and may hold buttons, so one row's height can't stand for the others.
    setUniformRowHeights(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, moves arrive only while a button is held, and the split cursor would not
    // appear when hovering over a header border.
    setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    QFont cells = font();
    cells.setPointSize(GridLayout::CellPointSize);
    setFont(cells);
    // The drawn columns point into the layout, and setFont() above may already have filled them
    // through changeEvent(). Replacing the layout has to be followed by columnsChanged() so that
    // no old pointer is left.
    layout_ = GridLayout::defaults();
    columnsChanged();
}

ConfigurationGridView::~ConfigurationGridView() = default;

// Accepts null, which leaves the view without a model; the methods that need one test for it.
// Content measurements belong to the rows of one model, so they are dropped on every call.
void ConfigurationGridView::setGridModel(ConfigurationGridModel *model)
{
    model_ = model;
    setModel(model);
    contentWidths_.forgetRows();
    if (model) {
        // The header follows the model's columns, so after a reset the extra sections must be
        // hidden and the first one sized again.
        connect(model, &QAbstractItemModel::modelReset, this, &ConfigurationGridView::refreshGeometry);
        // Rows built anew or moved about are measured again.
        const auto forget = [this] { contentWidths_.forgetRows(); };
        connect(model, &QAbstractItemModel::modelReset, this, forget);
        connect(model, &QAbstractItemModel::layoutChanged, this, forget);
        connect(model, &QAbstractItemModel::rowsMoved, this, forget);
    }
    refreshGeometry();
}

// Widths measured from content and the record of columns the user has sized both carry over to the
// new layout. A column sized earlier by hand keeps ignoring its content width.
void ConfigurationGridView::setGridLayout(const GridLayout &layout)
{
    layout_ = layout;
    columnsChanged();
    refreshGeometry();
    scheduleDelayedItemsLayout(); // row heights may have changed
    viewport()->update();
}

QFont ConfigurationGridView::cellFont(const GridColumn &column) const
{
    QFont f = font();
    f.setPointSize(column.pointSize > 0 ? column.pointSize : GridLayout::CellPointSize);
    f.setBold(column.bold);
    return f;
}

// Gives each band one height, that of its tallest visible column font plus 4 pixels. Starting from
// a default column's font gives a band with no visible columns a usable height as well. Header
// rows share a single height taken from the view's own font.
void ConfigurationGridView::updateRowHeights()
{
    for (int b = 0; b < GridBandCount; ++b) {
        const GridBand &band = layout_.band(static_cast<GridBandLevel>(b));
        int height = QFontMetrics(cellFont(GridColumn{})).height();
        for (const GridColumn *column : band.visibleColumns()) {
            height = std::max(height, QFontMetrics(cellFont(*column)).height());
            if (column->kind == GridColumnKind::CellButton)
                height = std::max(height, ButtonRowHeight - 4);
        }
        rowHeights_[static_cast<size_t>(b)] = height + 4;
    }
    headerRowHeight_ = QFontMetrics(font()).height() + 6;
}

int ConfigurationGridView::bandRowHeight(GridBandLevel band, bool headerRow) const
{
    return headerRow ? headerRowHeight_ : rowHeights_[static_cast<size_t>(band)];
}

// Looks the width up among the drawn columns, so it is only as fresh as the last columnsChanged().
// A hidden or unknown key gives 0.
int ConfigurationGridView::columnPixels(GridBandLevel band, const QString &key) const
{
    for (const DrawnColumn &drawn : drawn_[static_cast<size_t>(band)]) {
        if (drawn.column->key == key)
            return drawn.pixels;
    }
    return 0;
}

// Works the width out anew, for columnsChanged() to cache. With 50 pixels stored, a caption
// needing 64 and a widest cell of 90, the column is drawn at 90; once the user has sized it, the
// content no longer counts and the same numbers give 64.
int ConfigurationGridView::columnPixels(GridBandLevel band, const GridColumn &column) const
{
    // The stored width stays as it is; the view only refuses to draw a column
    // narrower than its header caption needs at the grid's font, or, until
    // the user sizes it, narrower than its widest cell.
    const int stored = std::max(GridLayout::twipsToPixels(column.widthTwips, logicalDpiX()), captionPixels(column));
    const auto content = contentPixels_.find({band, column.key});
    if (content == contentPixels_.end() || userSized_.contains({band, column.key}))
        return stored;
    return std::max(stored, content->second);
}

// Rebuilds everything derived from the layout. Widths are worked out once here because painting
// and hit testing ask for them constantly. The entries hold pointers to the layout's columns, so
// this must run before anything reads them after the layout is replaced.
void ConfigurationGridView::columnsChanged()
{
    for (int b = 0; b < GridBandCount; ++b) {
        const GridBand &band = layout_.band(static_cast<GridBandLevel>(b));
        std::vector<DrawnColumn> &drawn = drawn_[static_cast<size_t>(b)];
        drawn.clear();
        for (const GridColumn *column : band.visibleColumns())
            drawn.push_back(
                {column, band.columnIndex(column->key), columnPixels(band.level, *column), cellFont(*column)});
    }
    // Only text columns are measured, each with the font it is drawn in. Button columns keep their
    // stored width.
    GridContentWidths::Columns measured;
    for (size_t b = 0; b < GridBandCount; ++b) {
        for (const DrawnColumn &drawn : drawn_[b]) {
            if (drawn.column->kind == GridColumnKind::Text)
                measured[b].push_back({drawn.column->key, drawn.modelColumn, drawn.font});
        }
    }
    contentWidths_.setColumns(measured);
    updateRowHeights();
}

void ConfigurationGridView::changeEvent(QEvent *event)
{
    QTreeView::changeEvent(event);
    const QEvent::Type type = event->type();
    // A palette change alters only how cells look, so it stops here. A font or style change also
    // alters caption widths and row heights, which the next step works out again.
    if (delegate_ && (type == QEvent::PaletteChange || type == QEvent::FontChange || type == QEvent::StyleChange))
        delegate_->forgetDrawnCells();
    if (type == QEvent::FontChange || type == QEvent::StyleChange) {
        columnsChanged();
        refreshGeometry();
    }
}

int ConfigurationGridView::captionPixels(const GridColumn &column) const
{
    if (column.kind == GridColumnKind::CellButton)
        return 0; // the button columns keep their fixed width
    QStyleOptionHeader header;
    header.initFrom(this);
    header.text = column.caption;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &header, QSize(), this).width();
}

// Sizes a column from code as if the user had done it: the width is held to at least 4 pixels,
// stored in twips, and from then on the content no longer widens the column. If the layout does
// not take the width, nothing is marked and no signal goes out.
void ConfigurationGridView::setColumnPixels(GridBandLevel band, const QString &key, int pixels)
{
    if (!layout_.setColumnWidth(band, key,
                                GridLayout::pixelsToTwips(std::max(MinimumColumnWidth, pixels), logicalDpiX())))
        return;
    userSized_.insert({band, key});
    columnsChanged();
    columnsChanged();
    refreshGeometry();
    viewport()->update();
    Q_EMIT columnSized();
}

// With an indentation of 20 pixels, band 0 starts at 20 and band 2 at 60. Painting, cellRect(),
// cellAt() and borderAt() all start from this value less the header's scroll offset and add up the
// visible widths, so a change to one must be made in the others too.
int ConfigurationGridView::bandLeft(GridBandLevel band) const
{
    // Each band sits one indentation step deeper; the step holds the expand sign.
    return (static_cast<int>(band) + 1) * indentation();
}

// The right edge of the band that reaches furthest, indentation included. If one band ends at 20 +
// 300 and a deeper one at 80 + 400, the result is 480.
int ConfigurationGridView::contentWidth() const
{
    int widest = 0;
    for (int b = 0; b < GridBandCount; ++b) {
        const auto level = static_cast<GridBandLevel>(b);
        int width = bandLeft(level);
        for (const GridColumn *column : layout_.band(level).visibleColumns())
            width += columnPixels(level, column->key);
        widest = std::max(widest, width);
    }
    return widest;
}

// Reads the drawn widths through contentWidth(), so columnsChanged() has to come first. The width
// of section 0 is what gives the horizontal scroll bar its range.
void ConfigurationGridView::refreshGeometry()
{
    // The view's own header only gives the rows their extent: one section as
    // wide as the widest band, the others hidden.
    QHeaderView *h = header();
    // Without a model the header has no sections to size.
    if (h->count() == 0)
        return;
    for (int section = 1; section < h->count(); ++section)
        h->setSectionHidden(section, true);
    h->setSectionHidden(0, false);
    h->resizeSection(0, contentWidth());
    updateGeometries();
}

// Gives the cell's place in viewport coordinates, scrolling included, so it may lie outside the
// visible part. The result is empty for a row that is not laid out, such as one under a closed
// parent, and for a column its band does not show.
QRect ConfigurationGridView::cellRect(const QModelIndex &row, const QString &key) const
{
    if (!model_ || !row.isValid())
        return {};
    const QModelIndex first = row.siblingAtColumn(0);
    const QRect rowRect = visualRect(first);
    if (!rowRect.isValid())
        return {};
    const GridBandLevel band = model_->band(first);
    int x = bandLeft(band) - header()->offset();
    for (const GridColumn *column : layout_.band(band).visibleColumns()) {
        const int width = columnPixels(band, column->key);
        if (column->key == key)
            return QRect(x, rowRect.top(), width, rowRect.height());
        x += width;
    }
    return {};
}

QModelIndex ConfigurationGridView::cellAt(const QPoint &viewportPoint) const
{
    if (!model_)
        return {};
    // The point at x = 1 only finds the row. The column can't come from QTreeView, whose one
    // visible section spans the whole row, so it is found from the band's own widths.
    const QModelIndex row = indexAt(QPoint(1, viewportPoint.y()));
    if (!row.isValid())
        return {};
    const GridBandLevel band = model_->band(row);
    const GridBand &definition = layout_.band(band);
    int x = bandLeft(band) - header()->offset();
    for (const GridColumn *column : definition.visibleColumns()) {
        const int width = columnPixels(band, column->key);
        // The left edge belongs to the cell and the right edge to the next one: with widths 50 and
        // 30 starting at 20, x = 70 is in the second column. A point left of the first column hits
        // no cell, which leaves clicks on the expand sign to QTreeView.
        if (viewportPoint.x() >= x && viewportPoint.x() < x + width)
            return row.siblingAtColumn(definition.columnIndex(column->key));
        x += width;
    }
    return {};
}

// Takes an invalid index, so the result of cellAt() can be passed straight in. Header rows have
// the same columns as the rows of their band but no buttons to press.
bool ConfigurationGridView::isButtonCell(const QModelIndex &cell) const
{
    if (!model_ || !cell.isValid() || model_->isHeaderRow(cell))
        return false;
    const GridColumn *column = layout_.band(model_->band(cell)).column(model_->columnKey(cell));
    return column && column->kind == GridColumnKind::CellButton;
}

QString ConfigurationGridView::toolTipAt(const QPoint &viewportPoint) const
{
    const QModelIndex cell = cellAt(viewportPoint);
    if (isButtonCell(cell))
        return cell.data(Qt::ToolTipRole).toString();
    if (!cell.isValid() || model_->isHeaderRow(cell))
        return {};
    const GridBandLevel band = model_->band(cell);
    for (const DrawnColumn &drawn : drawn_[static_cast<size_t>(band)]) {
        if (drawn.modelColumn != cell.column() || drawn.column->kind != GridColumnKind::Text)
            continue;
        const QString text = cell.data(Qt::DisplayRole).toString();
        // The full text is offered only when it is cut off: text needing 130 pixels in a column of
        // 100 gets a tip, text needing exactly 100 does not.
        return ConfigurationGridDelegate::textCellPixels(drawn.font, text) > drawn.pixels ? text : QString();
    }
    return {};
}

// Returns true only if the measured widths differ from those in use, so an unchanged grid costs no
// new geometry or repaint. Columns the user has sized are measured too, but keep their own width.
bool ConfigurationGridView::fitColumnsToContent()
{
    if (!model_)
        return false;
    std::map<std::pair<GridBandLevel, QString>, int> content = contentWidths_.widest(*model_);
    if (content == contentPixels_)
        return false;
    contentPixels_ = std::move(content);
    columnsChanged();
    refreshGeometry();
    viewport()->update();
    return true;
}

void ConfigurationGridView::setRowsExpanded(const std::vector<std::pair<QModelIndex, bool>> &rows)
{
    if (rows.empty())
        return;
    // With a layout pending, opening or closing a row only notes it.
    scheduleDelayedItemsLayout();
    for (const auto &[row, expanded] : rows)
        setExpanded(row, expanded);
}

void ConfigurationGridView::setCellPictures(const QIcon &edit, const QIcon &remove)
{
    editPicture_ = edit;
    deletePicture_ = remove;
    viewport()->update();
}

QIcon ConfigurationGridView::cellPicture(const QString &key) const
{
    if (key == GridTableColumns::Edit)
        return editPicture_;
    if (key == GridTableColumns::Delete)
        return deletePicture_;
    return {};
}

void ConfigurationGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    if (model_)
        contentWidths_.rowsAdded(*model_, parent, start, end);
    rowsMoved_ = true;
    QTreeView::rowsInserted(parent, start, end);
}

// This runs while the rows are still in the model, so their cells can still be read for the
// measurements. That would be too late once the removal is done.
void ConfigurationGridView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (model_)
        contentWidths_.rowsRemoving(*model_, parent, start, end);
    rowsMoved_ = true;
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void ConfigurationGridView::reset()
{
    rowsMoved_ = true;
    QTreeView::reset();
}

// The lay-out takes in all rows that came or went, so dataChanged() may look up single rows again
// from here on.
void ConfigurationGridView::doItemsLayout()
{
    rowsMoved_ = false;
    QTreeView::doItemsLayout();
}

void ConfigurationGridView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &)
{
    if (model_)
        contentWidths_.rowsChanged(*model_, topLeft.parent(), topLeft.row(), bottomRight.row());
    // A row's height goes by its band alone, a change of values never adds
    // or takes away child rows, and no cell has an editor: nothing is left
    // but drawing the changed rows that show again. The views' own handling
    // would measure every row between the two corners (the open rows under
    // a range of circuits included) to find what to draw; the rows that show
    // are few, so they are the ones looked at. While rows that came or went
    // wait to be laid out, looking would lay out every row of the grid now,
    // and again for each change; the lay-out to come draws every shown row.
    if (rowsMoved_) {
        viewport()->update();
        return;
    }
    const QModelIndex parent = topLeft.parent();
    const QRect shown = viewport()->rect();
    QRegion changed;
    for (QModelIndex at = indexAt(QPoint(1, shown.top())); at.isValid(); at = indexBelow(at)) {
        const QRect drawn = visualRect(at);
        if (!drawn.isValid() || drawn.top() > shown.bottom())
            break;
        // The walk also passes open child rows, whose row numbers may fall in the same range.
        // Comparing parents leaves them out: a change to rows 3 to 5 does not repaint child row 4
        // of row 3.
        if (at.row() >= topLeft.row() && at.row() <= bottomRight.row() && at.parent() == parent)
            changed += QRect(shown.left(), drawn.top(), shown.width(), drawn.height());
    }
    if (!changed.isEmpty())
        viewport()->update(changed);
}

void ConfigurationGridView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (!model_)
        return;
    const QModelIndex first = index.siblingAtColumn(0);
    const GridBandLevel band = model_->band(first);
    const int offset = header()->offset();
    const QRect row = option.rect;
    painter->fillRect(row, option.palette.color(QPalette::Base));
    // The branch area scrolls sideways with the cells, so it starts at minus the offset and ends
    // where the first column begins.
    drawBranches(painter, QRect(-offset, row.top(), bandLeft(band), row.height()), first);

    const bool header = model_->isHeaderRow(first);
    int x = bandLeft(band) - offset;
    QStyleOptionViewItem cell = option;
    cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    for (const DrawnColumn &drawn : drawn_[static_cast<size_t>(band)]) {
        // Columns scrolled out of sight are not painted, but their width still counts towards the
        // place of those after them.
        if (x + drawn.pixels >= 0 && x <= viewport()->width()) {
            cell.rect = QRect(x, row.top(), drawn.pixels, row.height());
            cell.font = drawn.font;
            delegate_->paintCell(painter, cell, first.siblingAtColumn(drawn.modelColumn), *drawn.column, header);
        }
        x += drawn.pixels;
    }
}

// Tooltips are answered here in full, since the base class would look the cell up by its own
// header section. An empty text also hides a tip left showing from another cell.
bool ConfigurationGridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QTreeView::viewportEvent(event);
}

// Finds the column whose right border lies within 3 pixels of the point, on header rows only. A
// border at x = 120 is caught from 117 to 123, and where two are in reach the left one wins. The
// width returned is the drawn one, from which the drag goes on.
std::optional<ConfigurationGridView::ColumnDrag> ConfigurationGridView::borderAt(const QPoint &viewportPoint) const
{
    if (!model_)
        return std::nullopt;
    const QModelIndex row = indexAt(QPoint(1, viewportPoint.y()));
    if (!row.isValid() || !model_->isHeaderRow(row))
        return std::nullopt;
    const GridBandLevel band = model_->band(row);
    int right = bandLeft(band) - header()->offset();
    for (const GridColumn *column : layout_.band(band).visibleColumns()) {
        const int width = columnPixels(band, column->key);
        right += width;
        if (std::abs(viewportPoint.x() - right) <= BorderGrip)
            return ColumnDrag{band, column->key, viewportPoint.x(), width};
    }
    return std::nullopt;
}

void ConfigurationGridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        if (auto border = borderAt(at)) {
            drag_ = border;
            // From now on the column is as wide as the user makes it, starting
            // from the width it is drawn with.
            userSized_.insert({border->band, border->key});
            // Marking the column as sized by the user switches its content width off. Without
            // storing the drawn width as well, a column stored at 50 but drawn at 90 for its
            // content would jump narrower at the press.
            layout_.setColumnWidth(border->band, border->key,
                                   GridLayout::pixelsToTwips(border->startWidth, logicalDpiX()));
            columnsChanged();
            return;
        }
        const QModelIndex cell = cellAt(at);
        if (isButtonCell(cell)) {
            pressedButton_ = cell;
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void ConfigurationGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (drag_) {
        // The width is reckoned from the start of the drag, not from the last move, so rounding to
        // twips does not add up. A column 80 wide grabbed at x = 200 is 110 at x = 230, and at x =
        // 100 the result of -20 is raised to 4.
        const int width = std::max(MinimumColumnWidth, drag_->startWidth + at.x() - drag_->startX);
        layout_.setColumnWidth(drag_->band, drag_->key, GridLayout::pixelsToTwips(width, logicalDpiX()));
        columnsChanged();
        refreshGeometry();
        viewport()->update();
        return;
    }
    viewport()->setCursor(borderAt(at) ? Qt::SplitHCursor : Qt::ArrowCursor);
    QTreeView::mouseMoveEvent(event);
}

void ConfigurationGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (drag_) {
        // The drag ends before the signal, so a slot finds the view idle. Listeners hear of the
        // new width once, at the release, and not for each move.
        drag_.reset();
        Q_EMIT columnSized();
        return;
    }
    if (pressedButton_.isValid()) {
        const QModelIndex pressed = pressedButton_;
        pressedButton_ = QModelIndex();
        // The click counts only if the button is released over the cell it was pressed on. A
        // release elsewhere cancels it, and the base class gets neither event because it did not
        // see the press.
        if (cellAt(event->position().toPoint()) == pressed)
            Q_EMIT cellButtonClicked(pressed);
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void ConfigurationGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on a button or a border is two clicks, not an expansion.
    const QPoint at = event->position().toPoint();
    if (borderAt(at) || isButtonCell(cellAt(at))) {
        // Qt sends the double click in place of the second press. Handling it as a press lets the
        // release that follows complete a second button click or start and end a second drag.
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

} // namespace bvst
