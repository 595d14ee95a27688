#pragma once

#include "edit/EditState.h"

#include <QString>

#include <vector>

namespace bvst {

// One group of edited speaker-strobe units with one candela rating and one
// watt tap: what a new pairing record holds.
struct RatingPair {
    QString candela;
    QString wattTap;
    qint32 quantity = 0;
    bool operator==(const RatingPair &) const = default;
};

// Pairs the candela split with the watt-tap split of the same units. The
// shorter list (candelas on a tie) is walked in order; each of its ratings
// takes first an inner rating of exactly its remaining units, else the
// first inner rating with the most units left, as often as it takes to use
// its units up. Rows with no units take part in nothing. Both splits must
// add up to the same quantity.
std::vector<RatingPair> matchRatings(const std::vector<RatingRow> &candelas, const std::vector<RatingRow> &wattTaps);

} // namespace bvst
