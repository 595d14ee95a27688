/*
 * Builds a small frameless window that stays on top and shows one centred line of text in the
 * middle of the primary screen.
 */
#include "app/ui/LoadingNotice.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace bvst {

LoadingNotice::LoadingNotice(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmLoading"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Loading..."), this);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    // The size is relative to the default font: 10 points become 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    layout->addWidget(label);
    setFixedSize(220, 80);
    // Uses the fixed size set just above, so the order matters.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

} // namespace bvst
