/*
 * Formats a number by a display pattern that the constructor has split into whole, fraction and
 * exponent sections. The value becomes a string of decimal digits with a point position, is scaled
 * for percent or exponent, and is rounded once to the number of fraction places. Only then are the
 * sections filled separately and joined, with the sign put in front at the end. Rounding has to
 * come first because a carry can add a whole digit or raise the exponent.
 */
#include "app/NumberPattern.h"

#include <algorithm>
#include <cmath>

namespace bvst {

namespace {

bool isDigitPlace(QChar ch)
{
    return ch == QLatin1Char('0') || ch == QLatin1Char('#');
}

int countDigitPlaces(const QString &section)
{
    return int(std::count_if(section.cbegin(), section.cend(), isDigitPlace));
}

// Digit places from the first "0" on must always be filled.
int requiredDigitPlaces(const QString &section)
{
    // "#,##0" requires one digit and "0##" requires three, since a "#" after a "0" counts as well.
    const qsizetype firstZero = section.indexOf(QLatin1Char('0'));
    return firstZero < 0 ? 0 : countDigitPlaces(section.mid(firstZero));
}

// A non-negative number held as its significant decimal digits:
// value = 0.d1 d2 ... dn x 10^pointPosition. Rounding on these digits, rather
// than on the binary double, makes ties behave as they read.
struct DecimalDigits {
    QString digits;          // no leading or trailing zeros; empty for zero
    int pointPosition = 0;   // how many digits stand before the decimal point

    bool isZero() const { return digits.isEmpty(); }

    // Expects a finite value of zero or more. 1234.5 prints as 1.2345...e+03, which gives digits
    // "12345" and pointPosition 4.
    static DecimalDigits fromMagnitude(double magnitude)
    {
        DecimalDigits number;
        if (magnitude == 0.0)
            return number;
        // 15 significant digits, as the value's own text form shows them.
        const QString scientific = QString::number(magnitude, 'e', 14);
        const qsizetype exponentAt = scientific.indexOf(QLatin1Char('e'));
        number.digits = scientific.left(1) + scientific.mid(2, exponentAt - 2);
        number.pointPosition = scientific.mid(exponentAt + 1).toInt() + 1;
        number.dropTrailingZeros();
        return number;
    }

    void dropTrailingZeros()
    {
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        // Resetting the position gives zero a single form, so a value rounded away leaves no stray
        // scale behind.
        if (digits.isEmpty())
            pointPosition = 0;
    }

    void roundToDecimals(int decimals)
    {
        // The count of leading digits that survive. For 2.675 at two decimals it is 1 + 2 = 3 of
        // "2675"; the dropped 5 is a tie and the 7 before it is odd, so the result is 2.68.
        const int keep = pointPosition + decimals;
        if (keep >= digits.size())
            return;
        // The cut lies left of even the first digit's neighbour: 0.004 at one decimal gives -1,
        // and the value is zero. A keep of exactly 0 must go on, because 0.06 still rounds up to
        // 0.1.
        if (keep < 0) {
            *this = DecimalDigits();
            return;
        }
        const bool up = roundsUp(keep);
        digits.truncate(keep);
        if (up)
            incrementLastDigit();
        dropTrailingZeros();
    }

    bool roundsUp(int keep) const
    {
        const QChar firstDropped = digits.at(keep);
        if (firstDropped != QLatin1Char('5'))
            return firstDropped > QLatin1Char('5');
        // Trailing zeros are never held, so more digits mean more than a half.
        if (keep + 1 < digits.size())
            return true;
        // With nothing kept, the digit before the cut is an even 0, so 0.05 at one decimal rounds
        // down to zero.
        const QChar lastKept = keep > 0 ? digits.at(keep - 1) : QLatin1Char('0');
        return (lastKept.unicode() - '0') % 2 == 1;
    }

    void incrementLastDigit()
    {
        qsizetype position = digits.size() - 1;
        while (position >= 0 && digits.at(position) == QLatin1Char('9')) {
            digits[position] = QLatin1Char('0');
            --position;
        }
        // All kept digits were nines, or none were kept. "99" becomes "100" with the point one
        // place further right, so 9.99 at one decimal turns into 10.
        if (position < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointPosition;
        } else {
            digits[position] = QChar(digits.at(position).unicode() + 1);
        }
    }

    // Empty for values below 1, which lets "#.0" show .5 while "0.0" pads it to 0.5. Dropped zeros
    // are put back: digits "1" at position 2 read as "10".
    QString integerDigits() const
    {
        if (pointPosition <= 0)
            return {};
        return digits.left(pointPosition).leftJustified(pointPosition, QLatin1Char('0'));
    }

