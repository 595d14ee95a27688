#pragma once

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QPoint>
#include <QTextBlock>
#include <QTextFormat>
#include <QTextLayout>
#include <QVersionNumber>
#include <QtGlobal>

#include <memory>
#include <vector>

class QPainter;
class QTextDocument;
class QTextTable;

namespace bvst {

// Paints a laid-out text document the way its own layout paints it, except
// that one long table of the page is drawn from measurements taken once.
//
// Qt works out every border of a collapsed-border table from the cells
// around it, and each of those lookups searches the whole document: a page
// of a long bill took longer to paint than the bill took to lay out. The
// table painted here is of a simple kind, checked when it is measured: no
// spanned cells, no nested frames, no lists, rules only along the foot of a
// cell, solid; cells aligned to their top. Its cells, rules and text are drawn
// with the same steps, in the same order, at the same places as Qt draws them
// (each step names the Qt function it follows), so a page comes out the same
// to the pixel, except where a page breaks the table: there each row keeps
// its rule and each line of text is drawn on one page only (see paint()).
// Everything else on the page is still drawn by Qt.
class ReportTablePainter {
public:
    // The Qt release whose drawing of a table this painter copies, rounding
    // included. On any other release the table is left to Qt until the
    // pixel comparison with Qt's own painting (which measures on any
    // release) has passed there and this names that release.
    static constexpr int MeasuredQtVersion = QT_VERSION_CHECK(6, 4, 2);
    // Whether a program built against the one Qt and running on the other
    // paints its tables here: only when both are the measured release.
    static bool paintsOn(int compiledQtVersion, const QVersionNumber &runningQt);
    // The same for this program: its QT_VERSION and the Qt it runs on.
    static bool paintsOnThisQt();

    // The document's longest table at the top level, measured; null when the
    // document has none, the table is not of the simple kind or this Qt is
    // not the measured one. The document must be laid out with a page size,
    // and must not change afterwards.
    static std::unique_ptr<ReportTablePainter> measure(const QTextDocument &document);
    // The same on any Qt release: for the comparison with Qt's painting that
    // tells whether a new release may be named the measured one.
    static std::unique_ptr<ReportTablePainter> measureOnAnyQt(const QTextDocument &document);
    ~ReportTablePainter();

    // Qt works out each padding of a collapsed-border table from the cells
    // around it, every lookup a search of the whole document: most of a long
    // bill's build went there. Called before the table is laid out at
    // length, this sets the longest table, when it is of the simple kind and
    // this Qt the measured one, to have its borders apart instead: each cell
    // padded by what collapsing gives it, its rule kept for this painter
    // without a style, the room collapsing keeps at a page's foot kept by
    // the page. Qt then places every row and line where it places them
    // collapsed, in a fraction of the time. Whether it did. Only this painter
    // can draw such a table: measure() refuses one whose page may have come
    // out otherwise than collapsed, and the page is then to be laid out as
    // read.
    static bool setBordersApart(QTextDocument &document);
    // Whether the document's longest table has had its borders set apart.
    static bool bordersApart(const QTextDocument &document);

    // Moves every row that fits on a page but not on what is left of the
    // page it starts on whole onto the next page: the row before it gets a
    // page break after each of its cells. Qt would split such a row, its
    // first lines at the foot of one page and the rest atop the next. A row
    // taller than a page is still split, as it must be. Follows Qt's table
    // layout, so only on the measured Qt; the document is laid out again
    // when a row moves. The document must be laid out with a page size.
    static void keepRowsWhole(QTextDocument &document);

    // Paints what the context's clip takes in, as the document's layout
    // would, except that each row is drawn as tall as its text with its rule
    // under it, also where the next row starts on the next page (Qt stretches
    // such a row to the page's foot and leaves its rule out), and that a
    // line of a row split over two pages is drawn on its own page only.
    void paint(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context) const;

private:
    struct Cell {
        QTextBlock firstBlock;
        QTextBlock lastBlock;
        QBrush background;
        QBrush rule; // the rule along the cell's foot, when it has one
        double ruleWidth = 0;
        double leftPadding = 0; // with half of the rules it shares, as Qt pads them
        double topPadding = 0;
        double bottomPadding = 0;
        bool breakAfter = false; // its last block ends its page
    };

    ReportTablePainter(const QTextDocument &document, QTextTable &table);
    bool measureCells();
    bool measurePlaces();
    // The table's and the root frame's formats as read, before any borders
    // were set apart.
    QTextTableFormat tableFormat() const;
    QTextFrameFormat rootFormat() const;
    // With the borders apart: whether everything outside the table stands
    // where it stands collapsed. The page keeps the room collapsing keeps at
    // its foot for the table's lines, so text outside the table near a foot
    // could have moved; it is found out by running onto a new page or by a
    // line that left the top of its block, and the page count by the height
    // that room adds.
    bool pageStandsAsRead() const;

    // The rows below the headings whose cells must end their page so that
    // the row after each starts the next page whole, as Qt's table layout
    // would place the rows with those breaks.
    std::vector<int> rowsToBreakAfter() const;
    bool rowBreaksAfter(int row) const;
    // The paddings above and below a row's text, the largest of its cells'.
    qint64 rowPaddings(int row) const;

    QRectF cellRect(int row, int column) const;
    // What Qt's layout counts as the page of a point down the document.
    int layoutPage(qint64 y) const;
    // How far below a page's top a row that runs over from the page before
    // goes on: the table's margins, and the repeated headings under them.
    double pageTopMargin(int row) const;
    bool clippedAway(int row, int column, const QRectF &rect, const QRectF &clip) const;
    void paintTable(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context) const;
    void paintCell(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context, const QRectF &rect,
                   int row, int column) const;
    void paintRules(QPainter &painter, const QRectF &rect, int row, int column) const;
    void paintBlock(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context, const QPointF &offset,
                    const QTextBlock &block) const;
    static void paintLinesOnThisPage(QPainter &painter, const QAbstractTextDocumentLayout::PaintContext &context,
                                     const QPointF &offset, const QTextBlock &block,
                                     const QList<QTextLayout::FormatRange> &selections);
    const Cell &cell(int row, int column) const { return cells_[size_t(row) * size_t(columns_) + size_t(column)]; }

    const QTextDocument &document_;
    QTextTable &table_;
    int rows_ = 0;
    int columns_ = 0;
    int headerRows_ = 0;      // as the table's format gives them
    int repeatedHeaders_ = 0; // as the layout repeats them: never every row
    std::vector<Cell> cells_;

    // Table-relative places, in Qt's layout units of 1/64 of a pixel.
    std::vector<qint64> rowTops_;
    std::vector<qint64> rowHeights_; // as tall as the text, never stretched to a page's foot
    std::vector<qint64> columnLefts_;
    std::vector<qint64> columnWidths_;
    qint64 tableTop_ = 0; // the table's place down the document
    qint64 tableHeight_ = 0;
    qint64 pageHeight_ = 0;
    qint64 topMargin_ = 0; // a page's top margin inside the table, without the headings
    qint64 bottomMargin_ = 0;
    // Half the widest rule along the table's foot, which Qt keeps clear at
    // the foot of each page for the lines in its cells.
    qint64 footRoom_ = 0;
    bool apart_ = false; // its borders set apart
    qint64 headerHeight_ = 0;
    QPoint offset_;   // where the table is painted from, rounded as Qt rounds it
    QRectF rootClip_; // the root frame's bounds, which Qt clips each line of text to
};

} // namespace bvst
