/*
 * Translates between watt-tap captions and watts through one fixed table. Captions are looked up
 * by exact text, while catalogue values are parsed and compared as numbers, and only against the
 * fractional taps.
 */
#include "model/WattTapCaptions.h"

#include <array>
#include <cmath>

namespace bvst {

namespace {

// The text is what a caption lookup returns; the number serves only to match catalogue values.
struct CaptionWatts {
    const char *caption;
    const char *watts;
    double value;
};

// The order matters: the four fractions must come first, since wattTapCaption() searches just the
// first FractionalTaps entries.
constexpr std::array<CaptionWatts, 9> knownTaps{{
    {"1/8 Watt Tap", "0.125", 0.125},
    {"1/4 Watt Tap", "0.25", 0.25},
    {"1/2 Watt Tap", "0.5", 0.5},
    {"3/4 Watt Tap", "0.75", 0.75},
    {"1 Watt Tap", "1", 1.0},
    {"2 Watt Tap", "2", 2.0},
    {"4 Watt Tap", "4", 4.0},
    {"8 Watt Tap", "8", 8.0},
    {"15 Watt Tap", "15", 15.0},
}};

// Taps below one watt are named as fractions; the rest by their figure.
constexpr int FractionalTaps = 4;

} // namespace

QString wattTapWatts(const QString &caption)
{
    for (const CaptionWatts &tap : knownTaps) {
        if (caption == QLatin1String(tap.caption))
            return QString::fromLatin1(tap.watts);
    }
    return {};
}

QString wattTapCaption(const QString &value)
{
    const QString written = value.trimmed();
    bool isNumber = false;
    // Compared in single precision, as the catalogue's tap values are read.
    const float watts = written.toFloat(&isNumber);
    // Qt's parser accepts "inf" and "nan" as numbers, so a successful parse alone is not enough.
    if (!isNumber || !std::isfinite(watts) || !(watts > 0.0f))
        return {};
    for (int i = 0; i < FractionalTaps; ++i) {
        // Comparing numbers lets "0.250" or ".25" find "1/4 Watt Tap" just as "0.25" does.
        if (watts == static_cast<float>(knownTaps[static_cast<std::size_t>(i)].value))
            return QString::fromLatin1(knownTaps[static_cast<std::size_t>(i)].caption);
    }
    // Uses the trimmed text, not the parsed number, so " 15 " becomes "15 Watt Tap".
    return written + QStringLiteral(" Watt Tap");
}

QStringList knownWattTapCaptions()
{
    QStringList captions;
    for (const CaptionWatts &tap : knownTaps)
        captions << QString::fromLatin1(tap.caption);
    return captions;
}

} // namespace bvst
