/*
 * Lays a spin box over a grid cell, loads it with the cell's value and writes the result back
 * through the model's setData(), which checks the range again.
 */
#include "edit/ui/QuantityDelegate.h"

#include <QLineEdit>
#include <QSpinBox>

#include <limits>

namespace bvst {

QWidget *QuantityDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QStringLiteral("quantityEditor"));
    // The same upper limit as the models' setData(), so a number the box accepts is not refused
    // there.
    spin->setRange(0, std::numeric_limits<qint32>::max());
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setFrame(false);
    return spin;
}

void QuantityDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *spin = static_cast<QSpinBox *>(editor);
    spin->setValue(index.data(Qt::EditRole).toInt());
    spin->selectAll();
}

void QuantityDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *spin = static_cast<QSpinBox *>(editor);
    // Tested before interpretText(), which would restore the previous value of an emptied box.
    if (spin->cleanText().trimmed().isEmpty()) {
        model->setData(index, 0, Qt::EditRole);
        return;
    }
    spin->interpretText();
    model->setData(index, spin->value(), Qt::EditRole);
}

} // namespace bvst
