#pragma once

#include "edit/EditState.h"
#include "edit/RatingSplit.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>
#include <vector>

namespace bvst {

// A candela or watt-tap split of the Edit dialog over the dialog's own rows:
// one row per rating (label, quantity) and a last, computed Total row that
// is drawn bold and coloured by how the sum stands against the line
// quantity (black equal, red above, green below). Only the quantities of the
// rating rows can be changed.
class RatingTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { LabelColumn, QuantityColumn, ColumnCount };
    using LineQuantity = std::function<std::optional<qint64>()>;

    RatingTableModel(std::vector<RatingRow> &rows, QString labelHeader, LineQuantity lineQuantity,
                     QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool isTotalRow(int row) const { return row == static_cast<int>(rows_.size()); }
    RatingTotal total() const { return ratingTotal(rows_, lineQuantity_()); }
    // The line quantity changed: the Total row is judged again.
    void refreshTotal();

private:
    std::vector<RatingRow> &rows_;
    QString labelHeader_;
    LineQuantity lineQuantity_;
};

} // namespace bvst
