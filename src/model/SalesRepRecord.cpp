/*
 * Turns a field number into its column name or editor label, using two lists built on first use.
 * Both follow the order of SalesRepRecord::Field, so adding or moving a field means changing the
 * two lists alike.
 */
#include "model/SalesRepRecord.h"

#include <QStringList>

namespace bvst {

QString SalesRepRecord::columnName(int field)
{
    static const QStringList names = {
        QStringLiteral("Name"),          QStringLiteral("SalesRepCode"), QStringLiteral("TownNumber"),
        QStringLiteral("StreetAddress"), QStringLiteral("Space"),        QStringLiteral("CityStateZip"),
        QStringLiteral("PhoneNumber"),   QStringLiteral("FaxNumber"),    QStringLiteral("LaborRate"),
        QStringLiteral("LaborCost"),
    };
    // A number outside the list gives an empty string.
    return names.value(field);
}

QString SalesRepRecord::label(int field)
{
    static const QStringList labels = {
        QStringLiteral("Your Name:"),        QStringLiteral("Sales Rep Code:"),
        QStringLiteral("Town Number:"),      QStringLiteral("Street Address:"),
        QStringLiteral("Space or Suite #:"), QStringLiteral("City, State, Zip:"),
        QStringLiteral("Phone Number:"),     QStringLiteral("Fax Number:"),
        QStringLiteral("Labor Rate Cost:"),  QStringLiteral("Labor Cost for Inspections:"),
    };
    // Field 8, LaborRate, gives "Labor Rate Cost:".
    return labels.value(field);
}

} // namespace bvst
