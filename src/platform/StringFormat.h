#pragma once

#include <QLocale>
#include <QMap>
#include <QString>
#include <QVariantList>

#include <stdexcept>

namespace bvst {

// The machine's conventions that formatting follows: number separators and
// the short date, long date and time formats. Normally those of the system;
// tests hand in a fixed locale or explicit separators so results do not
// depend on the machine.
struct FormatConventions {
    QString decimalSeparator = QStringLiteral(".");
    QString thousandsSeparator = QStringLiteral(",");
    QLocale locale = QLocale::c(); // day and month names, date and time formats

    static FormatConventions system();
    static FormatConventions fromLocale(const QLocale &locale);

    // Qt date/time format texts of the locale.
    QString shortDateFormat() const;
    QString longDateFormat() const;
    // The long time format without its time-zone part: a date value carries no zone.
    QString timeFormat() const;
};

// The one error stringFormat raises. Both of its failures share the number
// and the source; only the description tells them apart.
class StringFormatError : public std::runtime_error {
public:
    // The object-error base plus 9001.
    static constexpr quint32 ErrorNumber = 0x80042329u;

    enum class Kind { Index, Format };

    explicit StringFormatError(Kind kind);

    quint32 number() const { return ErrorNumber; }
    QString source() const { return QStringLiteral("StringFormat"); }
    QString description() const { return descriptionOf(m_kind); }
    Kind kind() const { return m_kind; }

    static QString descriptionOf(Kind kind);

private:
    Kind m_kind;
};

// One named escape of a format pattern, such as "\n", and the text that
// replaces it. Immutable: a new pair is made with create, which any instance
// answers (the instance only serves as a factory).
class EscapeSequence {
public:
    EscapeSequence() = default;
    EscapeSequence(QString escapeString, QString replacementString);

    const QString &escapeString() const { return m_escapeString; }
    const QString &replacementString() const { return m_replacementString; }

    EscapeSequence create(const QString &escapeString, const QString &replacementString) const;

private:
    QString m_escapeString;
    QString m_replacementString;
};

// The named escapes keyed "0" to "7"; a QMap iterates them in key order,
// which is the order they are applied in.
const QMap<QString, EscapeSequence> &escapeTable();

// Builds a text from a pattern and a list of arguments. Items such as "{0}",
// "{1,-8}" or "{0:N2}" are replaced by the argument with that index, padded
// to the width (negative: left-aligned) and formatted by the code letter
// and precision. C-style escapes ("\n", "\t", "\q" for a double quote,
// "\101" octal, "\x41" hexadecimal) become characters; two backslashes stand
// for one. A pattern starting with "@" is taken verbatim: the "@" goes and
// no escape is processed.
// Arguments: texts, 16- and 32-bit whole numbers, doubles, QDate/QDateTime/
// QTime, or anything else with a text form.
// Raises StringFormatError: the index error when the pattern's distinct
// indexes do not match the argument count or an index is out of range; the
// format error for a format text that cannot be applied.
// The overload without conventions follows the machine's locale.
QString stringFormat(const QString &pattern, const QVariantList &arguments);
QString stringFormat(const QString &pattern, const QVariantList &arguments, const FormatConventions &conventions);

// True when part occurs in text (case-sensitive); an empty part always occurs.
bool stringContains(const QString &text, const QString &part);
// True when text begins with prefix (case-sensitive). Note the order: prefix first.
bool stringStartsWith(const QString &prefix, const QString &text);

} // namespace bvst
