/*
 * Checks how units split by candela and units split by watt tap are matched into pairs of one
 * candela, one tap and a quantity. A table of cases supplies both lists as rows, runs matchRatings
 * on them and compares the result with the expected pairs. Rows labelled Total may be in the input
 * but must not appear in a pair.
 */
#include "edit/PairingMatch.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

std::vector<RatingRow> rows(std::initializer_list<std::pair<const char *, qint32>> list)
{
    std::vector<RatingRow> result;
    for (const auto &[label, quantity] : list)
        result.push_back({QLatin1String(label), quantity});
    return result;
}

TEST(PairingMatch, TheRebuildsWorkedCases)
{
    struct Case {
        const char *what;
        std::vector<RatingRow> candelas;
        std::vector<RatingRow> taps;
        std::vector<RatingPair> pairs;
    };
    const auto p = [](const char *candela, const char *tap, qint32 quantity) {
        return RatingPair{QLatin1String(candela), QLatin1String(tap), quantity};
    };
    // In the first case the 3 units at 15 Candela go whole to the 1/2 Watt Tap, which has 4 and
    // keeps 1; the 2 units at 30 Candela then take the single 1/4 Watt unit and that remaining
    // one.
    const Case cases[] = {
        {"worked example (keys 40, 41, 42)",
         rows({{"15 Candela", 3}, {"30 Candela", 2}, {"Total", 5}}),
         rows({{"1/4 Watt Tap", 1}, {"1/2 Watt Tap", 4}, {"Total", 5}}),
         {p("15 Candela", "1/2 Watt Tap", 3), p("30 Candela", "1/4 Watt Tap", 1), p("30 Candela", "1/2 Watt Tap", 1)}},
        {"6/6", rows({{"15 Candela", 6}}), rows({{"2 Watt Tap", 6}}), {p("15 Candela", "2 Watt Tap", 6)}},
        {"exact pairs in candela order",
         rows({{"15 Candela", 2}, {"30 Candela", 2}}),
         rows({{"1/4 Watt Tap", 2}, {"1/2 Watt Tap", 2}}),
         {p("15 Candela", "1/4 Watt Tap", 2), p("30 Candela", "1/2 Watt Tap", 2)}},
        {"three candelas, two taps: the taps are the outer list",
         rows({{"15 Candela", 1}, {"30 Candela", 1}, {"75 Candela", 2}}),
         rows({{"1/4 Watt Tap", 2}, {"2 Watt Tap", 2}}),
         {p("75 Candela", "1/4 Watt Tap", 2), p("15 Candela", "2 Watt Tap", 1), p("30 Candela", "2 Watt Tap", 1)}},
        {"5 against 2/2/1",
         rows({{"15 Candela", 5}}),
         rows({{"1/4 Watt Tap", 2}, {"1/2 Watt Tap", 2}, {"1 Watt Tap", 1}}),
         {p("15 Candela", "1/4 Watt Tap", 2), p("15 Candela", "1/2 Watt Tap", 2), p("15 Candela", "1 Watt Tap", 1)}},
        {"rows without units take part in nothing",
         rows({{"15 Candela", 0}, {"30 Candela", 3}}),
         rows({{"1/4 Watt Tap", 3}, {"2 Watt Tap", 0}}),
         {p("30 Candela", "1/4 Watt Tap", 3)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The vectors are compared element by element, so the order of the pairs counts as well.
        EXPECT_EQ(matchRatings(c.candelas, c.taps), c.pairs);
    }
}

} // namespace
