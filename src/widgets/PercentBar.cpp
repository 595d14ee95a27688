#include "widgets/PercentBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bvst::PercentBar {

int clampedPercent(int percent) { return std::clamp(percent, 0, 100); }

int barWidth(int percent, int cellWidth)
{
    if (cellWidth <= 0)
        return 0;
    // Worked in whole hundredths so that the halfway case is exact.
    const long long scaled = static_cast<long long>(clampedPercent(percent)) * cellWidth;
    long long whole = scaled / 100;
    const long long rest = scaled % 100;
    if (rest > 50 || (rest == 50 && whole % 2 != 0))
        ++whole;
    return static_cast<int>(whole);
}

int roundedPercent(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value); // default rounding: halves to even
    const double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(rounded, -limit, limit));
}

} // namespace bvst::PercentBar
