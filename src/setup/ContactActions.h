#pragma once

#include "setup/ProjectInformation.h"

#include <optional>

namespace bvst {

class ContactsStore;

// The user-level actions of the project information pane that ask or warn
// before they act: clearing an address block, adding a block to the saved
// contacts, inserting a saved contact into a block and deleting one.
class ContactActions {
public:
    enum class AddOutcome { Refused, Added, Updated, Declined };

    // Asks "Do you wish to clear all ... fields?"; on Yes empties the block.
    // Gives whether the block was cleared.
    static bool clearBlock(ProjectInformation &info, ProjectInformation::Block block);

    // Adds the block's address to the saved contacts, or, after a question,
    // updates the saved contact of the same Customer. The job block writes
    // Email and PO Number too; the billing block has neither, so on an update
    // it leaves them as stored and on an add stores them empty. Gives the
    // outcome and, through `contactId`, the contact written.
    static AddOutcome addToContacts(ContactsStore &store, const ProjectInformation &info,
                                    ProjectInformation::Block block, qint64 *contactId = nullptr);

    // Copies the selected contact into the block; with no selection warns
    // "Select a contact to add". Gives whether anything was copied.
    static bool insertContact(ProjectInformation &info, ProjectInformation::Block block,
                              const std::optional<Contact> &selected);

    // Asks before deleting the selected contact and refuses to delete the
    // last one. Nothing selected does nothing. Gives whether it was deleted.
    static bool deleteContact(ContactsStore &store, const std::optional<Contact> &selected);

    // The row to make current after deleting row `deletedRow` (0 = first) of a
    // list that now holds `remaining` rows: the new first row after deleting
    // the first, else the row before the deleted one; -1 when none is left.
    static int rowAfterDeleting(int deletedRow, int remaining);
};

} // namespace bvst
