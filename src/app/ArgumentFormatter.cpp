#include "app/ArgumentFormatter.h"

#include "app/DatePattern.h"
#include "app/NumberPattern.h"
#include "app/StringFormatError.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <utility>

namespace bvst {

namespace {

[[noreturn]] void failFormat()
{
    throw StringFormatError(StringFormatError::Kind::Format);
}

// A plain decimal number as written in a format text: always with
// a point, whatever the machine's separators, since patterns are written so.
std::optional<double> readPlainNumber(const QString &text)
{
    static const QRegularExpression plainNumber(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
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
    const double rounded = std::nearbyint(*number);   // ties to even
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        failFormat();
    return int(rounded);
}

QString zeros(int count)
{
    return QString(std::max(count, 0), QLatin1Char('0'));
}

QString currencyPattern(bool given, int precision)
{
    return QStringLiteral("#,##0.") + (given ? zeros(precision) : QString()) + QStringLiteral("$");
}

QString wholePattern(int precision)
{
    return zeros(std::max(precision, 1));
}

QString scientificPattern(bool given, int precision, QChar letter)
{
    const QString mantissa = given ? QStringLiteral("0.") + zeros(precision - 1) + QStringLiteral("#")
                                   : QStringLiteral("0.00000#");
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
    return (given ? QStringLiteral("#,##0.") + zeros(precision) : QStringLiteral("#,##0"))
        + QStringLiteral("%");
}

// The exponent written after the last E or e of a scientific text.
int writtenExponent(const QString &scientific)
{
    const qsizetype letter = std::max(scientific.lastIndexOf(QLatin1Char('E')),
                                      scientific.lastIndexOf(QLatin1Char('e')));
    return scientific.mid(letter + 1).toInt();
}

// How many digits follow the decimal separator in a number's text form.
int writtenDecimals(const QString &text, const QString &decimalSeparator)
{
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
    case QMetaType::QDate: return QDateTime(argument.toDate(), QTime(0, 0));
    // A time alone is a time on the zero day of the date scale.
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), argument.toTime());
    default: return argument.toDateTime();
    }
}

} // namespace

ArgumentFormatter::ArgumentFormatter(FormatConventions conventions)
    : m_conventions(std::move(conventions))
{
}

ArgumentFormatter::Kind ArgumentFormatter::kindOf(const QVariant &argument)
{
    // A null text is simply an empty text; a null date or number holds no value.
    if (!argument.isValid() || (argument.isNull() && argument.typeId() != QMetaType::QString))
        return Kind::Empty;
    switch (argument.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return Kind::Text;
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
    default:
        return Kind::Other;
    }
}

QString ArgumentFormatter::textForm(const QVariant &argument) const
{
    switch (kindOf(argument)) {
    case Kind::Empty:
        return {};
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
        const QString pattern = argument.typeId() == QMetaType::QTime ? QStringLiteral("ttttt")
                              : value.time() == QTime(0, 0)          ? QStringLiteral("ddddd")
                                                                      : QStringLiteral("ddddd ttttt");
        return DatePattern(pattern).format(value, m_conventions);
    }
    default:
        break;
    }
    if (argument.typeId() == QMetaType::Bool)
        return argument.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (!argument.canConvert<QString>())
        failFormat();
    return argument.toString();
}

QString ArgumentFormatter::format(const QVariant &argument, const QString &formatText) const
{
    if (kindOf(argument) == Kind::Date)
        return formatDate(argument, formatText);
    return formatValue(argument, formatText);
}

QString ArgumentFormatter::formatDate(const QVariant &argument, const QString &formatText) const
{
    const QChar code = formatText.at(0);
    QString pattern;
    switch (code.unicode()) {
    case 'c':
    case 'C': pattern = formatText.mid(1); break;
    case 'd': pattern = QStringLiteral("ddddd"); break;
    case 'D': pattern = QStringLiteral("dddddd"); break;
    case 'f': pattern = QStringLiteral("dddddd h:mm AM/PM"); break;
    case 'F': pattern = QStringLiteral("dddddd ttttt"); break;
    case 'g': pattern = QStringLiteral("ddddd hh:mm AM/PM"); break;
    case 'G': pattern = QStringLiteral("ddddd ttttt"); break;
    case 's': pattern = QStringLiteral("yyyy-mm-ddThh:mm:ss"); break;
    case 't': pattern = QStringLiteral("hh:mm AM/PM"); break;
    case 'T': pattern = QStringLiteral("ttttt"); break;
    default: failFormat();
    }
    return DatePattern(pattern).format(dateTimeOf(argument), m_conventions);
}

