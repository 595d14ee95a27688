/*
 * Formats a value as text after a short format text, either a code letter with an optional
 * precision or a pattern written out. ArgumentFormatter sorts the value by kind: dates go to a
 * DatePattern, while others are first put in plain text form and then shown through the
 * NumberPattern the code stands for. NumberPattern rounds on decimal digits and fills the
 * pattern's places with them. Separators, locale and date layouts come from the FormatConventions,
 * and a format that does not fit throws StringFormatError.
 */
#include "platform/FormatArgument.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace bvst {

namespace {

// Longer tokens first, so "dddddd" is not read as "dd" three times.
constexpr std::array<const char *, 10> kTokens = {
    "AM/PM", "dddddd", "ddddd", "ttttt", "yyyy", "dd", "hh", "mm", "ss", "h",
};

// Gives the token in the table's spelling, whatever case the pattern uses, so "HH" and "hh" both
// come back as "hh". An empty text means the character is a literal.
QString tokenAt(const QString &pattern, qsizetype position)
{
    for (const char *token : kTokens) {
        QString candidate = QString::fromLatin1(token);
        if (pattern.mid(position, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

QString twoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

// On the twelve-hour clock midnight and noon both show 12: 0 gives 12, 12 gives 12 and 13 gives 1.
int clockHour(int hour, bool twelveHourClock)
{
    if (!twelveHourClock)
        return hour;
    const int hourOfHalf = hour % 12;
    return hourOfHalf == 0 ? 12 : hourOfHalf;
}

} // namespace

DatePattern::DatePattern(QString pattern) : m_pattern(std::move(pattern)) { }

QString DatePattern::format(const QDateTime &value, const FormatConventions &conventions) const
{
    // Looked up over the whole pattern first, because the hour usually stands before the "AM/PM"
    // that changes how it is shown.
    const bool twelveHourClock = m_pattern.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive);
    const QDate date = value.date();
    const QTime time = value.time();
    QString shown;
    // Tells whether the latest token was an hour, which makes a following "mm" minutes instead of
    // the month. In "yyyy-mm-ddThh:mm:ss" the first "mm" follows "yyyy" and is the month, the
    // second follows "hh" and is the minutes.
    bool afterHour = false;
    for (qsizetype position = 0; position < m_pattern.size();) {
        const QString token = tokenAt(m_pattern, position);
        if (token.isEmpty()) {
            // Literals leave afterHour as it is, so the colon in "hh:mm" does not turn the minutes
            // into a month.
            shown.append(m_pattern.at(position++));
            continue;
        }
        // Kept as typed because the token itself comes back in the table's spelling, which would
        // hide a lower-case "am/pm".
        const QString written = m_pattern.mid(position, token.size());
        position += token.size();
        const bool hourToken = token == QLatin1String("h") || token == QLatin1String("hh");
        if (token == QLatin1String("AM/PM")) {
            const QString half = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            // "am/pm" written in lower case shows the half in lower case.
            shown += written.at(0).isLower() ? half.toLower() : half;
        } else if (token == QLatin1String("dddddd")) {
            shown += conventions.locale.toString(date, conventions.longDateFormat());
        } else if (token == QLatin1String("ddddd")) {
            shown += conventions.locale.toString(date, conventions.shortDateFormat());
        } else if (token == QLatin1String("ttttt")) {
            shown += conventions.locale.toString(time, conventions.timeFormat());
        } else if (token == QLatin1String("yyyy")) {
            shown += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
        } else if (token == QLatin1String("dd")) {
            shown += twoDigits(date.day());
        } else if (token == QLatin1String("mm")) {
            shown += twoDigits(afterHour ? time.minute() : date.month());
        } else if (token == QLatin1String("ss")) {
            shown += twoDigits(time.second());
        } else if (token == QLatin1String("hh")) {
            shown += twoDigits(clockHour(time.hour(), twelveHourClock));
        } else {
            shown += QString::number(clockHour(time.hour(), twelveHourClock));
        }
        // Any token other than an hour ends the effect, so in "hh:ss mm" the "mm" is the month.
        afterHour = hourToken;
    }
    return shown;
}

namespace {

bool isDigitPlace(QChar ch) { return ch == QLatin1Char('0') || ch == QLatin1Char('#'); }

int countDigitPlaces(const QString &section)
{
    return int(std::count_if(section.cbegin(), section.cend(), isDigitPlace));
}

// Digit places from the first "0" on must always be filled.
int requiredDigitPlaces(const QString &section)
{
    // In "#,##0" one place is required, so zero shows as "0"; in "0##" all three are, since the
    // "#" places after a "0" count as well.
    const qsizetype firstZero = section.indexOf(QLatin1Char('0'));
    return firstZero < 0 ? 0 : countDigitPlaces(section.mid(firstZero));
}

// A non-negative number held as its significant decimal digits:
// value = 0.d1 d2 ... dn x 10^pointPosition. Rounding on these digits, rather
// than on the binary double, makes ties behave as they read.
struct DecimalDigits {
    QString digits;        // no leading or trailing zeros; empty for zero
    int pointPosition = 0; // how many digits stand before the decimal point

    bool isZero() const { return digits.isEmpty(); }

    // Takes the digits from the scientific form. 1234.5 is written "1.23450000000000e+03", giving
    // the digits "12345" and pointPosition 3 + 1 = 4; 0.05 gives "5" and -1. The magnitude must
    // not be negative, as a sign would be taken for the first digit.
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

    // Restores the form the other methods rely on. Digits that were all zeros become the one form
    // of zero, with pointPosition 0.
    void dropTrailingZeros()
    {
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.isEmpty())
            pointPosition = 0;
    }

    // Rounds half to even. With two decimals 2.345 has the digits "2345" and keeps three; the
    // dropped 5 is an exact half and the 4 before it is even, giving 2.34, while 2.355 gives 2.36.
    void roundToDecimals(int decimals)
    {
        const int keep = pointPosition + decimals;
        // There is nothing to cut; fractionDigits() supplies zeros for places the number does not
        // fill.
        if (keep >= digits.size())
            return;
        // The number is less than a tenth of the last shown place and cannot round up to it: 0.004
        // with one decimal has keep = -2 + 1 = -1 and becomes zero.
        if (keep < 0) {
            *this = DecimalDigits();
            return;
        }
        // Decided before the cut, because it looks at the digits about to be dropped.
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
        // With no digit kept, the one before counts as an even 0, so 0.5 rounded to a whole number
        // becomes 0.
        const QChar lastKept = keep > 0 ? digits.at(keep - 1) : QLatin1Char('0');
        return (lastKept.unicode() - '0') % 2 == 1;
    }

    // Carries through nines. 9.99 with one decimal is cut to "99", turns to "00" and gets a 1 in
    // front, with pointPosition raised from 1 to 2, so it reads 10. Empty digits also end up as
    // "1", which is how 0.6 rounds to 1.
    void incrementLastDigit()
    {
        qsizetype position = digits.size() - 1;
        while (position >= 0 && digits.at(position) == QLatin1Char('9')) {
            digits[position] = QLatin1Char('0');
            --position;
        }
        if (position < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointPosition;
        } else {
            digits[position] = QChar(digits.at(position).unicode() + 1);
        }
    }

    // Empty for numbers below 1; the pattern's "0" places then supply the zero. Zeros dropped from
    // the end are put back, so the digits "12" with pointPosition 4 give "1200".
    QString integerDigits() const
    {
        if (pointPosition <= 0)
            return {};
        return digits.left(pointPosition).leftJustified(pointPosition, QLatin1Char('0'));
    }

    // Positions before the first or after the last held digit read as 0: two places of 0.05, with
    // pointPosition -1, give "05".
    QString fractionDigits(int count) const
    {
        QString fraction;
        for (int i = 0; i < count; ++i) {
            const int index = pointPosition + i;
            fraction.append(index >= 0 && index < digits.size() ? digits.at(index) : QLatin1Char('0'));
        }
        return fraction;
    }
};

// The fraction's "0" places, and every "#" before the last of them, are always shown.
int placesThroughLastZero(const QString &section)
{
    // For "0#0#" the result is 3, as the last "0" is the third place.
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

// Works from the right, so a separator put in does not shift the places still to come: "1234567"
// becomes "1234,567" and then "1,234,567".
QString groupThousands(const QString &digits, const QString &separator)
{
    QString grouped = digits;
    for (qsizetype at = grouped.size() - 3; at > 0; at -= 3)
        grouped.insert(at, separator);
    return grouped;
}

// Literals before the first digit place stay in front of the digits; any
// others of the whole part follow them.
QString formatIntegerSection(const QString &section, const QString &digits, const FormatConventions &conventions)
{
    // Without a digit place this is the section's length, so all its literals count as leading.
    const qsizetype firstPlace = std::find_if(section.cbegin(), section.cend(), isDigitPlace) - section.cbegin();
    QString leading;
    QString trailing;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section.at(i);
        if (isDigitPlace(ch) || ch == QLatin1Char(','))
            continue;
        (i < firstPlace ? leading : trailing).append(ch);
    }
    // Pads but does not cut, so a number with more digits than places is shown in full. Padding
    // comes before grouping, which makes 12 under "0,000" read "0,012".
    QString shown = digits.rightJustified(requiredDigitPlaces(section), QLatin1Char('0'));
    if (section.mid(firstPlace).contains(QLatin1Char(',')))
        shown = groupThousands(shown, conventions.thousandsSeparator);
    return leading + shown + trailing;
}

// Fills the digit places left to right; trailing zeros on "#" places vanish.
QString formatFractionSection(const QString &section, QString digits)
{
    // The fraction of 1.5 under "0.0##" arrives as "500". One place is required, so the two zeros
    // behind the 5 go and "1.5" is shown.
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
        // Places whose digits were dropped show nothing, but the loop goes on so that literals
        // behind them, such as "%", still appear.
        if (place < digits.size())
            shown.append(digits.at(place));
        ++place;
    }
    return shown;
}

// Takes the exponent without its sign, which format() writes before it. The digit places at the
// front set the least number of digits, so 3 under "00" gives "03"; what follows them is added as
// literal text.
QString formatExponentSection(const QString &section, int exponent)
{
    const qsizetype placesEnd = std::find_if_not(section.cbegin(), section.cend(), isDigitPlace) - section.cbegin();
    const int minimumDigits = std::max<int>(1, int(section.left(placesEnd).count(QLatin1Char('0'))));
    return QString::number(std::abs(exponent)).rightJustified(minimumDigits, QLatin1Char('0')) + section.mid(placesEnd);
}

} // namespace

// Splits the pattern once, so format() works on ready sections. "0.00E+00" gives the whole part
// "0", the fraction "00" and the exponent "00" with a sign that is shown for plus too.
NumberPattern::NumberPattern(const QString &pattern)
{
    QString mantissa = pattern;
    // An "E" counts as an exponent mark when a sign and a digit place follow it; otherwise it
    // stays a literal. The bound leaves room to read those two characters.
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
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    // Kept apart from the fraction, which may be empty: "0." still shows the separator.
    m_hasDecimalPoint = point >= 0;
    m_integerSection = m_hasDecimalPoint ? mantissa.left(point) : mantissa;
    m_fractionSection = m_hasDecimalPoint ? mantissa.mid(point + 1) : QString();
}

QString NumberPattern::format(double value, const FormatConventions &conventions) const
{
    // Infinity and not-a-number have no decimal digits to fill places with, so the pattern is not
    // used for them.
    if (!std::isfinite(value))
        return QString::number(value);
    // Works on the magnitude; the sign is added at the end.
    DecimalDigits number = DecimalDigits::fromMagnitude(std::abs(value));
    // Moves the decimal point two places instead of multiplying, which adds no binary rounding
    // error: 0.125 under "0.0%" becomes "12.5%". Zero is left out so that its pointPosition stays
    // 0.
    if (!number.isZero() && (m_integerSection + m_fractionSection).contains(QLatin1Char('%')))
        number.pointPosition += 2;

    const int decimals = countDigitPlaces(m_fractionSection);
    int exponent = 0;
    // Scales the number to as many whole digits as the pattern has places, at least one. 1234.5
    // under "0.00E+00" has pointPosition 4, so the exponent is 3 and the digits are rounded as
    // 1.23, giving "1.23E+03". Zero keeps the exponent 0.
    if (m_scientific && !number.isZero()) {
        const int wholeDigits = std::max(1, countDigitPlaces(m_integerSection));
        exponent = number.pointPosition - wholeDigits;
        number.pointPosition = wholeDigits;
        number.roundToDecimals(decimals);
        // Rounding up may have added a digit in front (9.99 -> 10.0).
        exponent += number.pointPosition - wholeDigits;
        // Puts the point back after such a carry, so 9.99 under "0.0E+0" reads "1.0E+1" and not
        // "10.0E+1".
        number.pointPosition = wholeDigits;
    } else {
        number.roundToDecimals(decimals);
    }

    QString shown = formatIntegerSection(m_integerSection, number.integerDigits(), conventions);
    if (m_hasDecimalPoint)
        shown +=
            conventions.decimalSeparator + formatFractionSection(m_fractionSection, number.fractionDigits(decimals));
    if (m_scientific) {
        shown += m_exponentLetter;
        // A negative exponent shows its sign under either form; "E-" merely leaves out the plus.
        if (exponent < 0)
            shown += QLatin1Char('-');
        else if (m_exponentAlwaysSigned)
            shown += QLatin1Char('+');
        shown += formatExponentSection(m_exponentSection, exponent);
    }
    // Asked after rounding, so -0.004 under "0.00" reads "0.00" without a minus. The sign goes
    // before leading literals as well.
    if (value < 0 && !number.isZero())
        shown.prepend(QLatin1Char('-'));
    return shown;
}

namespace {

[[noreturn]] void failFormat() { throw StringFormatError(StringFormatError::Kind::Format); }

// A plain decimal number as written in a format text: always with
// a point, whatever the machine's separators, since patterns are written so.
std::optional<double> readPlainNumber(const QString &text)
{
    // Takes neither an exponent nor thousands separators; blanks around the number are allowed.
    static const QRegularExpression plainNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!plainNumber.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

// The precision text as a 16-bit number; an empty one counts as 0.
int precisionOf(const QString &precisionText)
{
    if (precisionText.isEmpty())
        return 0;
    const std::optional<double> number = readPlainNumber(precisionText);
    if (!number)
        failFormat();
    // A fractional precision is accepted and rounded, so "2.5" gives 2 and "3.5" gives 4.
    const double rounded = std::nearbyint(*number); // ties to even
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        failFormat();
    return int(rounded);
}

// A negative count gives an empty text, so the patterns below need no check of their own.
QString zeros(int count) { return QString(std::max(count, 0), QLatin1Char('0')); }

// A precision of 2 gives "#,##0.00$". The "$" is a literal of the fraction section and therefore
// follows the digits.
QString currencyPattern(bool given, int precision)
{
    return QStringLiteral("#,##0.") + (given ? zeros(precision) : QString()) + QStringLiteral("$");
}

// At least one place, so zero still shows a digit. A precision of 5 shows 42 as "00042".
QString wholePattern(int precision) { return zeros(std::max(precision, 1)); }

// The last decimal is a "#" and vanishes when it is 0. A precision of 3 gives "0.00#E-#", and
// without one 1234.5 reads "1.23450E3". The letter keeps the case of the format code.
QString scientificPattern(bool given, int precision, QChar letter)
{
    const QString mantissa =
        given ? QStringLiteral("0.") + zeros(precision - 1) + QStringLiteral("#") : QStringLiteral("0.00000#");
    return mantissa + letter + QStringLiteral("-#");
}

QString fixedPattern(bool given, int precision)
{
    return given ? QStringLiteral("0.") + zeros(precision) : QStringLiteral("0.00");
}

QString numberPattern(bool given, int precision)
{
    return given ? QStringLiteral("#,##0.") + zeros(precision) : QStringLiteral("#,##0");
}

QString percentPattern(bool given, int precision)
{
    return (given ? QStringLiteral("#,##0.") + zeros(precision) : QStringLiteral("#,##0")) + QStringLiteral("%");
}

// The exponent written after the last E or e of a scientific text.
int writtenExponent(const QString &scientific)
{
    const qsizetype letter =
        std::max(scientific.lastIndexOf(QLatin1Char('E')), scientific.lastIndexOf(QLatin1Char('e')));
    return scientific.mid(letter + 1).toInt();
}

// How many digits follow the decimal separator in a number's text form.
int writtenDecimals(const QString &text, const QString &decimalSeparator)
{
    // Counting stops at the first character that is not a digit, so an exponent behind the
    // decimals is left out: "1.5E+20" has one.
    const qsizetype point = text.indexOf(decimalSeparator);
    if (point < 0)
        return 0;
    int count = 0;
    for (qsizetype i = point + decimalSeparator.size(); i < text.size() && text.at(i).isDigit(); ++i)
        ++count;
    return count;
}

QDateTime dateTimeOf(const QVariant &argument)
{
    switch (argument.typeId()) {
    case QMetaType::QDate:
        // A date alone becomes midnight, which textForm() takes as having no time to show.
        return QDateTime(argument.toDate(), QTime(0, 0));
    // A time alone is a time on the zero day of the date scale.
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), argument.toTime());
    default:
        return argument.toDateTime();
    }
}

} // namespace

