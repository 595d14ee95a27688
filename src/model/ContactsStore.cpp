/*
 * Keeps contacts and a sales-rep record in one SQLite file, with every statement going through the
 * single `Database` member. The constructor creates the folder, opens the file and creates the
 * tables before anything else runs, so the other methods can count on both tables. Contacts are
 * addressed by SQLite's rowid, which reading copies into `Contact::id` and which `update` and
 * `remove` expect back.
 */
#include "model/ContactsStore.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace bvst {

namespace {

// `contactOf` reads cells by name, so these names must match `Contact::columnName`, and the rowid
// needs its alias. Callers append their own WHERE or ORDER BY, so the text has to stop after the
// table name.
const QString contactsSelect =
    QStringLiteral("SELECT rowid AS ContactId, Customer, Address1, Address2, Address3, City, State, Zip, "
                   "Phone, Fax, Email, \"PO Number\" FROM Contacts");

QString textOf(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

// Quoting is required for "PO Number", whose blank would otherwise break the statement. Values
// must be bound in the order of `names`.
QString columnList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << Database::quoteIdentifier(name);
    return quoted.join(QStringLiteral(", "));
}

QStringList allContactColumns()
{
    QStringList names;
    for (int i = 0; i < ContactColumnCount; ++i)
        names << Contact::columnName(i);
    return names;
}

QStringList allSalesRepColumns()
{
    QStringList names;
    for (int i = 0; i < SalesRepRecord::FieldCount; ++i)
        names << SalesRepRecord::columnName(i);
    return names;
}

// An existing table is left as it is, so a column added to the list later does not reach files
// that already have the table.
QString createTable(const QString &table, const QStringList &columns)
{
    QStringList definitions;
    for (const QString &column : columns)
        definitions << Database::quoteIdentifier(column) + QStringLiteral(" TEXT");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, definitions.join(QStringLiteral(", ")));
}

// SQLite can create a missing file but not a missing folder, so the folder comes first. This is a
// function of its own because `db_` is built in the constructor's initialiser list.
Database openCreatingFolder(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return Database(path);
}

} // namespace

QString ContactsStore::defaultPath() { return Folders::userDataFolder() + QStringLiteral("/Data.db"); }

ContactsStore::ContactsStore(const QString &path) : db_(openCreatingFolder(path))
{
    createMissingTables();
    // Contacts are the user's own; keep them from other accounts on the machine.
    // Set after the first write, since SQLite may create the file only then.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void ContactsStore::createMissingTables()
{
    db_.exec(createTable(QStringLiteral("Contacts"), allContactColumns()));
    db_.exec(createTable(QStringLiteral("SalesRep"), allSalesRepColumns()));
}

Contact ContactsStore::contactOf(const Row &row)
{
    Contact contact;
    contact.id = row.value(QStringLiteral("ContactId")).toLongLong();
    for (int i = 0; i < ContactColumnCount; ++i)
        contact.cells[static_cast<size_t>(i)] = textOf(row.value(Contact::columnName(i)));
    return contact;
}

std::vector<Contact> ContactsStore::contacts()
{
    std::vector<Contact> result;
    // The rowid settles ties, so contacts sharing a name keep a steady order.
    db_.forEachRow(contactsSelect + QStringLiteral(" ORDER BY Customer, rowid"), {},
                   [&result](const Row &row) { result.push_back(contactOf(row)); });
    return result;
}

int ContactsStore::contactCount() { return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM Contacts")).toInt(); }

std::optional<Contact> ContactsStore::contact(qint64 id)
{
    const Row row = db_.firstRow(contactsSelect + QStringLiteral(" WHERE rowid = ?"), {id});
    if (row.isEmpty())
        return std::nullopt;
    return contactOf(row);
}

std::optional<Contact> ContactsStore::findByCustomer(const QString &customer)
{
    // NOCASE applies to the comparison only. With the table as created here, sorting is by byte
    // value, so "ACME" is found before "Acme" whichever was stored first; the rowid decides only
    // between equal spellings.
    const Row row = db_.firstRow(
        contactsSelect + QStringLiteral(" WHERE Customer = ? COLLATE NOCASE ORDER BY Customer, rowid LIMIT 1"),
        {customer});
    if (row.isEmpty())
        return std::nullopt;
    return contactOf(row);
}

// The `id` of the given contact is ignored; SQLite assigns the rowid that is returned.
qint64 ContactsStore::add(const Contact &contact)
{
    QVariantList values;
    for (const QString &cell : contact.cells)
        values << cell;
    UnitOfWork work(db_);
    db_.exec(QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)")
                 .arg(columnList(allContactColumns()), Database::placeholders(ContactColumnCount)),
             values);
    // SQLite keeps this value per connection, so it must be read through `db_` before another
    // insert takes place.
    const qint64 id = db_.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    work.commit();
    return id;
}

void ContactsStore::update(const Contact &contact, const QList<ContactColumn> &columns)
{
    // With no columns the SET clause would be empty, which is a syntax error.
    if (columns.isEmpty())
        return;
    QStringList assignments;
    QVariantList values;
    // Assignments and values grow in step, and the id is bound last. For City and Zip the
    // statement has three placeholders, filled with the city, the zip and the id.
    for (ContactColumn column : columns) {
        assignments << Database::quoteIdentifier(Contact::columnName(column)) + QStringLiteral(" = ?");
        values << contact.value(column);
    }
    values << contact.id;
    db_.exec(QStringLiteral("UPDATE Contacts SET %1 WHERE rowid = ?").arg(assignments.join(QStringLiteral(", "))),
             values);
}

void ContactsStore::remove(qint64 id) { db_.exec(QStringLiteral("DELETE FROM Contacts WHERE rowid = ?"), {id}); }

SalesRepRecord ContactsStore::salesRep()
{
    SalesRepRecord record;
    const Row row = db_.firstRow(QStringLiteral("SELECT * FROM SalesRep ORDER BY rowid LIMIT 1"));
    for (int i = 0; i < SalesRepRecord::FieldCount; ++i)
        record.values[static_cast<size_t>(i)] = textOf(row.value(SalesRepRecord::columnName(i)));
    return record;
}

void ContactsStore::saveSalesRep(const SalesRepRecord &record)
{
    QVariantList values;
    for (const QString &value : record.values)
        values << value;
    UnitOfWork work(db_);
    const QVariant first = db_.scalar(QStringLiteral("SELECT MIN(rowid) FROM SalesRep"));
    // MIN over an empty table gives one NULL and not zero rows, so a null value means there is no
    // record to overwrite.
    if (first.isNull()) {
        db_.exec(QStringLiteral("INSERT INTO SalesRep (%1) VALUES (%2)")
                     .arg(columnList(allSalesRepColumns()), Database::placeholders(SalesRepRecord::FieldCount)),
                 values);
    } else {
        QStringList assignments;
        for (const QString &column : allSalesRepColumns())
            assignments << Database::quoteIdentifier(column) + QStringLiteral(" = ?");
        // Appended after the field values because the WHERE placeholder is the last one in the
        // statement.
        values << first;
        db_.exec(QStringLiteral("UPDATE SalesRep SET %1 WHERE rowid = ?").arg(assignments.join(QStringLiteral(", "))),
                 values);
    }
    work.commit();
}

} // namespace bvst
