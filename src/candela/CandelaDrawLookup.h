#pragma once

#include "CurrentDraw.h"
#include "DrawSet.h"
#include "LumenpickGlobal.h"

#include <QList>

namespace lumenpick {

// The draw of one set: each current read as a single-precision number of
// milliamperes and turned into amperes. A missing or unreadable current
// counts as 0, so a faulty catalogue entry shows zeros instead of failing.
LUMENPICK_EXPORT CurrentDraw drawOfSet(const DrawSet &set);

// The draw of rating `index`. A part with a single draw set uses it for every
// rating, whatever its candela index says; otherwise the last set with that
// candela index gives the draw, and no such set gives zeros.
LUMENPICK_EXPORT CurrentDraw drawOfRating(const QList<DrawSet> &sets, int index);

// The draw of the first set, or zeros for an empty list: what the selector
// reports for a part that offers no rating.
LUMENPICK_EXPORT CurrentDraw drawOfFirstSet(const QList<DrawSet> &sets);

} // namespace lumenpick
