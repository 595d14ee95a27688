#include "output/ReportTablePainter.h"
#include "output/ReportTableMeasures.h"

#include <QHash>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace bvst {

using reporttable::deviceScale;
using reporttable::longestTable;
using reporttable::real;
using reporttable::roundedUnits;
using reporttable::units;

namespace {

// The pages a rectangle painted at these places runs over, as Qt's painting
// counts them (from the page height as given, not as laid out), as Qt's
// BorderPaginator does.
struct PageSpan {
    int top = 0;
    int bottom = 0;
};

PageSpan pagesOf(const QRectF &rect, double pageHeight)
{
    return {int(rect.top() / pageHeight), int(rect.bottom() / pageHeight)};
}

// Qt's fillBackground() in its document layout.
void fillBackground(QPainter &painter, const QRectF &rect, const QBrush &brush, const QPointF &origin)
{
    painter.save();
    if (brush.style() < Qt::LinearGradientPattern || brush.style() > Qt::ConicalGradientPattern)
        painter.setBrushOrigin(origin);
    painter.fillRect(rect, brush);
    painter.restore();
}

// A solid edge as qDrawEdge() fills it.
void fillEdge(QPainter &painter, double x1, double y1, double x2, double y2, const QBrush &brush)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
    painter.restore();
}

} // namespace

namespace reporttable {

QTextTable *longestTable(const QTextDocument &document)
{
    QTextTable *longest = nullptr;
    for (QTextFrame *child : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(child);
        if (table && (!longest || table->rows() > longest->rows()))
            longest = table;
    }
    return longest;
}

// Read off a one-cell table laid out on the same device, on a page of its
// own: the document may not be laid out yet.
double deviceScale(const QTextDocument &document)
{
    constexpr double Probe = 64;
    QTextDocument probe;
    probe.documentLayout()->setPaintDevice(document.documentLayout()->paintDevice());
    probe.setDocumentMargin(0);
    probe.setPageSize(QSizeF(16 * Probe, 16 * Probe));
    QTextTableFormat format;
    format.setCellPadding(Probe);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setMargin(0);
    QTextTable *table = QTextCursor(&probe).insertTable(1, 1, format);
    const QTextBlock block = table->cellAt(0, 0).firstCursorPosition().block();
    return probe.documentLayout()->blockBoundingRect(block).left() / Probe;
}

} // namespace reporttable

ReportTablePainter::ReportTablePainter(const QTextDocument &document, QTextTable &table)
    : document_(document), table_(table)
{
}

ReportTablePainter::~ReportTablePainter() = default;

bool ReportTablePainter::paintsOn(int compiledQtVersion, const QVersionNumber &runningQt)
{
    const QVersionNumber measured((MeasuredQtVersion >> 16) & 0xff, (MeasuredQtVersion >> 8) & 0xff,
                                  MeasuredQtVersion & 0xff);
    return compiledQtVersion == MeasuredQtVersion && runningQt == measured;
}

bool ReportTablePainter::paintsOnThisQt()
{
    return paintsOn(QT_VERSION, QVersionNumber::fromString(QLatin1String(qVersion())));
}

std::unique_ptr<ReportTablePainter> ReportTablePainter::measure(const QTextDocument &document)
{
    if (!paintsOnThisQt())
        return nullptr;
    return measureOnAnyQt(document);
}

std::unique_ptr<ReportTablePainter> ReportTablePainter::measureOnAnyQt(const QTextDocument &document)
{
    if (document.pageSize().height() <= 0 || deviceScale(document) != 1.0)
        return nullptr;
    QTextTable *longest = longestTable(document);
    if (!longest)
        return nullptr;
    std::unique_ptr<ReportTablePainter> painter(new ReportTablePainter(document, *longest));
    if (!painter->measureCells() || !painter->measurePlaces())
        return nullptr;
    return painter;
}

