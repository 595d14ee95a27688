/*
 * Renders a date and time by walking the pattern once from left to right. At each position the
 * token table is tried first, and a character that starts no token is copied as it stands. Two
 * facts reach beyond a single token: whether the pattern has an AM/PM marker anywhere, and whether
 * the last token was an hour.
 */
#include "app/DatePattern.h"

#include <array>
#include <utility>

namespace bvst {

namespace {

// Longer tokens first, so "dddddd" is not read as "dd" three times.
constexpr std::array<const char *, 10> kTokens = {
    "AM/PM", "dddddd", "ddddd", "ttttt", "yyyy", "dd", "hh", "mm", "ss", "h",
};

// Returns the table's spelling of the token, not the pattern's, so the caller can compare exactly
// even for "YYYY". An empty result means that no token starts here.
QString tokenAt(const QString &pattern, qsizetype position)
{
    for (const char *token : kTokens) {
        const QString candidate = QString::fromLatin1(token);
        // Near the end mid() returns fewer characters, which cannot equal the candidate, so no
        // bounds check is needed.
        if (pattern.mid(position, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// On the twelve-hour clock 0 and 12 both become 12, and 13 becomes 1.
int clockHour(int hour, bool twelveHourClock)
{
    if (!twelveHourClock)
        return hour;
    const int hourOfHalf = hour % 12;
    return hourOfHalf == 0 ? 12 : hourOfHalf;
}

} // namespace

DatePattern::DatePattern(QString pattern)
    : m_pattern(std::move(pattern))
{
}

QString DatePattern::format(const QDateTime &value, const FormatConventions &conventions) const
{
    // Looked up before the walk because the hour usually stands before the marker, as in "h:mm
    // AM/PM".
    const bool twelveHourClock = m_pattern.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive);
    const QDate date = value.date();
    const QTime time = value.time();
    QString shown;
    bool afterHour = false;
    for (qsizetype position = 0; position < m_pattern.size();) {
        const QString token = tokenAt(m_pattern, position);
        if (token.isEmpty()) {
            // This path leaves afterHour alone, so the colon in "h:mm" does not stop "mm" from
            // meaning minutes.
            shown.append(m_pattern.at(position++));
            continue;
        }
        // Keeps the pattern's own letter case, which the AM/PM branch needs.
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
        // Any other token ends the effect of an hour: in "hh:ss:mm" the "mm" is the month.
        afterHour = hourToken;
    }
    return shown;
}

} // namespace bvst
