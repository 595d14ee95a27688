#include "CandelaDrawLookup.h"

#include <gtest/gtest.h>

using namespace lumenpick;

namespace {

DrawSet set(std::optional<int> index, QStringList milliamps) { return DrawSet{index, std::move(milliamps)}; }

} // namespace

TEST(CandelaDrawLookup, ReadsTheFiveCurrentsInCatalogueOrder)
{
    // The catalogue gives the filtered alarm current after the plain one;
    // the record keeps C2R before C2U.
    const CurrentDraw draw = drawOfSet(set(0, {"35", "60", "62", "0", "120"}));
    EXPECT_EQ(draw.C1, 0.035f);
    EXPECT_EQ(draw.C2U, 0.06f);
    EXPECT_EQ(draw.C2R, 0.062f);
    EXPECT_EQ(draw.C3, 0.0f);
    EXPECT_EQ(draw.C4, 0.12f);
}

TEST(CandelaDrawLookup, ValuesAreSinglePrecisionMilliampsScaledToAmperes)
{
    const CurrentDraw draw = drawOfSet(set(0, {"33.3", "0.35", "8.15", "1e3", " 45 "}));
    // Read as a single first: the single nearest to 33.3 mA, scaled, is not
    // the single nearest to 0.0333 A.
    EXPECT_EQ(draw.C1, 0.033299997448921204f);
    EXPECT_NE(draw.C1, 0.0333f);
    EXPECT_EQ(draw.C2R, 0.00814999919384718f);
    // Scaled in double precision: a single-precision 0.001 would give
    // 0.00035000001662410796.
    EXPECT_EQ(draw.C2U, 0.0003499999875202775f);
    EXPECT_EQ(draw.C3, 1.0f);
    EXPECT_EQ(draw.C4, 0.045f);
}

TEST(CandelaDrawLookup, MissingOrUnreadableCurrentsCountAsZero)
{
    const CurrentDraw draw = drawOfSet(set(0, {"abc", "", "12"}));
    EXPECT_EQ(draw.C1, 0.0f);
    EXPECT_EQ(draw.C2U, 0.0f);
    EXPECT_EQ(draw.C2R, 0.012f);
    EXPECT_EQ(draw.C3, 0.0f);
    EXPECT_EQ(draw.C4, 0.0f);
    EXPECT_EQ(drawOfSet(set(0, {})), CurrentDraw{});
}

TEST(CandelaDrawLookup, ChoosesTheDrawSetOfTheRating)
{
    const QList<DrawSet> sets{
        set(0, {"10", "10", "10", "10", "10"}),
        set(2, {"20", "20", "20", "20", "20"}),
        set(std::nullopt, {"99", "99", "99", "99", "99"}),
        set(2, {"30", "30", "30", "30", "30"}),
        set(5, {"50", "50", "50", "50", "50"}),
    };
    struct Case {
        int rating;
        float c1;
    };
    const Case cases[] = {
        {0, 0.010f}, {2, 0.030f}, // two sets with the same index: the later one wins
        {5, 0.050f}, {1, 0.0f},   // no set for the rating: zeros
        {11, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rating);
        const CurrentDraw draw = drawOfRating(sets, c.rating);
        EXPECT_EQ(draw.C1, c.c1);
        EXPECT_EQ(draw.C4, c.c1);
    }
}

TEST(CandelaDrawLookup, ASingleDrawSetServesEveryRating)
{
    for (const std::optional<int> index : {std::optional<int>(7), std::optional<int>()}) {
        const QList<DrawSet> sets{set(index, {"35", "60", "62", "0", "120"})};
        for (int rating : {0, 3, 7, 11})
            EXPECT_EQ(drawOfRating(sets, rating).C4, 0.12f);
    }
}

TEST(CandelaDrawLookup, NoDrawSetsGiveZeros)
{
    EXPECT_EQ(drawOfRating({}, 0), CurrentDraw{});
    EXPECT_EQ(drawOfFirstSet({}), CurrentDraw{});
    const QList<DrawSet> sets{set(4, {"1", "2", "3", "4", "5"}), set(0, {"9", "9", "9", "9", "9"})};
    EXPECT_EQ(drawOfFirstSet(sets).C1, 0.001f);
}
