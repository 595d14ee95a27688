#pragma once

#include <QtGlobal>

namespace bvst {

// The five load values of a part, an accessory or a bill-of-materials line:
// four currents in amperes and the speaker power in watts. Per unit when it
// comes from the catalogue, line totals when stored on a line.
struct CurrentDrawValues {
    float c1 = 0.0f;       // AC non-alarm
    float c2 = 0.0f;       // AC alarm (the one booked on circuits)
    float c3 = 0.0f;       // battery non-alarm
    float c4 = 0.0f;       // battery alarm
    float speaker = 0.0f;  // watts

    bool operator==(const CurrentDrawValues &) const = default;

    // Each value times a quantity, exactly (throws CurrentOverflowError).
    CurrentDrawValues times(qint64 quantity) const;
    // Each value negated (a release passed to RemoveFromBOM).
    CurrentDrawValues negated() const;
};

} // namespace bvst
