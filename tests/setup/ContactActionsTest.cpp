/*
 * Runs ContactActions against a real ContactsStore on a temporary file, with a scripted prompter
 * in place of the user. A test puts its replies in prompts->answers before the call, then reads
 * the title, text and icon of what was asked from prompts->messages. Form values live in info,
 * database rows in store, and the tests check both sides, so that a refused or declined action is
 * shown to have changed nothing. The last test needs no fixture, because it checks plain row
 * arithmetic.
 */
#include "setup/ContactActions.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "model/ContactsStore.h"

#include <gtest/gtest.h>

using namespace bvst;
using Field = ProjectInformation::Field;
using Block = ProjectInformation::Block;

namespace {

class ContactActionsTest : public testing::Test {
protected:
    // googletest builds a new fixture object for each test, so the static counter is what gives
    // every test its own database file. Without it, rows left by one test would upset the contact
    // counts of the next.
    void SetUp() override
    {
        prompts = test::ScriptedPrompter::install();
        store =
            std::make_unique<ContactsStore>(test::temporaryRoot() + QStringLiteral("/actions-%1.db").arg(counter++));
    }

    // Gives each box a text with its own index, so a value that lands in the wrong column is
    // noticed: box 4 must turn up as City "job4". The customer is set after the loop so that the
    // name passed in wins over any numbered text.
    void fillJob(const QString &customer)
    {
        for (int i = 0; i < ProjectInformation::JobBoxCount; ++i)
            info.setValue(ProjectInformation::jobField(i), QStringLiteral("job%1").arg(i));
        info.setValue(Field::Customer, customer);
        info.setValue(Field::PONumber, QStringLiteral("PO-77"));
    }

    void fillBilling(const QString &customer)
    {
        for (int i = 0; i < ProjectInformation::BillingBoxCount; ++i)
            info.setValue(ProjectInformation::billingField(i), QStringLiteral("bill%1").arg(i));
        info.setValue(Field::BillingCustomer, customer);
    }

    // Puts a row in the store with "old" values that differ from what fillJob and fillBilling
    // write. The id returned by add is copied into the contact, so a test can compare the whole
    // contact with the stored row, id included.
    Contact stored(const QString &customer)
    {
        Contact contact;
        contact.setValue(ContactColumn::Customer, customer);
        contact.setValue(ContactColumn::City, QStringLiteral("Old City"));
        contact.setValue(ContactColumn::Email, QStringLiteral("old@mail"));
        contact.setValue(ContactColumn::PONumber, QStringLiteral("OLD-PO"));
        contact.id = store->add(contact);
        return contact;
    }

    std::shared_ptr<test::ScriptedPrompter::Log> prompts;
    std::unique_ptr<ContactsStore> store;
    ProjectInformation info;
    static inline int counter = 0;
};

} // namespace

TEST_F(ContactActionsTest, ClearAsksAndEmptiesTheBlockOnlyOnYes)
{
    struct Case {
        Block block;
        QString question;
        Field probe;
    };
    const QList<Case> cases = {
        {Block::Job, QStringLiteral("Do you wish to clear all Job Information fields?"), Field::PONumber},
        {Block::Billing, QStringLiteral("Do you wish to clear all Billing Address fields?"), Field::BillingFax},
    };
    // Both blocks are filled again on each pass, since the pass before has emptied one of them.
    for (const Case &c : cases) {
        fillJob(QStringLiteral("Acme"));
        fillBilling(QStringLiteral("Acme"));
        // The snapshot covers the whole form, so answering No must leave the other block untouched
        // as well.
        const auto before = info.values();
        prompts->answers = {PromptAnswer::No};
        EXPECT_FALSE(ContactActions::clearBlock(info, c.block));
        EXPECT_EQ(info.values(), before);
        ASSERT_FALSE(prompts->messages.isEmpty());
        EXPECT_EQ(prompts->messages.last().text, c.question);
        EXPECT_EQ(prompts->messages.last().title, QStringLiteral("Clear"));
        EXPECT_EQ(prompts->messages.last().icon, PromptIcon::Question);

        prompts->answers = {PromptAnswer::Yes};
        EXPECT_TRUE(ContactActions::clearBlock(info, c.block));
        // Two fields are probed, one chosen per block and the block's field 0, so clearing a
        // single box would not pass.
        EXPECT_TRUE(info.value(c.probe).isEmpty());
        EXPECT_TRUE(info.value(ProjectInformation::blockField(c.block, 0)).isEmpty());
    }
}

