#pragma once

#include <QString>

#include <stdexcept>

namespace bvst {

// A current (A) or speaker power (W) beyond what the exact arithmetic can
// count, or a value that is not a finite number.
class CurrentOverflowError : public std::overflow_error {
public:
    CurrentOverflowError() : std::overflow_error("Overflow") {}
};

// A load counted in whole micro-units (millionths of an ampere or a watt).
// Loads are stored as single-precision numbers; they pass through this form
// for every sum, difference and product so that booking a load and releasing
// it again returns the stored value bit for bit. Counted in 64 bits, so
// realistic loads (thousands of watts on a speaker circuit) never overflow.
class MicroUnits {
public:
    constexpr MicroUnits() = default;
    static constexpr MicroUnits fromCount(qint64 count) { return MicroUnits(count); }
    // value × 1,000,000 rounded to the nearest whole count, halves to even.
    static MicroUnits from(float value);

    constexpr qint64 count() const { return count_; }
    // The count divided by 1,000,000, rounded to the nearest single-precision value.
    float toFloat() const;

    MicroUnits operator+(MicroUnits other) const;
    MicroUnits operator-(MicroUnits other) const;
    MicroUnits operator*(qint64 factor) const;
    constexpr bool operator==(const MicroUnits &) const = default;

private:
    constexpr explicit MicroUnits(qint64 count) : count_(count) {}
    qint64 count_ = 0;
};

// a + b + c, exactly in micro-units. Throws CurrentOverflowError.
float addCurrents(float a, float b, float c = 0.0f);
// a - b - c, exactly in micro-units. Throws CurrentOverflowError.
float subtractCurrents(float a, float b, float c = 0.0f);
// a × n (a per-unit value times a quantity). Throws CurrentOverflowError.
float multiplyCurrent(float a, qint64 n);

// One watt on a speaker circuit costs this much current on its supplier.
inline constexpr double AmpsPerSpeakerWatt = 0.0515;
// A plain floating-point product, not micro-unit arithmetic.
float speakerWattsToAmps(float watts);

// The watts of a watt-tap caption ("1/4 Watt Tap" -> "0.25"); exact and
// case-sensitive; an unknown caption gives the empty text.
QString wattTapValue(const QString &caption);

} // namespace bvst

namespace bvst {

// Percent of a capacity in use, as the grid's bar shows it: not limited to
// 100, and 0 when the capacity is 0.
inline float percentUsed(float used, float max) { return max != 0.0f ? used / max * 100.0f : 0.0f; }

} // namespace bvst
