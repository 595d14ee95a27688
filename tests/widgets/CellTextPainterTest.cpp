#include "widgets/CellTextPainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

struct TextCell {
    const char *name;
    QString text;
    QRect area;
    Qt::Alignment vertical;
    int pointSize;
    bool bold;
};

QImage blankCanvas()
{
    QImage canvas(260, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    return canvas;
}

QFont cellFont(const TextCell &cell)
{
    QFont font;
    font.setPointSize(cell.pointSize);
    font.setBold(cell.bold);
    return font;
}

// The cell as the painter draws it itself: cut to the area's width, then one line.
QImage drawnByThePainter(const TextCell &cell)
{
    QImage canvas = blankCanvas();
    QPainter painter(&canvas);
    const QFont font = cellFont(cell);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(cell.area, Qt::AlignLeft | cell.vertical | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(cell.text, Qt::ElideRight, cell.area.width()));
    return canvas;
}

QImage drawnFromTheLayout(const CellTextPainter &cells, const TextCell &cell)
{
    QImage canvas = blankCanvas();
    QPainter painter(&canvas);
    painter.setPen(QColor(0, 0, 128));
    cells.draw(&painter, cellFont(cell), cell.area, cell.vertical, cell.text);
    return canvas;
}

// Drawn from its kept layout, a cell's text shows exactly as the painter
// draws it: the same pixels the first time and every time after, whether it
// fits, is cut with an ellipsis, sits at the top or in the middle, or is text
// the painter lays out in its own way.
TEST(CellTextPainterTest, DrawsEveryTextPixelForPixelAsThePainterDoes)
{
    const QRect wide(3, 1, 240, 17);
    const QRect narrow(3, 1, 52, 17);
    const QRect odd(7, 2, 120, 20);
    const std::vector<TextCell> cells = {
        {"a circuit name", QStringLiteral("NAC 1"), wide, Qt::AlignVCenter, 8, false},
        {"a description cut short", QStringLiteral("Strobe, wall mount, red"), narrow, Qt::AlignVCenter, 8, false},
        {"a number at the top", QStringLiteral("0.1255"), odd, Qt::AlignTop, 8, false},
        {"bold in the middle of an odd height", QStringLiteral("QVE-260"), odd, Qt::AlignVCenter, 9, true},
        {"larger type cut short", QStringLiteral("Horn/Strobe, ceiling, white"), narrow, Qt::AlignTop, 12, false},
        {"signs beyond Latin", QStringLiteral("24 V \u00b5A \u00e9t\u00e9"), wide, Qt::AlignVCenter, 8, false},
        {"no room at all", QStringLiteral("NAC 2"), QRect(3, 1, 4, 17), Qt::AlignVCenter, 8, false},
        {"empty", QString(), wide, Qt::AlignVCenter, 8, false},
        {"trailing spaces", QStringLiteral("Speaker   "), narrow, Qt::AlignVCenter, 8, false},
        {"a line break", QStringLiteral("two\nlines"), wide, Qt::AlignVCenter, 8, false},
        {"a tab", QStringLiteral("a\tb"), wide, Qt::AlignTop, 8, false},
    };
    const CellTextPainter painter;
    for (const TextCell &cell : cells) {
        SCOPED_TRACE(cell.name);
        const QImage expected = drawnByThePainter(cell);
        EXPECT_TRUE(drawnFromTheLayout(painter, cell) == expected);
        EXPECT_TRUE(drawnFromTheLayout(painter, cell) == expected); // from the kept layout
    }
    painter.forget();
    EXPECT_TRUE(drawnFromTheLayout(painter, cells.front()) == drawnByThePainter(cells.front()));
}

// The same text in another font or at another width is laid out anew, not
// drawn from the layout of the first.
TEST(CellTextPainterTest, KeepsALayoutPerFontAndWidth)
{
    const CellTextPainter painter;
    const std::vector<TextCell> cells = {
        {"normal", QStringLiteral("Strobe, wall mount, red"), QRect(3, 1, 200, 17), Qt::AlignVCenter, 8, false},
        {"bold", QStringLiteral("Strobe, wall mount, red"), QRect(3, 1, 200, 17), Qt::AlignVCenter, 8, true},
        {"narrow", QStringLiteral("Strobe, wall mount, red"), QRect(3, 1, 60, 17), Qt::AlignVCenter, 8, true},
        {"larger", QStringLiteral("Strobe, wall mount, red"), QRect(3, 1, 60, 17), Qt::AlignVCenter, 11, true},
    };
    for (const TextCell &cell : cells)
        drawnFromTheLayout(painter, cell);
    for (const TextCell &cell : cells) {
        SCOPED_TRACE(cell.name);
        EXPECT_TRUE(drawnFromTheLayout(painter, cell) == drawnByThePainter(cell));
    }
}

} // namespace
