/*
 * Builds the details of parts from the fixture catalogue and checks what would be shown for them:
 * options, selectors, available ratings and taps, and the current boxes. The tests share a helper
 * that fixes the panel and 24 volts, so the cases differ by part number and, where it matters, by
 * power supply type. The currents come back as an instruction, Show, Leave or Clear, with four
 * texts to go with Show.
 */
#include "CatalogueFixture.h"

#include "catalogue/PartDetails.h"

using namespace bvst;
using bvst::test::CatalogueTest;
using bvst::test::IntelligentPanel;

namespace {

class PartDetailsTest : public CatalogueTest {
protected:
    // The supply type is empty unless a case wants to see the currents change with it.
    PartDetails details(const char *partNumber, const QString &supply = {}) const
    {
        return PartDetailsBuilder(catalogue, IntelligentPanel, 24, supply).build(QString::fromLatin1(partNumber));
    }
};

TEST_F(PartDetailsTest, OptionsSkipAdditionalAndIncompatibleAndPreTickRequired)
{
    const PartDetails detector = details("PD-1");
    ASSERT_EQ(detector.options.size(), 2);
    EXPECT_EQ(detector.options[0].partNumber, QStringLiteral("B-1"));
    EXPECT_EQ(detector.options[0].caption, QStringLiteral("B-1 - Standard base"));
    EXPECT_EQ(detector.options[0].picture, QStringLiteral("base"));
    EXPECT_TRUE(detector.options[0].ticked);
    EXPECT_EQ(detector.options[1].partNumber, QStringLiteral("B-3"));
    EXPECT_FALSE(detector.options[1].ticked); // second attribute is not `Required`
    EXPECT_EQ(detector.note, QStringLiteral("Mount on a base."));
    EXPECT_EQ(detector.picture, QStringLiteral("det001"));
}

TEST_F(PartDetailsTest, TheTypeCodeChoosesTheSelectors)
{
    struct Case {
        const char *partNumber;
        bool candela;
        bool taps;
    };
    const Case cases[] = {{"HS-1", true, false},
                          {"ST-1", true, false},
                          {"SP-1", false, true},
                          {"SS-1", true, true},
                          {"PD-1", false, false}};
    for (const Case &c : cases) {
        const PartDetails d = details(c.partNumber);
        EXPECT_EQ(d.hasCandela, c.candela) << c.partNumber;
        EXPECT_EQ(d.hasWattTaps, c.taps) << c.partNumber;
    }
}

TEST_F(PartDetailsTest, AvailabilityFollowsTheDrawSetsAndTaps)
{
    const PartDetails horn = details("HS-1");
    // The braces set all twelve flags to false, so the comparison also fails for a rating offered
    // beyond 0, 2 and 5.
    std::array<bool, 12> expected{};
    expected[0] = expected[2] = expected[5] = true;
    EXPECT_EQ(horn.candelaAvailable, expected);
    EXPECT_EQ(horn.drawSets.size(), 3); // the project's voltage only

    const PartDetails speaker = details("SP-1");
    EXPECT_EQ(speaker.tapsAvailable, (std::array<bool, 8>{true, true, false, true, false, false, false, false}));
    EXPECT_EQ(speaker.currents, PartDetails::Currents::Leave);
    // Indexes out of range or not numbers are left out, not fatal.
    EXPECT_EQ(details("BAD-1").candelaAvailable, (std::array<bool, 12>{}));
}

TEST_F(PartDetailsTest, CurrentBoxesOfAPartWithoutSelectors)
{
    const PartDetails supply = details("PS-1");
    EXPECT_EQ(supply.currents, PartDetails::Currents::Show);
    EXPECT_EQ(supply.shownCurrents, (std::array<QString, 4>{"0.1", "0.2", "0.1", "0.2"}));
    // With a filtered supply the second text turns from 0.2 into 0.25.
    EXPECT_EQ(details("PS-1", QStringLiteral("Filtered")).shownCurrents[1], QStringLiteral("0.25"));
    EXPECT_EQ(details("B-1").currents, PartDetails::Currents::Clear); // CurrentDraw "False"
    EXPECT_EQ(details("ZB-1").currents, PartDetails::Currents::Clear);
    // The helper is tied to 24 volts, so this case makes its own builder for 12 volts, where the
    // boxes are left as they are.
    EXPECT_EQ(PartDetailsBuilder(catalogue, IntelligentPanel, 12, {}).build(QStringLiteral("PD-1")).currents,
              PartDetails::Currents::Leave); // no set at that voltage
    // Neither binary value is exactly 0.035, and the float is further off than the double, so the
    // text has to be rounded to come out the same for both.
    EXPECT_EQ(PartDetailsBuilder::currentText(0.035f), QStringLiteral("0.035"));
    EXPECT_EQ(PartDetailsBuilder::currentText(35 * 0.001), QStringLiteral("0.035"));
}

TEST_F(PartDetailsTest, AnUnknownPartShowsNothingAndDoesNotFail)
{
    const PartDetails unknown = details("NO-SUCH");
    EXPECT_TRUE(unknown.options.isEmpty());
    EXPECT_FALSE(unknown.hasSelector());
    // A part that is not found clears the currents, so the values of the part shown before do not
    // stay beside it.
    EXPECT_EQ(unknown.currents, PartDetails::Currents::Clear);
}

} // namespace
