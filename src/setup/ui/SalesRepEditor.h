#pragma once

#include "model/SalesRepRecord.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace bvst {

class ContactsStore;

// "Default Sales Rep and Branch Information": the one sales-rep record of the
// user's database in ten text boxes. Save writes it; Cancel and the close box
// discard the edit.
class SalesRepEditor : public QDialog {
    Q_OBJECT
public:
    explicit SalesRepEditor(ContactsStore &store, QWidget *parent = nullptr);

    SalesRepRecord editedRecord() const;

private:
    void save();

    ContactsStore &store_;
    std::array<QLineEdit *, SalesRepRecord::FieldCount> boxes_{};
};

} // namespace bvst
