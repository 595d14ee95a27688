/*
 * Computes the rectangles and scroll ranges of the part list pane from plain numbers, without
 * touching a widget. compute first bounds and rounds the splitter position, then places the list
 * and frames to its left and the tab to its right. The page, its content and the scroll ranges
 * follow from the tab's size.
 */
#include "catalogue/PaneLayout.h"

#include <algorithm>
#include <cmath>

namespace bvst {

namespace {

int rounded(double value) { return static_cast<int>(std::lround(value)); }

// With nothing to scroll, the defaults stay: maximum 0 and steps of 1. For a 9330 strip in an 8000
// form the overflow is 1330, so with divisors 8 and 4 and an extra of 420 the maximum is 1750 and
// the steps are 166 and 333.
ScrollRange rangeFor(int overflow, int smallDivisor, int largeDivisor, int extra)
{
    ScrollRange range;
    if (overflow <= 0)
        return range;
    range.maximum = overflow + extra;
    range.smallChange = rounded(static_cast<double>(overflow) / smallDivisor);
    range.largeChange = rounded(static_cast<double>(overflow) / largeDivisor);
    return range;
}

} // namespace

double PaneLayout::boundedSplitter(double position)
{
    // Infinities also become 0 instead of going to the nearest limit.
    if (!std::isfinite(position))
        return 0.0;
    return std::clamp(position, -LargestTwips, LargestTwips);
}

int PaneLayout::toPixels(double twips) { return rounded(twips / 15.0); }

double PaneLayout::clampSplitter(double position, int formWidth)
{
    if (position < SplitterMargin)
        return SplitterMargin;
    if (position > formWidth - SplitterMargin)
        return formWidth - SplitterMargin;
    return position;
}

PaneLayoutResult PaneLayout::compute(const PaneLayoutInput &in, double splitterPosition)
{
    PaneLayoutResult out;
    const int position = rounded(boundedSplitter(splitterPosition));
    const int available = in.formHeight - in.listTop - in.addBarHeight;
    const int strip = in.currentStripHeight;

    // The list gives up the height of the frames, which start where it ends.
    out.list = {20, strip, position, available - in.companyHeight - in.slcHeight};
    out.company = {20, out.list.height + strip, position, in.companyHeight};
    out.slc = {20, out.list.height + strip, position, in.slcHeight};
    out.tab = {position + 120, strip, in.formWidth - (position + 120), available};

    out.currentScroll = {in.formWidth - in.currentScrollWidth, 0, in.currentScrollWidth, 400};
    const int stripOverflow = in.currentContainerWidth - in.formWidth;
    out.currentScrollRange = rangeFor(stripOverflow, 8, 4, in.currentScrollWidth);
    // Must come after rangeFor, which returns a new range with visible unset.
    out.currentScrollRange.visible = in.currentContainerWidth >= in.formWidth;

    out.page = {20, 315, out.tab.width - 40, out.tab.height - in.pageTop - 20};
    // The bar's width is taken off whether or not the bar is shown.
    out.content = {0, 0, out.page.width - in.pageScrollWidth, in.contentHeight};
    out.pageScroll = {out.page.width - in.pageScrollWidth, 0, 285, out.page.height};
    const int pageOverflow = in.contentHeight - out.page.height;
    out.pageScrollRange = rangeFor(pageOverflow, 10, 5, 0);
    out.pageScrollRange.visible = out.page.height < in.contentHeight;
    out.resetPageScroll = pageOverflow > 0;

    out.splitter = {position, 0, 120, out.list.height + 6735};
    return out;
}

} // namespace bvst
