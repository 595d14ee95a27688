#pragma once

#include <QStyledItemDelegate>

namespace bvst {

// Draws cells as usual and, when a cell's text is cut at the cell's edge,
// shows the whole text as the cell's tooltip, as the configuration grid
// does; a cell that shows its text whole has none.
class CutTextTipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The whole text when the cell drawn with this option cuts it, else empty.
    QString cutText(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace bvst
