#pragma once

namespace bvst {

// The five draw values of a part or accessory line: currents in amperes and
// the speaker load in watts. Single precision, as every booking stores them.
struct CurrentDrawValues {
    float C1 = 0.0f;      // AC non-alarm
    float C2 = 0.0f;      // AC alarm
    float C3 = 0.0f;      // battery non-alarm
    float C4 = 0.0f;      // battery alarm
    float Speaker = 0.0f; // watts

    friend bool operator==(const CurrentDrawValues &, const CurrentDrawValues &) = default;
};

} // namespace bvst