bool ReportTablePainter::measureCells()
{
    // A table whose borders were set apart is measured by its own and the
    // root frame's formats as read, and by its cells as set apart.
    apart_ = reporttable::setApart(table_.format());
    const QTextTableFormat format = tableFormat();
    // Qt paints the root frame's own decoration with each part of the page
    // it paints; the page has none to paint twice.
    const QTextFrameFormat rootFormat = this->rootFormat();
    if (rootFormat.background().style() != Qt::NoBrush || rootFormat.border() != 0)
        return false;
    if (!format.borderCollapse() || format.border() != 0 || !table_.childFrames().isEmpty())
        return false;
    rows_ = table_.rows();
    columns_ = table_.columns();
    if (rows_ < 1 || columns_ < 1)
        return false;
    headerRows_ = std::max(0, format.headerRowCount());
    repeatedHeaders_ = std::min(headerRows_, rows_ - 1);
    const qint64 cellPadding = units(format.cellPadding());

    // A long table has a handful of cell formats and block formats, each
    // read once; cells and blocks are found from their places. The paddings
    // are QTextTableData's topPadding() and its kin.
    struct Look {
        bool usable = false;
        QBrush background;
        QBrush rule;
        double ruleWidth = 0;
        qint64 padding[3] = {}; // left, top, bottom, as set or the table's
    };
    QHash<int, Look> looks;
    const auto lookOf = [&](const QTextTableCell &tableCell) -> const Look & {
        const int formatIndex = tableCell.tableCellFormatIndex();
        if (const auto known = looks.constFind(formatIndex); known != looks.constEnd())
            return *known;
        Look &look = looks[formatIndex];
        const QTextTableCellFormat cellFormat = tableCell.format().toTableCellFormat();
        const auto alignment = cellFormat.verticalAlignment();
        if (cellFormat.tableCellRowSpan() != 1 || cellFormat.tableCellColumnSpan() != 1
            || alignment == QTextCharFormat::AlignMiddle || alignment == QTextCharFormat::AlignBottom)
            return look;
        // Set apart, a cell's top border makes up its top padding and its
        // rule is kept without a style (see setBordersApart()).
        for (const auto side : {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
                                QTextFormat::TableCellRightBorderStyle}) {
            if (cellFormat.hasProperty(side) && !(apart_ && side == QTextFormat::TableCellTopBorderStyle))
                return look;
        }
        look.background = cellFormat.background();
        if (apart_) {
            if (cellFormat.hasProperty(QTextFormat::TableCellBottomBorderStyle))
                return look;
            if (cellFormat.hasProperty(QTextFormat::TableCellBottomBorder)) {
                look.ruleWidth = cellFormat.property(QTextFormat::TableCellBottomBorder).toDouble();
                look.rule = cellFormat.bottomBorderBrush();
            }
        } else if (cellFormat.hasProperty(QTextFormat::TableCellBottomBorderStyle)) {
            if (cellFormat.bottomBorderStyle() != QTextFrameFormat::BorderStyle_Solid)
                return look;
            // A style without a width is three pixels wide, as in browsers.
            look.ruleWidth = cellFormat.hasProperty(QTextFormat::TableCellBottomBorder)
                ? cellFormat.property(QTextFormat::TableCellBottomBorder).toDouble()
                : 3.0;
            if (!(look.ruleWidth >= 0))
                return look;
            look.rule = cellFormat.bottomBorderBrush();
            if (look.rule.style() == Qt::NoBrush)
                look.rule = Qt::black;
        }
        const QTextFormat::Property sides[3] = {QTextFormat::TableCellLeftPadding, QTextFormat::TableCellTopPadding,
                                                QTextFormat::TableCellBottomPadding};
        for (int side = 0; side < 3; ++side) {
            const QVariant value = cellFormat.property(sides[side]);
            look.padding[side] = value.isNull() ? cellPadding : units(value.toReal());
        }
        if (apart_ && cellFormat.hasProperty(QTextFormat::TableCellTopBorderStyle))
            look.padding[1] += units(cellFormat.topBorder());
        look.usable = true;
        return look;
    };
    QHash<int, bool> plainBlockFormats;
    const auto plainBlock = [&](const QTextBlock &block) {
        const int formatIndex = block.blockFormatIndex();
        if (const auto known = plainBlockFormats.constFind(formatIndex); known != plainBlockFormats.constEnd())
            return *known;
        return plainBlockFormats[formatIndex] = !block.textList()
            && !block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    };

    cells_.resize(size_t(rows_) * size_t(columns_));
    std::vector<int> firstPositions(cells_.size() + 1);
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const size_t index = size_t(row) * size_t(columns_) + size_t(column);
            const QTextTableCell tableCell = table_.cellAt(row, column);
            const Look &look = lookOf(tableCell);
            if (!look.usable)
                return false;
            Cell &out = cells_[index];
            out.background = look.background;
            out.rule = look.rule;
            out.ruleWidth = look.ruleWidth;
            // Collapsed borders pad each cell by half of every rule it
            // shares: the one along its own foot and the one along the foot
            // of the cell above. Set apart, a cell is padded with all of it.
            const double above = row > 0 && !apart_ ? cell(row - 1, column).ruleWidth : 0.0;
            out.leftPadding = real(look.padding[0]);
            out.topPadding = real(look.padding[1] + units(above / 2));
            out.bottomPadding = real(look.padding[2] + (apart_ ? 0 : units(look.ruleWidth / 2)));
            firstPositions[index] = tableCell.firstPosition();
        }
    }
    // Without spans the cells follow one another row by row, each ending
    // where the next begins.
    firstPositions.back() = table_.lastPosition() + 1;
    for (size_t index = 0; index < cells_.size(); ++index) {
        if (firstPositions[index + 1] <= firstPositions[index])
            return false;
        Cell &out = cells_[index];
        out.firstBlock = document_.findBlock(firstPositions[index]);
        out.lastBlock = document_.findBlock(firstPositions[index + 1] - 1);
        out.breakAfter = out.lastBlock.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
        for (QTextBlock block = out.firstBlock; block.isValid(); block = block.next()) {
            if (!plainBlock(block))
                return false;
            if (block == out.lastBlock)
                break;
        }
    }
    return true;
}

