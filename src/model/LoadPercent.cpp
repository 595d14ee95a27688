/*
 * Turns a percentage into an int, which shown also limits to 0 to 100: 2.5 gives 2 and 100.6 gives
 * 100.
 */
#include "model/LoadPercent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bvst::LoadPercent {

int rounded(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double whole = std::nearbyint(value); // default rounding: halves to even
    // Casting a double outside the range of int is undefined, so it is limited first.
    const double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(whole, -limit, limit));
}

int clamped(int percent) { return std::clamp(percent, 0, 100); }

int shown(double value) { return clamped(rounded(value)); }

} // namespace bvst::LoadPercent
