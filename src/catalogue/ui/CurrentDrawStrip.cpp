#include "catalogue/ui/CurrentDrawStrip.h"

#include "widgets/Twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace bvst {

CurrentDrawStrip::CurrentDrawStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picCurrent"));
    container_ = new QWidget(this);
    container_->setObjectName(QStringLiteral("picCurrentContainer"));
    // Each caption as wide as its text and each box its drawn width, side by
    // side: the four fit a pane of a 1024-pixel screen, which the drawn
    // spacing (for the widest caption) did not.
    auto *row = new QHBoxLayout(container_);
    row->setContentsMargins(Twips::toPixels(60), 0, Twips::toPixels(60), 0);
    row->setSpacing(Twips::toPixels(45));
    const QString captions[4] = {tr("AC Non-Alarm"), tr("AC Alarm"), tr("Battery Non-Alarm"), tr("Battery Alarm")};
    for (int box = 0; box < 4; ++box) {
        auto *caption = new QLabel(captions[box], container_);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont font = caption->font();
        font.setPointSizeF(font.pointSizeF() * 0.85); // the strip is one box high
        caption->setFont(font);
        boxes_[box] = new QLineEdit(QStringLiteral("0"), container_);
        boxes_[box]->setObjectName(QStringLiteral("txtCurrent%1").arg(box));
        boxes_[box]->setReadOnly(true);
        boxes_[box]->setFixedSize(Twips::toPixels(780), Twips::toPixels(315));
        boxes_[box]->installEventFilter(this);
        if (box > 0)
            row->addSpacing(Twips::toPixels(150));
        row->addWidget(caption);
        row->addWidget(boxes_[box]);
    }
    row->addStretch(1);
    container_->resize(container_->minimumSizeHint().width(), Twips::toPixels(420));
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("scrollCurrent"));
    scroll_->setGeometry(Twips::rect(9405, 0, 420, 420));
    scroll_->hide();
    connect(scroll_, &QScrollBar::valueChanged, this,
            [this](int value) { container_->move(-Twips::toPixels(value), container_->y()); });
}

void CurrentDrawStrip::setTexts(const std::array<QString, 4> &texts)
{
    for (size_t box = 0; box < 4; ++box)
        boxes_[box]->setText(texts[box]);
}

void CurrentDrawStrip::clear()
{
    setTexts({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
}

QString CurrentDrawStrip::text(int box) const { return boxes_[static_cast<size_t>(box)]->text(); }

// A box that gets the focus has its whole text selected, ready to be copied.
bool CurrentDrawStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void CurrentDrawStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    container_->resize(std::max(container_->minimumSizeHint().width(), width()), container_->height());
    scroll_->move(width() - scroll_->width(), 0);
    scroll_->setVisible(container_->minimumSizeHint().width() > width());
}

} // namespace bvst
