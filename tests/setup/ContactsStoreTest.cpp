/*
 * Checks ContactsStore against real SQLite files in the temporary folder: creating the file and
 * its tables, then adding, finding, updating and removing contacts and saving the single sales
 * representative record. Most tests write and read through the same store. Where the table layout
 * or row count itself matters, they open the file a second time through Database and query it
 * directly.
 */
#include "model/ContactsStore.h"
#include "TestEnvironment.h"
#include "platform/Database.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Fills some of the columns and leaves the others unset, so comparing whole contacts also covers
// empty cells. The city can be varied to tell apart two contacts with the same customer.
Contact makeContact(const QString &customer, const QString &city = QStringLiteral("Springfield"))
{
    Contact contact;
    contact.setValue(ContactColumn::Customer, customer);
    contact.setValue(ContactColumn::Address1, QStringLiteral("1 Main St"));
    contact.setValue(ContactColumn::City, city);
    contact.setValue(ContactColumn::State, QStringLiteral("IL"));
    contact.setValue(ContactColumn::Email, QStringLiteral("a@b.c"));
    contact.setValue(ContactColumn::PONumber, QStringLiteral("PO-1"));
    return contact;
}

class ContactsStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The numbered folder is not created here, so opening the store has to make it along with
        // the file.
        path = test::temporaryRoot() + QStringLiteral("/contacts-%1/Data.db").arg(counter++);
        store = std::make_unique<ContactsStore>(path);
    }
    QString path;
    std::unique_ptr<ContactsStore> store;
    static inline int counter = 0;
};

} // namespace

TEST_F(ContactsStoreTest, MissingFileIsCreatedWithBothTablesForItsOwnerOnly)
{
    EXPECT_TRUE(QFileInfo::exists(path));
    // Masks out the owner's bits; what remains must be empty, meaning neither group nor others can
    // read or write the file.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    Database raw(path);
    const auto columns = raw.rows(QStringLiteral("SELECT name FROM pragma_table_info('Contacts')"));
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_EQ(columns[0].value("name").toString(), QStringLiteral("Customer"));
    EXPECT_EQ(columns[10].value("name").toString(), QStringLiteral("PO Number"));
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT name FROM pragma_table_info('SalesRep')")).size(), 10u);
    EXPECT_EQ(ContactsStore::defaultPath(), Folders::userDataFolder() + QStringLiteral("/Data.db"));
}

TEST_F(ContactsStoreTest, ContactsComeBackInCustomerOrderWithAllColumns)
{
    // Zed Co is added before Acme but must come back second, which tells customer order from
    // insertion order.
    const qint64 zed = store->add(makeContact(QStringLiteral("Zed Co")));
    store->add(makeContact(QStringLiteral("Acme")));
    const auto contacts = store->contacts();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].value(ContactColumn::Customer), QStringLiteral("Acme"));
    EXPECT_EQ(contacts[1].id, zed);
    Contact expected = makeContact(QStringLiteral("Zed Co"));
    expected.id = zed;
    EXPECT_EQ(contacts[1], expected);
    EXPECT_EQ(store->contactCount(), 2);
}

TEST_F(ContactsStoreTest, NamesWithQuotesAreFoundAsValues)
{
    // These names contain characters with a meaning in SQL: quotes end a literal, and % and _ are
    // wildcards in LIKE. Each must be found as plain text and return its own row.
    const QStringList names = {QStringLiteral("O'Brien's Supply"), QStringLiteral("Say \"Hi\""),
                               QStringLiteral("x' OR '1'='1"), QStringLiteral("100% Safe_Co")};
    for (const QString &name : names)
        store->add(makeContact(name));
    for (const QString &name : names) {
        const auto found = store->findByCustomer(name);
        ASSERT_TRUE(found) << name.toStdString();
        EXPECT_EQ(found->value(ContactColumn::Customer), name);
    }
    // Both are beginnings of stored names, and "100%" would match "100% Safe_Co" if read as a LIKE
    // pattern. A lookup must match the whole name.
    EXPECT_FALSE(store->findByCustomer(QStringLiteral("O'Brien")));
    EXPECT_FALSE(store->findByCustomer(QStringLiteral("100%")));
    EXPECT_EQ(store->findByCustomer(QStringLiteral("o'brien's SUPPLY"))->value(ContactColumn::Customer),
              QStringLiteral("O'Brien's Supply"))
        << "letter case is ignored";
}

