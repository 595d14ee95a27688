/*
 * Pins down the panel recommendations as tables: each row feeds a set of requirements to
 * PanelAdvisor::conventional or PanelAdvisor::intelligent and compares both the chosen panel and
 * the whole sentence that goes with it. Several rows sit just on either side of a limit, so a
 * moved threshold, or a comparison changed from inclusive to exclusive, makes a row fail. The last
 * test covers the step before that, turning typed text into counts and amperes. The tests share
 * only constant texts, so they can run in any order.
 */
#include "setup/PanelAdvisor.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace bvst;

namespace {

const QString M1 =
    QStringLiteral("Based on all your selections the best panel for your needs is the QV-2 Control Panel.");
const QString M3 =
    QStringLiteral("Based on all your selections the best panel for your needs is the KL-12RT-7 Control Panel.");
// The two DACT sentences stop at the panel name, with neither "Control Panel" nor a full stop.
// Messages are compared exactly, so completing the sentence here would make its row fail.
const QString SmallDact =
    QStringLiteral("Based on your requirement for an Internal DACT the best panel for your needs is the KL-7RT-3");
const QString LargeDact =
    QStringLiteral("Based on your requirement for an Internal DACT the best panel for your needs is the KL-12RT-7");

// One row holds the requirements in the order conventional() takes them, then the expected panel
// and message. The counts are signed, which lets a row pass negative numbers.
struct ConventionalCase {
    qint16 zones, nacs;
    float amps;
    bool dact;
    const char *panel;
    QString message;
};

TEST(PanelAdvisor, ConventionalTable)
{
    // Zones, NAC circuits, amperes and the DACT wish compete, and the message names the one that
    // decided. With 2 zones, 1 NAC and no DACT, 2.5 A stays with the QV-2, 3 A needs the KL-7RT-3,
    // 3.01 A the QV-4 plus a transformer, and 7 A the KL-12RT-7. With DACT at 4 zones and 2 NACs,
    // 6 A gives the DACT sentence but 6.01 A the power sentence, for the same panel. The last row
    // shows that negative counts still get a recommendation.
    const ConventionalCase cases[] = {
        {0, 0, 0.0f, false, "QV-2", M1},
        {2, 1, 2.5f, false, "QV-2", M1},
        {2, 1, 2.5f, true, "KL-7RT-3", SmallDact},
        {2, 1, 3.0f, false, "KL-7RT-3",
         "Based on your NAC power requirement of 3 Amps the best panel for your needs is the KL-7RT-3 Control Panel."},
        {2, 1, 3.0f, true, "KL-7RT-3",
         "Based on your NAC power requirement of 3 Amps the best panel for your needs is the KL-7RT-3 Control Panel."},
        {2, 1, 3.01f, false, "QV-4",
         "Based on your NAC power requirement of 3.01 Amps the best panel for your needs is the QV-4 Control Panel. "
         "Remember to add the QV-TRX24 Transformer to fill your need of 3.01 Amps of NAC power."},
        {2, 1, 7.0f, false, "KL-12RT-7",
         "Based on your NAC power requirement of 7 Amps the best panel for your needs is the KL-12RT-7 Control Panel."},
        {4, 2, 6.0f, true, "KL-12RT-7", LargeDact},
        {4, 2, 6.01f, true, "KL-12RT-7",
         "Based on your NAC power requirement of 6.01 Amps the best panel for your needs is the KL-12RT-7 Control "
         "Panel."},
        {4, 2, 2.0f, false, "QV-4",
         "Based on your NAC power requirement of 2 Amps the best panel for your needs is the QV-4 Control Panel."},
        {5, 0, 3.0f, true, "KL-7RT-3",
         "Based on all your selections the best panel for your needs is the KL-7RT-3 Control Panel."},
        {5, 4, 3.01f, false, "KL-12RT-7", M3},
        {9, 0, 0.0f, false, "KL-12RT-7", M3},
        {1, 2, 3.5f, false, "QV-4",
         "Based on all your requirement of 2 NAC circuits and 3.5 Amps of NAC power the best panel for your needs is "
         "the QV-4 Control Panel."},
        {1, 3, 3.5f, false, "KL-12RT-7", M3},
        {-3, -1, 1.0f, false, "QV-2", M1},
    };
    for (const auto &c : cases) {
        // All rows run through the same two expectations, so only this trace tells which row
        // failed.
        SCOPED_TRACE(testing::Message() << c.zones << " zones " << c.nacs << " NACs " << c.amps << " A dact "
                                        << c.dact);
        const PanelRecommendation r = PanelAdvisor::conventional(c.zones, c.nacs, c.amps, c.dact);
        EXPECT_EQ(r.panel, QString::fromLatin1(c.panel));
        // The sentence contains the amperes, so this also fixes how they are printed: 3.0f has to
        // appear as 3 and 3.01f as 3.01, without the further digits the float holds.
        EXPECT_EQ(r.message, c.message);
    }
}

// Like ConventionalCase, but counted in points and without a DACT wish, which intelligent() does
// not take.
struct IntelligentCase {
    qint16 points, nacs;
    float amps;
    const char *panel;
    QString message;
};

TEST(PanelAdvisor, IntelligentTable)
{
    // 50 points and 2.7 A still fit the KL-7030RT, and asking for 3 NACs there adds a warning
    // without changing the panel. 198 points stay with the KL-7240RTVS even at 6 A, while 199
    // points, or 7 A at only 40 points, call for the KL-7680. At 40 points 2.9 A needs no
    // transformer and 4.5 A does. With 199 points and 9 A together, the points are the reason
    // given.
    const IntelligentCase cases[] = {
        {0, 0, 0.0f, "KL-7030RT",
         "Based on all your selections the best panel for your needs is the KL-7030RT Control Panel."},
        {50, 3, 2.7f, "KL-7030RT",
         "Based on all your selections the best panel for your needs is the KL-7030RT Control Panel. Warning the "
         "KL-7030 only has 2 NAC circuits. You have selected that you require 3 NAC circuits, however the 2.7amps of "
         "NAC power you require can be powered by the KL-7030RT."},
        {51, 0, 2.71f, "KL-7240RTVS",
         "Based on all your selections the best panel for your needs is the KL-7240RTVS Control Panel."},
        {120, 0, 1.0f, "KL-7240RTVS",
         "Based on your requirement of 120 points the best panel for your needs is the KL-7240RTVS Control Panel."},
        {198, 0, 6.0f, "KL-7240RTVS",
         "Based on all your selections the best panel for your needs is the KL-7240RTVS Control Panel. Remember to add "
         "the QV-TRX24 Transformer to fill your need of 6 Amps of NAC power."},
        {199, 0, 9.0f, "KL-7680",
         "Based on your requirement of 199 points the best panel for your needs is the KL-7680 Control Panel."},
        {40, 2, 7.0f, "KL-7680",
         "Based on your NAC power requirement of 7 Amps the best panel for your needs is the KL-7680 Control Panel."},
        {40, 2, 2.9f, "KL-7240RTVS",
         "Based on your NAC power requirement of 2.9 Amps the best panel for your needs is the KL-7240RTVS Control "
         "Panel."},
        {40, 2, 4.5f, "KL-7240RTVS",
         "Based on your NAC power requirement of 4.5 Amps the best panel for your needs is the KL-7240RTVS Control "
         "Panel. Remember to add the QV-TRX24 Transformer to fill your need of 4.5 Amps of NAC power."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points " << c.nacs << " NACs " << c.amps << " A");
        const PanelRecommendation r = PanelAdvisor::intelligent(c.points, c.nacs, c.amps);
        EXPECT_EQ(r.panel, QString::fromLatin1(c.panel));
        EXPECT_EQ(r.message, c.message);
    }
}

// Counts read as whole numbers from 0 up that fit 16 bits, amperes as
// numbers from 0 up; what does not is refused with the reason.
TEST(PanelAdvisor, BoxesReadWholeCountsAndAmperesFromZeroUp)
{
    using Reading = PanelAdvisor::BoxReading;
    // The number in a refused row is a filler and is not compared. "2.0" is whole and reads as 2.
    // 32767 is the largest value of a qint16, so 40000 is refused as unreadable rather than cut to
    // fit. "-1.5" is both negative and fractional and must report Negative, so the sign takes
    // precedence.
    const std::tuple<const char *, Reading, int> counts[] = {
        {"0", Reading::Read, 0},         {" 7 ", Reading::Read, 7},         {"2.0", Reading::Read, 2},
        {"32767", Reading::Read, 32767}, {"2.5", Reading::NotWhole, 0},     {"0.1", Reading::NotWhole, 0},
        {"-1", Reading::Negative, 0},    {"-1.5", Reading::Negative, 0},    {"", Reading::Unreadable, 0},
        {"abc", Reading::Unreadable, 0}, {"40000", Reading::Unreadable, 0}, {"1e9", Reading::Unreadable, 0},
        {"nan", Reading::Unreadable, 0}, {"inf", Reading::Unreadable, 0},
    };
    for (const auto &[text, reading, expected] : counts) {
        // No readable row yields -99, so finding it afterwards proves that a refused text wrote
        // nothing to the output.
        qint16 count = -99;
        EXPECT_EQ(PanelAdvisor::parseCount(QString::fromLatin1(text), &count), reading) << text;
        EXPECT_EQ(count, reading == Reading::Read ? expected : -99) << text << ": left alone when refused";
    }
    const std::tuple<const char *, Reading, float> amperes[] = {
        {"0.0", Reading::Read, 0.0f},      {"2.7", Reading::Read, 2.7f},     {"-1.5", Reading::Negative, 0.0f},
        {"-0.1", Reading::Negative, 0.0f}, {"x", Reading::Unreadable, 0.0f}, {"", Reading::Unreadable, 0.0f},
    };
    for (const auto &[text, reading, expected] : amperes) {
        float value = -99.0f;
        EXPECT_EQ(PanelAdvisor::parseAmperes(QString::fromLatin1(text), &value), reading) << text;
        // The comparison is exact on purpose: "2.7" has to read as the very float 2.7f, the value
        // the intelligent table uses on its limit. A result off by the last bit could land on the
        // other side of such a limit.
        EXPECT_EQ(value, reading == Reading::Read ? expected : -99.0f) << text;
    }
}

} // namespace
