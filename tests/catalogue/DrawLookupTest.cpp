/*
 * Checks which draw set is chosen for a part and how its values are turned into amperes, then how
 * the draws of several speaker/strobes on one circuit are added up. A table of cases drives the
 * single lookups: each row runs as its own test, with a freshly loaded catalogue and a DrawLookup
 * built for the row's voltage and supply type. The summing test uses the same lookup with captions
 * as the user sees them, not with keys.
 */
#include "CatalogueFixture.h"

#include "catalogue/DrawLookup.h"

using namespace bvst;
using bvst::test::CatalogueTest;

namespace {

// Everything before expected is input for the lookup, apart from what, which only labels the row.
// The expected draws are in amperes.
struct DrawCase {
    const char *what;
    const char *partNumber;
    const char *candela;
    const char *watts;
    bool secondary;
    qint16 voltage;
    const char *supplyType;
    CurrentDrawValues expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DrawCase. Without it, a failure would print the struct as raw bytes.
void PrintTo(const DrawCase &c, std::ostream *out) { *out << c.what; }

// Joins the fixture with the parameter interface, so SetUp loads the catalogue before each row.
class GetCurrentDraw : public CatalogueTest, public ::testing::WithParamInterface<DrawCase> { };

TEST_P(GetCurrentDraw, TakesTheDrawSetTheArgumentsName)
{
    const DrawCase &c = GetParam();
    // Voltage and supply type are fixed when the lookup is made, so every row needs its own.
    const DrawLookup lookup(catalogue, c.voltage, QString::fromLatin1(c.supplyType));
    const CurrentDrawValues got = lookup.getCurrentDraw(
        QString::fromLatin1(c.partNumber), QString::fromLatin1(c.candela), QString::fromLatin1(c.watts), c.secondary);
    // The expected values are written as float literals, and 0.1f widened to double is not 0.1.
    // Both sides are narrowed to float and compared with a small tolerance.
    EXPECT_FLOAT_EQ(static_cast<float>(got.c1), static_cast<float>(c.expected.c1));
    EXPECT_FLOAT_EQ(static_cast<float>(got.c2), static_cast<float>(c.expected.c2));
    EXPECT_FLOAT_EQ(static_cast<float>(got.c3), static_cast<float>(c.expected.c3));
    EXPECT_FLOAT_EQ(static_cast<float>(got.c4), static_cast<float>(c.expected.c4));
    EXPECT_FLOAT_EQ(static_cast<float>(got.speaker), static_cast<float>(c.expected.speaker));
}

// Watts pass through on their own: an unknown part with 0.5 W gives zero draws but still 0.5 for
// the speaker. With watts and no candela, only a set whose Candela attribute is present and empty
// matches, which is why SP-1 gives draws and PS-1 gives zeros. A candela key takes precedence over
// the secondary flag. Test names use the index because GoogleTest allows only letters, digits and
// underscores there, and the labels contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, GetCurrentDraw,
    ::testing::Values(
        DrawCase{"first set of the voltage", "PS-1", "", "", false, 24, "", {0.1f, 0.2f, 0.1f, 0.2f, 0}},
        DrawCase{"secondary set", "PS-1", "", "", true, 24, "", {0.01f, 0.02f, 0.01f, 0.02f, 0}},
        DrawCase{"no secondary set gives zeros", "PD-1", "", "", true, 24, "", {0, 0, 0, 0, 0}},
        DrawCase{"filtered supply takes child 2", "PS-1", "", "", false, 24, "Filtered", {0.1f, 0.25f, 0.1f, 0.2f, 0}},
        DrawCase{"supply type compared exactly", "PS-1", "", "", false, 24, "filtered", {0.1f, 0.2f, 0.1f, 0.2f, 0}},
        DrawCase{"by candela key", "HS-1", "30", "", false, 24, "", {0, 0.06f, 0, 0.061f, 0}},
        DrawCase{"candela key ignores secondary", "HS-1", "95", "", true, 24, "", {0, 0.11f, 0, 0.111f, 0}},
        DrawCase{"by voltage", "HS-1", "15", "", false, 12, "", {0.001f, 0.12f, 0.001f, 0.12f, 0}},
        DrawCase{"35 mA is 0.035 A", "HS-1", "15", "", false, 24, "", {0, 0.035f, 0, 0.036f, 0}},
        DrawCase{"unknown candela gives zeros", "HS-1", "185", "", false, 24, "", {0, 0, 0, 0, 0}},
        DrawCase{"speaker: empty candela with watts",
                 "SP-1",
                 "",
                 "0.25",
                 false,
                 24,
                 "",
                 {0.002f, 0.004f, 0.002f, 0.004f, 0.25f}},
        DrawCase{"watts need an empty Candela attribute", "PS-1", "", "0.25", false, 24, "", {0, 0, 0, 0, 0.25f}},
        DrawCase{"speaker/strobe by candela and watts", "SS-1", "1575", "2", false, 24, "", {0, 0.05f, 0, 0.051f, 2}},
        DrawCase{
            "first entry with a matching set", "DUP-1", "", "", false, 24, "", {0.005f, 0.006f, 0.008f, 0.009f, 0}},
        DrawCase{"unknown part", "NO-SUCH", "", "0.5", false, 24, "", {0, 0, 0, 0, 0.5f}},
        DrawCase{"apostrophe in the number", "O'Neil-1", "", "", false, 24, "", {0.007f, 0.008f, 0.01f, 0.011f, 0}},
        DrawCase{"bracket in the number", "BT[2]", "", "", false, 24, "", {0.001f, 0.002f, 0.004f, 0.005f, 0}},
        DrawCase{"malformed numbers and missing children read as 0", "BAD-1", "15", "", false, 24, "", {0, 0, 0, 0, 0}},
        DrawCase{"malformed watts read as 0", "SP-1", "", "lots", false, 24, "", {0.002f, 0.004f, 0.002f, 0.004f, 0}},
        DrawCase{"no set at the voltage", "PD-1", "", "", false, 12, "", {0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<DrawCase> &paramInfo) { return "case" + std::to_string(paramInfo.index); });

TEST_F(CatalogueTest, SumSpeakerStrobeDrawAddsTheMatchingSideExactly)
{
    const DrawLookup lookup(catalogue, 24, QString());
    // The first and second entries share NAC 1, the first and third share Speaker 1, so each sum
    // must pick a different pair.
    const QList<SpeakerStrobeDrawKey> entries{
        {QStringLiteral("SS-1"), QStringLiteral("NAC 1"), QStringLiteral("Speaker 1"), QStringLiteral("15/75 Candela"),
         QStringLiteral("1/4 Watt Tap")},
        {QStringLiteral("SS-1"), QStringLiteral("NAC 1"), QStringLiteral("Speaker 2"), QStringLiteral("110 Candela"),
         QStringLiteral("2 Watt Tap")},
        {QStringLiteral("SS-1"), QStringLiteral("NAC 2"), QStringLiteral("Speaker 1"), QStringLiteral("110 Candela"),
         QStringLiteral("Odd Tap")},
    };
    // The first two entries match: 0.05 and 0.15 A make 0.2, and the taps of 1/4 and 2 watts make
    // 2.25.
    const CurrentDrawValues nac1 = lookup.sumSpeakerStrobeDraw(QStringLiteral("NAC 1"), entries, false);
    EXPECT_EQ(nac1, (CurrentDrawValues{0.0, 0.2, 0.0, 0.202, 2.25}));
    // The speaker side matches the speaker circuit; a caption that is no tap adds no watts.
    const CurrentDrawValues speaker1 = lookup.sumSpeakerStrobeDraw(QStringLiteral("Speaker 1"), entries, true);
    // The third entry still adds its strobe draw of 0.15 A, so only the watts stay at 0.25.
    EXPECT_EQ(speaker1, (CurrentDrawValues{0.0, 0.2, 0.0, 0.202, 0.25}));
    // A circuit that no entry names, and an empty list, both sum to zeros.
    EXPECT_EQ(lookup.sumSpeakerStrobeDraw(QStringLiteral("NAC 9"), entries, false), CurrentDrawValues{});
    EXPECT_EQ(lookup.sumSpeakerStrobeDraw(QStringLiteral("NAC 1"), {}, false), CurrentDrawValues{});
}

} // namespace
