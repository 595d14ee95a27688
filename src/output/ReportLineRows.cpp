#include "output/ReportLineRows.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <utility>
#include <vector>

namespace bvst::ReportLineRows {

namespace {

// What a cell of a line row is made of, as the HTML reader made it.
struct CellFormats {
    QTextCharFormat cell;
    QTextBlockFormat block;
    QTextCharFormat text;

    bool operator==(const CellFormats &) const = default;
};

// The formats of a cell that holds its text in one block of one format.
std::optional<CellFormats> cellFormats(const QTextTableCell &cell)
{
    const QTextCursor first = cell.firstCursorPosition();
    const QTextBlock block = first.block();
    if (block != cell.lastCursorPosition().block())
        return std::nullopt;
    CellFormats formats{cell.format(), block.blockFormat(), {}};
    bool seen = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (seen && format != formats.text)
            return std::nullopt;
        formats.text = format;
        seen = true;
    }
    if (!seen)
        return std::nullopt;
    return formats;
}

bool rowShows(const QTextTable &table, int row, const QStringList &texts)
{
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.rowSpan() != 1 || cell.columnSpan() != 1)
            return false;
        const QTextCursor first = cell.firstCursorPosition();
        if (first.block() != cell.lastCursorPosition().block() || first.block().text() != texts.at(column))
            return false;
    }
    return true;
}

// Every table and row where the first of the two lines stands, followed by the second.
void findLineRows(const QTextFrame &frame, const QStringList &first, const QStringList &second,
                  std::vector<std::pair<QTextTable *, int>> &found)
{
    for (QTextFrame *child : frame.childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child); table && table->columns() == first.size()) {
            for (int r = 0; r + 1 < table->rows(); ++r)
                if (rowShows(*table, r, first) && rowShows(*table, r + 1, second))
                    found.emplace_back(table, r);
        }
        findLineRows(*child, first, second, found);
    }
}

} // namespace

bool setPage(QTextDocument &document, const ReportTemplate &layout, const ReportContent &content,
             const QString &pictureSource, const std::function<void()> &whenRead)
{
    const QStringList fields = layout.lineRowFields();
    const size_t count = content.lines.size();
    if (fields.isEmpty() || count < 3)
        return false;
    std::vector<QStringList> texts(count);
    for (size_t i = 0; i < count; ++i) {
        for (const QString &field : fields) {
            const std::optional<QString> text = ReportTemplate::cellText(content.lines[i], field);
            if (!text)
                return false;
            texts[i] << *text;
        }
    }

    document.setHtml(layout.html(content, pictureSource, std::span(content.lines).first(2)));
    // The line rows are found by what they show; should the rest of the
    // page show the same twice, they cannot be told apart.
    std::vector<std::pair<QTextTable *, int>> found;
    findLineRows(*document.rootFrame(), texts[0], texts[1], found);
    if (found.size() != 1)
        return false;
    auto [table, row] = found.front();
    const int columns = table->columns();
    for (int column = 0; column < columns; ++column) {
        const auto first = cellFormats(table->cellAt(row, column));
        const auto second = cellFormats(table->cellAt(row + 1, column));
        // Every line row is written alike; should the reader have made the
        // two differ, the others could not be told which to follow.
        if (!first || !second || !(*first == *second))
            return false;
    }
    if (whenRead)
        whenRead();
    std::vector<CellFormats> formats;
    for (int column = 0; column < columns; ++column) {
        const auto second = cellFormats(table->cellAt(row + 1, column));
        if (!second)
            return false;
        formats.push_back(*second);
    }
    // Rows are made before the second line's row, which then shows the last
    // line. A row made there takes the format of that row's first cell for
    // each of its cells: only a cell whose format differs from it is given
    // its own, and only a block whose format is not the default one.
    std::vector<bool> ownCellFormat;
    std::vector<bool> ownBlockFormat;
    for (const CellFormats &format : formats) {
        ownCellFormat.push_back(!(format.cell == formats.front().cell));
        ownBlockFormat.push_back(!(format.block == QTextBlockFormat()));
    }

    QTextCursor edit(&document);
    edit.beginEditBlock();
    // Made a batch at a time, each batch filled before the next is made:
    // the document then keeps a row's pieces near one another, and a page
    // of a long bill paints in about half the time it takes over rows all
    // made at once. The table reads all its cells again when rows are made
    // after others, so the batches grow with the table: a few dozen batches
    // for any bill, and a build in proportion to it. The cells of a batch
    // follow one another in the text, each an empty block after its
    // separator, so one cursor moving forward fills them, with no look-up
    // of a cell by its row and column.
    constexpr size_t SmallestBatch = 64;
    int lastRow = row + 1;
    for (size_t first = 1, end = 0; first + 1 < count; first = end) {
        end = std::min(count - 1, first + std::max(SmallestBatch, first / 2));
        const int batch = int(end - first);
        const int separator = table->cellAt(lastRow, 0).firstPosition() - 1;
        table->insertRows(lastRow, batch);
        edit.setPosition(separator + 1);
        for (size_t i = first; i < end; ++i) {
            for (int column = 0; column < columns; ++column) {
                const CellFormats &format = formats[size_t(column)];
                if (ownCellFormat[size_t(column)])
                    table->cellAt(lastRow + int(i - first), column).setFormat(format.cell);
                if (ownBlockFormat[size_t(column)])
                    edit.setBlockFormat(format.block);
                edit.insertText(texts[i].at(column), format.text);
                // Past the next cell's separator, to its text.
                edit.setPosition(edit.position() + 1);
            }
        }
        lastRow += batch;
    }
    for (int column = 0; column < columns; ++column) {
        const QTextTableCell cell = table->cellAt(lastRow, column);
        edit.setPosition(cell.firstPosition());
        edit.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        edit.insertText(texts.back().at(column), formats[size_t(column)].text);
    }
    edit.endEditBlock();
    return true;
}

} // namespace bvst::ReportLineRows
