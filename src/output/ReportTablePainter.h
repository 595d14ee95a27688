#pragma once

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QPoint>
#include <QTextBlock>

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
// with the same steps, in the same order, at the same places as Qt draws them,
// so a page comes out the same to the pixel; everything else on the page is
// still drawn by Qt.
class ReportTablePainter {
public:
    // The document's longest table at the top level, measured; null when the
    // document has none or the table is not of the simple kind. The document
    // must be laid out with a page size, and must not change afterwards.
    static std::unique_ptr<ReportTablePainter> measure(const QTextDocument &document);
    ~ReportTablePainter();

    // Paints what the context's clip takes in, as the document's layout would.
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
    };

    ReportTablePainter(const QTextDocument &document, QTextTable &table);
    bool measureCells();
    bool measurePlaces();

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
    std::vector<qint64> rowHeights_;
    std::vector<qint64> columnLefts_;
    std::vector<qint64> columnWidths_;
    qint64 tableTop_ = 0; // the table's place down the document
    qint64 tableHeight_ = 0;
    qint64 pageHeight_ = 0;
    qint64 topMargin_ = 0; // a page's top margin inside the table, without the headings
    qint64 bottomMargin_ = 0;
    qint64 headerHeight_ = 0;
    QPoint offset_;   // where the table is painted from, rounded as Qt rounds it
    QRectF rootClip_; // the root frame's bounds, which Qt clips each line of text to
};

} // namespace bvst
