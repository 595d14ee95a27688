#pragma once

#include <QString>

#include <array>

namespace bvst {

// The default sales rep and branch of "Data.db" (the table keeps one record).
// The editor shows the fields in this order; the dealer work-form export reads them.
struct SalesRepRecord {
    enum Field {
        Name,
        SalesRepCode,
        TownNumber,
        StreetAddress,
        Space,
        CityStateZip,
        PhoneNumber,
        FaxNumber,
        LaborRate,
        LaborCost
    };
    static constexpr int FieldCount = 10;

    std::array<QString, FieldCount> values;

    QString value(Field field) const { return values[static_cast<size_t>(field)]; }
    void setValue(Field field, const QString &text) { values[static_cast<size_t>(field)] = text; }

    static QString columnName(int field);
    // The editor's label of the field ("Your Name:").
    static QString label(int field);

    bool operator==(const SalesRepRecord &) const = default;
};

} // namespace bvst
