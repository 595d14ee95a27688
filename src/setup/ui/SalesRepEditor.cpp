/*
 * Shows the stored sales-rep record in labelled text boxes and writes it back on request. The
 * constructor reads the record from the ContactsStore and makes a box for each field; save gathers
 * the texts through editedRecord and hands them to the store. The field index ties it together: it
 * picks the value, the label, the object name, the frame and the slot in boxes_.
 */
#include "setup/ui/SalesRepEditor.h"

#include "model/ContactsStore.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "setup/ui/SelectAllOnFocus.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bvst {

namespace {

// The first two fields are the person's, the rest the branch's.
constexpr int personalFieldCount = 2;

// For example, "txtInfo" with index 3 gives "txtInfo(3)".
QString indexedName(const char *base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

} // namespace

SalesRepEditor::SalesRepEditor(ContactsStore &store, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      store_(store)
{
    setObjectName(QStringLiteral("frmSalesRep"));
    setWindowTitle(QStringLiteral("Default Sales Rep and Branch Information"));

    auto *personal = new QGroupBox(QStringLiteral("Personal Information"), this);
    personal->setObjectName(QStringLiteral("fraPersonal"));
    auto *branch = new QGroupBox(QStringLiteral("Branch Information"), this);
    branch->setObjectName(QStringLiteral("fraBranch"));
    auto *personalGrid = new QGridLayout(personal);
    auto *branchGrid = new QGridLayout(branch);

    // If the read throws, the message is shown and the dialog still opens, its boxes filled from
    // this newly made record.
    SalesRepRecord record;
    try {
        record = store_.salesRep();
    } catch (const DatabaseError &error) {
        showError(error.message());
    }
    for (int i = 0; i < SalesRepRecord::FieldCount; ++i) {
        const bool isPersonal = i < personalFieldCount;
        QWidget *frame = isPersonal ? personal : branch;
        QGridLayout *grid = isPersonal ? personalGrid : branchGrid;
        // Rows restart in the second frame: field 2, the first of the branch, lands in row 0
        // there.
        const int row = isPersonal ? i : i - personalFieldCount;
        auto *label = new QLabel(SalesRepRecord::label(i), frame);
        label->setObjectName(indexedName("lblInfo", i));
        auto *box = new QLineEdit(record.values[static_cast<size_t>(i)], frame);
        box->setObjectName(indexedName("txtInfo", i));
        // The filter is a child of the box, so Qt deletes it with the box and nothing here has to
        // keep it.
        SelectAllOnFocus::install(box);
        boxes_[static_cast<size_t>(i)] = box;
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("cmdSave"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(save, &QPushButton::clicked, this, &SalesRepEditor::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(personal);
    layout->addWidget(branch);
    layout->addWidget(buttons);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(472);
}

// Takes the texts as typed, without trimming or checking them. It relies on the constructor having
// filled each slot of boxes_.
SalesRepRecord SalesRepEditor::editedRecord() const
{
    SalesRepRecord record;
    for (int i = 0; i < SalesRepRecord::FieldCount; ++i)
        record.values[static_cast<size_t>(i)] = boxes_[static_cast<size_t>(i)]->text();
    return record;
}

void SalesRepEditor::save()
{
    try {
        store_.saveSalesRep(editedRecord());
    } catch (const DatabaseError &error) {
        // A failed write leaves the dialog open with the edit intact, so the user can try again or
        // cancel.
        showError(error.message());
        return;
    }
    accept();
}

} // namespace bvst
