#pragma once

#include "app/FormatConventions.h"

#include <QDateTime>
#include <QString>

namespace bvst {

// A date display pattern such as "yyyy-mm-ddThh:mm:ss" or "dddddd h:mm AM/PM":
//  "ddddd" the short date, "dddddd" the long date, "ttttt" the time (all in
//  the conventions' formats), "yyyy" the year, "mm" the month (the minutes
//  right after an hour), "dd" the day, "h"/"hh" the hour without/with a
//  leading zero, "ss" the seconds, "AM/PM" the half of the day, which also
//  makes the hours run from 1 to 12. Letters are matched in either case;
//  every other character is shown as it stands.
class DatePattern {
public:
    explicit DatePattern(QString pattern);

    QString format(const QDateTime &value, const FormatConventions &conventions) const;

private:
    QString m_pattern;
};

} // namespace bvst
