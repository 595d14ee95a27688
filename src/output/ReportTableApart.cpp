#include "output/ReportTableMeasures.h"
#include "output/ReportTablePainter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace bvst {

using reporttable::real;
using reporttable::roundedUnits;
using reporttable::units;

namespace {

// Marks the table's format and the root frame's when the borders are set
// apart; each property below keeps its value as read under its own number
// moved up by KeptAsRead. Qt neither lays out nor writes user properties.
constexpr int SetApart = QTextFormat::UserProperty + 0x4256;
constexpr int KeptAsRead = QTextFormat::UserProperty + 0x10000;
constexpr QTextFormat::Property Changed[] = {QTextFormat::TableBorderCollapse, QTextFormat::TableCellSpacing,
                                             QTextFormat::FrameBottomMargin};

QTextFormat keptAsRead(QTextFormat format)
{
    for (const QTextFormat::Property property : Changed) {
        if (format.hasProperty(property))
            format.setProperty(KeptAsRead + property, format.property(property));
    }
    format.setProperty(SetApart, true);
    return format;
}

// A whole number of pixels, as Qt rounds a frame's margins.
qint64 roundedMargin(double margin) { return roundedUnits(units(margin)); }

} // namespace

namespace reporttable {

QTextFormat asRead(QTextFormat format)
{
    if (!setApart(format))
        return format;
    for (const QTextFormat::Property property : Changed) {
        if (format.hasProperty(KeptAsRead + property)) {
            format.setProperty(property, format.property(KeptAsRead + property));
            format.clearProperty(KeptAsRead + property);
        } else {
            format.clearProperty(property);
        }
    }
    format.clearProperty(SetApart);
    return format;
}

bool setApart(const QTextFormat &format) { return format.boolProperty(SetApart); }

} // namespace reporttable

bool ReportTablePainter::bordersApart(const QTextDocument &document)
{
    const QTextTable *table = reporttable::longestTable(document);
    return table && reporttable::setApart(table->format());
}

bool ReportTablePainter::setBordersApart(QTextDocument &document)
{
    if (!paintsOnThisQt())
        return false;
    QTextTable *table = reporttable::longestTable(document);
    if (!table || bordersApart(document) || reporttable::deviceScale(document) != 1.0)
        return false;
    // The cells as read, with the paddings collapsing gives them.
    ReportTablePainter read(document, *table);
    if (!read.measureCells())
        return false;
    const QTextTableFormat format = table->format();
    const int headerRows = format.headerRowCount();
    if (headerRows >= read.rows_)
        return false;

    // Collapsed, Qt lets no line of a cell start higher on a page than the
    // cell's own top padding and half the headings' rule below the page's
    // top margin (layoutCell()): with the borders apart, that padding is the
    // cell's, and the rest of what collapsing pads its top with is a top
    // border of the width that makes up the difference, below or above
    // naught. Its foot is padded with its own padding and half its rule.
    std::vector<qint64> headingRule(size_t(read.columns_), 0);
    for (int column = 0; headerRows > 0 && column < read.columns_; ++column)
        headingRule[size_t(column)] = units(read.cell(headerRows - 1, column).ruleWidth / 2);
    // Collapsed, Qt keeps half the widest rule along the table's foot clear
    // at each page's foot for the cells' lines, and adds it to the table's
    // height; apart, the table's bottom margin and the page's bottom margin
    // keep it. The page's margin also moves its foot for the rows and for
    // what stands outside the table: the rows land where they land collapsed
    // (a row starting in that room is moved on whole, as collapsed it is
    // dropped), and what stands outside is checked (pageStandsAsRead()).
    qint64 footRoom = 0;
    for (int column = 0; column < read.columns_; ++column)
        footRoom = std::max(footRoom, roundedUnits(units(read.cell(read.rows_ - 1, column).ruleWidth / 2)));

    QTextCursor edit(&document);
    edit.beginEditBlock();
    // A long table has a handful of formats: each made once.
    std::map<std::tuple<int, qint64, qint64, qint64>, QTextCharFormat> made;
    for (int row = 0; row < read.rows_; ++row) {
        for (int column = 0; column < read.columns_; ++column) {
            QTextTableCell tableCell = table->cellAt(row, column);
            const Cell &cell = read.cell(row, column);
            const qint64 above = row > 0 ? units(read.cell(row - 1, column).ruleWidth / 2) : 0;
            const qint64 top = units(cell.topPadding);
            const qint64 pageTop = top - above + headingRule[size_t(column)];
            const qint64 bottom = units(cell.bottomPadding);
            const auto key = std::make_tuple(tableCell.tableCellFormatIndex(), top, pageTop, bottom);
            auto found = made.find(key);
            if (found == made.end()) {
                // Only the properties Qt lays out by: a cell's format is read
                // over and over in the layout, the longer the slower.
                QTextFormat apart = tableCell.format();
                apart.setProperty(QTextFormat::TableCellTopPadding, real(pageTop));
                if (top != pageTop) {
                    apart.setProperty(QTextFormat::TableCellTopBorderStyle, int(QTextFrameFormat::BorderStyle_Solid));
                    apart.setProperty(QTextFormat::TableCellTopBorder, real(top - pageTop));
                }
                apart.setProperty(QTextFormat::TableCellBottomPadding, real(bottom));
                // The rule without a style: Qt neither pads nor draws it.
                apart.clearProperty(QTextFormat::TableCellBottomBorderStyle);
                apart.clearProperty(QTextFormat::TableCellBottomBorder);
                apart.clearProperty(QTextFormat::TableCellBottomBorderBrush);
                if (cell.ruleWidth > 0) {
                    apart.setProperty(QTextFormat::TableCellBottomBorder, cell.ruleWidth);
                    apart.setProperty(QTextFormat::TableCellBottomBorderBrush, cell.rule);
                }
                found = made.emplace(key, apart.toCharFormat()).first;
            }
            tableCell.setFormat(found->second);
        }
    }

    QTextFormat apartTable = keptAsRead(format);
    apartTable.setProperty(QTextFormat::TableBorderCollapse, false);
    apartTable.setProperty(QTextFormat::TableCellSpacing, 0.0);
    apartTable.setProperty(QTextFormat::FrameBottomMargin, real(roundedMargin(format.bottomMargin()) + footRoom));
    table->setFormat(apartTable.toTableFormat());
    if (footRoom > 0) {
        QTextFrame *root = document.rootFrame();
        const QTextFrameFormat rootFormat = root->frameFormat();
        QTextFormat apartRoot = keptAsRead(rootFormat);
        apartRoot.setProperty(QTextFormat::FrameBottomMargin,
                              real(roundedMargin(rootFormat.bottomMargin()) + footRoom));
        root->setFrameFormat(apartRoot.toFrameFormat());
    }
    edit.endEditBlock();
    return true;
}

