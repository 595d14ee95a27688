/*
 * Presents the dialog's option rows to the grid and writes edits straight back into them. Edits
 * arrive through setData() as a tick or a typed quantity, and a tick asks the two callbacks for
 * the current line quantity and match state. matchQuantities() is the second way in, used when the
 * line quantity changes. No signal for added or removed rows is sent, so the vector must keep its
 * length while a view shows it.
 */
#include "edit/ui/OptionTableModel.h"

#include "edit/RatingSplit.h"

#include <limits>

namespace bvst {

OptionTableModel::OptionTableModel(std::vector<OptionRow> &rows, LineQuantity lineQuantity, MatchQuantity match,
                                   QObject *parent)
    : QAbstractTableModel(parent), rows_(rows), lineQuantity_(std::move(lineQuantity)), match_(std::move(match))
{
}

int OptionTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OptionTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant OptionTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const OptionRow &row = rows_[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case PartNumberColumn:
        return role == Qt::DisplayRole ? QVariant(row.partNumber) : QVariant();
    case DescriptionColumn:
        // The column is cut to the grid's width; the tooltip holds the whole text.
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(row.description) : QVariant();
    case QuantityColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return row.quantity;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    case IncludedColumn:
        // Answering only the check state role leaves the cell with a tick box and no text.
        return role == Qt::CheckStateRole ? QVariant(row.included ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

QVariant OptionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case PartNumberColumn:
        return QStringLiteral("Part Number");
    case DescriptionColumn:
        return QStringLiteral("Part Description");
    case QuantityColumn:
        return QStringLiteral("Quantity");
    case IncludedColumn:
        return QStringLiteral("Included");
    default:
        return {};
    }
}

Qt::ItemFlags OptionTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == QuantityColumn)
        flags |= Qt::ItemIsEditable;
    if (index.column() == IncludedColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool OptionTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    OptionRow &row = rows_[static_cast<size_t>(index.row())];
    if (index.column() == IncludedColumn && role == Qt::CheckStateRole) {
        const bool included = value.toInt() == Qt::Checked;
        // With 12 in the box and matching on, the call below gets true and 12. With an empty box
        // it gets false, and the 0 is only a filler.
        const std::optional<qint32> line = lineQuantity_();
        // With no number in the quantity box a tick keeps the quantity it has.
        setOptionIncluded(row, included, match_() && line.has_value(), line.value_or(0));
        // A tick can change the quantity too, so the signal spans both cells; Quantity comes
        // before Included, as the range needs its left cell first.
        Q_EMIT dataChanged(this->index(index.row(), QuantityColumn), index);
        return true;
    }
    if (index.column() == QuantityColumn && role == Qt::EditRole) {
        bool ok = false;
        // Read as 64 bits so that 3000000000 is recognised as too large and refused, not wrapped
        // into the 32-bit field.
        const qint64 quantity = value.toLongLong(&ok);
        if (!ok || quantity < 0 || quantity > std::numeric_limits<qint32>::max())
            return false;
        // Only the quantity is stored; the Included tick stays as it was.
        row.quantity = static_cast<qint32>(quantity);
        Q_EMIT dataChanged(index, index);
        return true;
    }
    return false;
}

void OptionTableModel::matchQuantities(qint32 lineQuantity)
{
    matchOptionQuantities(rows_, lineQuantity);
    // Without rows the last index would be row -1, so there is no range to report.
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, QuantityColumn), index(rowCount() - 1, QuantityColumn));
}

} // namespace bvst
