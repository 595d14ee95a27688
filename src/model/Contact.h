#pragma once

#include <QString>

#include <array>

namespace bvst {

// The columns of a saved contact, in the order the address blocks copy them
// by position (0 to 9 into the job block, 10 into the PO number).
enum class ContactColumn { Customer, Address1, Address2, Address3, City, State, Zip, Phone, Fax, Email, PONumber };

inline constexpr int ContactColumnCount = 11;

// One saved contact of "Data.db". `id` is the row's identity in the store
// (0 for a contact not stored yet); the name is not a key, as two contacts may
// share it.
struct Contact {
    qint64 id = 0;
    std::array<QString, ContactColumnCount> cells;

    QString value(ContactColumn column) const { return cells[static_cast<size_t>(column)]; }
    void setValue(ContactColumn column, const QString &text) { cells[static_cast<size_t>(column)] = text; }

    // The column's name in the table ("PO Number" holds a blank).
    static QString columnName(ContactColumn column);
    static QString columnName(int position) { return columnName(static_cast<ContactColumn>(position)); }

    bool operator==(const Contact &) const = default;
};

} // namespace bvst
