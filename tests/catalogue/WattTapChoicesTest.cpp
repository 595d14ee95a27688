/*
 * Takes watt tap elements from XML to the choices a user is offered, in three steps: reading index
 * and value as text, marking the slots that have a value, and pairing available slots with a
 * usable tap and its caption. The steps are tested apart, so the later ones get taps and slots
 * written by hand.
 */
#include "catalogue/WattTapChoices.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace bvst;

namespace {

// Slots that are not named stay false; the indexes must lie inside the array, since the access is
// not checked.
TapAvailability slots(std::initializer_list<int> indexes)
{
    TapAvailability available{};
    for (int index : indexes)
        available[static_cast<std::size_t>(index)] = true;
    return available;
}

} // namespace

TEST(WattTapChoices, ReadsIndexAndValueOfEachTapElement)
{
    pugi::xml_document catalogue;
    ASSERT_TRUE(
        catalogue.load_string("<Catalogue><PartObject PartNumber='SPK-1'><CurrentDraw><SpeakerTaps>"
                              "<WattTap Index='0' Value='0.25'/><WattTap Index='1' Value=''/><WattTap Value='2'/>"
                              "</SpeakerTaps></CurrentDraw></PartObject></Catalogue>"));
    const QList<WattTapNode> nodes =
        wattTapNodes(catalogue.select_nodes("//PartObject [@PartNumber = 'SPK-1']/CurrentDraw/SpeakerTaps/WattTap"));
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[0].index, QStringLiteral("0"));
    EXPECT_EQ(nodes[0].value, QStringLiteral("0.25"));
    // An empty attribute and a missing one both read as empty text, so the later steps need not
    // tell them apart.
    EXPECT_TRUE(nodes[1].value.isEmpty());
    EXPECT_TRUE(nodes[2].index.isEmpty());
}

TEST(WattTapChoices, AvailableAtTheSlotOfEveryTapWithAValue)
{
    // Slots 0, 3 and 7 remain: slot 1 has no value, 8 and -1 lie outside the eight slots, and the
    // last two indexes are not numbers.
    const QList<WattTapNode> taps{
        {"0", "0.125"}, {"1", ""}, {"3", "1"}, {"7", "15"}, {"8", "2"}, {"-1", "4"}, {"two", "8"}, {"", "0.5"},
    };
    EXPECT_EQ(tapAvailabilityOf(taps), slots({0, 3, 7}));
    EXPECT_EQ(tapAvailabilityOf({}), TapAvailability{});
}

TEST(WattTapChoices, OffersTheAvailableTapsInSlotOrder)
{
    const QList<WattTapNode> taps{
        {"4", "2"}, {"0", "0.25"}, {"2", "0.75"}, {"6", "8"}, {"5", "4"},
    };
    // The taps go in as 4, 0, 2, 6, 5 and come out ordered by slot.
    const QList<WattTapChoice> offered = offeredTaps(taps, slots({0, 2, 4, 5}));
    const QList<WattTapChoice> expected{
        {0, "1/4 Watt Tap", "0.25"},
        {2, "3/4 Watt Tap", "0.75"},
        {4, "2 Watt Tap", "2"},
        {5, "4 Watt Tap", "4"},
    };
    EXPECT_EQ(offered, expected); // slot 6 has a tap but is not available
}

TEST(WattTapChoices, SlotsWithoutAUsableTapOfferNothing)
{
    const QList<WattTapNode> taps{
        {"1", ""},         {"1", "abc"}, {"1", "0.5"}, {"1", "1"}, // the first usable one counts
        {"3", "nonsense"},
    };
    // Slot 0 has no tap and slot 3 no numeric value, so slot 1 is the one choice left.
    const QList<WattTapChoice> offered = offeredTaps(taps, slots({0, 1, 3}));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0], (WattTapChoice{1, "1/2 Watt Tap", "0.5"}));
    EXPECT_TRUE(offeredTaps({}, slots({0, 1, 2})).isEmpty());
}
