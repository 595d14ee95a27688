#pragma once

#include <QLocale>
#include <QString>

namespace bvst {

// The machine's conventions that formatting follows: number separators and
// the short date, long date and time formats. Normally those of the system;
// tests hand in a fixed locale or explicit separators so results do not
// depend on the machine.
struct FormatConventions {
    QString decimalSeparator = QStringLiteral(".");
    QString thousandsSeparator = QStringLiteral(",");
    QLocale locale = QLocale::c();   // day and month names, date and time formats

    static FormatConventions system();
    static FormatConventions fromLocale(const QLocale &locale);

    // Qt date/time format texts of the locale.
    QString shortDateFormat() const;
    QString longDateFormat() const;
    // The long time format without its time-zone part: a date value carries no zone.
    QString timeFormat() const;
};

} // namespace bvst
