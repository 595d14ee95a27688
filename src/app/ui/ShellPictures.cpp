/*
 * Paints the shell's icons and the program picture in code. The icon functions look a picture up
 * through DrawnPicture::kept() under a text key and pass along the function that draws it; a
 * prefix for each family keeps toolbar, navigation and category keys apart. The small drawing
 * helpers use fixed coordinates on a 16 by 16 canvas from blank() and expect a painter already
 * open on it. The program picture is scaled to the size asked for and is drawn anew on each call.
 */
#include "app/ui/ShellPictures.h"

#include "widgets/DrawnPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace bvst::ShellPictures {

namespace {

QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so without this fill the parts left unpainted would
    // show garbage.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawPage(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    // The outline cuts the top right corner from (10, 1) to (13, 4), and the two lines after it
    // close the fold. The report picture draws its text lines on this same page.
    QPolygon page{{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}};
    p.drawPolygon(page);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
}

void drawFolder(QPainter &p)
{
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    // A one-pixel outline makes drawRect cover one pixel more than the width and height given:
    // this one spans x 1 to 14 and y 4 to 13, still inside the canvas.
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
}

void drawDisk(QPainter &p)
{
    p.setPen(QPen(QColor(20, 30, 80), 1));
    p.setBrush(QColor(50, 80, 170));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(4, 9, 7, 5);
}

void drawPrinter(QPainter &p)
{
    p.setPen(QPen(QColor(50, 50, 50), 1));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(1, 6, 13, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 4);
}

void drawBolt(QPainter &p, const QColor &colour)
{
    // The outline is derived from the fill, so the yellow and grey bolts need just one colour
    // each.
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    QPolygon bolt{{9, 0}, {3, 8}, {7, 8}, {5, 15}, {12, 6}, {8, 6}, {10, 0}};
    p.drawPolygon(bolt);
}

void drawBattery(QPainter &p, const QColor &fill)
{
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(1, 4, 12, 8);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(13, 6, 2, 4);
    // Without a pen the charge covers exactly 7 by 5 pixels, x 3 to 9. The white inside of the
    // case runs from 2 to 12, so a wider gap stays on the right and the battery looks partly used.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(3, 6, 7, 5);
}

// The picture at 16 and at 32 pixels, each kept under the key.
QIcon scaledIcon(const QString &key, const QPixmap &small)
{
    QIcon icon(small);
    // The larger size is enlarged from the small picture, not drawn again. The suffix gives it a
    // key of its own, so "shell-navigation-PI" and "shell-navigation-PI@32" do not replace each
    // other.
    icon.addPixmap(DrawnPicture::kept(key + QStringLiteral("@32"), [&small] {
        return small.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }));
    return icon;
}

QPixmap drawToolbar(const QString &key)
{
    QPixmap pixmap = blank(16);
    QPainter p(&pixmap);
    // A key that matches none of these names leaves the canvas fully transparent, with no error
    // reported.
    if (key == QStringLiteral("new"))
        drawPage(p);
    else if (key == QStringLiteral("open"))
        drawFolder(p);
    else if (key == QStringLiteral("save"))
        drawDisk(p);
    else if (key == QStringLiteral("print"))
        drawPrinter(p);
    else if (key == QStringLiteral("current"))
        drawBolt(p, QColor(250, 200, 0));
    else if (key == QStringLiteral("currentoff"))
        drawBolt(p, QColor(170, 170, 170));
    else if (key == QStringLiteral("battery"))
        drawBattery(p, QColor(40, 170, 60));
    // Painting is ended explicitly, so that no painter is still active on the pixmap when it is
    // handed back.
    p.end();
    return pixmap;
}

