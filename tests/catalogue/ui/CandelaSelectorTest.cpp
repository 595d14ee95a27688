/*
 * Feeds draw sets from a catalogue in XML into the candela selector and checks both the conversion
 * and the result on the widget. Two functions read the same node set: one gives the flags of the
 * ratings to offer, the other the index and currents of each set as plain values. They differ in
 * what they leave out, so the sample part mixes good sets with ones that lack a rating or have an
 * unusable index. The nodes belong to the XML document, which has to live as long as they are
 * read.
 */
#include "catalogue/ui/CandelaSelector.h"

#include "OptCandela.h"

#include <QRadioButton>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// A horn/strobe with draw sets at candela indexes 0, 2 and 5 for 24 V, and
// sets the selector must not offer.
const char *const hornStrobe = R"(
<Catalogue>
  <PartObject PartNumber="HS-24">
    <CurrentDraw Shown="True">
      <Group Voltage="24" Candela="15" CandelaIndex="0"><a>35</a><b>60</b><c>62</c><d>0</d><e>120</e></Group>
      <Group Voltage="24" Candela="30" CandelaIndex="02"><a>40</a><b>70</b><c>72</c><d>0</d><e>130</e></Group>
      <Group Voltage="24" Candela="95" CandelaIndex="5.0"><a>50</a><b>90</b><c>92</c><d>1</d><e>150</e></Group>
      <Group Voltage="24" Candela="" CandelaIndex="7"><a>1</a><b>1</b><c>1</c><d>1</d><e>1</e></Group>
      <Group Voltage="24" Candela="185" CandelaIndex="12"><a>2</a><b>2</b><c>2</c><d>2</d><e>2</e></Group>
      <Group Voltage="24" Candela="110" CandelaIndex="six"><a>3</a><b>3</b><c>3</c><d>3</d><e>3</e></Group>
      <Group Voltage="12" Candela="60" CandelaIndex="3"><a>9</a><b>9</b><c>9</c><d>9</d><e>9</e></Group>
    </CurrentDraw>
  </PartObject>
</Catalogue>)";

pugi::xpath_node_set drawSetsOfVoltage(const pugi::xml_document &catalogue, const char *voltage)
{
    // The voltage goes in as an XPath variable, which must be set before the query is built,
    // because the query looks it up while it is compiled.
    pugi::xpath_variable_set variables;
    variables.set("voltage", voltage);
    const pugi::xpath_query query("//PartObject [@PartNumber = 'HS-24']/CurrentDraw/Group [@Voltage = $voltage]",
                                  &variables);
    return catalogue.select_nodes(query);
}

class CandelaDrawSetsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(catalogue.load_string(hornStrobe)); }
    pugi::xml_document catalogue;
};

} // namespace

TEST_F(CandelaDrawSetsTest, OffersTheRatingsOfTheSetsWithACandelaKey)
{
    const lumenpick::Availability available = candelaAvailability(drawSetsOfVoltage(catalogue, "24"));
    lumenpick::Availability expected{};
    // Index texts are read as numbers, 02 as 2 and 5.0 as 5. The sets with an empty rating, index
    // 12 or index six are not offered.
    expected[0] = expected[2] = expected[5] = true;
    EXPECT_EQ(available, expected);
}

TEST_F(CandelaDrawSetsTest, HandsOverIndexAndCurrentsAsPlainValues)
{
    const QList<lumenpick::DrawSet> sets = candelaDrawSets(drawSetsOfVoltage(catalogue, "24"));
    // Seven groups less the one for 12 volts; sets that are not offered are handed over all the
    // same.
    ASSERT_EQ(sets.size(), 6);
    EXPECT_EQ(sets[0].candelaIndex, 0);
    EXPECT_EQ(sets[0].milliamps, (QStringList{"35", "60", "62", "0", "120"}));
    EXPECT_EQ(sets[1].candelaIndex, 2);
    EXPECT_EQ(sets[2].candelaIndex, 5);
    EXPECT_EQ(sets[3].candelaIndex, 7); // the selector's lookup reads the index even without a key
    EXPECT_EQ(sets[4].candelaIndex, 12);
    // An index that is no number becomes an empty optional and not 0, which would pass for a real
    // rating.
    EXPECT_EQ(sets[5].candelaIndex, std::nullopt);
}

TEST_F(CandelaDrawSetsTest, ReadsTheCurrentsByPositionAndSkipsOtherNodes)
{
    pugi::xml_document document;
    // Position is counted over elements alone: the comment and the text between them are passed
    // over, tag names do not matter, and the sixth element is dropped.
    ASSERT_TRUE(document.load_string(
        "<Group CandelaIndex='1'><!-- note --><x>1</x>text<y>2</y><z>3</z><w>4</w><v>5</v><u>6</u></Group>"));
    const QList<lumenpick::DrawSet> sets = candelaDrawSets(document.select_nodes("/Group"));
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].milliamps, (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(CandelaDrawSetsTest, TheSelectorChoosesTheFirstOfferedRatingOfThePart)
{
    const pugi::xpath_node_set groups = drawSetsOfVoltage(catalogue, "24");
    lumenpick::OptCandela selector;
    // Sets and offer go in first; showing the ratings and aligning the buttons build on them.
    selector.setPartObject(candelaDrawSets(groups));
    selector.setTheArray(candelaAvailability(groups));
    selector.showOfferedRatings();
    selector.alignControls();

    EXPECT_EQ(selector.chosenIndex(), 0);
    EXPECT_EQ(selector.xmlCandelaText(), QStringLiteral("15"));
    // Milliamps become amperes, 35 to 0.035. The second and third values change places: 62 from
    // the third element comes before 60 from the second.
    EXPECT_EQ(selector.partCurrentDraw(), (lumenpick::CurrentDraw{0.035f, 0.062f, 0.06f, 0.0f, 0.12f}));
    selector.button(5)->click();
    EXPECT_EQ(selector.candelaText(), QStringLiteral("95 Candela"));
    EXPECT_EQ(selector.partCurrentDraw().C3, 0.001f);
    EXPECT_EQ(selector.cellOf(5), (lumenpick::ButtonCell{0, 2}));
}
