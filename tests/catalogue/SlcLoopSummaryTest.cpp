/*
 * Checks the text table that adds up Det and Mod counts per loop and sets them beside limits
 * passed in as text. Lines are matched to loops by name, several lines of one loop are summed, and
 * loops without lines still get a row up to the highest number in use. The full text is written
 * out once; other cases pick single lines by index, so a new fixed line in the summary would move
 * those indexes.
 */
#include "catalogue/SlcLoopSummary.h"
#include "platform/StringFormat.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

QStringList linesOf(const QString &text) { return text.split(QLatin1Char('\n')); }

TEST(SlcLoopSummary, ListsEveryLoopUpToTheHighestWithTotalsAndLimits)
{
    // SLC 1 adds up to 10 + 5 = 15 and 0 + 3 = 3; with 4 and 2 from SLC 3 the totals are 19 and 5,
    // together 24 points.
    const QList<SlcLineCount> lines{
        {QStringLiteral("SLC 1"), 10, 0},        {QStringLiteral("SLC 3"), 4, 2},
        {QStringLiteral("SLC 1"), 5, 3},         {QStringLiteral("NAC 1"), 50, 50}, // no loop
        {QStringLiteral("Panel SLC 9"), 50, 50},                                    // does not begin with "SLC "
    };
    const QStringList text =
        linesOf(SlcLoopSummary::text(lines, QStringLiteral("159"), QStringLiteral("159"), QStringLiteral("636")));
    const QStringList expected{
        QStringLiteral("SLC#  |  Det  |  Mod"),    QStringLiteral("-----------------------"),
        QStringLiteral("   1     15       3"),     QStringLiteral("   2      -       -"),
        QStringLiteral("   3      4       2"),     QStringLiteral("-----------------------"),
        QStringLiteral("Total:   19       5"),     QStringLiteral("D/M.Max: 159     159"),
        QStringLiteral("-----------------------"), QStringLiteral("Total Points:    24"),
        QStringLiteral("Panel Max:      636"),
    };
    EXPECT_EQ(text, expected);
}

TEST(SlcLoopSummary, LoopLinesAreNineteenCharactersAndEmptyInputsStayCalm)
{
    const QStringList text = linesOf(SlcLoopSummary::text({{QStringLiteral("SLC 12"), 40, 7}}, {}, {}, {}));
    // Two heading lines come before loop 1, so loop 12 is at index 13. Its columns are 4 + 7 + 8 =
    // 19 wide.
    EXPECT_EQ(text[13], QStringLiteral("  12     40       7"));
    EXPECT_EQ(text[13].size(), 19);
    // No loops: totals start at 0 and empty limits show empty.
    const QStringList none = linesOf(SlcLoopSummary::text({}, {}, {}, {}));
    EXPECT_EQ(none[3], QStringLiteral("Total:    0       0"));
    // Eleven spaces: the one after the colon, then two empty items padded to 2 and 8.
    EXPECT_EQ(none[4], QStringLiteral("D/M.Max:") + QString(11, QLatin1Char(' ')));
    EXPECT_EQ(none[6], QStringLiteral("Total Points:     0"));
}

// The summary is the program's composite formatter at work: each line is what
// the formatter makes of its item, with the formatter's line break read as
// one line feed.
TEST(SlcLoopSummary, EachLineIsTheFormattersText)
{
    const QStringList text = linesOf(SlcLoopSummary::text({{QStringLiteral("SLC 2"), 40, 0}}, QStringLiteral("1590"),
                                                          QStringLiteral("99"), QString()));
    const auto formatted = [](const char *pattern, const QVariantList &arguments) {
        return stringFormat(QString::fromLatin1(pattern), arguments, FormatConventions()).mid(2); // after "\r\n"
    };
    // A loop's count of 0 is shown as a dash, while a total of 0 is printed as 0.
    EXPECT_EQ(text[3], formatted("\\n{0,4}{1,7}{2,8}", {2, QStringLiteral("40"), QStringLiteral("-")}));
    EXPECT_EQ(text[6], formatted("\\nD/M.Max: {0,2}{1,8}", {QStringLiteral("1590"), QStringLiteral("99")}));
    EXPECT_EQ(text[6], QStringLiteral("D/M.Max: 1590      99")) << "a wider text than the item is not cut";
    for (const QString &line : text)
        EXPECT_FALSE(line.contains(QLatin1Char('\r')));
}

TEST(SlcLoopSummary, LoopNumbersComeOnlyFromSlcNames)
{
    struct Case {
        const char *name;
        int loop;
    };
    // 999 is the highest loop number accepted; 1000 and a number too big for an int give 0, as a
    // name without a number does. Text after the number is allowed.
    const Case cases[] = {{"SLC 1", 1}, {"SLC 64", 64}, {"SLC 999", 999}, {"SLC 1000", 0}, {"SLC 99999999999", 0},
                          {"SLC", 0},   {"SLC x", 0},   {"slc 2", 0},     {"NAC 2", 0},    {"SLC 2 (Class A)", 2}};
    for (const Case &c : cases)
        EXPECT_EQ(SlcLoopSummary::loopNumber(QString::fromLatin1(c.name)), c.loop) << c.name;
    // A high loop number is listed, with every loop before it.
    EXPECT_EQ(linesOf(SlcLoopSummary::text({{QStringLiteral("SLC 70"), 1, 0}}, {}, {}, {})).size(), 70 + 8);
}

} // namespace
