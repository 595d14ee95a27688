/*
 * Supplies the grid's toolbar and cell button icons. Toolbar pictures are painted in code, while
 * the Edit and Delete pictures come from image files, with a coloured letter drawn when a file
 * cannot be used. Each picture goes through DrawnPicture::kept under its own name, together with
 * the function that makes it, so two different pictures must not share a name.
 */
#include "grid/ui/GridPictures.h"

#include "platform/Folders.h"
#include "widgets/DrawnPicture.h"

#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <functional>

namespace bvst::GridPictures {

namespace {

constexpr int Side = 16;

QPixmap blank()
{
    QPixmap picture(Side, Side);
    picture.fill(Qt::transparent);
    return picture;
}

// A level picture: as many stacked bars as the level, each indented one step more.
QPixmap levelPicture(int level)
{
    QPixmap picture = blank();
    QPainter p(&picture);
    const int rowHeight = Side / 4;
    // For level 3 the bars start at x 0, 3 and 6 and y 1, 5 and 9, with widths 16, 13 and 10. Four
    // bars fill the 16-pixel height; a fifth would fall outside it.
    for (int i = 0; i < level; ++i)
        p.fillRect(QRect(i * 3, i * rowHeight + 1, Side - i * 3, rowHeight - 1), QColor(49, 74, 255));
    return picture;
}

QPixmap resetPicture()
{
    QPixmap picture = blank();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this runs
    // from the top round the left to three o'clock. The two lines after it make an arrowhead with
    // its tip at the top end.
    p.drawArc(QRect(3, 3, 10, 10), 90 * 16, 270 * 16);
    p.drawLine(8, 3, 11, 1);
    p.drawLine(8, 3, 11, 5);
    return picture;
}

QPixmap exportPicture()
{
    QPixmap picture = blank();
    QPainter p(&picture);
    p.fillRect(QRect(1, 1, 14, 14), Qt::white);
    p.setPen(QColor(0, 112, 0));
    p.drawRect(QRect(1, 1, 13, 13));
    // Draws rows at y 5, 9 and 13, inside the border.
    for (int y = 5; y < 14; y += 4)
        p.drawLine(2, y, 13, y);
    p.drawLine(6, 2, 6, 13);
    return picture;
}

QPixmap fileOr(const QString &relative, const QColor &stand, const QString &letter)
{
    const QString path = Folders::resolveProgramPath(relative);
    if (!path.isEmpty() && QFile::exists(path)) {
        QPixmap picture(path);
        // A file that exists but cannot be read as an image gives a null picture and falls through
        // to the letter.
        if (!picture.isNull())
            return picture;
    }
    QPixmap picture = blank();
    QPainter p(&picture);
    p.setPen(stand);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(picture.rect(), Qt::AlignCenter, letter);
    return picture;
}

} // namespace

QIcon toolbar(const QString &key)
{
    const auto kept = [&key](const std::function<QPixmap()> &draw) {
        return QIcon(DrawnPicture::kept(QStringLiteral("grid-toolbar-") + key, draw));
    };
    // "L3" gives level 3. A second character that is no digit has digitValue -1, so no bar is
    // drawn and the picture stays transparent.
    if (key.size() == 2 && key.startsWith(QLatin1Char('L')))
        return kept([&key] { return levelPicture(key.at(1).digitValue()); });
    if (key == QLatin1String("Reset"))
        return kept(resetPicture);
    if (key == QLatin1String("Export"))
        return kept(exportPicture);
    // An unknown key gives a null icon.
    return {};
}

QIcon editCell()
{
    return QIcon(DrawnPicture::kept(QStringLiteral("grid-edit"), [] {
        return fileOr(QStringLiteral("Images/edit.gif"), QColor(0, 0, 160), QStringLiteral("E"));
    }));
}

QIcon deleteCell()
{
    return QIcon(DrawnPicture::kept(QStringLiteral("grid-delete"), [] {
        return fileOr(QStringLiteral("Images/delete.gif"), QColor(192, 0, 0), QStringLiteral("X"));
    }));
}

} // namespace bvst::GridPictures
