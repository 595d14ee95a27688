#include "setup/ui/ContactsTableModel.h"

namespace bvst {

void ContactsTableModel::setContacts(std::vector<Contact> contacts)
{
    beginResetModel();
    contacts_ = std::move(contacts);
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
    if (!index.isValid() || role != Qt::DisplayRole)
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
