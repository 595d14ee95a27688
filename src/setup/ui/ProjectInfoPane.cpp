/*
 * Edits a project's job and billing addresses above a grid of stored contacts. Boxes and info_ are
 * kept in step both ways: typing writes the field, and a field changed elsewhere comes back
 * through fieldChanged to showFieldChange. The contact buttons leave the work to ContactActions,
 * and those that change the stored contacts reread the grid afterwards. The grid shows a sorted
 * proxy over contactsModel_, so a displayed row is not the model's row: activeRow and setActiveRow
 * use displayed rows, and selectContact finds a contact again by its id.
 */
#include "setup/ui/ProjectInfoPane.h"

#include "model/ContactsStore.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "setup/ContactActions.h"
#include "setup/ui/ContactEditor.h"
#include "setup/ui/ContactsTableModel.h"
#include "setup/ui/SalesRepEditor.h"
#include "setup/ui/SelectAllOnFocus.h"
#include "setup/ui/StateListBinding.h"
#include "widgets/CutTextTipDelegate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace bvst {

namespace {

using Field = ProjectInformation::Field;
using Block = ProjectInformation::Block;

// Labels of the address boxes, by box index.
const char *const addressLabels[] = {
    "Customer:", "Address 1:", "Address 2:", "Address 3:", "City:", "State:", "Zip:", "Phone:", "Fax:", "Email:"};
// Position of "State:" in addressLabels, counted from 0; both address frames show a list there
// instead of the text box. It must move with the label, and the labels must keep the order of
// jobField and billingField.
constexpr int stateIndex = 5;

QString indexedName(const char *base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

QLabel *label(QWidget *parent, const QString &text) { return new QLabel(text, parent); }

// Runs one action against the contacts database; a failed statement becomes one message.
template <typename Action> void guarded(Action &&action)
{
    // A throw skips the rest of the action, so steps after a failed statement do not run. Only
    // DatabaseError is caught; anything else passes on.
    try {
        action();
    } catch (const DatabaseError &error) {
        showError(error.message());
    }
}

} // namespace

ProjectInfoPane::ProjectInfoPane(ProjectInformation &info, ContactsStore &contacts, QWidget *parent)
    : QWidget(parent), info_(info), contacts_(contacts)
{
    setObjectName(QStringLiteral("frmProjectInfo"));
    setMinimumSize(782, 607);

    auto *addresses = new QHBoxLayout;
    addresses->addWidget(buildJobFrame());
    addresses->addWidget(buildBillingFrame());

    auto *attention = new QHBoxLayout;
    attention->addWidget(label(this, QStringLiteral("Attention:")));
    attention->addWidget(makeBox(Field::Contact, QStringLiteral("txtContact"), this), 1);
    // The store number is carried with the project but not shown.
    auto *storeLabel = label(this, QStringLiteral("Store No:"));
    storeLabel->setObjectName(QStringLiteral("lblStoreNumber"));
    storeLabel->hide();
    makeBox(Field::StoreNumber, QStringLiteral("txtStoreNumber"), this)->hide();
    auto *salesRep = button(this, "cmdDefault", QStringLiteral("Default Sales Rep And Branch Info"));
    salesRep->hide();
    connect(salesRep, &QPushButton::clicked, this, &ProjectInfoPane::editSalesRep);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(addresses);
    layout->addLayout(attention);
    layout->addWidget(buildContactsFrame(), 1);

    connect(&info_, &ProjectInformation::fieldChanged, this, &ProjectInfoPane::showFieldChange);
    // Comes last, as it uses the grid, the model and the count label that buildContactsFrame
    // makes.
    refreshContacts();
}

// Enters the box in boxes_ under its field, so a second box for the same field would take the
// first one's place there. The starting text is set before the connection, so it is not written
// back to info_.
QLineEdit *ProjectInfoPane::makeBox(Field field, const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(info_.value(field), parent);
    box->setObjectName(name);
    boxes_[static_cast<size_t>(field)] = box;
    SelectAllOnFocus::install(box);
    connect(box, &QLineEdit::textChanged, this, [this, field](const QString &text) { info_.setValue(field, text); });
    return box;
}

// The comparison ends the round trip: typing sets the field, the signal comes back with the same
// text, and nothing more happens. Setting the text again would move the cursor to the end while
// the user types. Fields without a box are skipped.
void ProjectInfoPane::showFieldChange(Field field, const QString &text)
{
    QLineEdit *box = boxFor(field);
    if (box && box->text() != text)
        box->setText(text);
}

QGroupBox *ProjectInfoPane::buildJobFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Job Information:"), this);
    frame->setObjectName(QStringLiteral("fraInfo"));
    auto *grid = new QGridLayout(frame);
    for (int i = 0; i < ProjectInformation::JobBoxCount; ++i) {
        grid->addWidget(label(frame, QString::fromLatin1(addressLabels[i])), i, 0);
        QLineEdit *box = makeBox(ProjectInformation::jobField(i), indexedName("txtInfo", i), frame);
        if (i == stateIndex) {
            // The hidden box stays the one tied to info_; the list the user sees is joined to it
            // by StateListBinding.
            box->hide();
            auto *states = new QComboBox(frame);
            states->setObjectName(QStringLiteral("cmbState"));
            new StateListBinding(box, states, this);
            grid->addWidget(states, i, 1);
        } else {
            grid->addWidget(box, i, 1);
        }
    }
    // The rows below the addresses are counted from JobBoxCount, so another address box moves the
    // PO number and the buttons down by itself.
    grid->addWidget(label(frame, QStringLiteral("PO Number:")), ProjectInformation::JobBoxCount, 0);
    grid->addWidget(makeBox(Field::PONumber, QStringLiteral("txtPO"), frame), ProjectInformation::JobBoxCount, 1);

