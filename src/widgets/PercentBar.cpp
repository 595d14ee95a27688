#include "widgets/PercentBar.h"

#include "model/LoadPercent.h"

namespace bvst::PercentBar {

int clampedPercent(int percent) { return LoadPercent::clamped(percent); }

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

int roundedPercent(double value) { return LoadPercent::rounded(value); }

} // namespace bvst::PercentBar
