#pragma once

#include "model/Contact.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace bvst {

// The saved contacts as read-only grid rows, one column per contact column in
// the table's order; contacts are edited only through the contact editor.
class ContactsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setContacts(std::vector<Contact> contacts);
    std::optional<Contact> contactAt(int row) const;
    int rowOf(qint64 id) const; // -1 when not shown
    // The active contact's row is drawn bold, on top of the selection highlight.
    void setActiveRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void refreshRow(int row);

    std::vector<Contact> contacts_;
    int activeRow_ = -1;
};

} // namespace bvst
