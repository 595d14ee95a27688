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
double amperes(const QString &milliamps);

// "True"/"False" in any letter case, or a number (non-zero is true).
bool boolean(const QString &text);

} // namespace bvst::CatalogueText
