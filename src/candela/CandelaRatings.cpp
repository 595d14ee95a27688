#include "CandelaRatings.h"

namespace lumenpick {

namespace {

// The 15/75 rating is one button whose key is the two figures run together,
// because that is how the catalogue names its draw sets.
constexpr std::array<CandelaRating, RatingCount> ratings{{
    {"15 Candela", "15"},
    {"15/75 Candela", "1575"},
    {"30 Candela", "30"},
    {"60 Candela", "60"},
    {"75 Candela", "75"},
    {"95 Candela", "95"},
    {"110 Candela", "110"},
    {"115 Candela", "115"},
    {"135 Candela", "135"},
    {"150 Candela", "150"},
    {"177 Candela", "177"},
    {"185 Candela", "185"},
}};

} // namespace

const CandelaRating &candelaRating(int index) { return ratings.at(static_cast<std::size_t>(index)); }

} // namespace lumenpick
