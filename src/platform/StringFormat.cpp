/*
 * Builds a text from a pattern in a fixed order: the items are found and counted against the
 * arguments, each is replaced by its formatted and padded argument, and escapes are resolved last.
 * Double backslashes are swapped for a placeholder before the items are filled in and turned into
 * single ones at the very end, so the steps cannot be reordered freely. A verbatim pattern skips
 * the placeholder and the escapes. Failures found here leave as StringFormatError through one
 * helper, so no partial text is returned.
 */
#include "platform/StringFormat.h"

#include "platform/FormatArgument.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <utility>

namespace bvst {

FormatConventions FormatConventions::system() { return fromLocale(QLocale::system()); }

FormatConventions FormatConventions::fromLocale(const QLocale &locale)
{
    FormatConventions conventions;
    conventions.decimalSeparator = locale.decimalPoint();
    conventions.thousandsSeparator = locale.groupSeparator();
    conventions.locale = locale;
    return conventions;
}

QString FormatConventions::shortDateFormat() const { return locale.dateFormat(QLocale::ShortFormat); }

QString FormatConventions::longDateFormat() const { return locale.dateFormat(QLocale::LongFormat); }

QString FormatConventions::timeFormat() const
{
    // Drop the zone letters outside quoted text and the blanks they leave.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString withoutZone;
    bool quoted = false;
    for (const QChar ch : format) {
        // An escaped apostrophe, written as two, flips the flag twice and so leaves it as it was.
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t'))
            continue;
        withoutZone.append(ch);
    }
    // Removing the zone from "HH:mm:ss t" leaves a trailing blank, which goes here; inner runs of
    // blanks shrink to one.
    return withoutZone.simplified();
}

StringFormatError::StringFormatError(Kind kind)
    : std::runtime_error(descriptionOf(kind).toStdString()), m_kind(kind) { }

QString StringFormatError::descriptionOf(Kind kind)
{
    switch (kind) {
    case Kind::Index:
        return QStringLiteral("The number indicating an argument to format is less than zero, "
                              "or greater than or equal to the length of the args array.");
    case Kind::Format:
        return QStringLiteral("Invalid format string.");
    }
    return {};
}

EscapeSequence::EscapeSequence(QString escapeString, QString replacementString)
    : m_escapeString(std::move(escapeString)), m_replacementString(std::move(replacementString))
{
}

EscapeSequence EscapeSequence::create(const QString &escapeString, const QString &replacementString) const
{
    return EscapeSequence(escapeString, replacementString);
}

namespace {

// The keys are texts and sort as such: a further key "10" would be applied between "1" and "2".
QMap<QString, EscapeSequence> buildEscapeTable()
{
    const EscapeSequence factory;
    QMap<QString, EscapeSequence> table;
    // "\n" is a whole line break as the program's text boxes and files expect it.
    table.insert(QStringLiteral("0"), factory.create(QStringLiteral("\\n"), QStringLiteral("\r\n")));
    table.insert(QStringLiteral("1"), factory.create(QStringLiteral("\\q"), QStringLiteral("\"")));
    table.insert(QStringLiteral("2"), factory.create(QStringLiteral("\\t"), QStringLiteral("\t")));
    table.insert(QStringLiteral("3"), factory.create(QStringLiteral("\\a"), QString(QChar(7))));
    table.insert(QStringLiteral("4"), factory.create(QStringLiteral("\\b"), QString(QChar(8))));
    table.insert(QStringLiteral("5"), factory.create(QStringLiteral("\\v"), QString(QChar(11))));
    table.insert(QStringLiteral("6"), factory.create(QStringLiteral("\\f"), QString(QChar(12))));
    table.insert(QStringLiteral("7"), factory.create(QStringLiteral("\\r"), QString(QChar(13))));
    return table;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QMap<QString, EscapeSequence> &escapeTable()
{
    static const QMap<QString, EscapeSequence> table = buildEscapeTable();
    return table;
}

namespace {

// Two backslashes are held as this character while the text is built, so
// they start no escape sequence; it becomes one backslash at the end.
const QChar kEscapeCharacter(27);
const QChar kBackslash(QLatin1Char('\\'));

// One item of the pattern, split but not yet checked against the arguments. An unset width means
// no padding, and an unset format text means the argument's plain text form.
struct FormatItem {
    QString text; // as written, doubled braces included
    QString index;
    std::optional<int> width;
    std::optional<QString> formatText;
};

[[noreturn]] void fail(StringFormatError::Kind kind) { throw StringFormatError(kind); }

// Splits each item with one expression: "{1,-8:N2}" gives index "1", width -8 and format text
// "N2". Further braces are taken in pairs, so "{{{0}}}" is a single item and is replaced whole. A
// colon needs at least one character after it; "{0:}" is no item and stays in the text as written.
QList<FormatItem> findItems(const QString &pattern)
{
    static const QRegularExpression itemExpression(
        QStringLiteral("\\{(?:\\{\\{)*(\\w+)(,-?\\d+)?(:[^}]+)?\\}(?:\\}\\})*"),
        QRegularExpression::CaseInsensitiveOption);
    QList<FormatItem> items;
    for (QRegularExpressionMatchIterator it = itemExpression.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        FormatItem item;
        item.text = match.captured(0);
        item.index = match.captured(1);
        if (match.hasCaptured(2)) {
            bool ok = false;
            // The expression admits any number of digits, so a width too large for an int ends in
            // the format error here.
            item.width = match.captured(2).mid(1).toInt(&ok);
            if (!ok)
                fail(StringFormatError::Kind::Format);
        }
        if (match.hasCaptured(3))
            item.formatText = match.captured(3).mid(1);
        items.append(item);
    }
    return items;
}

// Every argument must be used by some item, so the distinct index texts
// must be exactly as many as the arguments.
void checkArgumentCount(const QList<FormatItem> &items, qsizetype argumentCount)
{
    // A pattern without items accepts any number of arguments and ignores them.
    if (items.isEmpty())
        return;
    QSet<QString> indexes;
    for (const FormatItem &item : items)
        indexes.insert(item.index);
    // Two arguments fit "{0} {1} {0}", which has two distinct indexes. "{0} {2}" passes this count
    // as well and fails later in argumentIndex().
    if (indexes.size() != argumentCount)
        fail(StringFormatError::Kind::Index);
}

qsizetype argumentIndex(const FormatItem &item, qsizetype argumentCount)
{
    bool ok = false;
    // Digits too many for a 64-bit number also clear ok and so raise the index error.
    const qlonglong index = item.index.toLongLong(&ok);
    // An index of letters cannot name an argument either.
    if (!ok || index < 0 || index >= argumentCount)
        fail(StringFormatError::Kind::Index);
    return qsizetype(index);
}

// Pads with blanks and never cuts: a text longer than the width comes back whole.
QString align(const QString &text, std::optional<int> width)
{
    if (!width)
        return text;
    // The width is widened before its sign is turned, because the lowest int has no positive
    // counterpart in int.
    if (*width < 0)
        return text.leftJustified(-qsizetype(*width), QLatin1Char(' '));
    return text.rightJustified(*width, QLatin1Char(' '));
}

QChar characterOfCode(const QString &digits, int base)
{
    bool ok = false;
    const int code = digits.toInt(&ok, base);
    // Three octal digits can exceed one byte: "\101" is 65, the letter A, while "\777" is 511 and
    // raises the format error. Digits outside the base, as in "\189" or "\xZZ", fail the same way.
    if (!ok || code < 0 || code > 255)
        fail(StringFormatError::Kind::Format);
    return QChar(code);
}

// Numbered escapes count only where they stand in the pattern itself; each
// such text is then replaced wherever it occurs in the result.
void replaceNumberedEscapes(QString &result, const QString &pattern, const QRegularExpression &escape, int base)
{
    for (QRegularExpressionMatchIterator it = escape.globalMatch(pattern); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A repeated escape was already replaced everywhere by its first match, so later matches
        // find nothing left to do.
        if (!result.contains(match.captured(0)))
            continue;
        result.replace(match.captured(0), QString(characterOfCode(match.captured(1), base)));
    }
}

// Applies the named escapes, then the octal, then the hexadecimal ones, and stops as soon as no
// backslash is left. An escape that none of them knows stays in the text with its backslash.
QString replaceEscapes(QString result, const QString &pattern)
{
    if (!result.contains(kBackslash))
        return result;
    for (const EscapeSequence &sequence : escapeTable()) {
        result.replace(sequence.escapeString(), sequence.replacementString());
        if (!result.contains(kBackslash))
            return result;
    }
    static const QRegularExpression octalEscape(QStringLiteral("\\\\(\\d{3})"));
    replaceNumberedEscapes(result, pattern, octalEscape, 8);
    if (!result.contains(kBackslash))
        return result;
    static const QRegularExpression hexadecimalEscape(QStringLiteral("\\\\[xX](\\w{2})"));
    replaceNumberedEscapes(result, pattern, hexadecimalEscape, 16);
    return result;
}

} // namespace

QString stringFormat(const QString &pattern, const QVariantList &arguments)
{
    return stringFormat(pattern, arguments, FormatConventions::system());
}

QString stringFormat(const QString &pattern, const QVariantList &arguments, const FormatConventions &conventions)
{
    const QList<FormatItem> items = findItems(pattern);
    checkArgumentCount(items, arguments.size());

    const bool verbatim = pattern.startsWith(QLatin1Char('@'));
    QString prepared = verbatim ? pattern.mid(1) : pattern;
    // Must come before any escape is looked for: two backslashes followed by "n" are meant as a
    // backslash and an "n", not as a backslash and a line break.
    if (!verbatim)
        prepared.replace(QStringLiteral("\\\\"), QString(kEscapeCharacter));

    const ArgumentFormatter formatter(conventions);
    QString result = prepared;
    // Items are handled in pattern order and each replaces the first occurrence of its own text,
    // so for "{0}-{0}" the second pass finds the second item.
    for (const FormatItem &item : items) {
        const QVariant &argument = arguments.at(argumentIndex(item, arguments.size()));
        const QString formatted =
            item.formatText ? formatter.format(argument, *item.formatText) : formatter.textForm(argument);
        const qsizetype at = result.indexOf(item.text);
        if (at >= 0)
            result.replace(at, item.text.size(), align(formatted, item.width));
    }

    if (verbatim)
        return result;
    // The prepared text is passed, not the pattern: there a double backslash before "101" is
    // already the placeholder and does not match as an octal escape.
    result = replaceEscapes(result, prepared);
    // Has to follow replaceEscapes(), or the restored backslashes would start escapes themselves.
    result.replace(kEscapeCharacter, kBackslash);
    return result;
}

bool stringContains(const QString &text, const QString &part) { return text.contains(part, Qt::CaseSensitive); }

bool stringStartsWith(const QString &prefix, const QString &text) { return text.startsWith(prefix, Qt::CaseSensitive); }

} // namespace bvst
