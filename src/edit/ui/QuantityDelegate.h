#pragma once

#include <QStyledItemDelegate>

namespace bvst {

// The in-cell quantity editor of the Edit dialog's grids: a spin box of whole
// numbers from 0 laid over the cell with the cell's value. Enter and leaving
// the cell write the value (an emptied box writes 0); Escape leaves the cell
// as it was.
class QuantityDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace bvst
