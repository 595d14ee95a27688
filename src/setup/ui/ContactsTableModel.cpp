/*
 * Serves a vector of contacts to a view and marks one row as active by its font. Row numbers index
 * the vector directly, so the active row holds only until setContacts() replaces the list.
 */
#include "setup/ui/ContactsTableModel.h"

#include <QFont>

namespace bvst {

void ContactsTableModel::setContacts(std::vector<Contact> contacts)
{
    beginResetModel();
    contacts_ = std::move(contacts);
    // The old number could point at a different contact in the new list, so the caller has to set
    // the active row again after loading.
    activeRow_ = -1;
    endResetModel();
}

std::optional<Contact> ContactsTableModel::contactAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return contacts_[static_cast<size_t>(row)];
}

int ContactsTableModel::rowOf(qint64 id) const
{
    for (size_t i = 0; i < contacts_.size(); ++i) {
        if (contacts_[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

void ContactsTableModel::setActiveRow(int row)
{
    if (row == activeRow_)
        return;
    const int previous = activeRow_;
    // Stored before the signals go out, because views answer them by asking data() for the font
    // again.
    activeRow_ = row;
    refreshRow(previous);
    refreshRow(row);
}

void ContactsTableModel::refreshRow(int row)
{
    // Skips -1: going from no active row to row 4 repaints only row 4, going from 4 to 2 repaints
    // both.
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, ContactColumnCount - 1), {Qt::FontRole});
}

int ContactsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(contacts_.size());
}

int ContactsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ContactColumnCount;
}

QVariant ContactsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::FontRole && index.row() == activeRow_) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole)
        return {};
    return contacts_[static_cast<size_t>(index.row())].cells[static_cast<size_t>(index.column())];
}

QVariant ContactsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Contact::columnName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ContactsTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace bvst
