/*
 * Fills the formatting conventions from a Qt locale and derives the date and time format texts
 * from it on each call. The separators are copies, so changing the locale field later does not
 * update them.
 */
#include "app/FormatConventions.h"

namespace bvst {

FormatConventions FormatConventions::system()
{
    return fromLocale(QLocale::system());
}

FormatConventions FormatConventions::fromLocale(const QLocale &locale)
{
    FormatConventions conventions;
    conventions.decimalSeparator = locale.decimalPoint();
    conventions.thousandsSeparator = locale.groupSeparator();
    conventions.locale = locale;
    return conventions;
}

QString FormatConventions::shortDateFormat() const
{
    return locale.dateFormat(QLocale::ShortFormat);
}

QString FormatConventions::longDateFormat() const
{
    return locale.dateFormat(QLocale::LongFormat);
}

QString FormatConventions::timeFormat() const
{
    // Drop the zone letters outside quoted text and the blanks they leave.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString withoutZone;
    // Inside quotes a "t" is literal text and must stay. "h:mm:ss AP t" loses its last letter, and
    // simplified() then removes the blank left behind.
    bool quoted = false;
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t'))
            continue;
        withoutZone.append(ch);
    }
    return withoutZone.simplified();
}

} // namespace bvst
