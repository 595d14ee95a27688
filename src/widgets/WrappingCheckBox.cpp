/*
 * Lets the style draw the indicator of a check box and paints the picture and the word-wrapped
 * caption itself. Layouts learn the height from heightForWidth, which measures the caption with
 * the same flags that painting uses; the two must stay in step, or the lines would break
 * differently and could be cut off.
 */
#include "widgets/WrappingCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace bvst {

namespace {
constexpr int Gap = 4; // between the picture and the caption
const Qt::Alignment CaptionFlags = Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

WrappingCheckBox::WrappingCheckBox(QWidget *parent) : QCheckBox(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingCheckBox::captionLeft() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    int left = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).left();
    if (!icon().isNull())
        left += iconSize().width() + Gap;
    return left;
}

QRect WrappingCheckBox::captionBounds(int width) const
{
    // The room is at least 1 pixel, even in a box narrower than the indicator, and the height of
    // 100000 leaves the wrapped text free to grow downwards.
    const int room = std::max(1, width - captionLeft());
    return fontMetrics().boundingRect(QRect(0, 0, room, 100000), int(CaptionFlags) | Qt::TextWordWrap, text());
}

QSize WrappingCheckBox::sizeHint() const
{
    // One line where there is room; layouts narrower than this ask heightForWidth.
    return QCheckBox::sizeHint();
}

QSize WrappingCheckBox::minimumSizeHint() const
{
    // As narrow as the longest word allows.
    int word = 0;
    // Wrapping breaks at spaces, so the widest part between them sets the least width.
    for (const QString &part : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = std::max(word, fontMetrics().horizontalAdvance(part));
    return {captionLeft() + word + 2, QCheckBox::minimumSizeHint().height()};
}

int WrappingCheckBox::heightForWidth(int width) const
{
    return std::max(QCheckBox::sizeHint().height(), captionBounds(width).height() + 4);
}

void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Emptied, so that the style draws the indicator alone and the caption and picture do not
    // appear twice.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_CheckBox, option);
    int left = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).left();
    if (!icon().isNull()) {
        const QPixmap pixmap = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(left, (height() - iconSize().height()) / 2, pixmap);
        left += iconSize().width() + Gap;
    }
    painter.drawItemText(QRect(left, 0, width() - left, height()), int(CaptionFlags) | Qt::TextWordWrap, palette(),
                         isEnabled(), text(), QPalette::WindowText);
}

bool WrappingCheckBox::hitButton(const QPoint &pos) const { return rect().contains(pos); }

} // namespace bvst
