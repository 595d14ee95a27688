/*
 * Puts questions and warnings in front of changes to the project's address blocks and the saved
 * contacts. Each action checks its input or asks first and returns early on a refusal, so the
 * block or the store is touched only after the last check has passed. Contacts travel both ways by
 * box position: contactFromBlock builds one from a block for the store, and
 * ProjectInformation::insertContact writes one back into a block. The class keeps no state; the
 * caller passes in the project and the store and learns the result from the return value.
 */
#include "setup/ContactActions.h"

#include "model/ContactsStore.h"
#include "platform/Prompter.h"

namespace bvst {

namespace {

const QString clearTitle = QStringLiteral("Clear");
const QString deleteTitle = QStringLiteral("Delete");

// Anything other than Yes counts as a refusal, so callers need only one test before they change
// data.
bool askedYes(const QString &text, const QString &title, int defaultButton = 0)
{
    return showMessage(text, PromptIcon::Question, title, PromptButtons::YesNo, defaultButton) == PromptAnswer::Yes;
}

// The address columns both blocks fill, Address 1 to Fax (boxes 1 to 8).
QList<ContactColumn> addressColumns()
{
    return {ContactColumn::Address1, ContactColumn::Address2, ContactColumn::Address3, ContactColumn::City,
            ContactColumn::State,    ContactColumn::Zip,      ContactColumn::Phone,    ContactColumn::Fax};
}

// Box i of the block lands in cell i of the contact, which works because boxes and cells share one
// order starting with Customer. The job block fills cells 0 to 9; the billing block stops at cell
// 8, so its Email and PO number stay as a new Contact has them.
Contact contactFromBlock(const ProjectInformation &info, ProjectInformation::Block block)
{
    Contact contact;
    for (int i = 0; i < ProjectInformation::boxCount(block); ++i)
        contact.cells[static_cast<size_t>(i)] = info.value(ProjectInformation::blockField(block, i));
    // The PO number is not one of the address boxes, so the loop above does not reach it and it is
    // copied by column.
    if (block == ProjectInformation::Block::Job)
        contact.setValue(ContactColumn::PONumber, info.value(ProjectInformation::PONumber));
    return contact;
}

} // namespace

bool ContactActions::clearBlock(ProjectInformation &info, ProjectInformation::Block block)
{
    const QString text = block == ProjectInformation::Block::Job
        ? QStringLiteral("Do you wish to clear all Job Information fields?")
        : QStringLiteral("Do you wish to clear all Billing Address fields?");
    if (!askedYes(text, clearTitle))
        return false;
    info.clearBlock(block);
    return true;
}

ContactActions::AddOutcome ContactActions::addToContacts(ContactsStore &store, const ProjectInformation &info,
                                                         ProjectInformation::Block block, qint64 *contactId)
{
    // Box 0 is the Customer in both blocks, and it is also the key for the lookup below.
    const QString customer = info.value(ProjectInformation::blockField(block, 0));
    if (customer.isEmpty()) {
        showMessage(QStringLiteral("In order to save a contact it must have at least a Customer name. "
                                   "Input a Customer name and try again."),
                    PromptIcon::Exclamation, QStringLiteral("Add to Contacts Error"));
        return AddOutcome::Refused;
    }
    Contact fromBlock = contactFromBlock(info, block);
    const std::optional<Contact> existing = store.findByCustomer(customer);
    if (!existing) {
        // Nothing is asked when the customer is new. The id is handed out only here and after an
        // update; on Refused and Declined the caller's variable keeps its old value.
        const qint64 id = store.add(fromBlock);
        if (contactId)
            *contactId = id;
        return AddOutcome::Added;
    }
    const QString question = QStringLiteral("The following Customer \"%1\", already exists in the Contacts "
                                            "database. Do you wish to update this contact?")
                                 .arg(customer);
    if (!askedYes(question, QStringLiteral("Update Contact")))
        return AddOutcome::Declined;
    // The stored name stays as it is (it may differ from the typed one in letter case).
    fromBlock.id = existing->id;
    // The list limits what the update may write. Customer is left out on purpose, and a billing
    // block must not name Email or PO number, or its empty cells would replace the stored ones.
    QList<ContactColumn> columns = addressColumns();
    if (block == ProjectInformation::Block::Job)
        columns << ContactColumn::Email << ContactColumn::PONumber;
    store.update(fromBlock, columns);
    if (contactId)
        *contactId = existing->id;
    return AddOutcome::Updated;
}

bool ContactActions::insertContact(ProjectInformation &info, ProjectInformation::Block block,
                                   const std::optional<Contact> &selected)
{
    if (!selected) {
        showMessage(QStringLiteral("Select a contact to add"), PromptIcon::Exclamation,
                    QStringLiteral("Select Contact"));
        return false;
    }
    info.insertContact(block, *selected);
    return true;
}

bool ContactActions::deleteContact(ContactsStore &store, const std::optional<Contact> &selected)
{
    if (!selected)
        return false;
    const QString question = QStringLiteral("Are you sure you wish to delete %1 from your saved contacts?")
                                 .arg(selected->value(ContactColumn::Customer));
    if (!askedYes(question, deleteTitle, 1))
        return false;
    // The count is tested after the user has said Yes, so the refusal appears as a second message
    // and the contact stays stored.
    if (store.contactCount() == 1) {
        showMessage(QStringLiteral("You cannot delete the last contact from the Database."), PromptIcon::Exclamation,
                    deleteTitle);
        return false;
    }
    store.remove(selected->id);
    return true;
}

// For example, deleting row 3 with 5 rows left gives min(2, 4) = 2. The second bound matters when
// the deleted row lies past the shortened list: row 9 with 4 left gives 3.
int ContactActions::rowAfterDeleting(int deletedRow, int remaining)
{
    if (remaining <= 0)
        return -1;
    if (deletedRow <= 0)
        return 0;
    return qMin(deletedRow - 1, remaining - 1);
}

} // namespace bvst
