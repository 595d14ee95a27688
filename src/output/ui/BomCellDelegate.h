#pragma once

#include <QStyledItemDelegate>

namespace bvst {

// Draws the bill-of-materials grid's special cells: the View and Print
// columns as buttons that are always drawn, with the cell's picture on lines
// that have a data sheet; the tick as a check box centred in its cell, which
// a click anywhere in the cell (or the space bar) toggles when the line may
// change it. Tooltips show the grid's single tooltip text.
class BomCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Columns of the button cells and of the tick (sorting keeps the columns).
    BomCellDelegate(int viewColumn, int printColumn, int tickColumn, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    void paintButton(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintTick(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    int viewColumn_;
    int printColumn_;
    int tickColumn_;
};

} // namespace bvst