    auto *clear = button(frame, "cmdClear", QStringLiteral("Clear"));
    auto *add = button(frame, "cmdSaveJobInfo", QStringLiteral("Add to Contacts"));
    connect(clear, &QPushButton::clicked, this, &ProjectInfoPane::clearJob);
    connect(add, &QPushButton::clicked, this, &ProjectInfoPane::addJobToContacts);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(add);
    grid->addLayout(buttons, ProjectInformation::JobBoxCount + 1, 0, 1, 2);
    return frame;
}

QGroupBox *ProjectInfoPane::buildBillingFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Billing Address:"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    for (int i = 0; i < ProjectInformation::BillingBoxCount; ++i) {
        grid->addWidget(label(frame, QString::fromLatin1(addressLabels[i])), i, 0);
        QLineEdit *box = makeBox(ProjectInformation::billingField(i), indexedName("txtBilling", i), frame);
        if (i == stateIndex) {
            box->hide();
            auto *states = new QComboBox(frame);
            states->setObjectName(QStringLiteral("cmbState2"));
            new StateListBinding(box, states, this);
            grid->addWidget(states, i, 1);
        } else {
            grid->addWidget(box, i, 1);
        }
    }
    auto *clear = button(frame, "cmdClear2", QStringLiteral("Clear"));
    auto *add = button(frame, "cmdSaveBilling", QStringLiteral("Add to Contacts"));
    connect(clear, &QPushButton::clicked, this, &ProjectInfoPane::clearBilling);
    connect(add, &QPushButton::clicked, this, &ProjectInfoPane::addBillingToContacts);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(add);
    // The empty row above the buttons takes the spare height and keeps them at the bottom of the
    // frame.
    grid->setRowStretch(ProjectInformation::BillingBoxCount, 1);
    grid->addLayout(buttons, ProjectInformation::BillingBoxCount + 1, 0, 1, 2);
    return frame;
}

