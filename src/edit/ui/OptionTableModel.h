#pragma once

#include "edit/EditState.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>
#include <vector>

namespace bvst {

// The Edit dialog's optional equipment over the dialog's own rows: part
// number, description, quantity and the Included tick. A tick, by mouse or
// by key, sets the quantity by one rule: unticked 0, ticked the line
// quantity while the match box is set.
class OptionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PartNumberColumn, DescriptionColumn, QuantityColumn, IncludedColumn, ColumnCount };
    using LineQuantity = std::function<std::optional<qint32>()>;
    using MatchQuantity = std::function<bool()>;

    OptionTableModel(std::vector<OptionRow> &rows, LineQuantity lineQuantity, MatchQuantity match,
                     QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Every included option takes the line quantity.
    void matchQuantities(qint32 lineQuantity);

private:
    std::vector<OptionRow> &rows_;
    LineQuantity lineQuantity_;
    MatchQuantity match_;
};

} // namespace bvst
