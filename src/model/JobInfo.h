#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

namespace bvst {
class Database;
}

namespace bvst::JobInfo {

// The project's job information as the save file and the working database's
// JobInfo row hold it: 22 texts by position (job boxes customer, address 1-3,
// city, state, zip, phone, fax, e-mail; store number; attention; billing
// customer, address 1-3, city, state, zip, phone, fax; PO number).
inline constexpr int FieldCount = 22;

// The positions, in the save file's order.
enum Field {
    Customer,
    Address1,
    Address2,
    Address3,
    City,
    State,
    Zip,
    Phone,
    Fax,
    Email,
    StoreNumber,
    Contact,
    BillingCustomer,
    BillingAddress1,
    BillingAddress2,
    BillingAddress3,
    BillingCity,
    BillingState,
    BillingZip,
    BillingPhone,
    BillingFax,
    PONumber
};

// The JobInfo row's column that holds the text at a position; empty outside 0..21.
QString column(int position);

// The JobInfo row's texts in save-file order, and writing them back (texts
// beyond the 22nd are passed over; fewer leave the rest as they are).
QStringList readRow(Database &db);
void writeRow(Database &db, const QStringList &texts);
// The bytes of the report's header picture in that row as they stand; empty when none.
QByteArray readPicture(Database &db);

// Appends the 22 `JobObj` elements to the save file's `JobInfo` section.
// Texts missing at the end are written empty; texts beyond the 22nd are not written.
void writeSection(pugi::xml_node section, const QStringList &texts);

// The texts of the section's `JobObj` elements in document order; elements
// beyond the 22nd are passed over. A shorter section gives fewer texts.
QStringList readSection(const pugi::xml_node &section);

} // namespace bvst::JobInfo