ArgumentFormatter::ArgumentFormatter(FormatConventions conventions) : m_conventions(std::move(conventions)) { }

// Sorts the value by its stored type, not its content: the text "12" is Text, and numericValue()
// decides later whether it reads as a number.
ArgumentFormatter::Kind ArgumentFormatter::kindOf(const QVariant &argument)
{
    // A null text is simply an empty text; a null date or number holds no value.
    if (!argument.isValid() || (argument.isNull() && argument.typeId() != QMetaType::QString))
        return Kind::Empty;
    switch (argument.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return Kind::Text;
    // Narrow whole numbers are a kind of their own because formatHexadecimal() shows their
    // negatives in 16 bits.
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Whole16;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Kind::Whole;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Double;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return Kind::Date;
    // Truth values end up here, and textForm() gives them their words.
    default:
        return Kind::Other;
    }
}

// The plain form of a value without a format. An empty result makes formatValue() give an empty
// text, and applyPattern() falls back on this form for values that are not numbers.
QString ArgumentFormatter::textForm(const QVariant &argument) const
{
    switch (kindOf(argument)) {
    case Kind::Empty:
        return {};
    // Unsigned 64-bit numbers are read separately, since the upper half of their range does not
    // fit a signed number.
    case Kind::Whole16:
    case Kind::Whole:
        // Written as numbers, also when held in a character type.
        return argument.typeId() == QMetaType::ULongLong ? QString::number(argument.toULongLong())
                                                         : QString::number(argument.toLongLong());
    case Kind::Double:
        return doubleText(argument.toDouble());
    case Kind::Date: {
        // A date shows its time only when it has one; a time alone shows no date.
        const QDateTime value = dateTimeOf(argument);
        // The test is on the time itself, so a QDateTime at exactly midnight is shown as a date
        // alone.
        const QString pattern = argument.typeId() == QMetaType::QTime ? QStringLiteral("ttttt")
            : value.time() == QTime(0, 0)                             ? QStringLiteral("ddddd")
                                                                      : QStringLiteral("ddddd ttttt");
        return DatePattern(pattern).format(value, m_conventions);
    }
    default:
        break;
    }
    // Handled before the general conversion, which would write Qt's lower-case "true" and "false".
    if (argument.typeId() == QMetaType::Bool)
        return argument.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (!argument.canConvert<QString>())
        failFormat();
    return argument.toString();
}

