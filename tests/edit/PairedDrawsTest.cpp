/*
 * Checks the sums taken over a collection of speaker-strobe pairings: units, units per option or
 * rating, draw per side, and all draw values together. The one test first runs the functions on an
 * empty collection, then on two records of the same part, so that each expected sum can be worked
 * out by hand.
 */
#include "EditFixture.h"

#include "model/PairedDraws.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

class PairedDrawsTest : public EditTest { };

TEST_F(PairedDrawsTest, QuantitiesDrawsAndValuesOfTheEditedPairs)
{
    PairingCollection records;
    EXPECT_EQ(pairedQuantity(records), 0);
    EXPECT_EQ(pairedQtyByAccessory(records, QStringLiteral("@ 15 Candela"), true), 0);
    EXPECT_EQ(pairedDraw(lookup, records, true), 0.0);
    EXPECT_EQ(pairedDrawValues(lookup, records), CurrentDrawValues{});

    const QString part = QStringLiteral("VN-SPS-W");
    records.add({QStringLiteral("1"), 2, part, QStringLiteral("NAC 1"), QStringLiteral("15 Candela"),
                 QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"), 1, 2});
    records.add({QStringLiteral("2"), 1, part, QStringLiteral("NAC 1"), QStringLiteral("75 Candela"),
                 QStringLiteral("Speaker 1"), QStringLiteral("1/4 Watt Tap"), 1, 2});
    EXPECT_EQ(pairedQuantity(records), 3);
    struct Case {
        const char *accessory;
        bool candelaSide;
        qint32 units;
    };
    // A name starting with @ is a rating: it counts on its own side alone and is matched
    // case-sensitively. A plain option counts all 2 + 1 units on either side.
    for (const Case &c : {Case{"VN-TR", true, 3}, Case{"VN-TR", false, 3}, Case{"@ 15 Candela", true, 2},
                          Case{"@ 75 Candela", true, 1}, Case{"@ 75 candela", true, 0}, Case{"@ 2 Watt Tap", false, 2},
                          Case{"@ 2 Watt Tap", true, 0}, Case{"@ 1/4 Watt Tap", false, 1}})
        EXPECT_EQ(pairedQtyByAccessory(records, QLatin1String(c.accessory), c.candelaSide), c.units) << c.accessory;
    // 24 V: 45 mA at 15 cd, 130 mA at 75 cd.
    EXPECT_DOUBLE_EQ(pairedDraw(lookup, records, true), 0.22);
    // The speaker side sums watts: 2 × 2 W + 1 × 1/4 W = 4.25.
    EXPECT_DOUBLE_EQ(pairedDraw(lookup, records, false), 4.25);
    const CurrentDrawValues values = pairedDrawValues(lookup, records);
    EXPECT_DOUBLE_EQ(values.c2, 0.22);
    EXPECT_DOUBLE_EQ(values.speaker, 4.25);
    EXPECT_DOUBLE_EQ(values.c4, 2 * 0.037 + 0.107);
}

} // namespace