QString ArgumentFormatter::formatValue(const QVariant &argument, const QString &formatText) const
{
    const QString text = textForm(argument);
    if (text.isEmpty())
        return {};
    const QChar code = formatText.at(0);
    const int precision = precisionOf(formatText.mid(1));
    const bool given = formatText.size() > 1 && precision > 0;
    switch (code.toUpper().unicode()) {
    case 'C': return applyPattern(argument, text, currencyPattern(given, precision));
    case 'D': return applyPattern(argument, text, wholePattern(precision));
    case 'E':
        if (formatText.size() > 1 && precision == 0)
            failFormat();
        return applyPattern(argument, text, scientificPattern(given, precision, code));
    case 'F': return applyPattern(argument, text, fixedPattern(given, precision));
    case 'G': return formatGeneral(argument, text, code, precision, given);
    case 'N': return applyPattern(argument, text, numberPattern(given, precision));
    case 'P': return applyPattern(argument, text, percentPattern(given, precision));
    case 'R': return formatRoundTrip(argument);
    case 'X': return formatHexadecimal(argument, code, precision);
    default: break;
    }
    // A pattern of zeros written out ("000", "0.00") is used as it stands.
    const bool digitCode = code >= QLatin1Char('0') && code <= QLatin1Char('9');
    const std::optional<double> formatTextValue = readPlainNumber(formatText);
    if (!digitCode || !formatTextValue || *formatTextValue != 0.0)
        failFormat();
    return applyPattern(argument, text, formatText);
}

// Whole numbers are shown whole. A double is shown in scientific notation
// when its exponent is large against its written decimals, else fixed.
QString ArgumentFormatter::formatGeneral(const QVariant &argument, const QString &text, QChar code,
                                         int precision, bool given) const
{
    const Kind kind = kindOf(argument);
    if (kind == Kind::Whole16 || kind == Kind::Whole)
        return applyPattern(argument, text, wholePattern(0));
    if (kind != Kind::Double)
        return text;   // a text or other value has no general number form: it stays as it is
    const bool upper = code.isUpper();
    const QString scientific =
        applyPattern(argument, text, scientificPattern(false, 0, upper ? QLatin1Char('E') : QLatin1Char('e')));
    const int exponent = writtenExponent(scientific);
    const int decimals = precision > 0 ? precision : writtenDecimals(text, m_conventions.decimalSeparator);
    if (std::abs(exponent) >= decimals || exponent < -4)
        return scientific;
    return applyPattern(argument, text, fixedPattern(given, precision));
}

QString ArgumentFormatter::formatHexadecimal(const QVariant &argument, QChar code, int precision) const
{
    const std::optional<double> value = numericValue(argument);
    if (!value)
        failFormat();
    const double whole = std::nearbyint(*value);   // ties to even
    if (whole < -9.2e18 || whole > 1.8e19)
        failFormat();
    // Negative numbers are shown in two's complement of the argument's width.
    quint64 bits = 0;
    if (whole >= 0)
        bits = quint64(whole);
    else if (kindOf(argument) == Kind::Whole16 && whole >= std::numeric_limits<qint16>::min())
        bits = quint16(qint16(whole));
    else if (whole >= std::numeric_limits<qint32>::min())
        bits = quint32(qint32(whole));
    else
        bits = quint64(qint64(whole));
    QString digits = QString::number(bits, 16);
    if (precision > 0)
        digits = digits.rightJustified(precision, QLatin1Char('0')).right(precision);
    return QStringLiteral("0x") + (code.isUpper() ? digits.toUpper() : digits.toLower());
}

QString ArgumentFormatter::formatRoundTrip(const QVariant &argument) const
{
    const std::optional<double> value = numericValue(argument);
    if (!value)
        failFormat();
    return doubleText(*value);
}

// A value that is not a number (a text such as "abc") is shown unchanged by
// a numeric pattern.
QString ArgumentFormatter::applyPattern(const QVariant &argument, const QString &text,
                                        const QString &pattern) const
{
    const std::optional<double> value = numericValue(argument);
    if (!value)
        return text;
    return NumberPattern(pattern).format(*value, m_conventions);
}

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
    static const QRegularExpression writtenNumber(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString plain = text.trimmed();
    if (!m_conventions.thousandsSeparator.isEmpty())
        plain.remove(m_conventions.thousandsSeparator);
    plain.replace(m_conventions.decimalSeparator, QStringLiteral("."));
    if (!writtenNumber.match(plain).hasMatch())
        return std::nullopt;
    return plain.toDouble();
}

// The text form of a double: at most 15 significant digits, the machine's
// decimal separator, an upper-case exponent letter when one is needed.
QString ArgumentFormatter::doubleText(double value) const
{
    if (value == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15).toUpper();
    text.replace(QLatin1Char('.'), m_conventions.decimalSeparator);
    return text;
}

} // namespace bvst
