#include "app/ui/NavigationBar.h"

#include "app/ui/PaneSplitter.h"

#include <QButtonGroup>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace bvst {

namespace {

// Dark blue column with white captions; the current item stands out as a
// lighter blue that keeps the white caption readable.
const QString ColumnStyle = QStringLiteral(
    "QWidget#itemColumn { background-color: rgb(0, 40, 100); }"
    "QWidget#itemColumn QToolButton { color: white; background: transparent; border: 1px solid transparent;"
    " border-radius: 3px; padding: 2px; }"
    "QWidget#itemColumn QToolButton:hover { border-color: rgb(120, 150, 210); }"
    "QWidget#itemColumn QToolButton:checked { background-color: rgb(40, 90, 170); border-color: rgb(150, 180, 230); }"
    "QWidget#itemColumn QLabel#lblGroup { background-color: palette(button); color: palette(button-text); }");

// A caption of several words on two lines, broken at the space nearest its
// middle: the column is then as wide as a long word ("Calculations") rather
// than a whole caption, which leaves the panes the room a 1024-pixel screen
// needs.
QString twoLines(const QString &caption)
{
    qsizetype best = -1;
    for (qsizetype at = caption.indexOf(QLatin1Char(' ')); at >= 0; at = caption.indexOf(QLatin1Char(' '), at + 1))
        if (best < 0 || std::abs(caption.size() - 2 * at) < std::abs(caption.size() - 2 * best))
            best = at;
    if (best < 0)
        return caption;
    return caption.left(best) + QLatin1Char('\n') + caption.mid(best + 1);
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PVOutlookBar1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    outer_ = new QSplitter(Qt::Horizontal, this);
    outer_->setObjectName(QStringLiteral("splitOption"));
    outer_->setChildrenCollapsible(false);
    layout->addWidget(outer_);

    auto *column = new QWidget(outer_);
    column->setObjectName(QStringLiteral("itemColumn"));
    // A style sheet rather than a palette: styles such as Fusion paint the
    // column and the checked item with their own greys and ignore the
    // palette's window colour, which left white captions on light grey.
    column->setAttribute(Qt::WA_StyledBackground, true);
    column->setStyleSheet(ColumnStyle);
    itemLayout_ = new QVBoxLayout(column);
    itemLayout_->setContentsMargins(4, 4, 4, 4);
    itemLayout_->setSpacing(6);
    groupLabel_ = new QLabel(column);
    groupLabel_->setObjectName(QStringLiteral("lblGroup"));
    groupLabel_->setAlignment(Qt::AlignCenter);
    groupLabel_->setFrameShape(QFrame::Panel);
    groupLabel_->setFrameShadow(QFrame::Raised);
    groupLabel_->setAutoFillBackground(true);
    groupLabel_->setMinimumHeight(22);
    itemLayout_->addWidget(groupLabel_);
    itemLayout_->addStretch(1);

    auto *content = new PaneSplitter(Qt::Vertical, outer_);
    content->resized = [this] { applyMid(); };
    content_ = content;
    content_->setObjectName(QStringLiteral("splitMid"));
    content_->setChildrenCollapsible(false);
    outer_->setStretchFactor(1, 1);

    parking_ = new QWidget(this);
    parking_->hide();

    buttons_ = new QButtonGroup(this);
    buttons_->setExclusive(true);
    connect(buttons_, &QButtonGroup::idClicked, this, &NavigationBar::selectItem);
    connect(outer_, &QSplitter::splitterMoved, this, [this] {
        option_ = outer_->sizes().value(0);
        reportSplitters();
    });
    connect(content_, &QSplitter::splitterMoved, this, [this] {
        if (content_->count() > 1)
            mid_ = content_->sizes().value(0);
        reportSplitters();
    });
}

void NavigationBar::setGroupCaption(const QString &caption) { groupLabel_->setText(caption); }
QString NavigationBar::groupCaption() const { return groupLabel_->text(); }

int NavigationBar::addItem(const QString &caption, const QIcon &picture)
{
    const int position = count();
    auto *button = new QToolButton(groupLabel_->parentWidget());
    button->setObjectName(QStringLiteral("item%1").arg(position));
    button->setText(twoLines(caption));
    button->setToolTip(caption);
    button->setIcon(picture);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons_->addButton(button, position);
    itemLayout_->insertWidget(itemLayout_->count() - 1, button);
    items_.push_back(Item{caption, caption, button, {}, {}, {}});
    return position;
}

QString NavigationBar::key(int position) const { return items_.at(position).key; }
QString NavigationBar::caption(int position) const { return items_.at(position).caption; }

int NavigationBar::positionOfKey(const QString &key) const
{
    for (int i = 0; i < count(); ++i)
        if (items_[static_cast<size_t>(i)].key == key)
            return i;
    return -1;
}

void NavigationBar::setFirstWindow(int position, QWidget *window)
{
    items_.at(position).first = window;
    park(window); // out of sight until its item is current
    if (position == current_)
        showContentOf(position);
}

void NavigationBar::setSecondWindow(int position, QWidget *window)
{
    items_.at(position).second = window;
    park(window); // out of sight until its item is current
    if (position == current_)
        showContentOf(position);
}

void NavigationBar::setHostedControl(int position, QWidget *control)
{
    items_.at(position).hosted = control;
    park(control); // out of sight until its item is current
    if (position == current_)
        showContentOf(position);
}

void NavigationBar::selectItem(int position)
{
    if (position < 0 || position >= count() || position == current_)
        return;
    current_ = position;
    items_[static_cast<size_t>(position)].button->setChecked(true);
    showContentOf(position);
    Q_EMIT itemActivated(position);
    // A handler of activated may have moved on to another item already.
    if (current_ == position)
        showContentOf(position);
    Q_EMIT itemChanged(position);
}

void NavigationBar::selectKey(const QString &key) { selectItem(positionOfKey(key)); }

void NavigationBar::park(QWidget *widget)
{
    if (widget && widget->parentWidget() != parking_)
        widget->setParent(parking_);
}

void NavigationBar::showContentOf(int position)
{
    const Item &item = items_.at(position);
    QWidget *upper = item.hosted ? item.hosted.data() : item.first.data();
    QWidget *lower = item.second.data();
    // An item without windows of its own (a command such as the battery
    // workbook) leaves the pane in front as it is, also behind the messages
    // its command shows.
    if (!upper && !lower)
        return;
    // Everything not shown by this item goes back to the hidden parking place,
    // so that the windows keep living while another pane is in front.
    for (int i = content_->count() - 1; i >= 0; --i) {
        QWidget *shown = content_->widget(i);
        if (shown != upper && shown != lower)
            park(shown);
    }
    if (upper) {
        content_->insertWidget(0, upper);
        upper->show();
    }
    if (lower) {
        content_->insertWidget(upper ? 1 : 0, lower);
        lower->show();
    }
    applyMid();
}

// The upper region keeps its height in pixels; the lower one takes the rest,
// also when the window is resized. Without a stored height the two share the
// pane's height.
void NavigationBar::applyMid()
{
    if (content_->count() < 2)
        return;
    const int upper = mid_ > 0 ? mid_ : content_->height() / 2;
    const int total = qMax(content_->height(), upper + 50);
    content_->setSizes({upper, qMax(total - upper, 1)});
}

int NavigationBar::splitterPosition(int which) const { return which == 0 ? option_ : mid_; }

void NavigationBar::setSplitterPosition(int which, int pixels)
{
    if (which == 0) {
        // Nothing stored: the item column is as wide as its captions need.
        option_ = pixels;
        const int column = pixels > 0 ? pixels : outer_->widget(0)->minimumSizeHint().width();
        const int total = qMax(outer_->width(), column + 100);
        outer_->setSizes({column, total - column});
        return;
    }
    mid_ = pixels;
    if (current_ >= 0)
        showContentOf(current_);
}

void NavigationBar::reportSplitters() { Q_EMIT splittersMoved(splitterPosition(0), splitterPosition(1)); }

} // namespace bvst
