#pragma once

#include <QObject>
#include <QPoint>

class QAbstractItemView;
class QWidget;

namespace bvst {

// Makes the mouse wheel scroll the grid under the pointer by exactly one row
// per wheel event, whatever the size of the turn and wherever the focus is.
class WheelScroller : public QObject {
    Q_OBJECT
public:
    explicit WheelScroller(QObject *parent = nullptr);

    // Hooks every item view of the form (call again after adding grids).
    void install(QWidget *form);
    void uninstall(QWidget *form);

    // True when the screen point lies in the widget, its right and bottom edges included.
    static bool pointInWidget(const QWidget *widget, const QPoint &globalPoint);
    // One row down when delta is negative (turned towards the user), else one row up.
    static void scrollOneRow(QAbstractItemView *view, int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace bvst
