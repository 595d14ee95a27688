#pragma once

#include "setup/ProjectInformation.h"

#include <QWidget>

#include <array>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QSortFilterProxyModel;
class QTableView;

namespace bvst {

class ContactsStore;
class ContactsTableModel;

// The "Project Information" pane: the job and billing blocks, the attention
// line and the PO number, bound to the open project's ProjectInformation, and
// the saved contacts, which fill either block in one click and to which either
// block can be added. Every box writes through to the model at once; changes
// made to the model by code (loading, inserting, clearing) show at once.
class ProjectInfoPane : public QWidget {
    Q_OBJECT
public:
    ProjectInfoPane(ProjectInformation &info, ContactsStore &contacts, QWidget *parent = nullptr);

    // Re-reads the saved contacts and keeps the active contact when it is still there.
    void refreshContacts();
    // The contact of the grid's active row, if a row is active.
    std::optional<Contact> activeContact() const;
    // Makes row `row` (0 = first, in the grid's current order) the active one; -1 for none.
    void setActiveRow(int row);
    int activeRow() const;

    // Where the focus goes when the user switches to the pane.
    void focusFirstJobField();
    // Where the focus goes when a project opens, whichever road opened it:
    // into the first job box after its text, nothing selected, so the first
    // key typed adds to the customer's name instead of replacing it.
    void focusFirstJobFieldOnOpening();

    // The box of a field (hidden ones included).
    QLineEdit *boxFor(ProjectInformation::Field field) const { return boxes_[static_cast<size_t>(field)]; }

public Q_SLOTS:
    void clearJob();
    void clearBilling();
    void addJobToContacts();
    void addBillingToContacts();
    void insertIntoJob();
    void insertIntoBilling();
    void deleteContact();
    void editContact();
    void editSalesRep();

private:
    QGroupBox *buildJobFrame();
    QGroupBox *buildBillingFrame();
    QGroupBox *buildContactsFrame();
    QLineEdit *makeBox(ProjectInformation::Field field, const QString &name, QWidget *parent);
    void showFieldChange(ProjectInformation::Field field, const QString &text);
    void addToContacts(ProjectInformation::Block block);
    void insertInto(ProjectInformation::Block block);
    void selectContact(qint64 id);
    void showRecordCount();

    ProjectInformation &info_;
    ContactsStore &contacts_;
    std::array<QLineEdit *, ProjectInformation::FieldCount> boxes_{};
    ContactsTableModel *contactsModel_ = nullptr;
    QSortFilterProxyModel *sortedContacts_ = nullptr;
    QTableView *grid_ = nullptr;
    QLabel *recordCount_ = nullptr;
};

} // namespace bvst
