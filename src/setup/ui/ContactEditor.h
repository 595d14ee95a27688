#pragma once

#include "model/Contact.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;

namespace bvst {

class ContactsStore;

// "Edit Contact": one saved contact's columns, Customer to Email, in text
// boxes. Save writes them to the store at once; Cancel and the close box
// leave the stored contact as it was. The PO number is neither shown nor changed.
class ContactEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int EditedColumnCount = 10; // Customer to Email

    ContactEditor(ContactsStore &store, const Contact &contact, QWidget *parent = nullptr);

    // The contact as the boxes hold it now.
    Contact editedContact() const;

private:
    void save();
    QLineEdit *boxFor(ContactColumn column) const { return boxes_[static_cast<size_t>(column)]; }

    ContactsStore &store_;
    Contact contact_;
    std::array<QLineEdit *, EditedColumnCount> boxes_{};
    QComboBox *stateList_ = nullptr;
};

} // namespace bvst
