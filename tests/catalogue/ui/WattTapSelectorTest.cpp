/*
 * Checks the watt tap selector from its empty state, through the showing of one speaker after
 * another, to the parts of the shipped catalogue. Taps go in as pairs of index and value: the
 * index picks the button slot, the value gives the caption and the reported watts. Several tests
 * reuse one selector for a second speaker, because choices and buttons of the first must not leak
 * into it. Captions are also converted back into watts, since the stored caption is what later
 * calculations start from.
 */
#include "catalogue/ui/WattTapSelector.h"
#include "TestEnvironment.h"
#include "catalogue/Catalogue.h"
#include "catalogue/DrawLookup.h"
#include "catalogue/PartDetails.h"
#include "model/CurrentArithmetic.h"
#include "model/WattTapCaptions.h"

#include <QRadioButton>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// The part details' calling order for a speaker.
void showSpeaker(WattTapSelector &selector, const QList<WattTapNode> &taps)
{
    selector.setTapNodes(taps);
    selector.setTapAvailability(tapAvailabilityOf(taps));
    selector.showAvailableTaps();
    // Comes last because the cells are packed from the taps that are shown at this point.
    selector.arrangeTaps();
}

QList<int> shownSlots(const WattTapSelector &selector)
{
    QList<int> shown;
    for (int slot = 0; slot < WattTapSlots; ++slot) {
        // The selector itself is never shown, so isVisible() would be false for every button;
        // isHidden() tells whether this one was hidden on its own.
        if (!selector.tapButton(slot)->isHidden())
            shown << slot;
    }
    return shown;
}

} // namespace

TEST(WattTapSelector, OffersNothingBeforeASpeakerIsShown)
{
    WattTapSelector selector;
    EXPECT_TRUE(shownSlots(selector).isEmpty());
    EXPECT_EQ(selector.chosenIndex(), -1);
    EXPECT_TRUE(selector.tapCaption().isEmpty());
    EXPECT_TRUE(selector.tapWatts().isEmpty());
}

TEST(WattTapSelector, ShowsTheOfferedTapsAndChoosesTheFirst)
{
    WattTapSelector selector;
    showSpeaker(selector, {{"0", ""}, {"1", "0.25"}, {"3", "0.75"}, {"4", "1"}, {"6", "2"}, {"7", "15"}});

    // Tap 0 has an empty value and is not offered, which makes slot 1 the first choice.
    EXPECT_EQ(shownSlots(selector), (QList<int>{1, 3, 4, 6, 7}));
    EXPECT_EQ(selector.tapButton(1)->text(), QStringLiteral("1/4 Watt Tap"));
    EXPECT_EQ(selector.tapButton(3)->text(), QStringLiteral("3/4 Watt Tap"));
    EXPECT_EQ(selector.tapButton(7)->text(), QStringLiteral("15 Watt Tap"));
    EXPECT_EQ(selector.chosenIndex(), 1);
    EXPECT_EQ(selector.tapCaption(), QStringLiteral("1/4 Watt Tap"));
    EXPECT_EQ(selector.tapWatts(), QStringLiteral("0.25"));

    // Four to a column, in slot order, without gaps.
    EXPECT_EQ(selector.cellOf(1), QPoint(0, 0));
    EXPECT_EQ(selector.cellOf(3), QPoint(0, 1));
    EXPECT_EQ(selector.cellOf(4), QPoint(0, 2));
    EXPECT_EQ(selector.cellOf(6), QPoint(0, 3));
    // Slot 7 is the fifth tap shown, position 4 counting from zero: column 4 / 4 = 1, row 4 % 4 =
    // 0.
    EXPECT_EQ(selector.cellOf(7), QPoint(1, 0));
}

TEST(WattTapSelector, ReportsTheTapTheUserChooses)
{
    WattTapSelector selector;
    showSpeaker(selector, {{"1", "0.25"}, {"3", "0.75"}, {"7", "15"}});

    selector.tapButton(3)->click();
    EXPECT_EQ(selector.tapCaption(), QStringLiteral("3/4 Watt Tap"));
    EXPECT_EQ(selector.tapWatts(), QStringLiteral("0.75"));
    // 0.75 and 3.0 are exact in binary, so a plain comparison is enough.
    EXPECT_EQ(selector.tapWatts().toDouble() * 4, 3.0); // the Add dialog's load for four speakers

    // The next speaker chooses anew; the earlier choice does not carry over.
    showSpeaker(selector, {{"2", "0.5"}, {"3", "1"}});
    EXPECT_EQ(shownSlots(selector), (QList<int>{2, 3}));
    // Slot 3 was chosen and is offered again, yet the choice moves to 2, the new speaker's first
    // tap.
    EXPECT_EQ(selector.chosenIndex(), 2);
    EXPECT_EQ(selector.tapCaption(), QStringLiteral("1/2 Watt Tap"));
    // Slot 3 keeps its button but carries the new speaker's tap.
    EXPECT_EQ(selector.tapButton(3)->text(), QStringLiteral("1 Watt Tap"));
    EXPECT_EQ(selector.cellOf(2), QPoint(0, 0));
    EXPECT_EQ(selector.cellOf(3), QPoint(0, 1));
}

