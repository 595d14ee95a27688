/*
 * Pins down what stringFormat turns a pattern and its arguments into, and how it fails. Rows of
 * FormatCase run through one parameterized test under US conventions, so a table entry is enough
 * to add a case, while rows of FailureCase run through another that expects a StringFormatError of
 * a given kind. Separate tests cover what the tables cannot: other conventions, the overload that
 * follows the system locale, the fixed error texts, the escape table and two string helpers. The
 * expected texts include unusual results that callers see, so a change to one is a change of
 * behaviour.
 */
#include "platform/StringFormat.h"

#include <QDateTime>
#include <QLocale>
#include <QPoint>

#include <gtest/gtest.h>

#include <functional>

using bvst::FormatConventions;
using bvst::stringFormat;
using bvst::StringFormatError;

namespace {

// A comma groups thousands and a point separates decimals, whatever the machine says.
FormatConventions usConventions()
{
    return FormatConventions::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Swaps the roles of comma and point compared with the US conventions, so a separator fixed in the
// formatter shows up: 1234.5 under N2 must read 1.234,50.
FormatConventions germanConventions()
{
    return FormatConventions::fromLocale(QLocale(QLocale::German, QLocale::Germany));
}

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// Month, day, minute and second have one digit and the hour is past noon, so the results show both
// zero padding and the twelve-hour clock: 14 becomes 02 or 2, depending on the code.
const QDateTime kAfternoon(QDate(2026, 3, 7), QTime(14, 5, 9));

// One row of a result table. GoogleTest builds the test's name from the name field, so it may hold
// only ASCII letters, digits and underscores and must be unique within its suite. Backslashes
// meant for the formatter are doubled in the pattern, because the C++ compiler takes one level
// away first.
struct FormatCase {
    const char *name;
    QString pattern;
    QVariantList arguments;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase; failures then print the case name instead of raw bytes.
void PrintTo(const FormatCase &formatCase, std::ostream *os) { *os << formatCase.name; }

class StringFormatResult : public testing::TestWithParam<FormatCase> { };

TEST_P(StringFormatResult, BuildsExpectedText)
{
    const FormatCase &formatCase = GetParam();
    EXPECT_EQ(stringFormat(formatCase.pattern, formatCase.arguments, usConventions()), formatCase.expected);
}

// A line break comes out as carriage return plus line feed. Numeric escapes give a character by
// its code: octal 101 is 65, the letter A. An escaped backslash is used up as a pair, so the
// letter after it starts no new escape. A leading @ is dropped and switches escapes off, yet items
// are still filled in. Named escapes are also replaced inside argument text, but octal ones count
// only in the pattern. Arguments are ignored when the pattern has no items at all.
INSTANTIATE_TEST_SUITE_P(
    Escapes, StringFormatResult,
    testing::Values(
        FormatCase{"LineBreakThenDashes", text("\\n-----------------------"), {}, text("\r\n-----------------------")},
        FormatCase{"EmptyPattern", QString(), {}, QString()},
        FormatCase{"NoItemsIgnoresArguments", text("a\\tb"), {1, 2}, text("a\tb")},
        FormatCase{"CarriageReturn", text("\\r"), {}, QString(QChar(13))},
        FormatCase{"Quote", text("say \\qhi\\q"), {}, text("say \"hi\"")},
        FormatCase{"ControlCharacters", text("\\a\\b\\v\\f"), {}, QString(QChar(7)) + QChar(8) + QChar(11) + QChar(12)},
        FormatCase{"Octal", text("\\101"), {}, text("A")}, FormatCase{"HexLower", text("\\x41"), {}, text("A")},
        FormatCase{"HexUpper", text("\\X41"), {}, text("A")},
        FormatCase{"OctalThenNamed", text("\\101\\n"), {}, text("A\r\n")},
        FormatCase{"EscapedBackslashStartsNoEscape", text("a\\\\nb"), {}, text("a\\nb")},
        FormatCase{"EscapedBackslashBeforeDigits", text("\\\\101"), {}, text("\\101")},
        FormatCase{"EscapeCharacterBecomesBackslash", QString(QChar(27)) + text("x"), {}, text("\\x")},
        FormatCase{"VerbatimKeepsBackslashes", text("@a\\nb\\\\c"), {}, text("a\\nb\\\\c")},
        FormatCase{"VerbatimStillFillsItems", text("@{0}\\t"), {7}, text("7\\t")},
        FormatCase{"NamedEscapeInsideArgument", text("{0}"), {text("a\\tb")}, text("a\tb")},
        FormatCase{"OctalOnlyFromPattern", text("{0}"), {text("\\101")}, text("\\101")}),
    [](const testing::TestParamInfo<FormatCase> &paramInfo) { return std::string(paramInfo.param.name); });

// The number after the comma is a minimum width: positive pads on the left, negative on the right,
// and longer text is kept whole, so ab in width 1 stays ab. Doubled braces vanish only when they
// touch an item; set apart by spaces they stay doubled. The sum 0.1 + 0.2 is not exactly 0.3 in
// binary, and that noise must not reach the text. An empty value skips its code, so even the
// unknown Z raises nothing.
INSTANTIATE_TEST_SUITE_P(
    Items, StringFormatResult,
    testing::Values(FormatCase{"SameItemTwice", text("{0}+{0}"), {7}, text("7+7")},
                    FormatCase{"IndexesInAnyOrder", text("{1}-{0}"), {text("a"), text("b")}, text("b-a")},
                    FormatCase{"RightAligned", text("[{0,5}]"), {text("ab")}, text("[   ab]")},
                    FormatCase{"LeftAligned", text("[{0,-5}]"), {text("ab")}, text("[ab   ]")},
                    FormatCase{"NeverCut", text("[{0,1}]"), {text("ab")}, text("[ab]")},
                    FormatCase{"WidthAfterFormat", text("[{0,8:F1}]"), {3.14159}, text("[     3.1]")},
                    FormatCase{"DoubledBracesGoWithItem", text("{{{0}}}"), {text("x")}, text("x")},
                    FormatCase{"DoubledBracesOutsideStay", text("{{ {0} }}"), {text("x")}, text("{{ x }}")},
                    FormatCase{"ShortWholeNumber", text("{0}"), {QVariant::fromValue<qint16>(-12)}, text("-12")},
                    FormatCase{"DoubleTextForm", text("{0}"), {0.1 + 0.2}, text("0.3")},
                    FormatCase{"NullArgumentIsEmpty", text("[{0}]"), {QVariant()}, text("[]")},
                    FormatCase{"EmptyValueIgnoresCode", text("[{0:Z}]"), {QString()}, text("[]")}),
    [](const testing::TestParamInfo<FormatCase> &paramInfo) { return std::string(paramInfo.param.name); });

// P multiplies by 100 before rounding, so 0.125 becomes 12.5, a tie that ends as 12%. C puts the
// sign last and keeps the point even without decimals. When rounding in E carries into the
// exponent, one decimal fewer is shown: 9.996 under E2 becomes 1.0E1, and 9.96 under E1 becomes
// 1.E1. X takes its width from the integer type, so -1 gives four digits as qint16 and eight as
// int; its precision pads or cuts on the left, leaving F from FF under X1. Text that reads as a
// number is formatted as one.
INSTANTIATE_TEST_SUITE_P(
    NumberCodes, StringFormatResult,
    testing::Values(FormatCase{"N2", text("{0:N2}"), {1234.5}, text("1,234.50")},
                    FormatCase{"NWithoutPrecision", text("{0:n}"), {1234567}, text("1,234,567")},
                    FormatCase{"NNegative", text("{0:N1}"), {-1234.56}, text("-1,234.6")},
                    FormatCase{"P1", text("{0:P1}"), {1234.5}, text("123,450.0%")},
                    FormatCase{"PWithoutPrecision", text("{0:P}"), {0.125}, text("12%")},
                    FormatCase{"F0IsTwoDecimals", text("{0:F0}"), {2}, text("2.00")},
                    FormatCase{"F3", text("{0:F3}"), {2.0015}, text("2.002")},
                    FormatCase{"C", text("{0:C}"), {1234.5}, text("1,234.$")},
                    FormatCase{"C2", text("{0:C2}"), {1234.5}, text("1,234.50$")},
                    FormatCase{"D5", text("{0:D5}"), {42}, text("00042")},
                    FormatCase{"DNegative", text("{0:d}"), {-7}, text("-7")},
                    FormatCase{"E", text("{0:E}"), {1234.5}, text("1.23450E3")},
                    FormatCase{"ELowerNegativeExponent", text("{0:e2}"), {0.000123}, text("1.23e-4")},
                    FormatCase{"EPointWithoutDigits", text("{0:E1}"), {9.96}, text("1.E1")},
                    FormatCase{"ECarriesIntoExponent", text("{0:E2}"), {9.996}, text("1.0E1")},
                    FormatCase{"X4", text("{0:X4}"), {255}, text("0x00FF")},
                    FormatCase{"xLower", text("{0:x}"), {255}, text("0xff")},
                    FormatCase{"X1KeepsLastDigits", text("{0:X1}"), {255}, text("0xF")},
                    FormatCase{"XNegativeShort", text("{0:X}"), {QVariant::fromValue<qint16>(-1)}, text("0xFFFF")},
                    FormatCase{"XNegativeLong", text("{0:X}"), {-1}, text("0xFFFFFFFF")},
                    FormatCase{"XOfNumericText", text("{0:X}"), {text("26")}, text("0x1A")},
                    FormatCase{"R", text("{0:R}"), {text("12.50")}, text("12.5")},
                    FormatCase{"ZeroPattern", text("{0:0.00}"), {3.14159}, text("3.14")},
                    FormatCase{"ZeroDigitsPattern", text("{0:000}"), {7}, text("007")},
                    FormatCase{"NumericText", text("{0:N2}"), {text("1,234.5")}, text("1,234.50")},
                    FormatCase{"NonNumericTextUnchanged", text("{0:N2}"), {text("abc")}, text("abc")}),
    [](const testing::TestParamInfo<FormatCase> &paramInfo) { return std::string(paramInfo.param.name); });

// Rounding goes to the nearest digit and, on an exact tie, to the even one.
INSTANTIATE_TEST_SUITE_P(BankersRounding, StringFormatResult,
                         testing::Values(FormatCase{"HalfToEvenDown", text("{0:N0}"), {2.5}, text("2")},
                                         FormatCase{"HalfToEvenUp", text("{0:N0}"), {3.5}, text("4")},
                                         FormatCase{"DecimalTieDown", text("{0:F1}"), {0.25}, text("0.2")},
                                         FormatCase{"DecimalTieUp", text("{0:F1}"), {0.35}, text("0.4")},
                                         FormatCase{"TieReadAsWritten", text("{0:F2}"), {2.675}, text("2.68")},
                                         FormatCase{"MoreThanHalf", text("{0:N0}"), {text("2.5000001")}, text("3")},
                                         FormatCase{"ScientificTie", text("{0:e3}"), {1234.5}, text("1.234e3")},
                                         FormatCase{"NegativeRoundsToZero", text("{0:F1}"), {-0.04}, text("0.0")}),
                         [](const testing::TestParamInfo<FormatCase> &paramInfo) {
                             // This instantiation has its own name generator, so its case names
                             // need to be unique only among the rounding rows.
                             return std::string(paramInfo.param.name);
                         });

// Whole numbers stay whole; a double goes scientific when its exponent is at
// least its written decimals (or below -4), else fixed.
INSTANTIATE_TEST_SUITE_P(
    GeneralCode, StringFormatResult,
    testing::Values(FormatCase{"WholeNumber", text("{0:G}"), {1234}, text("1234")},
                    FormatCase{"ShortWholeNumber", text("{0:g5}"), {QVariant::fromValue<qint16>(-5)}, text("-5")},
                    FormatCase{"LargeExponent", text("{0:G}"), {1234.5}, text("1.23450E3")},
                    FormatCase{"SmallExponentFixed", text("{0:G}"), {1.5}, text("1.50")},
                    FormatCase{"LowerCase", text("{0:g}"), {1234.5}, text("1.23450e3")},
                    FormatCase{"WholeDoubleHasNoDecimals", text("{0:G}"), {2.0}, text("2.00000E0")},
                    FormatCase{"TinyNumber", text("{0:G}"), {0.00001234}, text("1.23400E-5")},
                    FormatCase{"PrecisionGivesFixedDecimals", text("{0:G3}"), {12.5}, text("12.500")},
                    FormatCase{"TextUnchanged", text("{0:G}"), {text("abc")}, text("abc")}),
    [](const testing::TestParamInfo<FormatCase> &paramInfo) { return std::string(paramInfo.param.name); });

// The argument's type picks the meaning of a letter: d is a short date here but plain digits for a
// whole number. Short time pads the hour to 02, system time leaves it at 2. After c or C comes a
// custom pattern in which mm means month, but minutes once it follows the hour, hence 03 and then
// 05 in one result. AM/PM switches h to the twelve-hour clock. A QDate counts as midnight when a
// time is asked for, yet without a code it shows the date alone.
INSTANTIATE_TEST_SUITE_P(
    DateCodes, StringFormatResult,
    testing::Values(
        FormatCase{"Sortable", text("{0:s}"), {kAfternoon}, text("2026-03-07T14:05:09")},
        FormatCase{"ShortTime", text("{0:t}"), {kAfternoon}, text("02:05 PM")},
        FormatCase{"SystemTime", text("{0:T}"), {kAfternoon}, text("2:05:09 PM")},
        FormatCase{"ShortDate", text("{0:d}"), {kAfternoon}, text("3/7/26")},
        FormatCase{"LongDate", text("{0:D}"), {kAfternoon}, text("Saturday, March 7, 2026")},
        FormatCase{"LongDateShortTime", text("{0:f}"), {kAfternoon}, text("Saturday, March 7, 2026 2:05 PM")},
        FormatCase{"LongDateTime", text("{0:F}"), {kAfternoon}, text("Saturday, March 7, 2026 2:05:09 PM")},
        FormatCase{"ShortDateShortTime", text("{0:g}"), {kAfternoon}, text("3/7/26 02:05 PM")},
        FormatCase{"ShortDateTime", text("{0:G}"), {kAfternoon}, text("3/7/26 2:05:09 PM")},
        FormatCase{"CustomMonthThenMinutes", text("{0:cyyyy/mm/dd hh:mm}"), {kAfternoon}, text("2026/03/07 14:05")},
        FormatCase{"CustomSystemFormats", text("{0:cddddd, ttttt}"), {kAfternoon}, text("3/7/26, 2:05:09 PM")},
        FormatCase{"CustomUpperCode", text("{0:Cdd.mm.yyyy}"), {kAfternoon}, text("07.03.2026")},
        FormatCase{"CustomHalfOfDay", text("{0:ch AM/PM}"), {kAfternoon}, text("2 PM")},
        FormatCase{"MidnightIsTwelve", text("{0:t}"), {QDate(2026, 3, 7)}, text("12:00 AM")},
        FormatCase{"DateOnlySortable", text("{0:s}"), {QDate(2026, 3, 7)}, text("2026-03-07T00:00:00")},
        FormatCase{"DateWithoutCode", text("{0}"), {QDate(2026, 3, 7)}, text("3/7/26")},
        FormatCase{"DateTimeWithoutCode", text("{0}"), {kAfternoon}, text("3/7/26 2:05:09 PM")}),
    [](const testing::TestParamInfo<FormatCase> &paramInfo) { return std::string(paramInfo.param.name); });

TEST(StringFormat, UsesTheGivenConventions)
{
    EXPECT_EQ(stringFormat(text("{0:d}"), {kAfternoon}, germanConventions()), text("07.03.26"));
    EXPECT_EQ(stringFormat(text("{0:N2}"), {1234.5}, germanConventions()), text("1.234,50"));
    // Without a code the number still takes the decimal comma, but its thousands are not grouped.
    EXPECT_EQ(stringFormat(text("{0}"), {1234.5}, germanConventions()), text("1234,5"));
    // Only the two separators are replaced, so groups of three digits come from the default
    // conventions. N3 pads -9876543.21 to three decimals, which gives 210 after the apostrophe.
    FormatConventions custom;
    custom.decimalSeparator = text("'");
    custom.thousandsSeparator = text(" ");
    EXPECT_EQ(stringFormat(text("{0:N3}"), {-9876543.21}, custom), text("-9 876 543'210"));
}

TEST(StringFormat, SystemOverloadFollowsTheMachine)
{
    const QLocale system = QLocale::system();
    // The expected text is put together from the system locale's own separators, since the
    // overload without conventions uses them and a fixed text would tie the test to one locale.
    const QString expected = QString(QLatin1Char('1')) + system.groupSeparator() + QStringLiteral("234")
        + system.decimalPoint() + QStringLiteral("50");
    EXPECT_EQ(stringFormat(text("{0:N2}"), {1234.5}), expected);
}

// Every failure carries the same number and source; the description tells them apart.
struct FailureCase {
    const char *name;
    QString pattern;
    QVariantList arguments;
    // Selects which description the error must carry, as number and source are the same for both
    // kinds.
    StringFormatError::Kind kind;
};

void PrintTo(const FailureCase &failureCase, std::ostream *os) { *os << failureCase.name; }

class StringFormatFailure : public testing::TestWithParam<FailureCase> { };

// The call has to throw. Comparing the description with descriptionOf for the expected kind shows
// that the error object and the static lookup agree.
TEST_P(StringFormatFailure, RaisesNumberedError)
{
    const FailureCase &failureCase = GetParam();
    try {
        stringFormat(failureCase.pattern, failureCase.arguments, usConventions());
        // Reached only when nothing was thrown; FAIL records the failure and returns. An exception
        // of another type passes the handler below and GoogleTest reports it as a failure.
        FAIL() << "no error raised";
    } catch (const StringFormatError &error) {
        EXPECT_EQ(error.number(), 0x80042329u);
        EXPECT_EQ(error.source(), text("StringFormat"));
        EXPECT_EQ(error.kind(), failureCase.kind);
        EXPECT_EQ(error.description(), StringFormatError::descriptionOf(failureCase.kind));
    }
}

constexpr auto kIndex = StringFormatError::Kind::Index;
constexpr auto kFormat = StringFormatError::Kind::Format;

// Once a pattern has items, they must use every argument: {0} with two arguments fails as surely
// as {1}{2}, where index 2 is past the end. A name made of letters, as in {a}, also counts as a
// bad index, not as a bad format.
INSTANTIATE_TEST_SUITE_P(Index, StringFormatFailure,
                         testing::Values(FailureCase{"ArgumentUnused", text("{0}"), {1, 2}, kIndex},
                                         FailureCase{"TooFewArguments", text("{0}{1}"), {1}, kIndex},
                                         FailureCase{"NoArguments", text("{0}"), {}, kIndex},
                                         FailureCase{"IndexTooLarge", text("{1}{2}"), {1, 2}, kIndex},
                                         FailureCase{"IndexOfLetters", text("{a}"), {1}, kIndex}),
                         [](const testing::TestParamInfo<FailureCase> &paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

// Codes are checked against the argument's type: X works for numbers but not for a date, and abc,
// which N2 returns unchanged, is refused by X. E0 is refused although F0 is accepted. A date code
// must match in case, so S fails where s works. A numeric escape must fit one byte: octal 400 is 4
// x 64 = 256, one too many.
INSTANTIATE_TEST_SUITE_P(
    Format, StringFormatFailure,
    testing::Values(FailureCase{"E0", text("{0:E0}"), {1234.5}, kFormat},
                    FailureCase{"UnknownCode", text("{0:Q}"), {1}, kFormat},
                    FailureCase{"PrecisionNotNumber", text("{0:N2x}"), {1}, kFormat},
                    FailureCase{"NonZeroDigitPattern", text("{0:1.00}"), {1}, kFormat},
                    FailureCase{"PatternWithSigns", text("{0:#,##0}"), {1}, kFormat},
                    FailureCase{"UnknownDateCode", text("{0:X}"), {kAfternoon}, kFormat},
                    FailureCase{"DateCodeIsCaseSensitive", text("{0:S}"), {kAfternoon}, kFormat},
                    FailureCase{"ArgumentWithoutTextForm", text("{0}"), {QVariant::fromValue(QPoint(1, 2))}, kFormat},
                    FailureCase{"HexOfText", text("{0:X}"), {text("abc")}, kFormat},
                    FailureCase{"OctalDigitsNotOctal", text("\\189"), {}, kFormat},
                    FailureCase{"OctalAbove255", text("\\400"), {}, kFormat},
                    FailureCase{"HexDigitsNotHex", text("\\xZZ"), {}, kFormat}),
    [](const testing::TestParamInfo<FailureCase> &paramInfo) { return std::string(paramInfo.param.name); });

// The full wording is compared, so editing either message fails here. The what() text must match
// the description for code that catches the error only as std::exception.
TEST(StringFormatError, DescriptionsAreTheFixedTexts)
{
    EXPECT_EQ(StringFormatError::descriptionOf(kIndex),
              text("The number indicating an argument to format is less than zero, "
                   "or greater than or equal to the length of the args array."));
    EXPECT_EQ(StringFormatError::descriptionOf(kFormat), text("Invalid format string."));
    EXPECT_STREQ(StringFormatError(kFormat).what(), "Invalid format string.");
}

// Called on an existing object, create returns a new pair and leaves that object as it was, which
// is why the factory's own strings are still empty at the end.
TEST(EscapeSequence, CreateMakesANewImmutablePair)
{
    const bvst::EscapeSequence factory;
    const bvst::EscapeSequence sequence = factory.create(text("\\n"), text("\r\n"));
    EXPECT_EQ(sequence.escapeString(), text("\\n"));
    EXPECT_EQ(sequence.replacementString(), text("\r\n"));
    EXPECT_TRUE(factory.escapeString().isEmpty());
}

// Keys are the digits 0 to 7 as text. Joining each key to its sequence checks content and order in
// one comparison, so a new entry or a changed order must be entered here too. Octal and hex
// escapes have no entry in this table.
TEST(EscapeSequence, TableHoldsEightKeyedEntriesInOrder)
{
    const auto &table = bvst::escapeTable();
    ASSERT_EQ(table.size(), 8);
    QStringList sequences;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        sequences << it.key() + QLatin1Char('=') + it.value().escapeString();
    EXPECT_EQ(sequences, QStringList({"0=\\n", "1=\\q", "2=\\t", "3=\\a", "4=\\b", "5=\\v", "6=\\f", "7=\\r"}));
}

// The two helpers take their arguments in opposite order: stringContains wants the text first,
// stringStartsWith wants the prefix first. That is why Fire followed by Fire panel is true and the
// reverse is false. An empty string is contained in any text, even an empty one.
TEST(StringHelpers, ContainsAndStartsWithAreCaseSensitive)
{
    EXPECT_TRUE(bvst::stringContains(text("Fire panel"), text("panel")));
    EXPECT_FALSE(bvst::stringContains(text("Fire panel"), text("Panel")));
    EXPECT_TRUE(bvst::stringContains(text("Fire panel"), QString()));
    EXPECT_TRUE(bvst::stringContains(QString(), QString()));
    EXPECT_TRUE(bvst::stringStartsWith(text("Fire"), text("Fire panel")));
    EXPECT_FALSE(bvst::stringStartsWith(text("fire"), text("Fire panel")));
    EXPECT_FALSE(bvst::stringStartsWith(text("Fire panel"), text("Fire")));
}

} // namespace
