#pragma once

#include "model/Contact.h"
#include "model/SalesRepRecord.h"
#include "platform/Database.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace bvst {

// The user's own small database "Data.db" in the per-user data folder: the
// saved contacts and the default sales-rep record, kept apart from any
// project. A missing file or table is created (the file readable by its owner
// only); every value reaches SQL bound, so names with quotes need no care.
class ContactsStore {
public:
    // "Data.db" in the per-user data folder.
    static QString defaultPath();

    // Opens the file, creating it and its tables when missing. Throws
    // DatabaseError when the file cannot be opened.
    explicit ContactsStore(const QString &path = defaultPath());

    QString path() const { return db_.path(); }

    // Every contact, ordered by Customer.
    std::vector<Contact> contacts();
    int contactCount();
    std::optional<Contact> contact(qint64 id);
    // The first contact (in Customer order) whose Customer equals the name,
    // ignoring letter case in the ASCII letters.
    std::optional<Contact> findByCustomer(const QString &customer);

    // Stores a new contact with all its columns; gives its id.
    qint64 add(const Contact &contact);
    // Writes only the given columns of the stored contact `contact.id`;
    // the other columns keep their stored values.
    void update(const Contact &contact, const QList<ContactColumn> &columns);
    void remove(qint64 id);

    // The first sales-rep record (empty texts when the table has none).
    SalesRepRecord salesRep();
    // Writes the record over the first one, or adds it when there is none, so
    // the table keeps exactly one.
    void saveSalesRep(const SalesRepRecord &record);

private:
    void createMissingTables();
    static Contact contactOf(const Row &row);

    Database db_;
};

} // namespace bvst