QPixmap drawNavigation(const QString &key)
{
    QPixmap pixmap = blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (key == QStringLiteral("PI")) {
        p.setPen(QPen(QColor(30, 60, 120), 1));
        p.setBrush(QColor(120, 160, 220));
        p.drawEllipse(5, 1, 6, 6);
        p.drawRoundedRect(2, 8, 12, 7, 3, 3);
    } else if (key == QStringLiteral("config")) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(1, 1, 14, 6);
        p.setBrush(QColor(230, 230, 230));
        p.drawRect(3, 9, 4, 6);
        p.drawRect(9, 9, 4, 6);
        p.drawLine(5, 7, 5, 9);
        p.drawLine(11, 7, 11, 9);
    } else if (key == QStringLiteral("report")) {
        drawPage(p);
        p.setPen(QColor(120, 120, 120));
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(5, y, 11, y);
    } else if (key == QStringLiteral("BOM")) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 14, 14);
        // Lines at y 4, 8 and 12 split the table into four rows; the upright line after the loop
        // sets off a narrow first column.
        for (int y = 4; y <= 12; y += 4) {
            p.drawLine(1, y, 15, y);
        }
        p.drawLine(5, 1, 5, 15);
    } else if (key == QStringLiteral("Battery")) {
        drawBattery(p, QColor(40, 170, 60));
    } else if (key == QStringLiteral("Battery2")) {
        drawBattery(p, QColor(230, 150, 20));
    }
    p.end();
    return pixmap;
}

QPixmap drawCategoryNode(int index)
{
    // One recognisable colour per picture number; the numbers are what the
    // tree's nodes refer to, the look is ours.
    QPixmap pixmap = blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Stepping the hue by 47 degrees sets neighbouring numbers well apart: 1 gives 47, 2 gives 94,
    // and 8 gives 376, which wraps to 16. As 47 and 360 share no factor, a hue comes back only
    // after 360 numbers.
    const QColor colour = QColor::fromHsv((index * 47) % 360, 160, 210);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    // Number 0 is drawn as a red panel, whatever the hue above. The others take their shape from
    // the remainder by 3: 3 is a circle, 4 a rounded square and 5 a diamond, so neighbours differ
    // in shape as well as colour.
    if (index == 0) {
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(1, 2, 14, 12);
        p.setBrush(Qt::white);
        p.drawRect(3, 4, 10, 3);
    } else if (index % 3 == 0) {
        p.drawEllipse(2, 2, 12, 12);
    } else if (index % 3 == 1) {
        p.drawRoundedRect(2, 2, 12, 12, 3, 3);
    } else {
        QPolygon diamond{{8, 1}, {15, 8}, {8, 15}, {1, 8}};
        p.drawPolygon(diamond);
    }
    p.end();
    return pixmap;
}

} // namespace

QIcon toolbar(const QString &key)
{
    return QIcon(DrawnPicture::kept(QStringLiteral("shell-toolbar-") + key, [&key] { return drawToolbar(key); }));
}

QIcon navigation(const QString &key)
{
    const QString kept = QStringLiteral("shell-navigation-") + key;
    return scaledIcon(kept, DrawnPicture::kept(kept, [&key] { return drawNavigation(key); }));
}

QIcon categoryNode(int index)
{
    // The number is part of the key, so each picture number is kept separately, for example 5
    // under "shell-category-5".
    return QIcon(DrawnPicture::kept(QStringLiteral("shell-category-%1").arg(index),
                                    [index] { return drawCategoryNode(index); }));
}

QPixmap programPicture(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(150, 20, 20));
    gradient.setColorAt(1, QColor(60, 5, 5));
    // The gradient is opaque and covers the whole pixmap, so no fill is needed first.
    p.fillRect(pixmap.rect(), gradient);
    // A stylised flame over a bell-like shape: the program's mark.
    const qreal unit = qMin(size.width(), size.height()) / 10.0;
    QPainterPath flame;
    flame.moveTo(unit * 2.5, unit * 8);
    flame.cubicTo(unit * 0.5, unit * 6, unit * 2, unit * 3.5, unit * 2.8, unit * 1.5);
    flame.cubicTo(unit * 3.2, unit * 3.5, unit * 4.5, unit * 4, unit * 4.2, unit * 6);
    flame.cubicTo(unit * 4.8, unit * 5.5, unit * 5, unit * 4.5, unit * 5, unit * 4);
    // The last curve ends at the starting point, which closes the outline for the fill.
    flame.cubicTo(unit * 6, unit * 6, unit * 5, unit * 8, unit * 2.5, unit * 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 190, 40));
    p.drawPath(flame);
    return pixmap;
}

} // namespace bvst::ShellPictures