// QTextLayoutStruct::currentPage(), in layoutTable's fixed-point division.
int ReportTablePainter::layoutPage(qint64 y) const { return int(((y * 64) / pageHeight_) >> 6); }

double ReportTablePainter::pageTopMargin(int row) const
{
    return real(topMargin_ + (row >= repeatedHeaders_ ? headerHeight_ : 0));
}

bool ReportTablePainter::measurePlaces()
{
    const QAbstractTextDocumentLayout *layout = document_.documentLayout();
    const QTextTableFormat format = tableFormat();
    const QTextFrameFormat rootFormat = this->rootFormat();
    const QRectF rootRect = layout->frameBoundingRect(document_.rootFrame());
    // The table's bounding rectangle starts at its first cell's text.
    const QRectF firstCellText = layout->frameBoundingRect(&table_);
    pageHeight_ = units(document_.pageSize().height());
    if (pageHeight_ <= 0)
        return false;

    const qint64 padding = units(format.padding());
    const qint64 firstColumn = units(format.leftMargin()) + padding;
    const qint64 firstRow = units(format.topMargin()) + padding;
    const QPointF tablePlace = firstCellText.topLeft() - rootRect.topLeft()
        - QPointF(real(firstColumn + units(cells_[0].leftPadding)), real(firstRow + units(cells_[0].topPadding)));
    const QPointF tableAt = rootRect.topLeft() + tablePlace;
    tableTop_ = units(tableAt.y());
    tableHeight_ = units(firstCellText.height());
    offset_ = QPointF(QPointF(rootRect.topLeft().toPoint()) + tablePlace).toPoint();
    rootClip_ = rootRect.adjusted(rootFormat.leftMargin(), 0, -rootFormat.rightMargin(), 0);

    // The page margins Qt keeps inside the table: its own frame's, on top of
    // the root frame's (the bottom one counts the top margin, as Qt does).
    const qint64 rootBorderAndPadding = units(rootFormat.border()) + units(rootFormat.padding());
    topMargin_ = units(rootFormat.topMargin()) + rootBorderAndPadding + units(format.topMargin()) + padding;
    bottomMargin_ = units(rootFormat.bottomMargin()) + rootBorderAndPadding + units(format.topMargin()) + padding;
    footRoom_ = 0;
    for (int column = 0; column < columns_; ++column)
        footRoom_ = std::max(footRoom_, roundedUnits(units(cell(rows_ - 1, column).ruleWidth / 2)));

    columnLefts_.resize(size_t(columns_));
    for (int column = 0; column < columns_; ++column) {
        const QTextBlock block = cell(0, column).firstBlock;
        const double text = layout->blockBoundingRect(block).left() - block.layout()->position().x();
        columnLefts_[size_t(column)] = units(text - tableAt.x()) - units(cell(0, column).leftPadding);
    }
    // Where the layout put a row, read off its first cell's text. Asking is
    // slow in a long table, so it is asked where a page may break and at
    // every so many rows; between those, rows follow one another.
    const auto placedTop = [&](int row) {
        const QTextBlock block = cell(row, 0).firstBlock;
        const double text = layout->blockBoundingRect(block).top() - block.layout()->position().y();
        return units(text - tableAt.y()) - units(cell(row, 0).topPadding);
    };
    rowTops_.assign(size_t(rows_), 0);
    rowTops_[0] = placedTop(0);
    // A table dropped whole onto the next page starts lower than its margins;
    // such a table is left to Qt.
    if (rowTops_[0] != firstRow || columnLefts_[0] != firstColumn)
        return false;
    columnWidths_.resize(size_t(columns_));
    for (int column = 0; column + 1 < columns_; ++column)
        columnWidths_[size_t(column)] = columnLefts_[size_t(column) + 1] - columnLefts_[size_t(column)];
    columnWidths_.back() =
        units(firstCellText.width()) - columnLefts_.back() - 2 * padding - units(format.rightMargin());

    // A row is as tall as its tallest cell, rounded to a pixel; the rows are
    // placed as layoutTable() and QTextTableData::calcRowPosition() place
    // them. Every row must sit where that puts it, or the table is left to Qt.
    std::vector<qint64> contentHeights(static_cast<size_t>(rows_));
    for (int row = 0; row < rows_; ++row) {
        qint64 &height = contentHeights[size_t(row)];
        for (int column = 0; column < columns_; ++column) {
            const Cell &c = cell(row, column);
            const QTextLayout *text = c.lastBlock.layout();
            const qint64 content = units(text->position().y() + text->boundingRect().bottom())
                + units(c.lastBlock.blockFormat().bottomMargin());
            height = std::max(height, roundedUnits(content + units(c.topPadding) + units(c.bottomPadding)));
        }
    }
    constexpr int AskEvery = 32;
    const qint64 PageFootRoom = units(8);
    rowHeights_.resize(size_t(rows_));
    for (int row = 0; row < rows_; ++row) {
        qint64 height = contentHeights[size_t(row)];
        const qint64 top = rowTops_[size_t(row)];
        if (row + 1 == repeatedHeaders_) {
            headerHeight_ = top + height - rowTops_[0];
            headerHeight_ -= headerHeight_ * ((headerHeight_ * 64 / pageHeight_) >> 6);
        }
        if (row + 1 == rows_) {
            const qint64 framed = tableHeight_ - top - 2 * padding - units(format.bottomMargin()) - footRoom_;
            if (framed != height)
                return false;
        } else {
            const qint64 reached = top + height;
            const int page = layoutPage(reached + tableTop_);
            const qint64 pageTop =
                page * pageHeight_ + topMargin_ + (row + 1 >= repeatedHeaders_ ? headerHeight_ : 0) - tableTop_;
            const qint64 pageBottom = (page + 1) * pageHeight_ - bottomMargin_ - tableTop_;
            const bool clearOfTheFoot =
                reached >= pageTop && reached + contentHeights[size_t(row) + 1] + PageFootRoom <= pageBottom;
            const qint64 next =
                clearOfTheFoot && !rowBreaksAfter(row) && (row + 1) % AskEvery != 0 ? reached : placedTop(row + 1);
            // Laid on straight after, or on the page's top below its headings.
            const bool following = next == reached + (reached < pageTop ? pageTop - reached : 0);
            // The next row dropped whole onto the next page. Qt stretches this
            // row to the page's foot (layoutTable()); it is drawn as tall as
            // its text.
            const bool dropped = next == pageTop + pageHeight_ && reached <= pageBottom && row + 1 > repeatedHeaders_;
            // Its cells end the page: Qt starts the next row on the next page,
            // below its headings by about this row's paddings
            // (QTextLayoutStruct::newPage() in layoutCell()).
            const bool brokenAfter = rowBreaksAfter(row) && reached <= pageBottom && next >= pageTop + pageHeight_
                && next <= pageTop + pageHeight_ + rowPaddings(row);
            // A row taller than what was left of its page, split over two.
            const bool split = next == pageTop + pageHeight_ && reached > pageBottom;
            if (!following && !dropped && !brokenAfter && !split)
                return false;
            rowTops_[size_t(row) + 1] = next;
        }
        rowHeights_[size_t(row)] = height;
    }
    return !apart_ || pageStandsAsRead();
}

