/*
 * Paints a fixed 460 by 330 window by hand, without child widgets. The constructor settles size
 * and place once; each paint then lays the picture down first and the three texts over it, since
 * later drawing covers earlier.
 */
#include "app/ui/SplashScreen.h"

#include "app/ui/ShellPictures.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace bvst {

SplashScreen::SplashScreen(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Brenvale Zoredoduv Tool"));
    setFixedSize(460, 330);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, ShellPictures::programPicture(size()));
    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 2.0);
    title.setBold(true);
    p.setFont(title);
    // Insets from the window's edges: the title wraps in a box 265 wide and 100 high, starting at
    // 175, 90.
    const QRect text = rect().adjusted(175, 90, -20, -140);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, QStringLiteral("Brenvale Zoredoduv Tool"));
    QFont small = font();
    p.setFont(small);
    p.drawText(rect().adjusted(175, 200, -20, -90), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Version 2.0 (Build 06)"));
    p.drawText(rect().adjusted(20, 0, -20, -14), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Loading..."));
}

} // namespace bvst
