#include "model/CurrentArithmetic.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace bvst {

namespace {

// 2^63 as a double: every double strictly below it (and at or above -2^63)
// fits in a signed 64-bit count.
constexpr double CountLimit = 9223372036854775808.0;

} // namespace

MicroUnits MicroUnits::from(float value)
{
    if (!std::isfinite(value))
        throw CurrentOverflowError();
    // For a single-precision input the double product is exact; rint rounds
    // a halfway product to the even neighbour in the default rounding mode.
    const double scaled = std::rint(static_cast<double>(value) * 1000000.0);
    if (scaled >= CountLimit || scaled < -CountLimit)
        throw CurrentOverflowError();
    return MicroUnits(static_cast<qint64>(scaled));
}

float MicroUnits::toFloat() const
{
    return static_cast<float>(static_cast<double>(count_) / 1000000.0);
}

MicroUnits MicroUnits::operator+(MicroUnits other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(count_, other.count_, &sum))
        throw CurrentOverflowError();
    return MicroUnits(sum);
}

MicroUnits MicroUnits::operator-(MicroUnits other) const
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(count_, other.count_, &difference))
        throw CurrentOverflowError();
    return MicroUnits(difference);
}

MicroUnits MicroUnits::operator*(qint64 factor) const
{
    qint64 product = 0;
    if (__builtin_mul_overflow(count_, factor, &product))
        throw CurrentOverflowError();
    return MicroUnits(product);
}

float addCurrents(float a, float b, float c)
{
    const MicroUnits third = c != 0.0f ? MicroUnits::from(c) : MicroUnits();
    return (MicroUnits::from(a) + MicroUnits::from(b) + third).toFloat();
}

float subtractCurrents(float a, float b, float c)
{
    const MicroUnits third = c != 0.0f ? MicroUnits::from(c) : MicroUnits();
    return (MicroUnits::from(a) - MicroUnits::from(b) - third).toFloat();
}

float multiplyCurrent(float a, qint64 n)
{
    return (MicroUnits::from(a) * n).toFloat();
}

float speakerWattsToAmps(float watts)
{
    return static_cast<float>(static_cast<double>(watts) * AmpsPerSpeakerWatt);
}

QString wattTapValue(const QString &caption)
{
    struct Tap {
        const char *caption;
        const char *watts;
    };
    static constexpr Tap taps[] = {
        {"1/8 Watt Tap", "0.125"}, {"1/4 Watt Tap", "0.25"}, {"1/2 Watt Tap", "0.5"},
        {"3/4 Watt Tap", "0.75"},  {"1 Watt Tap", "1"},      {"2 Watt Tap", "2"},
        {"4 Watt Tap", "4"},       {"8 Watt Tap", "8"},      {"15 Watt Tap", "15"},
    };
    for (const Tap &tap : taps) {
        if (caption == QLatin1String(tap.caption))
            return QString::fromLatin1(tap.watts);
    }
    return {};
}

} // namespace bvst
