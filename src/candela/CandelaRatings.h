#pragma once

#include "LumenpickGlobal.h"

#include <QString>

#include <array>

namespace lumenpick {

// The twelve strobe candela ratings the selector offers, one button each.
inline constexpr int RatingCount = 12;

// Which ratings the current part offers, by button index.
using Availability = std::array<bool, RatingCount>;

struct CandelaRating {
    const char *caption; // shown on the button and reported as candelaText
    const char *tag;     // the catalogue's candela key, reported as xmlCandelaText
};

// The rating of button `index` (0 to 11).
LUMENPICK_EXPORT const CandelaRating &candelaRating(int index);

} // namespace lumenpick