bool ReportTablePainter::rowBreaksAfter(int row) const
{
    for (int column = 0; column < columns_; ++column) {
        if (!cell(row, column).breakAfter)
            return false;
    }
    return true;
}

qint64 ReportTablePainter::rowPaddings(int row) const
{
    qint64 paddings = 0;
    for (int column = 0; column < columns_; ++column) {
        const Cell &c = cell(row, column);
        paddings = std::max(paddings, units(c.topPadding) + units(c.bottomPadding));
    }
    return paddings;
}

std::vector<int> ReportTablePainter::rowsToBreakAfter() const
{
    // A row's text as Qt lays it out from a row's top when nothing pushes a
    // line onto the next page (layoutBlock): each line advances by its
    // height rounded up to a pixel, and a line fits when its own height
    // reaches no lower than the page's foot less the cell's bottom padding.
    struct RowText {
        qint64 height = 0;             // the row's height: the tallest cell's lines and paddings
        qint64 lastFoot = 0;           // how far down the lowest last line reaches, paddings included
        qint64 paddings = 0;           // the largest paddings above and below
        bool usable = true;            // every cell one block of single-spaced lines
        std::vector<qint64> firstFeet; // each cell's first line's foot, paddings included
        std::vector<qint64> topPaddings;
    };
    const auto rowText = [this](int row) {
        RowText text;
        for (int column = 0; column < columns_; ++column) {
            const Cell &c = cell(row, column);
            const QTextLayout *layout = c.firstBlock.layout();
            if (c.firstBlock != c.lastBlock || !layout || layout->lineCount() < 1
                || c.firstBlock.blockFormat().lineHeightType() != QTextBlockFormat::SingleHeight) {
                text.usable = false;
                return text;
            }
            const qint64 paddings = units(c.topPadding) + units(c.bottomPadding);
            qint64 y = 0;
            qint64 foot = 0;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                foot = y + units(line.height());
                if (i == 0)
                    text.firstFeet.push_back(foot + paddings);
                y += units(std::ceil(line.ascent() + line.descent() + line.leading()));
            }
            text.height = std::max(text.height, std::max(y, foot) + paddings);
            text.lastFoot = std::max(text.lastFoot, foot + paddings);
            text.paddings = std::max(text.paddings, paddings);
            text.topPaddings.push_back(units(c.topPadding));
        }
        return text;
    };

    // The rows placed one after another as layoutTable places them, pages
    // broken where a row does not fit on what is left of its page.
    std::vector<int> breaks;
    const int first = repeatedHeaders_;
    if (first + 1 >= rows_)
        return breaks;
    qint64 top = rowTops_[size_t(first)];
    qint64 previousHeight = 0;
    qint64 previousPaddings = 0;
    for (int row = first; row < rows_; ++row) {
        const RowText text = rowText(row);
        if (!text.usable)
            break;
        if (row > first)
            top += previousHeight;
        const int page = layoutPage(top + tableTop_);
        const qint64 pageTop = page * pageHeight_ + topMargin_ + headerHeight_ - tableTop_;
        const qint64 pageBottom = (page + 1) * pageHeight_ - bottomMargin_ - tableTop_;
        // A cell's lines end higher: Qt keeps the room of the table's foot
        // rule clear below them too (layoutCell()).
        const qint64 linesEnd = pageBottom - footRoom_;
        if (top > pageBottom)
            top = pageTop + pageHeight_;
        else if (top < pageTop)
            top = pageTop;
        if (top + text.lastFoot > linesEnd) {
            // Taller than a page: split as Qt splits it; what follows cannot
            // be foreseen here.
            if (text.lastFoot > linesEnd - pageTop)
                break;
            // Qt drops a row whole by itself when none of its cells' first
            // lines fits; otherwise it would split it.
            bool dropped = true;
            for (size_t column = 0; column < text.firstFeet.size(); ++column) {
                if (top + text.firstFeet[column] <= linesEnd && top + text.topPaddings[column] < pageBottom)
                    dropped = false;
            }
            if (dropped) {
                top = pageTop + pageHeight_;
            } else {
                // The first row below the headings would take the table with
                // it; a row that would not fit below the paddings the break
                // leaves either stays as Qt lays it. Qt starts the row a
                // shade less than the paddings below the headings: the
                // guess errs towards a break too many, never one too few.
                const qint64 moved = pageTop + pageHeight_ + previousPaddings;
                if (row == first || moved + text.lastFoot > linesEnd + pageHeight_)
                    break;
                breaks.push_back(row - 1);
                top = moved;
            }
        }
        previousHeight = text.height;
        previousPaddings = text.paddings;
    }
    return breaks;
}

