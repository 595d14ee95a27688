#pragma once

#include <QString>

namespace bvst::CatalogueText {

// How the catalogue's texts read as values. None of these fails: a text that
// is not a number reads as 0, one that is not a Boolean word as false, so a
// damaged entry shows less instead of stopping the program.

// A decimal with a point, whatever the user's locale.
double decimal(const QString &text);

// A whole number; a decimal is rounded, anything else is 0.
int wholeNumber(const QString &text);

// A catalogue current in milliamperes as amperes: times 0.001 in double
// precision, kept in single precision as the bookings store it.
float amperes(const QString &milliamps);

// "True"/"False" in any letter case, or a number (non-zero is true).
bool boolean(const QString &text);

// "15/75 Candela" -> "1575", "30 Candela" -> "30": the catalogue key of a
// candela caption (the text before the first blank, without its slash).
QString candelaKey(const QString &caption);

// "1/4 Watt Tap" -> "0.25"; any caption that is not a tap gives "".
QString wattTapWatts(const QString &caption);

} // namespace bvst::CatalogueText