// An empty customer name ends in Refused with a single error message, and the count of 0 shows
// that no row was written first.
TEST_F(ContactActionsTest, AddWithoutCustomerIsRefusedAndWritesNothing)
{
    fillJob(QString());
    EXPECT_EQ(ContactActions::addToContacts(*store, info, Block::Job), ContactActions::AddOutcome::Refused);
    EXPECT_EQ(store->contactCount(), 0);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Add to Contacts Error"));
    EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompts->messages[0].text,
              QStringLiteral("In order to save a contact it must have at least a "
                             "Customer name. Input a Customer name and try again."));
}

TEST_F(ContactActionsTest, AddStoresANewContactFromEitherBlock)
{
    fillJob(QStringLiteral("O'Malley & Sons"));
    // The optional last argument receives the row id of the contact, which the test needs to read
    // the row back. Other tests leave it out.
    qint64 id = 0;
    EXPECT_EQ(ContactActions::addToContacts(*store, info, Block::Job, &id), ContactActions::AddOutcome::Added);
    const Contact job = *store->contact(id);
    // Cells and job boxes are compared by index, so the first ten contact columns must keep the
    // same order as the job fields. Reordering one side alone breaks this.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(job.cells[static_cast<size_t>(i)], info.value(ProjectInformation::jobField(i)));
    EXPECT_EQ(job.value(ContactColumn::PONumber), QStringLiteral("PO-77"));

    fillBilling(QStringLiteral("Billing Co"));
    EXPECT_EQ(ContactActions::addToContacts(*store, info, Block::Billing, &id), ContactActions::AddOutcome::Added);
    const Contact billing = *store->contact(id);
    // The billing block has nine matching boxes and none for Email or PO number. Both must be
    // stored empty although info still holds "job9" and "PO-77" from fillJob, so nothing may leak
    // over from the job block.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(billing.cells[static_cast<size_t>(i)], info.value(ProjectInformation::billingField(i)));
    EXPECT_EQ(billing.value(ContactColumn::Email), QString());
    EXPECT_EQ(billing.value(ContactColumn::PONumber), QString());
    EXPECT_TRUE(prompts->messages.isEmpty()) << "adding asks nothing";
}

// The typed name differs from the stored one in letter case alone and still counts as the same
// customer, so the user is asked instead of a second row being added. The question quotes the name
// as typed.
TEST_F(ContactActionsTest, AddForAnExistingNameAsksAndUpdatesOnYes)
{
    const Contact old = stored(QStringLiteral("O'Malley & Sons"));
    fillJob(QStringLiteral("o'malley & sons"));

    prompts->answers = {PromptAnswer::No};
    EXPECT_EQ(ContactActions::addToContacts(*store, info, Block::Job), ContactActions::AddOutcome::Declined);
    // Compares the full contact, so a declined update may not have changed a single column.
    EXPECT_EQ(*store->contact(old.id), old);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Update Contact"));
    EXPECT_EQ(prompts->messages[0].text,
              QStringLiteral("The following Customer \"o'malley & sons\", already exists in the Contacts database. "
                             "Do you wish to update this contact?"));

    // Same call again, now answered Yes. The update goes to the existing row: the id handed back
    // is the old one and the count stays at 1.
    prompts->answers = {PromptAnswer::Yes};
    qint64 id = 0;
    EXPECT_EQ(ContactActions::addToContacts(*store, info, Block::Job, &id), ContactActions::AddOutcome::Updated);
    EXPECT_EQ(id, old.id);
    EXPECT_EQ(store->contactCount(), 1);
    const Contact now = *store->contact(old.id);
    EXPECT_EQ(now.value(ContactColumn::Customer), QStringLiteral("O'Malley & Sons")) << "stored name is kept";
    // "job4" and "job9" are the fifth and tenth job boxes, which replace "Old City" and
    // "old@mail".
    EXPECT_EQ(now.value(ContactColumn::City), QStringLiteral("job4"));
    EXPECT_EQ(now.value(ContactColumn::Email), QStringLiteral("job9"));
    EXPECT_EQ(now.value(ContactColumn::PONumber), QStringLiteral("PO-77"));
}