void ReportTablePainter::keepRowsWhole(QTextDocument &document)
{
    // Only a row with more than one line of text can be split: Qt drops a
    // row of single lines whole. Most bills have none, and are done here.
    const QTextTable *table = longestTable(document);
    if (!table || document.pageCount() < 1)
        return;
    bool severalLines = false;
    for (QTextBlock block = document.findBlock(table->firstPosition());
         block.isValid() && block.position() < table->lastPosition() && !severalLines; block = block.next())
        severalLines = block.layout() && block.layout()->lineCount() > 1;
    if (!severalLines)
        return;
    const auto painter = measure(document);
    if (!painter)
        return;
    const std::vector<int> rows = painter->rowsToBreakAfter();
    if (rows.empty())
        return;
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (const int row : rows) {
        for (int column = 0; column < painter->columns_; ++column) {
            const QTextBlock block = painter->cell(row, column).lastBlock;
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysAfter);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    edit.endEditBlock();
}

QRectF ReportTablePainter::cellRect(int row, int column) const
{
    return {real(columnLefts_[size_t(column)]), real(rowTops_[size_t(row)]), real(columnWidths_[size_t(column)]),
            real(rowHeights_[size_t(row)])};
}

bool ReportTablePainter::clippedAway(int row, int column, const QRectF &rect, const QRectF &clip) const
{
    if (!clip.isValid())
        return false;
    const double above = row > 0 ? cell(row - 1, column).ruleWidth : 0.0;
    return !rect.adjusted(0, -above / 2, 0, cell(row, column).ruleWidth / 2).intersects(clip);
}

void ReportTablePainter::paint(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context) const
{
    QAbstractTextDocumentLayout *layout = document_.documentLayout();
    const QRectF &clip = context.clip;
    if (!clip.isValid() || context.cursorPosition != -1) {
        layout->draw(&painter, context);
        return;
    }
    // What lies above and below the table is Qt's to paint
    // (QTextDocumentLayout::draw()), each with a clip that stops a hair short
    // of the table, so that Qt's drawFrame() leaves the table out.
    constexpr double Hair = 1.0 / 4096;
    const auto paintAround = [&](double from, double to) {
        if (to <= from)
            return;
        QAbstractTextDocumentLayout::PaintContext part = context;
        part.clip = QRectF(clip.left(), from, clip.width(), to - from);
        layout->draw(&painter, part);
    };
    paintAround(clip.top(), std::min(clip.bottom(), offset_.y() - Hair));
    paintTable(painter, context);
    paintAround(std::max(clip.top(), offset_.y() + real(tableHeight_) + Hair), clip.bottom());
}

void ReportTablePainter::paintTable(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context) const
{
    const QRectF &clip = context.clip;
    const double width = real(columnLefts_.back() + columnWidths_.back());
    if (offset_.y() > clip.bottom() || offset_.y() + real(tableHeight_) < clip.top() || offset_.x() > clip.right()
        || offset_.x() + width < clip.left())
        return;

    // The headings again atop each page the table runs onto, as drawFrame()
    // repeats them; only the pages the clip touches can show them.
    const double pageHeight = document_.pageSize().height();
    const int firstPage = std::max(layoutPage(tableTop_) + 1, int(clip.top() / pageHeight) - 1);
    const int lastPage = std::min(layoutPage(tableTop_ + tableHeight_), int(clip.bottom() / pageHeight) + 1);
    for (int page = firstPage; page <= lastPage; ++page) {
        const double headerOffset = real(page * pageHeight_ + topMargin_ - rowTops_[0]);
        for (int row = 0; row < repeatedHeaders_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                const QRectF rect = cellRect(row, column).translated(offset_.x(), headerOffset);
                if (!clippedAway(row, column, rect, clip))
                    paintCell(painter, context, rect, row, column);
            }
        }
    }

    int firstRow = 0;
    int lastRow = rows_;
    auto at = std::lower_bound(rowTops_.begin(), rowTops_.end(), units(clip.top() - offset_.y()));
    if (at != rowTops_.end() && at != rowTops_.begin())
        firstRow = int(at - rowTops_.begin()) - 1;
    at = std::upper_bound(rowTops_.begin(), rowTops_.end(), units(clip.bottom() - offset_.y()));
    if (at != rowTops_.end())
        lastRow = int(at - rowTops_.begin()) + 1;
    for (int row = firstRow; row < lastRow; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const QRectF rect = cellRect(row, column).translated(offset_);
            if (!clippedAway(row, column, rect, clip))
                paintCell(painter, context, rect, row, column);
        }
    }
}

