#pragma once

namespace lumenpick {

// The current draw of one strobe rating, in amperes. Single precision on
// purpose: the host shows these values in the default text form of a
// single-precision number, so widening them would change what it shows.
struct CurrentDraw {
    float C1 = 0.0f;  // AC non-alarm
    float C2R = 0.0f; // AC alarm on a "Filtered" supply
    float C2U = 0.0f; // AC alarm on any other supply
    float C3 = 0.0f;  // battery non-alarm
    float C4 = 0.0f;  // battery alarm

    friend bool operator==(const CurrentDraw &, const CurrentDraw &) = default;
};

} // namespace lumenpick
