/*
 * Builds the table of backslash escapes and their replacement texts once and hands out the same
 * read-only map afterwards. Each entry pairs the two characters as typed, a backslash and a
 * letter, with the text to put in their place.
 */
#include "app/EscapeSequence.h"

#include <utility>

namespace bvst {

EscapeSequence::EscapeSequence(QString escapeString, QString replacementString)
    : m_escapeString(std::move(escapeString))
    , m_replacementString(std::move(replacementString))
{
}

// Uses only its arguments; the strings of the instance it is called on play no part.
EscapeSequence EscapeSequence::Create(const QString &escapeString,
                                      const QString &replacementString) const
{
    return EscapeSequence(escapeString, replacementString);
}

namespace {

QMap<QString, EscapeSequence> buildEscapeTable()
{
    const EscapeSequence factory;
    // Keys are strings and sort as text, so a key "10" would come between "1" and "2" and change
    // the order of application.
    QMap<QString, EscapeSequence> table;
    // "\n" is a whole line break as the program's text boxes and files expect it.
    table.insert(QStringLiteral("0"), factory.Create(QStringLiteral("\\n"), QStringLiteral("\r\n")));
    table.insert(QStringLiteral("1"), factory.Create(QStringLiteral("\\q"), QStringLiteral("\"")));
    table.insert(QStringLiteral("2"), factory.Create(QStringLiteral("\\t"), QStringLiteral("\t")));
    table.insert(QStringLiteral("3"), factory.Create(QStringLiteral("\\a"), QString(QChar(7))));
    table.insert(QStringLiteral("4"), factory.Create(QStringLiteral("\\b"), QString(QChar(8))));
    table.insert(QStringLiteral("5"), factory.Create(QStringLiteral("\\v"), QString(QChar(11))));
    table.insert(QStringLiteral("6"), factory.Create(QStringLiteral("\\f"), QString(QChar(12))));
    table.insert(QStringLiteral("7"), factory.Create(QStringLiteral("\\r"), QString(QChar(13))));
    return table;
}

} // namespace

const QMap<QString, EscapeSequence> &EscapeTable()
{
    // Initialised on the first call, so other static objects can use the table during start-up.
    static const QMap<QString, EscapeSequence> table = buildEscapeTable();
    return table;
}

} // namespace bvst