// QTextDocumentLayoutPrivate::drawTableCell(): the background page by page,
// the rules, then the cell's blocks.
void ReportTablePainter::paintCell(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context,
                                   const QRectF &rect, int row, int column) const
{
    const Cell &c = cell(row, column);
    const QBrush &background = c.background;
    const QPointF brushOrigin = painter.brushOrigin();
    if (background.style() != Qt::NoBrush) {
        const double pageHeight = document_.pageSize().height();
        const PageSpan pages = pagesOf(rect, pageHeight);
        if (pages.top == pages.bottom) {
            fillBackground(painter, rect, background, rect.topLeft());
        } else {
            const double topMargin = pageTopMargin(row);
            for (int page = pages.top; page <= pages.bottom; ++page) {
                QRectF clipped = rect.toRect();
                clipped.setTop(std::max(clipped.top(), std::max(page * pageHeight + topMargin, context.clip.top())));
                clipped.setBottom(std::min(
                    clipped.bottom(), std::min((page + 1) * pageHeight - real(bottomMargin_), context.clip.bottom())));
                if (clipped.bottom() <= clipped.top())
                    continue;
                fillBackground(painter, clipped, background, rect.topLeft());
            }
        }
        if (background.style() > Qt::SolidPattern)
            painter.setBrushOrigin(rect.topLeft());
    }

    paintRules(painter, rect, row, column);

    const QPointF textAt(rect.left() + c.leftPadding, rect.top() + c.topPadding);
    for (QTextBlock block = c.firstBlock; block.isValid(); block = block.next()) {
        paintBlock(painter, context, textAt, block);
        if (block == c.lastBlock)
            break;
    }
    if (background.style() > Qt::SolidPattern)
        painter.setBrushOrigin(brushOrigin);
}

