#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QLabel;
class QSplitter;
class QToolButton;
class QVBoxLayout;

namespace bvst {

// An Outlook-style navigation bar: one group of items down the left side,
// each with a key, a caption and a picture, and on the right the content of
// the current item. An item's content is its first window, or a hosted
// control that takes that upper region in its place, above an optional second
// window. The two dividers are the width of the item column and the height
// of the upper region.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    void setGroupCaption(const QString &caption);
    QString groupCaption() const;

    // Adds an item; its key starts out as its caption. Returns its position.
    int addItem(const QString &caption, const QIcon &picture);
    int count() const { return static_cast<int>(items_.size()); }
    // The first window of the entry at this position (what its click shows).
    QWidget *firstWindow(int position) const { return items_.at(static_cast<size_t>(position)).first; }
    QString key(int position) const;
    QString caption(int position) const;
    int positionOfKey(const QString &key) const; // -1 when no item has it

    void setFirstWindow(int position, QWidget *window);
    void setSecondWindow(int position, QWidget *window);
    void setHostedControl(int position, QWidget *control);

    int currentItem() const { return current_; }
    // Makes the item current (raising activated, then changed) unless it
    // already is. Safe to call again from the handlers of those signals.
    void selectItem(int position);
    void selectKey(const QString &key);

    // Splitter 0 is the item column's width, 1 the upper region's height of a
    // two-region pane, in pixels; 0 (nothing stored) makes the column as wide
    // as its captions need and the two regions share the pane's height.
    int splitterPosition(int which) const;
    void setSplitterPosition(int which, int pixels);

Q_SIGNALS:
    void itemActivated(int position);
    void itemChanged(int position);
    void splittersMoved(int option, int mid);

private:
    struct Item {
        QString key;
        QString caption;
        QToolButton *button = nullptr;
        QPointer<QWidget> first;
        QPointer<QWidget> second;
        QPointer<QWidget> hosted;
    };

    void showContentOf(int position);
    void park(QWidget *widget);
    void reportSplitters();
    void applyMid();

    std::vector<Item> items_;
    int current_ = -1;
    int option_ = 0;
    int mid_ = 0;
    QLabel *groupLabel_ = nullptr;
    QVBoxLayout *itemLayout_ = nullptr;
    QButtonGroup *buttons_ = nullptr;
    QSplitter *outer_ = nullptr;
    QSplitter *content_ = nullptr;
    QWidget *parking_ = nullptr;
};

} // namespace bvst
