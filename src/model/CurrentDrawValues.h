#pragma once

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

    // Each value times a quantity, exactly (throws CurrentOverflowError).
    CurrentDrawValues times(qint64 quantity) const;
    // Each value negated (a release passed to RemoveFromBOM).
    CurrentDrawValues negated() const;
    // Value by value, exactly (throws CurrentOverflowError).
    CurrentDrawValues plus(const CurrentDrawValues &other) const;
    CurrentDrawValues minus(const CurrentDrawValues &other) const;
};

} // namespace bvst