TEST(WattTapSelector, ReportedCaptionsConvertBackToTheReportedWatts)
{
    // The pairing record keeps the caption and later turns it into watts
    // again; that must give the watts the Add dialog booked.
    for (const char *value : {"0.125", "0.25", "0.5", "0.75", "1", "2", "4", "8", "15"}) {
        WattTapSelector selector;
        // Every value goes into slot 5, which shows that the caption follows the value and not the
        // index.
        showSpeaker(selector, {{"5", QString::fromLatin1(value)}});
        EXPECT_EQ(wattTapWatts(selector.tapCaption()), selector.tapWatts()) << value;
        // Rules out a match of two empty strings above, and requires the text itself to survive,
        // not just the number.
        EXPECT_EQ(selector.tapWatts(), QString::fromLatin1(value));
    }
}

TEST(WattTapSelector, NoUsableTapLeavesNothingChosen)
{
    WattTapSelector selector;
    showSpeaker(selector, {{"0", "0.25"}, {"1", "1"}});
    // Makes sure there is a choice to lose before the unusable taps arrive.
    ASSERT_EQ(selector.chosenIndex(), 0);

    // Each entry fails for its own reason: no value, an index without a slot, and a value that is
    // not a number. The 2 beside index 9 would be usable in a proper slot.
    showSpeaker(selector, {{"0", ""}, {"9", "2"}, {"1", "abc"}});
    EXPECT_TRUE(shownSlots(selector).isEmpty());
    EXPECT_EQ(selector.chosenIndex(), -1);
    EXPECT_TRUE(selector.tapCaption().isEmpty());
    EXPECT_TRUE(selector.tapWatts().isEmpty());
}

TEST(WattTapSelector, ThreeQuarterTapShowsWhereTheShippedCatalogueOffersIt)
{
    Catalogue catalogue;
    QString error;
    ASSERT_TRUE(catalogue.load(test::shippedDataPath(QStringLiteral("Data/Database.xml")), &error))
        << error.toStdString();
    const PartDetailsBuilder details(catalogue, QString(), 24, QStringLiteral("Filtered"));
    const DrawLookup draws(catalogue, 24, QStringLiteral("Filtered"));

    int speakers = 0;
    // XPath compares the attribute as text here, so only values written exactly as 0.75 are found,
    // at any depth below the part.
    for (const pugi::xpath_node &found :
         catalogue.document().select_nodes("//PartObject[.//WattTap[@Value = '0.75']]")) {
        const QString partNumber = QString::fromUtf8(found.node().attribute("PartNumber").value());
        const PartDetails part = details.build(partNumber);
        ASSERT_TRUE(part.hasWattTaps) << partNumber.toStdString();
        ++speakers;

        // The real control shows the tap with its caption.
        HostedWattTapSelector hosted;
        hosted.present(part.taps, part.tapsAvailable);
        // Relies on the catalogue giving its 0.75 tap index 3 in each part found; another index
        // would fail the checks below.
        const QRadioButton *button = hosted.control()->tapButton(3);
        EXPECT_FALSE(button->isHidden()) << partNumber.toStdString();
        EXPECT_EQ(button->text(), QStringLiteral("3/4 Watt Tap")) << partNumber.toStdString();

        // The plain chooser names the same tap when it is the first offered.
        TapAvailability onlyThreeQuarters{};
        // The braces above set every slot to false, so slot 3 is the only tap on offer and
        // therefore the first.
        onlyThreeQuarters[3] = true;
        WattTapChooser plain;
        plain.present(part.taps, onlyThreeQuarters);
        EXPECT_EQ(plain.wattTapText(), QStringLiteral("3/4 Watt Tap")) << partNumber.toStdString();

        // The caption that is stored turns back into the watts that are booked.
        EXPECT_EQ(wattTapValue(plain.wattTapText()), QStringLiteral("0.75"));
        // Follows the stored caption all the way: 3/4 Watt Tap becomes 0.75, and the draw lookup
        // must report that same figure as the speaker load.
        EXPECT_FLOAT_EQ(
            static_cast<float>(
                draws.getCurrentDraw(partNumber, QString(), wattTapValue(plain.wattTapText()), false).speaker),
            0.75f);
    }
    // If the query matched no part, the loop would check nothing and the test would pass
    // unnoticed.
    EXPECT_GT(speakers, 0) << "the shipped catalogue offers a 3/4 watt tap";
}
