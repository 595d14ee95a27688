/*
 * Turns two separate splits of the same units, by candela and by watt tap, into groups that have
 * one rating of each. matchRatings works on filtered copies from inUse and counts their quantities
 * down as it pairs, so the caller's rows stay as they were.
 */
#include "edit/PairingMatch.h"

namespace bvst {

namespace {

std::vector<RatingRow> inUse(const std::vector<RatingRow> &rows)
{
    std::vector<RatingRow> used;
    for (const RatingRow &row : rows)
        if (row.quantity > 0 && row.label != QLatin1String("Total"))
            used.push_back(row);
    return used;
}

} // namespace

std::vector<RatingPair> matchRatings(const std::vector<RatingRow> &candelas, const std::vector<RatingRow> &wattTaps)
{
    std::vector<RatingRow> candelaList = inUse(candelas);
    std::vector<RatingRow> tapList = inUse(wattTaps);
    const bool candelaOuter = candelaList.size() <= tapList.size();
    std::vector<RatingRow> &outer = candelaOuter ? candelaList : tapList;
    std::vector<RatingRow> &inner = candelaOuter ? tapList : candelaList;
    std::vector<RatingPair> pairs;
    // Puts the candela label first whichever list is the outer one.
    const auto pair = [&](const RatingRow &out, const RatingRow &in, qint32 quantity) {
        pairs.push_back(candelaOuter ? RatingPair{out.label, in.label, quantity}
                                     : RatingPair{in.label, out.label, quantity});
    };
    // With candelas 6 and 4 and taps 7 and 3, the 6 takes 6 of the 7, the 4 takes the whole 3, and
    // its last unit matches the 1 left over exactly: groups of 6, 3 and 1.
    for (RatingRow &out : outer) {
        while (out.quantity > 0) {
            RatingRow *exact = nullptr;
            RatingRow *largest = nullptr;
            for (RatingRow &in : inner) {
                // out.quantity is above 0 here, so a used-up inner rating cannot match.
                if (in.quantity == out.quantity) {
                    exact = &in;
                    break;
                }
                // Strictly greater keeps the first of equally large ratings.
                if (in.quantity > 0 && (!largest || in.quantity > largest->quantity))
                    largest = &in;
            }
            if (exact) {
                pair(out, *exact, out.quantity);
                exact->quantity = 0;
                out.quantity = 0;
            } else if (!largest) {
                break; // the splits do not add up: the units left over pair with nothing
            } else if (largest->quantity < out.quantity) {
                pair(out, *largest, largest->quantity);
                out.quantity -= largest->quantity;
                largest->quantity = 0;
            } else {
                pair(out, *largest, out.quantity);
                largest->quantity -= out.quantity;
                out.quantity = 0;
            }
        }
    }
    return pairs;
}

} // namespace bvst