// A billing update writes just the columns the billing block has. City becomes "bill4" and Fax
// "bill8", the last of the nine boxes, while Email and PO number must survive instead of being
// overwritten with empty text.
TEST_F(ContactActionsTest, BillingUpdateLeavesEmailAndPoNumberAsStored)
{
    const Contact old = stored(QStringLiteral("Acme"));
    fillBilling(QStringLiteral("Acme"));
    prompts->answers = {PromptAnswer::Yes};
    EXPECT_EQ(ContactActions::addToContacts(*store, info, Block::Billing), ContactActions::AddOutcome::Updated);
    const Contact now = *store->contact(old.id);
    EXPECT_EQ(now.value(ContactColumn::City), QStringLiteral("bill4"));
    EXPECT_EQ(now.value(ContactColumn::Fax), QStringLiteral("bill8"));
    EXPECT_EQ(now.value(ContactColumn::Email), QStringLiteral("old@mail"));
    EXPECT_EQ(now.value(ContactColumn::PONumber), QStringLiteral("OLD-PO"));
}

TEST_F(ContactActionsTest, InsertNeedsASelectionAndLeavesTheStoreAlone)
{
    // With no contact selected the call returns false and tells the user why, whereas
    // deleteContact stays silent in the same case.
    EXPECT_FALSE(ContactActions::insertContact(info, Block::Job, std::nullopt));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].text, QStringLiteral("Select a contact to add"));
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Select Contact"));
    EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Exclamation);

    const Contact contact = stored(QStringLiteral("Acme"));
    EXPECT_TRUE(ContactActions::insertContact(info, Block::Job, contact));
    EXPECT_EQ(info.value(Field::City), QStringLiteral("Old City"));
    EXPECT_EQ(info.value(Field::PONumber), QStringLiteral("OLD-PO"));
    // Inserting copies from the contact into the form; the row itself must read back exactly as it
    // was added.
    EXPECT_EQ(*store->contact(contact.id), contact);
}

TEST_F(ContactActionsTest, DeleteAsksWithNoAsDefaultAndKeepsTheLastContact)
{
    EXPECT_FALSE(ContactActions::deleteContact(*store, std::nullopt));
    EXPECT_TRUE(prompts->messages.isEmpty()) << "nothing selected does nothing";

    const Contact first = stored(QStringLiteral("Acme"));
    const Contact second = stored(QStringLiteral("Zed's"));

    // No answer has been scripted here, so the prompt falls back to its default button. That is
    // index 1, No, and both rows must remain.
    EXPECT_FALSE(ContactActions::deleteContact(*store, second)) << "unanswered: the default is No";
    EXPECT_EQ(prompts->messages.last().text,
              QStringLiteral("Are you sure you wish to delete Zed's from your saved contacts?"));
    EXPECT_EQ(prompts->messages.last().title, QStringLiteral("Delete"));
    EXPECT_EQ(prompts->messages.last().defaultButton, 1);
    EXPECT_EQ(store->contactCount(), 2);

    prompts->answers = {PromptAnswer::Yes};
    EXPECT_TRUE(ContactActions::deleteContact(*store, second));
    EXPECT_FALSE(store->contact(second.id));

    // Yes is scripted again, so the refusal cannot come from a declined question: with Acme the
    // one row left, deletion fails and the last message says why.
    prompts->answers = {PromptAnswer::Yes};
    EXPECT_FALSE(ContactActions::deleteContact(*store, first));
    EXPECT_EQ(prompts->messages.last().text, QStringLiteral("You cannot delete the last contact from the Database."));
    EXPECT_EQ(prompts->messages.last().icon, PromptIcon::Exclamation);
    EXPECT_TRUE(store->contact(first.id));
}

TEST(ContactRowAfterDeletingTest, FirstStaysFirstOtherwiseThePreviousRow)
{
    struct Case {
        int deleted;
        int remaining;
        int expected;
    };
    // The second number is the count of rows left after the deletion. Deleting row 3 of four
    // leaves 3 and selects row 2; deleting row 0 keeps row 0, which now holds the next contact;
    // with nothing left the result is -1, no row.
    const Case cases[] = {{0, 3, 0}, {1, 3, 0}, {3, 3, 2}, {2, 2, 1}, {0, 0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(ContactActions::rowAfterDeleting(c.deleted, c.remaining), c.expected)
            << c.deleted << " of " << c.remaining;
}