// The format text must not be empty, as both branches read its first character as the code.
QString ArgumentFormatter::format(const QVariant &argument, const QString &formatText) const
{
    if (kindOf(argument) == Kind::Date)
        return formatDate(argument, formatText);
    return formatValue(argument, formatText);
}

// Maps the code letter to a pattern. Apart from "c", what follows the letter is ignored, and case
// matters: "d" is the short date, "D" the long one.
QString ArgumentFormatter::formatDate(const QVariant &argument, const QString &formatText) const
{
    const QChar code = formatText.at(0);
    QString pattern;
    switch (code.unicode()) {
    case 'c':
    case 'C':
        // The rest of the text is the caller's own pattern, so "cyyyy" shows the year.
        pattern = formatText.mid(1);
        break;
    case 'd':
        pattern = QStringLiteral("ddddd");
        break;
    case 'D':
        pattern = QStringLiteral("dddddd");
        break;
    case 'f':
        // The single "h" shows 13:05 as "1:05 PM", where the "hh" of the "g" code gives "01:05
        // PM".
        pattern = QStringLiteral("dddddd h:mm AM/PM");
        break;
    case 'F':
        pattern = QStringLiteral("dddddd ttttt");
        break;
    case 'g':
        pattern = QStringLiteral("ddddd hh:mm AM/PM");
        break;
    case 'G':
        pattern = QStringLiteral("ddddd ttttt");
        break;
    case 's':
        pattern = QStringLiteral("yyyy-mm-ddThh:mm:ss");
        break;
    case 't':
        pattern = QStringLiteral("hh:mm AM/PM");
        break;
    case 'T':
        pattern = QStringLiteral("ttttt");
        break;
    default:
        failFormat();
    }
    return DatePattern(pattern).format(dateTimeOf(argument), m_conventions);
}

