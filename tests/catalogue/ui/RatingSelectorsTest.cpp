/*
 * Feeds nodes picked by XPath from a small in-memory catalogue to showCandelaRatings and
 * showWattTaps, then reads back what the two selector widgets show and report. Each test starts
 * with a newly parsed catalogue and two hidden widgets on a shared parent, so whatever is visible
 * or chosen afterwards comes from the calls in that test. Two tests pass a second part through the
 * same widgets to pin down what survives from the first: the watt taps stay, the candela rating
 * goes.
 */
#include "catalogue/ui/CandelaSelector.h"
#include "catalogue/ui/WattTapSelector.h"

#include "OptCandela.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

using namespace bvst;

namespace {

// SS-1 carries two 24 volt ratings and three taps, the middle one without a value. SP-2 has a draw
// group with an empty Candela and no SpeakerTaps at all.
const char *const catalogueText = R"(
<Catalogue>
  <PartObject PartNumber="SS-1">
    <CurrentDraw Shown="True">
      <Group Voltage="24" Candela="15" CandelaIndex="0"><a>30</a><b>50</b><c>55</c><d>0</d><e>100</e></Group>
      <Group Voltage="24" Candela="75" CandelaIndex="4"><a>60</a><b>90</b><c>95</c><d>0</d><e>180</e></Group>
      <SpeakerTaps><WattTap Index="0" Value="0.25"/><WattTap Index="1" Value=""/><WattTap Index="2" Value="1"/></SpeakerTaps>
    </CurrentDraw>
  </PartObject>
  <PartObject PartNumber="SP-2">
    <CurrentDraw Shown="True"><Group Voltage="24" Candela=""><a>0</a><b>0</b><c>0</c><d>0</d><e>0</e></Group></CurrentDraw>
  </PartObject>
</Catalogue>)";

pugi::xpath_node_set select(const pugi::xml_document &catalogue, const std::string &query)
{
    // The result holds handles into the catalogue, not copies, so the document must outlive it.
    return catalogue.select_nodes(query.c_str());
}

std::string drawSetsQuery(const std::string &part)
{
    return "//PartObject [@PartNumber = '" + part + "']/CurrentDraw/Group [@Voltage = '24']";
}

std::string tapsQuery(const std::string &part)
{
    return "//PartObject [@PartNumber = '" + part + "']/CurrentDraw/SpeakerTaps/WattTap";
}

class RatingSelectorsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(catalogue.load_string(catalogueText));
        candela->setObjectName(QStringLiteral("optCandela1"));
        // Both start explicitly hidden because a child that was never hidden already counts as
        // visible to its parent.
        candela->hide();
        wattTap->hide();
    }

    pugi::xml_document catalogue;
    // Declared before the selectors because their initialisers take its address; as their parent
    // it also deletes them.
    QWidget form;
    lumenpick::OptCandela *candela = new lumenpick::OptCandela(&form);
    WattTapSelector *wattTap = new WattTapSelector(&form);
};

} // namespace

TEST_F(RatingSelectorsTest, ASpeakerStrobeShowsBothSelectorsWithTheirFirstChoice)
{
    // The spy has to be attached before the ratings are shown, or the one expected signal would be
    // missed.
    QSignalSpy clicks(candela, &lumenpick::OptCandela::ratingClicked);
    showCandelaRatings(*candela, select(catalogue, drawSetsQuery("SS-1")));
    EXPECT_TRUE(showWattTaps(*wattTap, select(catalogue, tapsQuery("SS-1"))));

    EXPECT_TRUE(candela->isVisibleTo(&form));
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(candela->candelaText(), QStringLiteral("15 Candela"));
    EXPECT_EQ(candela->xmlCandelaText(), QStringLiteral("15"));
    // The first group's c value, 55, comes back in thousandths: 0.055.
    EXPECT_EQ(candela->partCurrentDraw().C2R, 0.055f);

    EXPECT_TRUE(wattTap->isVisibleTo(&form));
    EXPECT_EQ(wattTap->tapCaption(), QStringLiteral("1/4 Watt Tap"));
    EXPECT_EQ(wattTap->tapWatts(), QStringLiteral("0.25"));
    // Tap 1 has no value and takes up no cell, so tap 2 moves up to column 0, row 1, right below
    // tap 0.
    EXPECT_EQ(wattTap->cellOf(2), QPoint(0, 1));
}

TEST_F(RatingSelectorsTest, APartWithoutTapsLeavesTheWattTapSelectorAsItWas)
{
    showWattTaps(*wattTap, select(catalogue, tapsQuery("SS-1")));
    EXPECT_FALSE(showWattTaps(*wattTap, select(catalogue, tapsQuery("SP-2"))));
    EXPECT_TRUE(wattTap->isVisibleTo(&form));
    EXPECT_EQ(wattTap->tapCaption(), QStringLiteral("1/4 Watt Tap"));
}

TEST_F(RatingSelectorsTest, AStrobeWithoutRatingsLeavesNoRatingOfTheEarlierPart)
{
    showCandelaRatings(*candela, select(catalogue, drawSetsQuery("SS-1")));
    // Without a rating in place first, the empty results below would prove nothing.
    ASSERT_EQ(candela->xmlCandelaText(), QStringLiteral("15"));

    showCandelaRatings(*candela, select(catalogue, drawSetsQuery("SP-2")));
    EXPECT_TRUE(candela->candelaText().isEmpty());
    EXPECT_TRUE(candela->xmlCandelaText().isEmpty());
    EXPECT_EQ(candela->chosenIndex(), -1);
    EXPECT_EQ(candela->partCurrentDraw(), lumenpick::CurrentDraw{});
}
