#pragma once

#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

namespace bvst {

// The five load values of a part, an accessory or a bill-of-materials line:
// four currents in amperes and the speaker power in watts. Per unit when it
// comes from the catalogue, line totals when stored on a line.
struct CurrentDrawValues {
    double c1 = 0.0;      // AC non-alarm
    double c2 = 0.0;      // AC alarm (the one booked on circuits)
    double c3 = 0.0;      // battery non-alarm
    double c4 = 0.0;      // battery alarm
    double speaker = 0.0; // watts

    bool operator==(const CurrentDrawValues &) const = default;

    // The values of a row that has the columns C1, C2, C3, C4 and Speaker
    // (a part, accessory or bill-of-materials line); 0 for a missing column.
    static CurrentDrawValues fromRow(const QVariantMap &row);
    // The five values in column order (C1, C2, C3, C4, Speaker), as a
    // statement binds them.
    QVariantList columnValues() const { return {c1, c2, c3, c4, speaker}; }

    // Each value times a quantity, exactly (throws CurrentOverflowError).
    CurrentDrawValues times(qint64 quantity) const;
    // Each value negated (a release as the bill of materials takes it).
    CurrentDrawValues negated() const;
    // Value by value, exactly (throws CurrentOverflowError).
    CurrentDrawValues plus(const CurrentDrawValues &other) const;
    CurrentDrawValues minus(const CurrentDrawValues &other) const;
};

} // namespace bvst