QString ArgumentFormatter::formatValue(const QVariant &argument, const QString &formatText) const
{
    const QString text = textForm(argument);
    // Comes before the format text is looked at, so an empty value gives an empty text even with a
    // format that would otherwise throw.
    if (text.isEmpty())
        return {};
    const QChar code = formatText.at(0);
    // Read before the code is known, so a rest that is not a number throws for each code.
    // Written-out zeros pass: "0.00" leaves ".00", which reads as 0.
    const int precision = precisionOf(formatText.mid(1));
    // A precision of 0 or below counts as none given, and the code then uses its default pattern.
    const bool given = formatText.size() > 1 && precision > 0;
    switch (code.toUpper().unicode()) {
    case 'C':
        return applyPattern(argument, text, currencyPattern(given, precision));
    case 'D':
        return applyPattern(argument, text, wholePattern(precision));
    case 'E':
        // A bare "E" takes the default, but a precision that is written and comes to 0 is refused.
        if (formatText.size() > 1 && precision == 0)
            failFormat();
        return applyPattern(argument, text, scientificPattern(given, precision, code));
    case 'F':
        return applyPattern(argument, text, fixedPattern(given, precision));
    case 'G':
        return formatGeneral(argument, text, code, precision, given);
    case 'N':
        return applyPattern(argument, text, numberPattern(given, precision));
    case 'P':
        return applyPattern(argument, text, percentPattern(given, precision));
    case 'R':
        return formatRoundTrip(argument);
    case 'X':
        return formatHexadecimal(argument, code, precision);
    default:
        break;
    }
    // A pattern of zeros written out ("000", "0.00") is used as it stands.
    const bool digitCode = code >= QLatin1Char('0') && code <= QLatin1Char('9');
    // The whole text must read as the number zero: "000" and "0.00" pass, while "0.5" and "7"
    // throw.
    const std::optional<double> formatTextValue = readPlainNumber(formatText);
    if (!digitCode || !formatTextValue || *formatTextValue != 0.0)
        failFormat();
    return applyPattern(argument, text, formatText);
}