QGroupBox *ProjectInfoPane::buildContactsFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Contacts"), this);
    frame->setObjectName(QStringLiteral("fraContacts"));

    contactsModel_ = new ContactsTableModel(this);
    sortedContacts_ = new QSortFilterProxyModel(this);
    sortedContacts_->setSourceModel(contactsModel_);
    grid_ = new QTableView(frame);
    grid_->setObjectName(QStringLiteral("grdContacts"));
    grid_->setModel(sortedContacts_);
    grid_->setItemDelegate(new CutTextTipDelegate(grid_));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionsMovable(false);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->verticalHeader()->hide();
    // Stored order is by Customer; a header click re-sorts by that column alone.
    grid_->setSortingEnabled(true);
    // Turning sorting on sorts at once by whatever the header indicates, so the first column and
    // direction are set here.
    grid_->sortByColumn(0, Qt::AscendingOrder);
    // The selection model is there only after setModel, and a later setModel would replace it and
    // lose this connection.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ProjectInfoPane::showRecordCount);
    // Sorting moves the active contact to another row without currentRowChanged, so its record
    // number is renewed here too.
    connect(sortedContacts_, &QAbstractItemModel::layoutChanged, this, &ProjectInfoPane::showRecordCount);

    recordCount_ = new QLabel(frame); // the contacts' count, once they are read
    recordCount_->setObjectName(QStringLiteral("lblRecordCount"));

    auto *remove = button(frame, "cmdDelete", QStringLiteral("Delete"), QStringLiteral("Delete Selected Contact"));
    auto *edit = button(frame, "cmdEdit", QStringLiteral("Edit"), QStringLiteral("Edit Selected Contact"));
    const QString insertTip = QStringLiteral("Insert Selected Contact into Project Information");
    auto *intoJob = button(frame, "cmdInsertJI", QStringLiteral("Insert Selected Into Job Information"), insertTip);
    auto *intoBilling = button(frame, "cmdinsertBA", QStringLiteral("Insert Selected Into Billing Address"), insertTip);
    connect(remove, &QPushButton::clicked, this, &ProjectInfoPane::deleteContact);
    connect(edit, &QPushButton::clicked, this, &ProjectInfoPane::editContact);
    connect(intoJob, &QPushButton::clicked, this, &ProjectInfoPane::insertIntoJob);
    connect(intoBilling, &QPushButton::clicked, this, &ProjectInfoPane::insertIntoBilling);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(recordCount_);
    buttons->addStretch();
    for (QPushButton *b : {remove, edit, intoJob, intoBilling})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    return frame;
}

// The active contact is remembered by id, because new rows and a new order make its old row
// useless. If reading fails, contacts() throws before setContacts runs: the old list stays and the
// same contact is selected again.
void ProjectInfoPane::refreshContacts()
{
    const std::optional<Contact> active = activeContact();
    guarded([this] { contactsModel_->setContacts(contacts_.contacts()); });
    if (active)
        selectContact(active->id);
    else
        showRecordCount();
}

// The grid's index belongs to the proxy and must be mapped to the model first, or a sorted grid
// could give another contact. Empty when no row is current.
std::optional<Contact> ProjectInfoPane::activeContact() const
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return contactsModel_->contactAt(sortedContacts_->mapToSource(current).row());
}

