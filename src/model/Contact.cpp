/*
 * Gives the table heading of each contact column, from which the store builds its SQL and looks up
 * cells; a number outside the enum, possible through the overload that casts a position, gives a
 * null QString.
 */
#include "model/Contact.h"

namespace bvst {

QString Contact::columnName(ContactColumn column)
{
    // Without a `default`, compilers can warn about an enumerator that has no name here.
    switch (column) {
    case ContactColumn::Customer:
        return QStringLiteral("Customer");
    case ContactColumn::Address1:
        return QStringLiteral("Address1");
    case ContactColumn::Address2:
        return QStringLiteral("Address2");
    case ContactColumn::Address3:
        return QStringLiteral("Address3");
    case ContactColumn::City:
        return QStringLiteral("City");
    case ContactColumn::State:
        return QStringLiteral("State");
    case ContactColumn::Zip:
        return QStringLiteral("Zip");
    case ContactColumn::Phone:
        return QStringLiteral("Phone");
    case ContactColumn::Fax:
        return QStringLiteral("Fax");
    case ContactColumn::Email:
        return QStringLiteral("Email");
    case ContactColumn::PONumber:
        return QStringLiteral("PO Number");
    }
    return {};
}

} // namespace bvst