// Whole numbers are shown whole. A double is shown in scientific notation
// when its exponent is large against its written decimals, else fixed.
QString ArgumentFormatter::formatGeneral(const QVariant &argument, const QString &text, QChar code, int precision,
                                         bool given) const
{
    const Kind kind = kindOf(argument);
    // The precision has no effect here: the pattern is a single "0", which shows all the digits.
    if (kind == Kind::Whole16 || kind == Kind::Whole)
        return applyPattern(argument, text, wholePattern(0));
    if (kind != Kind::Double)
        return text; // a text or other value has no general number form: it stays as it is
    const bool upper = code.isUpper();
    // Made first because it serves twice: its exponent decides the form, and it is the result when
    // scientific notation wins. It uses the default six decimals whatever the precision.
    QString scientific =
        applyPattern(argument, text, scientificPattern(false, 0, upper ? QLatin1Char('E') : QLatin1Char('e')));
    const int exponent = writtenExponent(scientific);
    // For 1234.5 the exponent is 3 and the text has one written decimal, so it is shown as
    // "1.23450E3". With a precision of 4 the exponent is smaller than the decimals, and the fixed
    // form "1234.5000" is used.
    const int decimals = precision > 0 ? precision : writtenDecimals(text, m_conventions.decimalSeparator);
    if (std::abs(exponent) >= decimals || exponent < -4)
        return scientific;
    return applyPattern(argument, text, fixedPattern(given, precision));
}

