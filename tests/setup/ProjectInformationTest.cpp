/*
 * Covers the project's information fields: clearing a block, filling one from a contact, marking
 * the project as changed and naming the job information columns. The block tests first put a
 * different text into every field, act on one block, and then look both inside and outside it, so
 * a shifted index or a spill into the other block shows up. Change tracking works through a
 * ProjectState that has to be connected with markChangesIn before the changes are made. A last
 * test checks the list of state abbreviations.
 */
#include "setup/ProjectInformation.h"
#include "model/ProjectState.h"
#include "setup/UsStates.h"

#include <QSet>

#include <sstream>

#include <gtest/gtest.h>

using namespace bvst;
using Field = ProjectInformation::Field;
using Block = ProjectInformation::Block;

namespace {

// Distinct text in every field, with characters XML reserves and a quote.
ProjectInformation::Values distinctValues()
{
    ProjectInformation::Values values;
    // The number is the field's own index, so distinctValues()[9] is the text of field 9, and a
    // text that ends up in the wrong field tells where it came from.
    for (int i = 0; i < ProjectInformation::FieldCount; ++i)
        values[static_cast<size_t>(i)] = QStringLiteral("v%1 O'Hara & <Sons> \"é\"").arg(i);
    return values;
}

// Each cell holds the prefix and its column number: with prefix c, column 0 is c0 and column 10 is
// c10, so an expected text shows its position.
Contact contactNamed(const QString &prefix)
{
    Contact contact;
    for (int i = 0; i < ContactColumnCount; ++i)
        contact.cells[static_cast<size_t>(i)] = QStringLiteral("%1%2").arg(prefix).arg(i);
    return contact;
}

} // namespace

TEST(ProjectInformationTest, ClearingABlockEmptiesExactlyItsBoxes)
{
    struct Case {
        Block block;
        QList<Field> emptied;
    };
    // The job block has eleven boxes, the billing block nine, because email and PO number exist
    // only on the job side.
    const QList<Case> cases = {
        {Block::Job,
         {Field::Customer, Field::Address1, Field::Address2, Field::Address3, Field::City, Field::State, Field::Zip,
          Field::Phone, Field::Fax, Field::Email, Field::PONumber}},
        {Block::Billing,
         {Field::BillingCustomer, Field::BillingAddress1, Field::BillingAddress2, Field::BillingAddress3,
          Field::BillingCity, Field::BillingState, Field::BillingZip, Field::BillingPhone, Field::BillingFax}},
    };
    for (const Case &c : cases) {
        ProjectInformation info;
        info.setValues(distinctValues());
        info.clearBlock(c.block);
        for (int i = 0; i < ProjectInformation::FieldCount; ++i) {
            const auto field = static_cast<Field>(i);
            // Checks both directions at once: a listed field must be empty and any other must
            // still hold its text. This works because distinctValues() leaves no field empty.
            EXPECT_EQ(info.value(field).isEmpty(), c.emptied.contains(field)) << "field " << i;
        }
    }
}

TEST(ProjectInformationTest, InsertingAContactFillsTheBlockByPosition)
{
    ProjectInformation info;
    info.setValues(distinctValues());
    const Contact contact = contactNamed(QStringLiteral("c"));

    info.insertContact(Block::Job, contact);
    // Cells 0 to 9 go to the first ten job fields in order. Cell 10, the PO number, is checked by
    // itself, since its field lies apart from them at index 21.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(info.value(ProjectInformation::jobField(i)), contact.cells[static_cast<size_t>(i)]);
    EXPECT_EQ(info.value(Field::PONumber), QStringLiteral("c10"));

    // The job insert has overwritten the job fields, so the distinct texts are put back. Without
    // them the checks below could not show that a billing insert leaves those fields alone.
    info.setValues(distinctValues());
    info.insertContact(Block::Billing, contact);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(info.value(ProjectInformation::billingField(i)), contact.cells[static_cast<size_t>(i)]);
    EXPECT_EQ(info.value(Field::Email), distinctValues()[9]) << "billing insert leaves the job email";
    EXPECT_EQ(info.value(Field::PONumber), distinctValues()[21]) << "billing insert leaves the PO number";
    EXPECT_EQ(info.value(Field::Customer), distinctValues()[0]);
}

TEST(ProjectInformationTest, EveryChangeByCodeMarksTheProjectChangedButEqualTextDoesNot)
{
    ProjectState state;
    ProjectInformation info;
    info.markChangesIn(state);
    // The field is still empty in a new object, so setting an empty text changes nothing and must
    // not raise the flag.
    info.setValue(Field::Contact, QString());
    EXPECT_FALSE(state.configurationChanged);

    // The order matters, as all changes act on the same object. The insert fills the billing block
    // so that the clearing after it has something to remove.
    const QList<std::function<void()>> changes = {
        [&] { info.setValue(Field::StoreNumber, QStringLiteral("17")); },
        [&] { info.insertContact(Block::Billing, contactNamed(QStringLiteral("b"))); },
        [&] { info.clearBlock(Block::Billing); },
        [&] { info.setValues(distinctValues()); },
    };
    for (const auto &change : changes) {
        // Lowered before each change, so a raised flag can only come from that change.
        state.configurationChanged = false;
        change();
        EXPECT_TRUE(state.configurationChanged);
    }
}

TEST(ProjectInformationTest, JobInfoColumnsFollowTheFieldOrder)
{
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::Customer), QStringLiteral("Customer"));
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::StoreNumber), QStringLiteral("StoreNumber"));
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::Contact), QStringLiteral("Contact"));
    // Here the column name differs from the enumerator: BillingFax is stored as bFax.
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::BillingFax), QStringLiteral("bFax"));
    EXPECT_EQ(ProjectInformation::jobInfoColumn(Field::PONumber), QStringLiteral("PONumber"));
}

TEST(UsStatesTest, FiftyTwoSortedEntriesFromAkToWy)
{
    const QStringList &states = usStateAbbreviations();
    EXPECT_EQ(states.size(), 52);
    EXPECT_EQ(states.first(), QStringLiteral("AK"));
    EXPECT_EQ(states.last(), QStringLiteral("WY"));
    QStringList sorted = states;
    sorted.sort();
    EXPECT_EQ(sorted, states);
    // A sorted list of 52 could still hold an entry twice. The set drops duplicates, so its size
    // proves that there are none.
    EXPECT_EQ(QSet<QString>(states.begin(), states.end()).size(), 52);
    for (const char *code : {"DC", "PR", "MT", "IA", "NE"})
        EXPECT_TRUE(states.contains(QString::fromLatin1(code))) << code;
}