// drawTableCellBorder() with drawCellBorder() for the top and bottom edges,
// the only ones a table of the simple kind has.
void ReportTablePainter::paintRules(QPainter &painter, const QRectF &rect, int row, int column) const
{
    const Cell *above = row > 0 ? &cell(row - 1, column) : nullptr;
    const double topWidth = above ? above->ruleWidth : 0.0;
    const double bottomWidth = cell(row, column).ruleWidth;
    if (topWidth == 0 && bottomWidth == 0)
        return;

    const double pageHeight = document_.pageSize().height();
    const double topMargin = pageTopMargin(row);
    const double bottomMargin = real(bottomMargin_);
    const PageSpan pages = pagesOf(rect, pageHeight);

    const bool antialiased = painter.renderHints() & QPainter::Antialiasing;
    painter.setRenderHint(QPainter::Antialiasing);
    for (int page = pages.top; page <= pages.bottom; ++page) {
        QRectF clipped = rect.toRect();
        if (pages.top != pages.bottom) {
            clipped.setTop(std::max(clipped.top(), page * pageHeight + topMargin));
            clipped.setBottom(std::min(clipped.bottom(), (page + 1) * pageHeight - bottomMargin));
            if (clipped.bottom() <= clipped.top())
                continue;
        }
        if (!clipped.isValid())
            continue;

        const double offset = rect.top() - real(rowTops_[size_t(row)]);
        const bool isHeaderRow = row < headerRows_;
        const bool isFirstRow = row == headerRows_;
        const bool previousRowOnPreviousPage = !isFirstRow && !isHeaderRow
            && pagesOf(cellRect(row - 1, column).translated(0, offset), pageHeight).bottom < page;
        const bool rowStartsOnPage = page == pages.top;
        const bool rowEndsOnPage = page == pages.bottom;
        const bool rowStartsBelowHeadings = headerRows_ > 0 && rowStartsOnPage && previousRowOnPreviousPage;
        const bool skipTop = !isHeaderRow && (!rowStartsOnPage || rowStartsBelowHeadings);
        // Qt also leaves out the rule of a row whose next row starts on the
        // next page (drawTableCellBorder); here every row keeps its rule.
        const bool skipBottom = !isHeaderRow && !rowEndsOnPage;

        // A rule straddles the line between two cells, the upper cell's half
        // rounded down, as Qt draws a collapsed border.
        if (!skipTop && topWidth > 0) {
            const double y = clipped.top() - std::ceil(topWidth / 2);
            fillEdge(painter, clipped.left(), y, clipped.left() + clipped.width(), y + topWidth, above->rule);
        }
        if (!skipBottom && bottomWidth > 0) {
            const double y = clipped.top() + clipped.height() - bottomWidth + std::floor(bottomWidth / 2);
            fillEdge(painter, clipped.left(), y, clipped.left() + clipped.width(), y + bottomWidth,
                     cell(row, column).rule);
        }
    }
    if (!antialiased)
        painter.setRenderHint(QPainter::Antialiasing, false);
}