// Counts rows as displayed, not as stored; -1 means no active contact.
int ProjectInfoPane::activeRow() const
{
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Takes a displayed row; one outside the list, such as -1, gives an invalid index and clears the
// current one. The count is renewed explicitly, because making the same row current again emits no
// signal although the number of contacts may have changed.
void ProjectInfoPane::setActiveRow(int row)
{
    const QModelIndex index = sortedContacts_->index(row, 0);
    if (index.isValid())
        grid_->setCurrentIndex(index);
    else
        grid_->selectionModel()->clearCurrentIndex();
    showRecordCount();
}

// Goes from id to model row to displayed row: if the first of five stored contacts is displayed
// last, row 0 becomes row 4. An id that is not found clears the active row.
void ProjectInfoPane::selectContact(qint64 id)
{
    const int sourceRow = contactsModel_->rowOf(id);
    setActiveRow(sourceRow < 0 ? -1 : sortedContacts_->mapFromSource(contactsModel_->index(sourceRow, 0)).row());
}

// The label uses the displayed row, while the model is told its own. Displayed row 2 among 10
// contacts reads "3 of 10 Records".
void ProjectInfoPane::showRecordCount()
{
    const int row = activeRow();
    contactsModel_->setActiveRow(row < 0 ? -1 : sortedContacts_->mapToSource(grid_->currentIndex()).row());
    const int count = sortedContacts_->rowCount();
    if (row < 0) {
        // No contact is the active record yet (Insert asks for one); the
        // count still says how many are listed.
        recordCount_->setText(QStringLiteral("Record 0 of %1").arg(count));
        return;
    }
    recordCount_->setText(count == 0 ? QStringLiteral("No Records")
                                     : QStringLiteral("%1 of %2 Records").arg(row + 1).arg(count));
}

void ProjectInfoPane::focusFirstJobField() { boxFor(Field::Customer)->setFocus(Qt::OtherFocusReason); }

void ProjectInfoPane::focusFirstJobFieldOnOpening() { SelectAllOnFocus::focusAfterText(boxFor(Field::Customer)); }

// Works on info_, not on the boxes; they follow through showFieldChange.
void ProjectInfoPane::clearJob() { ContactActions::clearBlock(info_, Block::Job); }

void ProjectInfoPane::clearBilling() { ContactActions::clearBlock(info_, Block::Billing); }

void ProjectInfoPane::addJobToContacts() { addToContacts(Block::Job); }

void ProjectInfoPane::addBillingToContacts() { addToContacts(Block::Billing); }

// Only an added or updated contact changes the grid, and its id then makes it the active row.
// refreshContacts reports its own database error, so the selection still runs on the rows at hand.
void ProjectInfoPane::addToContacts(Block block)
{
    guarded([this, block] {
        qint64 id = 0;
        const auto outcome = ContactActions::addToContacts(contacts_, info_, block, &id);
        if (outcome == ContactActions::AddOutcome::Added || outcome == ContactActions::AddOutcome::Updated) {
            refreshContacts();
            selectContact(id);
        }
    });
}

void ProjectInfoPane::insertIntoJob() { insertInto(Block::Job); }

void ProjectInfoPane::insertIntoBilling() { insertInto(Block::Billing); }

void ProjectInfoPane::insertInto(Block block) { ContactActions::insertContact(info_, block, activeContact()); }

void ProjectInfoPane::deleteContact()
{
    // Taken before the deletion, since the current index is cleared on the way.
    const int row = activeRow();
    guarded([this, row] {
        if (!ContactActions::deleteContact(contacts_, activeContact()))
            return;
        // refreshContacts would look for the deleted contact's id, so the steps are done here. The
        // remaining rows are counted only after the list is replaced, and rowAfterDeleting picks
        // the next active row from the old row and that count.
        grid_->selectionModel()->clearCurrentIndex();
        contactsModel_->setContacts(contacts_.contacts());
        setActiveRow(ContactActions::rowAfterDeleting(row, sortedContacts_->rowCount()));
    });
}

void ProjectInfoPane::editContact()
{
    const std::optional<Contact> active = activeContact();
    if (!active)
        return;
    ContactEditor editor(contacts_, *active, this);
    // The contact is found again by id, so it stays active even when its edited text sorts it to
    // another row.
    if (editor.exec() == QDialog::Accepted)
        refreshContacts();
}

void ProjectInfoPane::editSalesRep()
{
    SalesRepEditor editor(contacts_, this);
    editor.exec();
}

} // namespace bvst
