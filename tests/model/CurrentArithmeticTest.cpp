/*
 * Tests for the current arithmetic, which is expected to behave as if amperes were rounded to
 * whole micro-units, added or multiplied as integers, and turned back into a double. The free
 * functions come first, mostly compared bit for bit through sameBits, since a tolerance would hide
 * the drift they must prevent. CurrentDrawValues follows, applying the same rules to five values
 * at once, and the text form of a current comes last. The tests share no state and need no order.
 */
#include "model/CurrentArithmetic.h"
#include "model/CurrentDrawValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <tuple>

using namespace bvst;

namespace {

// Stricter than ==: 0.0 and -0.0 differ here, so an expected 0.0 also rules out a negative zero.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each row goes through the three-operand call, so a sum of two operands has 0.0 in c.
struct SumCase {
    const char *name;
    double a, b, c;
    double expected; // the single-precision value nearest to the exact result
};

class AddCurrentsTable : public testing::TestWithParam<SumCase> { };

TEST_P(AddCurrentsTable, GivesTheNearestSingleOfTheExactMicroUnitSum)
{
    const SumCase &c = GetParam();
    EXPECT_TRUE(sameBits(addCurrents(c.a, c.b, c.c), c.expected))
        << c.name << ": " << addCurrents(c.a, c.b, c.c) << " vs " << c.expected;
}

// The half cases are 1/128 and 3/128, which binary floating point holds exactly; a decimal such as
// 0.0000005 would already lie to one side of the tie. In the last row each operand fits a signed
// 32-bit count (2,147,000,000 of at most 2,147,483,647), but the sum of 6,441,000,000 does not.
INSTANTIATE_TEST_SUITE_P(Cases, AddCurrentsTable,
                         testing::Values(SumCase{"tenths", 0.1, 0.2, 0.0, 0.3},
                                         // 7812.5 micro-units rounds to the even 7812, 23437.5 to the even 23438.
                                         SumCase{"half goes down to even", 0.0078125, 0.0, 0.0, 0.007812},
                                         SumCase{"half goes up to even", 0.0234375, 0.0, 0.0, 0.023438},
                                         SumCase{"third operand zero", 1.5, 0.25, 0.0, 1.75},
                                         SumCase{"third operand", 1.0, 0.5, 0.25, 1.75},
                                         SumCase{"negative b subtracts", 1.0, -0.4, 0.0, 0.6},
                                         SumCase{"2250 W of speakers", 2000.0, 250.0, 0.0, 2250.0},
                                         SumCase{"well past the 32-bit range", 2147.0, 2147.0, 2147.0, 6441.0}),
                         [](const testing::TestParamInfo<SumCase> &paramInfo) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so two rows must not differ in punctuation
                             // alone.
                             std::string name = paramInfo.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(CurrentArithmetic, AThousandMilliampsAddUpToExactlyOneAmpere)
{
    double exact = 0.0;
    double plain = 0.0;
    // Each exact step lands on a whole count again, 1,000 micro-units further, so no error is
    // carried into the next one. The plain sum keeps the rounding error of every step.
    for (int i = 0; i < 1000; ++i) {
        exact = addCurrents(exact, 0.001);
        plain += 0.001;
    }
    EXPECT_TRUE(sameBits(exact, 1.0));
    EXPECT_FALSE(sameBits(plain, 1.0)) << "plain single additions drift; the test shows why micro-units exist";
}

TEST(CurrentArithmetic, SubtractCurrentsMirrorsAddCurrentsWithThirdOperand)
{
    EXPECT_TRUE(sameBits(subtractCurrents(1.0, 0.25, 0.5), 0.25));
    // Plain doubles give 0.19999999999999998 here, so this fails if the subtraction bypasses the
    // micro-unit count.
    EXPECT_TRUE(sameBits(subtractCurrents(0.3, 0.1), 0.2));
}

TEST(CurrentArithmetic, AddThenSubtractReturnsBitForBitOnRandomWholeMicroUnitValues)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> micro(0, 7999999);
    for (int i = 0; i < 20000; ++i) {
        // Dividing a whole count by a million gives the double nearest to that count, the form a
        // result must have for the bits to match.
        const double u = static_cast<double>(micro(random) / 1000000.0);
        const double d = static_cast<double>(micro(random) / 1000000.0);
        const double booked = addCurrents(u, d);
        ASSERT_TRUE(sameBits(subtractCurrents(booked, d), u)) << u << " + " << d;
    }
}

TEST(CurrentArithmetic, MultiplyCountsIn64BitsAndFailsOnlyBeyondThatRange)
{
    // 300,000 micro-units times 7158 is 2,147,400,000, just inside the signed 32-bit range; one
    // more unit gives 2,147,700,000, just outside.
    EXPECT_TRUE(sameBits(multiplyCurrent(0.3, 7158), 2147.4));
    // Past the old 32-bit limit, now a plain value.
    EXPECT_TRUE(sameBits(multiplyCurrent(0.3, 7159), 2147.7));
    // 150 speakers on the 15 W tap.
    EXPECT_TRUE(sameBits(multiplyCurrent(15.0, 150), 2250.0));
    EXPECT_TRUE(sameBits(multiplyCurrent(0.25, 0), 0.0));
    EXPECT_TRUE(sameBits(multiplyCurrent(0.25, -3), -0.75));
    // The operand itself fits, at about 1e18 micro-units against a limit near 9.22e18; it is the
    // product, about 1e25, that overflows.
    EXPECT_THROW(multiplyCurrent(1.0e12f, 10000000), CurrentOverflowError);
}

TEST(CurrentArithmetic, ValuesBeyondTheCountRangeOrNotFiniteFail)
{
    EXPECT_THROW(addCurrents(1.0e13f, 0.0), CurrentOverflowError); // 1e19 micro-units
    EXPECT_THROW(subtractCurrents(-1.0e13f, 0.0), CurrentOverflowError);
    EXPECT_THROW(addCurrents(9.0e12f, 9.0e12f), CurrentOverflowError); // each fits, the sum does not
    EXPECT_THROW(addCurrents(std::numeric_limits<double>::infinity(), 0.0), CurrentOverflowError);
    // Every ordered comparison with NaN is false, so a check that only asks whether a value is too
    // large would let it through.
    EXPECT_THROW(addCurrents(std::numeric_limits<double>::quiet_NaN(), 0.0), CurrentOverflowError);
    // About 9e18 micro-units, still under the 64-bit limit: the counterpart to the sum above,
    // showing that the operand alone is accepted.
    EXPECT_NO_THROW(addCurrents(9.0e12f, 0.0));
}

TEST(CurrentArithmetic, SpeakerWattsBecomeAmperesAtTheFixedRate)
{
    // The rate is 0.0515 A per watt: 50 W gives 2.575 A and 10 W gives 0.515 A.
    EXPECT_TRUE(sameBits(speakerWattsToAmps(50.0), static_cast<double>(2.575)));
    EXPECT_TRUE(sameBits(speakerWattsToAmps(10.0), static_cast<double>(0.515)));
}

TEST(CurrentArithmetic, WattTapCaptionsAreExactAndCaseSensitive)
{
    const std::pair<const char *, const char *> table[] = {
        {"1/8 Watt Tap", "0.125"}, {"1/4 Watt Tap", "0.25"}, {"1/2 Watt Tap", "0.5"}, {"3/4 Watt Tap", "0.75"},
        {"1 Watt Tap", "1"},       {"2 Watt Tap", "2"},      {"4 Watt Tap", "4"},     {"8 Watt Tap", "8"},
        {"15 Watt Tap", "15"},     {"1/4 watt tap", ""},     {"16 Watt Tap", ""},     {"", ""},
    };
    for (const auto &[caption, watts] : table)
        EXPECT_EQ(wattTapValue(QString::fromLatin1(caption)), QString::fromLatin1(watts)) << caption;
}

TEST(CurrentArithmetic, PercentUsedIsZeroWithoutCapacityAndUnbounded)
{
    // Without capacity there is nothing to divide by, and the result is 0 rather than infinity.
    // Above capacity it is not capped: 3.0 of 2.0 reads 150.
    EXPECT_EQ(percentUsed(0.5, 0.0), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(percentUsed(0.5, 2.0)), 25.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(percentUsed(3.0, 2.0)), 150.0f);
}

TEST(CurrentDrawValues, TimesAndNegatedActOnAllFiveValues)
{
    const CurrentDrawValues perUnit{0.001, 0.002, 0.003, 0.004, 0.25};
    const CurrentDrawValues three = perUnit.times(3);
    EXPECT_TRUE(sameBits(three.c1, 0.003));
    EXPECT_TRUE(sameBits(three.c2, 0.006));
    EXPECT_TRUE(sameBits(three.c3, 0.009));
    EXPECT_TRUE(sameBits(three.c4, 0.012));
    EXPECT_TRUE(sameBits(three.speaker, 0.75));
    EXPECT_EQ(three.negated().negated(), three);
    EXPECT_EQ(three.negated().c2, -three.c2);
}

TEST(CurrentDrawValues, PlusAndMinusAreExactOnEveryValueAndMirrorEachOther)
{
    // 0.1 + 0.2 is not 0.3 in doubles; in micro-units it is.
    const CurrentDrawValues line{0.1, 0.1, 0.1, 0.1, 0.1};
    const CurrentDrawValues added{0.2, 0.2, 0.2, 0.2, 0.2};
    const CurrentDrawValues sum = line.plus(added);
    EXPECT_EQ(sum, (CurrentDrawValues{0.3, 0.3, 0.3, 0.3, 0.3}));
    // Exact equality matters here too: 0.3 - 0.2 in plain doubles falls just short of 0.1.
    EXPECT_EQ(sum.minus(added), line);
    EXPECT_EQ(line.minus(added), (CurrentDrawValues{-0.1, -0.1, -0.1, -0.1, -0.1}));
    // One bad value among the five fails the whole addition; it stands last, so the speaker value
    // must be checked as well.
    EXPECT_THROW(line.plus({0.0, 0.0, 0.0, 0.0, std::numeric_limits<double>::infinity()}), CurrentOverflowError);
}

TEST(CurrentDrawValues, ARowGivesItsFiveValuesByColumnNameAndBindsThemInColumnOrder)
{
    // Quantity and CircuitDraw must be ignored. The map sorts by key, so the order of columnValues
    // has to come from the struct, not from the row.
    const QVariantMap row{{QStringLiteral("C1"), 0.001},       {QStringLiteral("C2"), 0.002},
                          {QStringLiteral("C3"), 0.003},       {QStringLiteral("C4"), 0.004},
                          {QStringLiteral("Speaker"), 0.25},   {QStringLiteral("Quantity"), 7},
                          {QStringLiteral("CircuitDraw"), 9.0}};
    const CurrentDrawValues values = CurrentDrawValues::fromRow(row);
    EXPECT_EQ(values, (CurrentDrawValues{0.001, 0.002, 0.003, 0.004, 0.25}));
    EXPECT_EQ(values.columnValues(), (QVariantList{0.001, 0.002, 0.003, 0.004, 0.25}));
    EXPECT_EQ(CurrentDrawValues::fromRow({{QStringLiteral("C2"), 0.5}}), (CurrentDrawValues{0.0, 0.5, 0.0, 0.0, 0.0}))
        << "a missing column reads 0";
}

} // namespace

TEST(CurrentText, EveryCurrentReadsInPlainDecimalNotation)
{
    // The second field is the number of significant digits. A float widened to double needs 7:
    // 0.0006f is really 0.0006000000285, and 15 digits would show that tail. Small values such as
    // 0.00009 must not turn into 9e-05, and negative zero loses its sign.
    const std::tuple<double, int, const char *> table[] = {
        {0.0006, 15, "0.0006"},
        {0.00009, 15, "0.00009"},
        {0.000001, 15, "0.000001"},
        {0.0, 15, "0"},
        {-0.0, 15, "0"},
        {1.5, 15, "1.5"},
        {12.0, 15, "12"},
        {0.245, 15, "0.245"},
        {static_cast<double>(0.0006f), 7, "0.0006"},
        {static_cast<double>(9e-05f), 7, "0.00009"},
        {static_cast<double>(62.5f), 7, "62.5"},
        {1234567.0, 15, "1234567"},
    };
    for (const auto &[value, digits, text] : table)
        EXPECT_EQ(bvst::currentText(value, digits), QString::fromLatin1(text)) << value;
}