QString ArgumentFormatter::formatHexadecimal(const QVariant &argument, QChar code, int precision) const
{
    // Texts that read as numbers are accepted too; anything else throws, where applyPattern()
    // would show it unchanged.
    const std::optional<double> value = numericValue(argument);
    if (!value)
        failFormat();
    const double whole = std::nearbyint(*value); // ties to even
    // The limits lie just inside the ranges of the signed and unsigned 64-bit types, because
    // converting a double beyond them is undefined in C++.
    if (whole < -9.2e18 || whole > 1.8e19)
        failFormat();
    // Negative numbers are shown in two's complement of the argument's width.
    quint64 bits = 0;
    // A negative number that is not of the 16-bit kind takes 32 bits when it fits, whatever type
    // holds it, and 64 bits otherwise. So -1 gives "ffff" from a short and "ffffffff" from an int,
    // and -3000000000 gives "ffffffff4d2fa200".
    if (whole >= 0)
        bits = quint64(whole);
    else if (kindOf(argument) == Kind::Whole16 && whole >= std::numeric_limits<qint16>::min())
        bits = quint16(qint16(whole));
    else if (whole >= std::numeric_limits<qint32>::min())
        bits = quint32(qint32(whole));
    else
        bits = quint64(qint64(whole));
    QString digits = QString::number(bits, 16);
    // The precision is an exact width: 255 becomes "00ff" with 4, and with 1 it keeps just the
    // lowest digit, "f".
    if (precision > 0)
        digits = digits.rightJustified(precision, QLatin1Char('0')).right(precision);
    return QStringLiteral("0x") + (code.isUpper() ? digits.toUpper() : digits.toLower());
}