// QTextDocumentLayoutPrivate::drawBlock() for a block without a list or a
// rule: its background, the context's selections, QTextLayout::draw().
void ReportTablePainter::paintBlock(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context,
                                    const QPointF &offset, const QTextBlock &block) const
{
    const QTextLayout *text = block.layout();
    QRectF bounds = text->boundingRect();
    bounds.translate(offset + text->position());
    if (!block.isVisible() || bounds.bottom() < context.clip.y() || bounds.top() > context.clip.bottom())
        return;

    const QBrush background = block.blockFormat().background();
    if (background != Qt::NoBrush)
        fillBackground(painter, bounds, background, bounds.topLeft());

    QList<QTextLayout::FormatRange> selections;
    const int start = block.position();
    const int length = block.length();
    for (const QAbstractTextDocumentLayout::Selection &range : context.selections) {
        const int from = range.cursor.selectionStart() - start;
        const int to = range.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            selections.append({from, to - from, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            const QTextLine line = text->lineForTextPosition(range.cursor.position() - start);
            QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
            if (whole.start + whole.length == length - 1)
                ++whole.length;
            selections.append(whole);
        }
    }

    const QPen pen = painter.pen();
    painter.setPen(context.palette.color(QPalette::Text));
    if (bounds.top() < context.clip.top())
        paintLinesOnThisPage(painter, context, offset, block, selections);
    else
        text->draw(&painter, offset, selections, context.clip & rootClip_);
    painter.setPen(pen);
}

void ReportTablePainter::paintLinesOnThisPage(QPainter &painter,
                                              const QAbstractTextDocumentLayout::PaintContext &context,
                                              const QPointF &offset, const QTextBlock &block,
                                              const QList<QTextLayout::FormatRange> &selections)
{
    // QTextLayout::draw starts from the last line above its clip, so a block
    // running on from the page before would carry that line onto this page
    // too: clipped away, yet in a PDF's text twice. Each line is drawn here
    // on the page that holds its middle, a found stretch marked behind it.
    const QTextLayout *text = block.layout();
    const QPointF origin = offset + text->position();
    const QRectF &clip = context.clip;
    for (int i = 0; i < text->lineCount(); ++i) {
        const QTextLine line = text->lineAt(i);
        const double middle = origin.y() + line.y() + line.height() / 2;
        if (middle < clip.top() || middle >= clip.bottom())
            continue;
        for (const QTextLayout::FormatRange &range : selections) {
            const int from = std::max(range.start, line.textStart());
            const int to = std::min(range.start + range.length, line.textStart() + line.textLength());
            if (to <= from || range.format.background().style() == Qt::NoBrush)
                continue;
            const double left = line.cursorToX(from);
            const double right = line.cursorToX(to);
            painter.fillRect(QRectF(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left),
                                    line.height()),
                             range.format.background());
        }
        line.draw(&painter, origin);
    }
}

} // namespace bvst
