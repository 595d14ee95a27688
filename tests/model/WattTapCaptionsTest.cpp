/*
 * Holds the conversion between tap captions such as 1/4 Watt Tap and their watts, 0.25, to fixed
 * examples in both directions: captions must match letter for letter, while values are read more
 * loosely and may give no caption at all.
 */
#include "model/WattTapCaptions.h"

#include <gtest/gtest.h>

using namespace bvst;

TEST(WattTapCaptions, KnownCaptionsGiveTheirWatts)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1/8 Watt Tap", "0.125"}, {"1/4 Watt Tap", "0.25"}, {"1/2 Watt Tap", "0.5"},
        {"3/4 Watt Tap", "0.75"},  {"1 Watt Tap", "1"},      {"2 Watt Tap", "2"},
        {"4 Watt Tap", "4"},       {"8 Watt Tap", "8"},      {"15 Watt Tap", "15"},
    };
    for (const auto &[caption, watts] : cases)
        EXPECT_EQ(wattTapWatts(QString::fromLatin1(caption)), QString::fromLatin1(watts)) << caption;
    EXPECT_EQ(knownWattTapCaptions().size(), 9);
}

TEST(WattTapCaptions, OtherCaptionsGiveNoWatts)
{
    // Letter case, outer blanks and sizes off the list all make a caption unknown, which shows as
    // an empty string.
    for (const char *caption : {"1/4 watt tap", "30 Watt Tap", " 1 Watt Tap", "1 Watt Tap ", "0.25", "", "Total"})
        EXPECT_TRUE(wattTapWatts(QString::fromLatin1(caption)).isEmpty()) << caption;
}

TEST(WattTapCaptions, TapValuesBecomeCaptions)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0.125", "1/8 Watt Tap"},
        {"0.25", "1/4 Watt Tap"},
        {"0.250", "1/4 Watt Tap"}, // fractions go by value
        {".5", "1/2 Watt Tap"},
        {"0.75", "3/4 Watt Tap"},
        {"1", "1 Watt Tap"},
        {"15", "15 Watt Tap"},
        {" 2 ", "2 Watt Tap"},
        {"2.0", "2.0 Watt Tap"}, // other taps as the catalogue writes them
        {"0.3", "0.3 Watt Tap"},
        {"", ""}, // not offered
        {"abc", ""},
        {"0", ""},
        {"-1", ""},
        {"inf", ""},
    };
    for (const auto &[value, caption] : cases)
        EXPECT_EQ(wattTapCaption(QString::fromLatin1(value)), QString::fromLatin1(caption)) << value;
}

TEST(WattTapCaptions, EveryKnownCaptionSurvivesTheRoundTrip)
{
    // Ties both functions to one list: 1/8 Watt Tap gives 0.125 and must come back as 1/8 Watt
    // Tap, so a caption added to the list has to work both ways.
    for (const QString &caption : knownWattTapCaptions())
        EXPECT_EQ(wattTapCaption(wattTapWatts(caption)), caption) << caption.toStdString();
}
