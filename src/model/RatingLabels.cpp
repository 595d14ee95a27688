/*
 * Converts candela keys to labels and back; only 1575 is special, its label carrying a slash.
 */
#include "model/RatingLabels.h"

namespace bvst {

QString candelaLabel(const QString &key)
{
    return (key == QLatin1String("1575") ? QStringLiteral("15/75") : key) + QStringLiteral(" Candela");
}

QString candelaKey(const QString &label)
{
    // Cutting first lets a bare "15/75" also become "1575".
    const qsizetype blank = label.indexOf(QLatin1Char(' '));
    const QString key = blank < 0 ? label : label.left(blank);
    return key == QLatin1String("15/75") ? QStringLiteral("1575") : key;
}

QString ratingRowName(const QString &label) { return QStringLiteral("@ ") + label; }

} // namespace bvst
