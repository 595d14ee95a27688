#pragma once

#include <QString>

#include <stdexcept>

namespace bvst {

// A current (A) or speaker power (W) beyond what the exact arithmetic can
// count, or a value that is not a finite number.
class CurrentOverflowError : public std::overflow_error {
public:
    CurrentOverflowError() : std::overflow_error("Overflow") { }
};

// A load counted in whole micro-units (millionths of an ampere or a watt).
// Loads are stored as double-precision numbers that hold whole micro-units;
// they pass through this form for every sum, difference and product so that
// booking a load and releasing it again returns the stored value bit for bit,
// whatever its size. Counted in 64 bits, so realistic loads (thousands of
// watts on a speaker circuit) never overflow.
class MicroUnits {
public:
    constexpr MicroUnits() = default;
    static constexpr MicroUnits fromCount(qint64 count) { return MicroUnits(count); }
    // value × 1,000,000 rounded to the nearest whole count, halves to even.
    static MicroUnits from(double value);

    constexpr qint64 count() const { return count_; }
    // The count divided by 1,000,000 (the nearest double).
    double toDouble() const;

    MicroUnits operator+(MicroUnits other) const;
    MicroUnits operator-(MicroUnits other) const;
    MicroUnits operator*(qint64 factor) const;
    constexpr auto operator<=>(const MicroUnits &) const = default;

private:
    constexpr explicit MicroUnits(qint64 count) : count_(count) { }
    qint64 count_ = 0;
};

// a + b + c, exactly in micro-units. Throws CurrentOverflowError.
double addCurrents(double a, double b, double c = 0.0);
// a - b - c, exactly in micro-units. Throws CurrentOverflowError.
double subtractCurrents(double a, double b, double c = 0.0);
// a × n (a per-unit value times a quantity). Throws CurrentOverflowError.
double multiplyCurrent(double a, qint64 n);

// One watt on a speaker circuit costs this much current on its supplier.
inline constexpr double AmpsPerSpeakerWatt = 0.0515;
// The product, rounded to whole micro-amperes.
double speakerWattsToAmps(double watts);

// A current (A) or speaker power (W) as every pane shows it: plain decimal
// notation, never an exponent ("0.00009", not "9e-05"), independent of any
// locale. Rounded to `significantDigits` first (7 for a value held in single
// precision), then written with the fewest digits that read back as that.
QString currentText(double value, int significantDigits = 15);
// The number a pane shows for a value of a single-precision column (a load,
// a capacity, a percentage): the value at single precision rounded to the 7
// significant digits that precision holds, so 91.40000000000001 is 91.4.
double shownSingle(double value);

// The watts of a watt-tap caption ("1/4 Watt Tap" -> "0.25"); exact and
// case-sensitive; an unknown caption gives the empty text.
QString wattTapValue(const QString &caption);

} // namespace bvst

namespace bvst {

// Percent of a capacity in use, as the grid's bar shows it: not limited to
// 100, and 0 when the capacity is 0.
// Rounded to six decimals so stored percentages read as plain numbers.
double percentUsed(double used, double max);

} // namespace bvst
