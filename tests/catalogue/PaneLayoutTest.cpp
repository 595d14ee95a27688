/*
 * Exercises the arithmetic that places the regions of a pane, in twips, without any window. The
 * layout cases start from the same 12000 by 7000 pane, change the few inputs they are about, and
 * compare the rectangles and scroll ranges that come back. The splitter position is a separate
 * argument, and two helpers that bound it are tested on their own.
 */
#include "catalogue/PaneLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bvst;

namespace {

PaneLayoutInput pane()
{
    PaneLayoutInput input;
    input.formWidth = 12000;
    input.formHeight = 7000;
    input.listTop = 0;
    input.pageTop = 315;
    input.pageScrollWidth = 285;
    return input;
}

TEST(PaneLayout, RegionsFollowTheSplitterAndTheFrames)
{
    PaneLayoutInput input = pane();
    input.companyHeight = 510;
    const PaneLayoutResult layout = PaneLayout::compute(input, 6000);
    // 675 twips of the height are not available to the regions: 7000 - 675 = 6325. With a company
    // frame of 510 the list gets 5815, and the frame starts where the list ends.
    const int available = 7000 - 675;
    EXPECT_EQ(layout.list, (TwipRect{20, 0, 6000, available - 510}));
    EXPECT_EQ(layout.company, (TwipRect{20, available - 510, 6000, 510}));
    EXPECT_EQ(layout.slc, (TwipRect{20, available - 510, 6000, 0}));
    EXPECT_EQ(layout.tab, (TwipRect{6120, 0, 12000 - 6120, available}));
    EXPECT_EQ(layout.splitter, (TwipRect{6000, 0, 120, available - 510 + 6735}));
}

TEST(PaneLayout, TheCurrentStripMovesTheListDownAndShortensIt)
{
    PaneLayoutInput hidden = pane();
    PaneLayoutInput shown = pane();
    shown.currentStripHeight = 440;
    shown.listTop = 440; // the toggle sets the tops before it lays out
    const PaneLayoutResult a = PaneLayout::compute(hidden, 6000);
    const PaneLayoutResult b = PaneLayout::compute(shown, 6000);
    EXPECT_EQ(b.list.top, a.list.top + 440);
    EXPECT_EQ(b.list.height, a.list.height - 440);
    EXPECT_EQ(b.tab.top, 440);
}

TEST(PaneLayout, PageScrollBarAppearsOnlyWhenTheContentIsTaller)
{
    PaneLayoutInput input = pane();
    // The page height is taken from the layout itself, so the cases below sit exactly on, one twip
    // over and 1000 twips over the limit.
    const int pageHeight = PaneLayout::compute(input, 6000).page.height;
    input.contentHeight = pageHeight;
    PaneLayoutResult fits = PaneLayout::compute(input, 6000);
    EXPECT_FALSE(fits.pageScrollRange.visible);
    EXPECT_EQ(fits.pageScrollRange.maximum, 0);
    EXPECT_FALSE(fits.resetPageScroll);
    input.contentHeight = pageHeight + 1;
    PaneLayoutResult taller = PaneLayout::compute(input, 6000);
    EXPECT_TRUE(taller.pageScrollRange.visible);
    EXPECT_EQ(taller.pageScrollRange.maximum, 1);
    EXPECT_TRUE(taller.resetPageScroll);
    input.contentHeight = pageHeight + 1000;
    EXPECT_EQ(PaneLayout::compute(input, 6000).pageScrollRange, (ScrollRange{true, 1000, 100, 200}));
}

TEST(PaneLayout, CurrentStripScrollsWhenNarrowerThanItsContent)
{
    PaneLayoutInput input = pane();
    input.formWidth = 9330;
    const PaneLayoutResult same = PaneLayout::compute(input, 4000);
    EXPECT_TRUE(same.currentScrollRange.visible);
    EXPECT_EQ(same.currentScrollRange.maximum, 0);
    // At 800 twips short of 9330 the range is 800 plus the 420 that the scroll bar itself covers,
    // 1220, and the bar starts at 8110.
    input.formWidth = 9330 - 800;
    EXPECT_EQ(PaneLayout::compute(input, 4000).currentScrollRange, (ScrollRange{true, 800 + 420, 100, 200}));
    EXPECT_EQ(PaneLayout::compute(input, 4000).currentScroll, (TwipRect{9330 - 800 - 420, 0, 420, 400}));
}

TEST(PaneLayout, SplitterStaysFiveHundredTwipsFromEitherSide)
{
    struct Case {
        double position;
        double expected;
    };
    // With a width of 12000 the bounds are 500 and 11500; the values next to each bound show that
    // the bounds themselves are allowed.
    const Case cases[] = {{-300, 500}, {0, 500}, {499, 500}, {500, 500}, {6000, 6000}, {11500, 11500}, {11501, 11500}, {99999, 11500}};
    for (const Case &c : cases)
        EXPECT_EQ(PaneLayout::clampSplitter(c.position, 12000), c.expected) << c.position;
}

// The stored position comes from the settings file: a huge value used to
// overflow the sums of the layout (the tab pane started left of the list).
TEST(PaneLayout, AnyStoredSplitterPositionGivesAnOrderlyLayout)
{
    const double stored[] = {2147483600.0, -2147483600.0, 1e300, std::nan(""), HUGE_VAL};
    for (const double position : stored) {
        const PaneLayoutResult layout = PaneLayout::compute(pane(), position);
        // The sum is made in long long so that the expectation itself cannot overflow.
        EXPECT_EQ(layout.tab.left, static_cast<long long>(layout.list.width) + 120) << position;
        EXPECT_EQ(layout.splitter.left, layout.list.width) << position;
        EXPECT_LE(std::abs(layout.list.width), 1000000) << position;
        const double bounded = PaneLayout::boundedSplitter(position);
        EXPECT_TRUE(std::isfinite(bounded) && std::fabs(bounded) <= PaneLayout::LargestTwips) << position;
    }
    // A position within bounds keeps its fraction; it is not rounded to whole twips.
    EXPECT_EQ(PaneLayout::boundedSplitter(3600.5), 3600.5);
}

} // namespace
