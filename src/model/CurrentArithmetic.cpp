/*
 * Does current and power arithmetic on whole millionths held in 64-bit integers, so sums do not
 * gather binary rounding errors. The free functions convert their doubles with `MicroUnits::from`,
 * calculate, and convert back; the conversion and the operators throw instead of wrapping around.
 * The text helpers at the end serve display and round to significant digits instead.
 */
#include "model/CurrentArithmetic.h"

#include "model/WattTapCaptions.h"

#include <charconv>

#include <cfenv>
#include <cmath>
#include <limits>

namespace bvst {

namespace {

// 2^63 as a double: every double strictly below it (and at or above -2^63)
// fits in a signed 64-bit count.
constexpr double CountLimit = 9223372036854775808.0;

} // namespace

MicroUnits MicroUnits::from(double value)
{
    // NaN compares false with both limits below, so the range test alone would let it through to
    // the integer cast.
    if (!std::isfinite(value))
        throw CurrentOverflowError();
    // rint rounds a halfway product to the even neighbour in the default rounding mode.
    const double scaled = std::rint(value * 1000000.0);
    if (scaled >= CountLimit || scaled < -CountLimit)
        throw CurrentOverflowError();
    return MicroUnits(static_cast<qint64>(scaled));
}

double MicroUnits::toDouble() const { return static_cast<double>(count_) / 1000000.0; }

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

double addCurrents(double a, double b, double c)
{
    const MicroUnits third = c != 0.0 ? MicroUnits::from(c) : MicroUnits();
    return (MicroUnits::from(a) + MicroUnits::from(b) + third).toDouble();
}

double subtractCurrents(double a, double b, double c)
{
    const MicroUnits third = c != 0.0 ? MicroUnits::from(c) : MicroUnits();
    return (MicroUnits::from(a) - MicroUnits::from(b) - third).toDouble();
}

double multiplyCurrent(double a, qint64 n) { return (MicroUnits::from(a) * n).toDouble(); }

// For example, 3 W gives 0.1545 A, counted as 154500 micro-amperes.
double speakerWattsToAmps(double watts)
{
    // Kept to whole micro-amperes like every other stored load.
    return MicroUnits::from(watts * AmpsPerSpeakerWatt).toDouble();
}

// Using 1 of 3 gives 33.333333. A ratio too large to count in micro-units, as with a tiny
// capacity, is returned unrounded and does not throw.
double percentUsed(double used, double max)
{
    if (max == 0.0)
        return 0.0;
    try {
        return MicroUnits::from(used / max * 100.0).toDouble();
    } catch (const CurrentOverflowError &) {
        return used / max * 100.0;
    }
}

QString wattTapValue(const QString &caption) { return wattTapWatts(caption); }

} // namespace bvst

namespace bvst {

double shownSingle(double value)
{
    if (!std::isfinite(value))
        return value;
    return QString::number(static_cast<double>(static_cast<float>(value)), 'g', 7).toDouble();
}

QString currentText(double value, int significantDigits)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Rounding to 15 digits first turns 0.1 + 0.2, stored as 0.30000000000000004, into 0.3.
    const double rounded = QString::number(value, 'g', significantDigits).toDouble();
    char buffer[400];
    // The comparison also matches negative zero and replaces it, so the text is never "-0". The
    // buffer has room for the over 300 digits that fixed notation needs for extreme doubles.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded == 0.0 ? 0.0 : rounded, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

} // namespace bvst