    QString fractionDigits(int count) const
    {
        QString fraction;
        for (int i = 0; i < count; ++i) {
            // A negative index stands for a zero between the point and the first digit: 0.05 has
            // position -1 and yields "05".
            const int index = pointPosition + i;
            fraction.append(index >= 0 && index < digits.size() ? digits.at(index) : QLatin1Char('0'));
        }
        return fraction;
    }
};

// The fraction's "0" places, and every "#" before the last of them, are always shown.
int placesThroughLastZero(const QString &section)
{
    // "0#0#" gives 3: the "#" between the zeros is required and the last one is not.
    int places = 0;
    int required = 0;
    for (const QChar ch : section) {
        if (!isDigitPlace(ch))
            continue;
        ++places;
        if (ch == QLatin1Char('0'))
            required = places;
    }
    return required;
}

QString groupThousands(const QString &digits, const QString &separator)
{
    QString grouped = digits;
    // Working from the right keeps the remaining insert positions valid whatever the separator's
    // length. Stopping at 0 avoids a separator in front of "123".
    for (qsizetype at = grouped.size() - 3; at > 0; at -= 3)
        grouped.insert(at, separator);
    return grouped;
}

// Literals before the first digit place stay in front of the digits; any
// others of the whole part follow them.
QString formatIntegerSection(const QString &section, const QString &digits,
                             const FormatConventions &conventions)
{
    // Without any digit place this equals the section's size, so all literals lead and no grouping
    // takes place.
    const qsizetype firstPlace = std::find_if(section.cbegin(), section.cend(), isDigitPlace) - section.cbegin();
    QString leading;
    QString trailing;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section.at(i);
        if (isDigitPlace(ch) || ch == QLatin1Char(','))
            continue;
        (i < firstPlace ? leading : trailing).append(ch);
    }
    // Padding only lengthens: 1234 under "0" keeps all four digits. It precedes grouping so that
    // filled zeros are grouped too, and 12 under "0,000" shows as 0,012.
    QString shown = digits.rightJustified(requiredDigitPlaces(section), QLatin1Char('0'));
    if (section.mid(firstPlace).contains(QLatin1Char(',')))
        shown = groupThousands(shown, conventions.thousandsSeparator);
    return leading + shown + trailing;
}

// Fills the digit places left to right; trailing zeros on "#" places vanish.
QString formatFractionSection(const QString &section, QString digits)
{
    // For "0##" the digits "500" shrink to "5", as only one place is required.
    const int required = placesThroughLastZero(section);
    while (digits.size() > required && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString shown;
    int place = 0;
    for (const QChar ch : section) {
        if (!isDigitPlace(ch)) {
            shown.append(ch);
            continue;
        }
        if (place < digits.size())
            shown.append(digits.at(place));
        ++place;
    }
    return shown;
}

QString formatExponentSection(const QString &section, int exponent)
{
    const qsizetype placesEnd = std::find_if_not(section.cbegin(), section.cend(), isDigitPlace) - section.cbegin();
    // At least one digit is shown even for "#". Exponent 5 under "00" gives "05", and a longer
    // exponent is never cut.
    const int minimumDigits = std::max<int>(1, int(section.left(placesEnd).count(QLatin1Char('0'))));
    return QString::number(std::abs(exponent)).rightJustified(minimumDigits, QLatin1Char('0'))
        + section.mid(placesEnd);
}

} // namespace

NumberPattern::NumberPattern(const QString &pattern)
{
    QString mantissa = pattern;
    // An E counts as the exponent mark only with a sign and a digit place after it; otherwise it
    // stays literal text. The first match wins, and the bound keeps both look-ahead reads inside
    // the pattern.
    for (qsizetype i = 0; i + 2 < pattern.size(); ++i) {
        const QChar letter = pattern.at(i);
        const QChar sign = pattern.at(i + 1);
        if ((letter == QLatin1Char('E') || letter == QLatin1Char('e'))
            && (sign == QLatin1Char('-') || sign == QLatin1Char('+')) && isDigitPlace(pattern.at(i + 2))) {
            m_scientific = true;
            m_exponentLetter = letter;
            m_exponentAlwaysSigned = sign == QLatin1Char('+');
            m_exponentSection = pattern.mid(i + 2);
            mantissa = pattern.left(i);
            break;
        }
    }
    // Only the first point divides the mantissa; later ones remain in the fraction section as
    // literals.
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    m_hasDecimalPoint = point >= 0;
    m_integerSection = m_hasDecimalPoint ? mantissa.left(point) : mantissa;
    m_fractionSection = m_hasDecimalPoint ? mantissa.mid(point + 1) : QString();
}

QString NumberPattern::format(double value, const FormatConventions &conventions) const
{
    // Infinity and NaN have no digits to lay out, so Qt's own text is returned and the pattern is
    // ignored.
    if (!std::isfinite(value))
        return QString::number(value);
    DecimalDigits number = DecimalDigits::fromMagnitude(std::abs(value));
    // Moving the point multiplies by 100 without binary error: 0.125 becomes exactly 12.5, which
    // "0%" shows as 12%. Zero is skipped to keep its position at 0.
    if (!number.isZero() && (m_integerSection + m_fractionSection).contains(QLatin1Char('%')))
        number.pointPosition += 2;

    const int decimals = countDigitPlaces(m_fractionSection);
    int exponent = 0;
    if (m_scientific && !number.isZero()) {
        // The whole part takes as many digits as it has places. 12345 under "0.00E+00" gets
        // exponent 5 - 1 = 4 and shows as 1.23E+04.
        const int wholeDigits = std::max(1, countDigitPlaces(m_integerSection));
        exponent = number.pointPosition - wholeDigits;
        number.pointPosition = wholeDigits;
        number.roundToDecimals(decimals);
        // Rounding up may have added a digit in front (9.99 -> 10.0).
        exponent += number.pointPosition - wholeDigits;
        number.pointPosition = wholeDigits;
    } else {
        number.roundToDecimals(decimals);
    }

    QString shown = formatIntegerSection(m_integerSection, number.integerDigits(), conventions);
    if (m_hasDecimalPoint)
        shown += conventions.decimalSeparator
            + formatFractionSection(m_fractionSection, number.fractionDigits(decimals));
    if (m_scientific) {
        shown += m_exponentLetter;
        if (exponent < 0)
            shown += QLatin1Char('-');
        else if (m_exponentAlwaysSigned)
            shown += QLatin1Char('+');
        shown += formatExponentSection(m_exponentSection, exponent);
    }
    // Tested after rounding, so -0.004 under "0.00" shows 0.00 without a sign. The minus goes
    // before leading literals: -5 under "$0.00" gives -$5.00.
    if (value < 0 && !number.isZero())
        shown.prepend(QLatin1Char('-'));
    return shown;
}

} // namespace bvst
