/*
 * Draws the small pictures of the grid cells and the toolbar in code, chosen by a text key. cell()
 * and toolbar() each test the key against what they offer, then ask DrawnPicture::kept() for the
 * picture, handing it a lambda that calls draw(). draw() picks the painter for the key, and the
 * painters place their shapes as fractions of the area, so one painter serves different sizes.
 */
#include "output/ui/BomPictures.h"

#include "output/BomGridLayout.h"
#include "widgets/DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace bvst::BomPictures {

namespace {

constexpr int ToolbarSize = 24;

QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawPage(QPainter &p, const QRectF &area, const QColor &band, const QString &label)
{
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(area.adjusted(area.width() * 0.15, 0.5, -area.width() * 0.15, -0.5));
    // The band is wider than the page, which takes only the middle 70 percent of the width, so the
    // label has more room.
    const QRectF strip(area.left() + 1, area.top() + area.height() * 0.45, area.width() - 2, area.height() * 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(strip);
    QFont font = p.font();
    // An area 20 high gives a strip of 7 and a font of 6 pixels (6.3 cut off). At 12 high the
    // result would be 3, which is raised to 5.
    font.setPixelSize(qMax(5, static_cast<int>(strip.height() * 0.9)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(strip, Qt::AlignCenter, label);
}

void drawPrinter(QPainter &p, const QRectF &area)
{
    const qreal w = area.width();
    const qreal h = area.height();
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    // The order makes the depth: the body covers the lower edge of this first sheet, and the
    // second sheet is drawn over the body.
    p.drawRect(QRectF(area.left() + w * 0.25, area.top() + h * 0.05, w * 0.5, h * 0.35));
    p.setBrush(QColor(90, 90, 110));
    p.drawRoundedRect(QRectF(area.left() + w * 0.05, area.top() + h * 0.35, w * 0.9, h * 0.4), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(area.left() + w * 0.25, area.top() + h * 0.6, w * 0.5, h * 0.35));
}

void drawCheckBox(QPainter &p, const QRectF &area, bool ticked)
{
    const QRectF box =
        area.adjusted(area.width() * 0.15, area.height() * 0.15, -area.width() * 0.15, -area.height() * 0.15);
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(box);
    if (!ticked)
        return;
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.5);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.75);
    tick.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.22);
    p.setPen(QPen(QColor(20, 130, 40), 2.5));
    // drawPath() fills even an open path, so the white brush of the box must be taken away first.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void drawLetterTile(QPainter &p, const QRectF &area, const QColor &colour, const QString &letter)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(area.adjusted(1, 1, -1, -1), 3, 3);
    QFont font = p.font();
    font.setPixelSize(static_cast<int>(area.height() * 0.6));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignCenter, letter);
}

// Keys match by exact case, "Excel" but "access"; an unknown key gives a null pixmap.
QPixmap draw(const QString &key, int size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, size, size);
    if (key == QLatin1String("pdf"))
        drawPage(p, area, QColor(200, 30, 30), QStringLiteral("PDF"));
    else if (key == QLatin1String("print"))
        drawPrinter(p, area);
    else if (key == QLatin1String("check"))
        drawCheckBox(p, area, true);
    else if (key == QLatin1String("uncheck"))
        drawCheckBox(p, area, false);
    else if (key == QLatin1String("Excel"))
        drawLetterTile(p, area, QColor(30, 120, 60), QStringLiteral("X"));
    else if (key == QLatin1String("access"))
        drawLetterTile(p, area, QColor(150, 30, 40), QStringLiteral("A"));
    else if (key == QLatin1String("ecomm"))
        drawLetterTile(p, area, QColor(30, 80, 160), QStringLiteral("$"));
    else if (key == QLatin1String("DLX2275"))
        drawLetterTile(p, area, QColor(110, 110, 110), QStringLiteral("F"));
    else
        return QPixmap();
    return pixmap;
}

} // namespace

QPixmap cell(const QString &key)
{
    // Of the keys draw() knows, only these two belong in cells.
    if (key != QLatin1String("pdf") && key != QLatin1String("print"))
        return QPixmap();
    // Drawn at every paint of a cell: the same picture each time.
    return DrawnPicture::kept(QStringLiteral("bom-cell-") + key,
                              [&key] { return draw(key, BomGridLayout::CellPictureSize); });
}

QIcon toolbar(const QString &key)
{
    // "pdf" is no toolbar key, so it gives an empty icon here. "print" is offered by both
    // functions, and the different name prefixes keep its two sizes apart.
    if (!toolbarKeys().contains(key))
        return QIcon();
    return QIcon(DrawnPicture::kept(QStringLiteral("bom-toolbar-") + key, [&key] { return draw(key, ToolbarSize); }));
}

QStringList toolbarKeys()
{
    // Each key listed here needs its branch in draw(), or toolbar() would wrap a null pixmap.
    return {QStringLiteral("Excel"), QStringLiteral("DLX2275"), QStringLiteral("access"), QStringLiteral("print"),
            QStringLiteral("check"), QStringLiteral("uncheck"), QStringLiteral("ecomm")};
}

} // namespace bvst::BomPictures
