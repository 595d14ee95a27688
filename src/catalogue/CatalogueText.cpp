/*
 * Turns catalogue texts into numbers, currents and truth values; wholeNumber and amperes both read
 * through decimal and so share its trimming and its 0 for unreadable text.
 */
#include "catalogue/CatalogueText.h"

#include "model/CurrentArithmetic.h"

#include <cmath>

namespace bvst::CatalogueText {

double decimal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // locale-independent: the catalogue writes a point
    return ok && std::isfinite(value) ? value : 0.0;
}

int wholeNumber(const QString &text)
{
    const double value = decimal(text);
    // Tested before the conversion, because a value outside int's range has no int to become.
    // Halves round away from zero: "2.5" gives 3 and "-2.5" gives -3.
    if (value > 2147483647.0 || value < -2147483648.0)
        return 0;
    return static_cast<int>(std::lround(value));
}

double amperes(const QString &milliamps)
{
    // Whole micro-amperes, like every load the configuration stores.
    try {
        return MicroUnits::from(decimal(milliamps) * 0.001).toDouble();
    } catch (const CurrentOverflowError &) {
        return 0.0;
    }
}

bool boolean(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double value = word.toDouble(&ok);
    return ok && value != 0.0;
}

} // namespace bvst::CatalogueText
