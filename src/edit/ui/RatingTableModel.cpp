/*
 * Shows the rating rows of a split with a computed Total row after them. The total is not stored:
 * data() works it out from the rows and the line quantity callback whenever the view asks, so a
 * change needs only a repaint. setData() triggers that after an edit, and the dialog calls
 * refreshTotal() when the line quantity changes.
 */
#include "edit/ui/RatingTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <limits>

namespace bvst {

RatingTableModel::RatingTableModel(std::vector<RatingRow> &rows, QString labelHeader, LineQuantity lineQuantity,
                                   QObject *parent)
    : QAbstractTableModel(parent), rows_(rows), labelHeader_(std::move(labelHeader)),
      lineQuantity_(std::move(lineQuantity))
{
}

int RatingTableModel::rowCount(const QModelIndex &parent) const
{
    // The extra row is the Total: five ratings give six rows, with the Total at row 5.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size()) + 1;
}

int RatingTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant RatingTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The Total's row number is one past the end of rows_, so each path for it must return before
    // rows_ is indexed below.
    const bool totalRow = isTotalRow(index.row());
    if (totalRow) {
        const RatingTotal sum = total();
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        // On a line of 10, ratings that add up to 12 show red, 8 green and 10 black.
        if (role == Qt::ForegroundRole)
            return QBrush(sum.difference > 0       ? QColor(255, 0, 0)
                              : sum.difference < 0 ? QColor(0, 0x80, 0)
                                                   : QColor(Qt::black));
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return index.column() == LabelColumn ? QVariant(sum.label) : QVariant(sum.sum);
        return {};
    }
    const RatingRow &row = rows_[static_cast<size_t>(index.row())];
    // The label column may be cut to the grid's width; the tooltip holds the whole text.
    if (role == Qt::ToolTipRole && index.column() == LabelColumn)
        return row.label;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == LabelColumn ? QVariant(row.label) : QVariant(row.quantity);
    if (role == Qt::TextAlignmentRole && index.column() == QuantityColumn)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant RatingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == LabelColumn ? labelHeader_ : QStringLiteral("Quantity");
}

Qt::ItemFlags RatingTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == QuantityColumn && !isTotalRow(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RatingTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() withholds the editable flag from invalid indexes, the label column and the Total
    // row, so this test also keeps the index into rows_ within range.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool ok = false;
    // The 64-bit value lets numbers above 2147483647 be refused before the cast to 32 bits.
    const qint64 quantity = value.toLongLong(&ok);
    if (!ok || quantity < 0 || quantity > std::numeric_limits<qint32>::max())
        return false;
    rows_[static_cast<size_t>(index.row())].quantity = static_cast<qint32>(quantity);
    Q_EMIT dataChanged(index, index);
    // The sum is shown in another row, which the signal for the edited cell does not cover.
    refreshTotal();
    return true;
}

void RatingTableModel::refreshTotal()
{
    const int last = static_cast<int>(rows_.size());
    Q_EMIT dataChanged(this->index(last, 0), this->index(last, ColumnCount - 1));
}

} // namespace bvst
