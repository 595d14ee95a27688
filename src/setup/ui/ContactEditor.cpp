/*
 * Builds a fixed-size form from a table of ten columns and writes the typed values to the contacts
 * store in one update. The constructor fills the boxes from the given contact and keeps a copy of
 * it; editedContact() lays the box texts over that copy, and save() passes the result on. The
 * store is held by reference, so it must outlive the dialog.
 */
#include "setup/ui/ContactEditor.h"

#include "model/ContactsStore.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "setup/ui/SelectAllOnFocus.h"
#include "setup/ui/StateListBinding.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bvst {

namespace {

struct EditorBox {
    ContactColumn column;
    const char *name;
    const char *label;
};

// Entry i becomes row i of the form. The entries must cover the column values 0 to 9 once each:
// boxes_ is indexed by that value, and a value left out would leave a null pointer for
// editedContact() to dereference.
const EditorBox editorBoxes[ContactEditor::EditedColumnCount] = {
    {ContactColumn::Customer, "txtCustomer", "Customer:"},
    {ContactColumn::Address1, "txtAddress1", "Address 1:"},
    {ContactColumn::Address2, "txtAddress2", "Address 2:"},
    {ContactColumn::Address3, "txtAddress3", "Address 3:"},
    {ContactColumn::City, "txtCity", "City:"},
    {ContactColumn::State, "txtState", "State:"},
    {ContactColumn::Zip, "txtZip", "Zip:"},
    {ContactColumn::Phone, "txtPhone", "Phone:"},
    {ContactColumn::Fax, "txtFax", "Fax:"},
    {ContactColumn::Email, "txtEmail", "Email:"},
};

} // namespace

ContactEditor::ContactEditor(ContactsStore &store, const Contact &contact, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      store_(store), contact_(contact)
{
    setObjectName(QStringLiteral("frmContactEntry"));
    setWindowTitle(QStringLiteral("Edit Contact"));
    auto *grid = new QGridLayout;
    for (int i = 0; i < EditedColumnCount; ++i) {
        const EditorBox &entry = editorBoxes[i];
        auto *box = new QLineEdit(contact.value(entry.column), this);
        box->setObjectName(QString::fromLatin1(entry.name));
        boxes_[static_cast<size_t>(entry.column)] = box;
        grid->addWidget(new QLabel(QString::fromLatin1(entry.label), this), i, 0);
        if (entry.column == ContactColumn::State) {
            // The box holds the state; the list stands in its place.
            box->hide();
            stateList_ = new QComboBox(this);
            stateList_->setObjectName(QStringLiteral("cmbState"));
            // editedContact() reads the hidden box and not the list, so a choice counts only once
            // the binding has put it into the box.
            new StateListBinding(box, stateList_, this);
            grid->addWidget(stateList_, i, 1);
        } else {
            SelectAllOnFocus::install(box);
            grid->addWidget(box, i, 1);
        }
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("cmdOk"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(save, &QPushButton::clicked, this, &ContactEditor::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(279);
}

Contact ContactEditor::editedContact() const
{
    // Starting from the kept copy carries the contact's id and the columns without a box through
    // unchanged.
    Contact edited = contact_;
    for (int i = 0; i < EditedColumnCount; ++i)
        edited.cells[static_cast<size_t>(i)] = boxes_[static_cast<size_t>(i)]->text();
    return edited;
}

void ContactEditor::save()
{
    // Names the ten columns that have a box, so the update's column list leaves out the others.
    QList<ContactColumn> columns;
    for (int i = 0; i < EditedColumnCount; ++i)
        columns << static_cast<ContactColumn>(i);
    try {
        store_.update(editedContact(), columns);
    } catch (const DatabaseError &error) {
        // The dialog stays open with the typed text, so the user can save again or cancel.
        showError(error.message());
        return;
    }
    accept();
}

} // namespace bvst