QTextTableFormat ReportTablePainter::tableFormat() const
{
    return reporttable::asRead(table_.format()).toTableFormat();
}

QTextFrameFormat ReportTablePainter::rootFormat() const
{
    return reporttable::asRead(document_.rootFrame()->frameFormat()).toFrameFormat();
}

bool ReportTablePainter::pageStandsAsRead() const
{
    const QAbstractTextDocumentLayout *layout = document_.documentLayout();
    const double pageHeight = document_.pageSize().height();
    // The room at the foot of the last page may not make a page of its own.
    const double height = layout->documentSize().height();
    if (std::ceil(height / pageHeight) != std::ceil((height - real(footRoom_)) / pageHeight))
        return false;
    // Whatever stands outside the table and would have moved onto a new page
    // runs over one, or starts on another page than the part before it ends
    // on; so would the table, dropped whole. A block Qt tucks into the
    // table's foot keeps its place, but its line moves down within it. Any
    // of these is left to the page as read.
    constexpr double Hair = 1.0 / 4096;
    const auto pageOf = [pageHeight](double y) { return int(std::floor(y / pageHeight)); };
    int before = -1; // the page the part before ends on
    for (auto it = document_.rootFrame()->begin(); !it.atEnd(); ++it) {
        QRectF part;
        if (QTextFrame *frame = it.currentFrame(); frame == &table_)
            part = QRectF(0, real(tableTop_ + rowTops_[0]), 1, real(tableHeight_ - rowTops_[0]));
        else if (frame)
            part = layout->frameBoundingRect(frame);
        else if (const QTextLayout *lines = it.currentBlock().layout();
                 lines && lines->lineCount() > 0 && lines->lineAt(0).y() != 0)
            return false;
        else
            part = layout->blockBoundingRect(it.currentBlock());
        const int first = pageOf(part.top());
        const int last = std::max(first, pageOf(part.bottom() - Hair));
        if ((before >= 0 && first != before) || (it.currentFrame() != &table_ && last != first))
            return false;
        before = last;
    }
    return true;
}

} // namespace bvst