TEST_F(ContactsStoreTest, UpdateWritesOnlyTheGivenColumns)
{
    Contact contact = makeContact(QStringLiteral("Acme"));
    contact.id = store->add(contact);
    Contact changed = contact;
    changed.setValue(ContactColumn::City, QStringLiteral("Shelbyville"));
    changed.setValue(ContactColumn::Email, QStringLiteral("new@b.c"));
    changed.setValue(ContactColumn::PONumber, QStringLiteral("PO-2"));
    // The contact passed in carries three new values, but the column list names City alone. Email
    // and PO number must therefore keep their stored values.
    store->update(changed, {ContactColumn::City});

    Contact expected = contact;
    expected.setValue(ContactColumn::City, QStringLiteral("Shelbyville"));
    EXPECT_EQ(*store->contact(contact.id), expected);
}

TEST_F(ContactsStoreTest, RemoveDeletesOnlyThatContact)
{
    const qint64 first = store->add(makeContact(QStringLiteral("Acme")));
    // Two contacts may share a customer name, so removal has to go by id; going by name would
    // delete both.
    const qint64 twin = store->add(makeContact(QStringLiteral("Acme"), QStringLiteral("Other")));
    store->remove(first);
    EXPECT_FALSE(store->contact(first));
    ASSERT_TRUE(store->contact(twin));
    EXPECT_EQ(store->contactCount(), 1);
}

TEST_F(ContactsStoreTest, SalesRepRecordIsReadEmptyThenSavedAsTheOneRecord)
{
    // Before the first save, reading gives a default record and not an error.
    EXPECT_EQ(store->salesRep(), SalesRepRecord{});
    SalesRepRecord record;
    // The trailing apostrophe in each value checks that saving copes with quotes in every field.
    for (int i = 0; i < SalesRepRecord::FieldCount; ++i)
        record.values[static_cast<size_t>(i)] = QStringLiteral("r%1'").arg(i);
    store->saveSalesRep(record);
    record.setValue(SalesRepRecord::LaborCost, QStringLiteral("95.00"));
    // The second save must replace the first. The row count of 1 at the end would be 2 if saving
    // merely inserted.
    store->saveSalesRep(record);

    // A second store on the same path shows that the record reached the file and is not just held
    // by the first store.
    ContactsStore reopened(path);
    EXPECT_EQ(reopened.salesRep(), record);
    Database raw(path);
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT COUNT(*) FROM SalesRep")).toInt(), 1);
}

TEST_F(ContactsStoreTest, ExistingFileKeepsItsDataAndGainsAMissingTable)
{
    // Lets go of the store from SetUp, since this test works on a file it builds itself.
    store.reset();
    const QString other = test::temporaryRoot() + QStringLiteral("/partial.db");
    {
        // The inner scope ends this connection before the store opens the same file.
        Database raw(other);
        raw.exec(QStringLiteral("CREATE TABLE Contacts (Customer TEXT, Address1 TEXT, Address2 TEXT, "
                                "Address3 TEXT, City TEXT, State TEXT, Zip TEXT, Phone TEXT, Fax TEXT, "
                                "Email TEXT, \"PO Number\" TEXT)"));
        // The empty QVariant is bound as NULL, so City is null in this row. Columns left out of
        // the INSERT are null too.
        raw.exec(QStringLiteral("INSERT INTO Contacts (Customer, City) VALUES (?, ?)"),
                 {QStringLiteral("Old"), QVariant()});
    }
    ContactsStore opened(other);
    ASSERT_EQ(opened.contactCount(), 1);
    EXPECT_EQ(opened.contacts()[0].value(ContactColumn::City), QString()) << "a null cell reads as empty text";
    // The file was made without a SalesRep table, so this read relies on the store having added it
    // while keeping the existing contact.
    EXPECT_EQ(opened.salesRep(), SalesRepRecord{});
}
