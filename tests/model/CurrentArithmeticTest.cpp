#include "model/CurrentArithmetic.h"
#include "model/CurrentDrawValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace bvst;

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct SumCase {
    const char *name;
    float a, b, c;
    float expected;   // the single-precision value nearest to the exact result
};

class AddCurrentsTable : public testing::TestWithParam<SumCase> {};

TEST_P(AddCurrentsTable, GivesTheNearestSingleOfTheExactMicroUnitSum)
{
    const SumCase &c = GetParam();
    EXPECT_TRUE(sameBits(addCurrents(c.a, c.b, c.c), c.expected))
        << c.name << ": " << addCurrents(c.a, c.b, c.c) << " vs " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddCurrentsTable,
    testing::Values(SumCase{"tenths", 0.1f, 0.2f, 0.0f, 0.3f},
                    // 7812.5 micro-units rounds to the even 7812, 23437.5 to the even 23438.
                    SumCase{"half goes down to even", 0.0078125f, 0.0f, 0.0f, 0.007812f},
                    SumCase{"half goes up to even", 0.0234375f, 0.0f, 0.0f, 0.023438f},
                    SumCase{"third operand zero", 1.5f, 0.25f, 0.0f, 1.75f},
                    SumCase{"third operand", 1.0f, 0.5f, 0.25f, 1.75f},
                    SumCase{"negative b subtracts", 1.0f, -0.4f, 0.0f, 0.6f},
                    SumCase{"2250 W of speakers", 2000.0f, 250.0f, 0.0f, 2250.0f},
                    SumCase{"well past the 32-bit range", 2147.0f, 2147.0f, 2147.0f, 6441.0f}),
    [](const testing::TestParamInfo<SumCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(CurrentArithmetic, AThousandMilliampsAddUpToExactlyOneAmpere)
{
    float exact = 0.0f;
    float plain = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        exact = addCurrents(exact, 0.001f);
        plain += 0.001f;
    }
    EXPECT_TRUE(sameBits(exact, 1.0f));
    EXPECT_FALSE(sameBits(plain, 1.0f)) << "plain single additions drift; the test shows why micro-units exist";
}

TEST(CurrentArithmetic, SubtractCurrentsMirrorsAddCurrentsWithThirdOperand)
{
    EXPECT_TRUE(sameBits(subtractCurrents(1.0f, 0.25f, 0.5f), 0.25f));
    EXPECT_TRUE(sameBits(subtractCurrents(0.3f, 0.1f), 0.2f));
}

TEST(CurrentArithmetic, AddThenSubtractReturnsBitForBitOnRandomWholeMicroUnitValues)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> micro(0, 7999999);
    for (int i = 0; i < 20000; ++i) {
        const float u = static_cast<float>(micro(random) / 1000000.0);
        const float d = static_cast<float>(micro(random) / 1000000.0);
        const float booked = addCurrents(u, d);
        ASSERT_TRUE(sameBits(subtractCurrents(booked, d), u)) << u << " + " << d;
    }
}

TEST(CurrentArithmetic, MultiplyCountsIn64BitsAndFailsOnlyBeyondThatRange)
{
    EXPECT_TRUE(sameBits(multiplyCurrent(0.3f, 7158), 2147.4f));
    // Past the old 32-bit limit, now a plain value.
    EXPECT_TRUE(sameBits(multiplyCurrent(0.3f, 7159), 2147.7f));
    // 150 speakers on the 15 W tap.
    EXPECT_TRUE(sameBits(multiplyCurrent(15.0f, 150), 2250.0f));
    EXPECT_TRUE(sameBits(multiplyCurrent(0.25f, 0), 0.0f));
    EXPECT_TRUE(sameBits(multiplyCurrent(0.25f, -3), -0.75f));
    EXPECT_THROW(multiplyCurrent(1.0e12f, 10000000), CurrentOverflowError);
}

TEST(CurrentArithmetic, ValuesBeyondTheCountRangeOrNotFiniteFail)
{
    EXPECT_THROW(addCurrents(1.0e13f, 0.0f), CurrentOverflowError);       // 1e19 micro-units
    EXPECT_THROW(subtractCurrents(-1.0e13f, 0.0f), CurrentOverflowError);
    EXPECT_THROW(addCurrents(9.0e12f, 9.0e12f), CurrentOverflowError);    // each fits, the sum does not
    EXPECT_THROW(addCurrents(std::numeric_limits<float>::infinity(), 0.0f), CurrentOverflowError);
    EXPECT_THROW(addCurrents(std::numeric_limits<float>::quiet_NaN(), 0.0f), CurrentOverflowError);
    EXPECT_NO_THROW(addCurrents(9.0e12f, 0.0f));
}

TEST(CurrentArithmetic, SpeakerWattsBecomeAmperesAtTheFixedRate)
{
    EXPECT_TRUE(sameBits(speakerWattsToAmps(50.0f), static_cast<float>(2.575)));
    EXPECT_TRUE(sameBits(speakerWattsToAmps(10.0f), static_cast<float>(0.515)));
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
    EXPECT_EQ(percentUsed(0.5f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(percentUsed(0.5f, 2.0f), 25.0f);
    EXPECT_FLOAT_EQ(percentUsed(3.0f, 2.0f), 150.0f);
}

TEST(CurrentDrawValues, TimesAndNegatedActOnAllFiveValues)
{
    const CurrentDrawValues perUnit{0.001f, 0.002f, 0.003f, 0.004f, 0.25f};
    const CurrentDrawValues three = perUnit.times(3);
    EXPECT_TRUE(sameBits(three.c1, 0.003f));
    EXPECT_TRUE(sameBits(three.c2, 0.006f));
    EXPECT_TRUE(sameBits(three.c3, 0.009f));
    EXPECT_TRUE(sameBits(three.c4, 0.012f));
    EXPECT_TRUE(sameBits(three.speaker, 0.75f));
    EXPECT_EQ(three.negated().negated(), three);
    EXPECT_EQ(three.negated().c2, -three.c2);
}

} // namespace
