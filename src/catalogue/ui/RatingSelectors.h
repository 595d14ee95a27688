#pragma once

#include <pugixml.hpp>

namespace lumenpick {
class OptCandela;
}

namespace bvst {

class WattTapSelector;

// How the part details hand a part to its two rating selectors, so that the
// order the selectors rely on is kept in one place.

// Gives the candela selector the draw sets of a strobe for the project's
// voltage and the ratings they offer, lets it choose, packs its buttons and
// shows it. The caller then reads the chosen rating's draw.
void showCandelaRatings(lumenpick::OptCandela &selector, const pugi::xpath_node_set &drawSets);

// Gives the watt-tap selector a speaker's taps and shows it. A part without
// tap elements leaves the selector as it was; returns whether taps were
// handed over.
bool showWattTaps(WattTapSelector &selector, const pugi::xpath_node_set &taps);

} // namespace bvst
