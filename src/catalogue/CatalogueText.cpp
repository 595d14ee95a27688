#include "catalogue/CatalogueText.h"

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
    if (value > 2147483647.0 || value < -2147483648.0)
        return 0;
    return static_cast<int>(std::lround(value));
}

float amperes(const QString &milliamps) { return static_cast<float>(decimal(milliamps) * 0.001); }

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

QString candelaKey(const QString &caption)
{
    const qsizetype blank = caption.indexOf(QLatin1Char(' '));
    const QString key = blank < 0 ? caption : caption.left(blank);
    return key == QStringLiteral("15/75") ? QStringLiteral("1575") : key;
}

QString wattTapWatts(const QString &caption)
{
    static const std::pair<const char *, const char *> taps[] = {
        {"1/8 Watt Tap", "0.125"}, {"1/4 Watt Tap", "0.25"}, {"1/2 Watt Tap", "0.5"}, {"1 Watt Tap", "1"},
        {"2 Watt Tap", "2"},       {"4 Watt Tap", "4"},      {"8 Watt Tap", "8"},     {"15 Watt Tap", "15"},
    };
    for (const auto &[tap, watts] : taps)
        if (caption == QLatin1String(tap))
            return QString::fromLatin1(watts);
    return {};
}

} // namespace bvst::CatalogueText