// The precision plays no part. A text is read as a number and written anew, so "007" gives "7"; a
// value that is not a number throws.
QString ArgumentFormatter::formatRoundTrip(const QVariant &argument) const
{
    const std::optional<double> value = numericValue(argument);
    if (!value)
        failFormat();
    return doubleText(*value);
}

// A value that is not a number (a text such as "abc") is shown unchanged by
// a numeric pattern.
QString ArgumentFormatter::applyPattern(const QVariant &argument, const QString &text, const QString &pattern) const
{
    const std::optional<double> value = numericValue(argument);
    if (!value)
        return text;
    return NumberPattern(pattern).format(*value, m_conventions);
}

// Number types are read directly, while texts and other values are parsed from their text form. A
// truth value reads "True", which does not parse, so a numeric pattern leaves it as that word.
// Dates and empty values give no number.
std::optional<double> ArgumentFormatter::numericValue(const QVariant &argument) const
{
    switch (kindOf(argument)) {
    case Kind::Whole16:
    case Kind::Whole:
    case Kind::Double:
        return argument.toDouble();
    case Kind::Text:
    case Kind::Other:
        return parseNumber(textForm(argument));
    default:
        return std::nullopt;
    }
}

// A number written with the machine's separators, as a user would type it.
std::optional<double> ArgumentFormatter::parseNumber(const QString &text) const
{
    static const QRegularExpression writtenNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString plain = text.trimmed();
    // The thousands separators must go before the decimal separator becomes a point. Where "."
    // groups and "," is decimal, "1.234,5" turns into "1234,5" and then "1234.5"; the other way
    // round the new point would be removed as well.
    if (!m_conventions.thousandsSeparator.isEmpty())
        plain.remove(m_conventions.thousandsSeparator);
    plain.replace(m_conventions.decimalSeparator, QStringLiteral("."));
    // Checked on the normalised text, so both signs and an exponent are allowed but leftover
    // letters or a second point are not.
    if (!writtenNumber.match(plain).hasMatch())
        return std::nullopt;
    return plain.toDouble();
}

// The text form of a double: at most 15 significant digits, the machine's
// decimal separator, an upper-case exponent letter when one is needed.
QString ArgumentFormatter::doubleText(double value) const
{
    // Negative zero compares equal to 0.0, so it is written "0" without a minus.
    if (value == 0.0)
        return QStringLiteral("0");
    // Fifteen digits hide binary noise, so 0.1 + 0.2 reads "0.3". The "g" form turns to an
    // exponent for very large or small numbers: 1e20 reads "1E+20".
    QString text = QString::number(value, 'g', 15).toUpper();
    text.replace(QLatin1Char('.'), m_conventions.decimalSeparator);
    return text;
}

} // namespace bvst
