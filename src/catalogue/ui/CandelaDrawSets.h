#pragma once

#include "CandelaRatings.h"
#include "DrawSet.h"

#include <QList>

#include <pugixml.hpp>

namespace bvst {

// What the part details hand the candela selector, taken from the catalogue's
// draw sets (`Group` elements) of a strobe for the project's voltage. The
// selector gets plain values, never nodes of the catalogue document.

// Each set's candela index (when it reads as a whole number) and its first
// five child texts, the currents in milliamperes.
QList<lumenpick::DrawSet> candelaDrawSets(const pugi::xpath_node_set &groups);

// True at the candela index of every set whose `Candela` is not empty. An
// index that is not a whole number from 0 to 11 offers nothing.
lumenpick::Availability candelaAvailability(const pugi::xpath_node_set &groups);

} // namespace bvst
