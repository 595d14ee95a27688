/*
 * Turns the catalogue's battery parts into sets for one system voltage, then into a worksheet
 * formula that picks among them. Voltage and capacity are parsed from each part's description
 * text, so its wording decides whether a battery is offered. The formula builder relies on the
 * ascending capacity order that the set builder leaves.
 */
#include "output/BatterySets.h"

#include "catalogue/PartEntry.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace bvst {

namespace {

QString number(double value) { return QString::number(value, 'g', 15); }

// A text as a formula's string literal.
QString literal(const QString &text)
{
    // A quote inside a formula string is written twice, or it would end the literal early.
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QString BatterySet::text() const
{
    const QString battery = QStringLiteral("%1 (%2 V %3 Ah)").arg(partNumber, number(volts), number(ampereHours));
    return inSeries > 1 ? QStringLiteral("%1 × %2 in series").arg(inSeries).arg(battery) : battery;
}

std::vector<BatterySet> batterySets(const CatalogueLookup &catalogue, int systemVoltage)
{
    // The closing word boundary keeps "12 VA" from being read as 12 volts; a lower-case "v" does
    // not match.
    static const QRegularExpression voltsPattern(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*V\\b"));
    static const QRegularExpression capacityPattern(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*Ah\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
    std::vector<BatterySet> sets;
    for (const pugi::xml_node &node : catalogue.partsOfType(category::batteryCode())) {
        const PartEntry entry(node);
        if (entry.isDiscontinued())
            continue;
        const QString description = entry.description();
        const auto volts = voltsPattern.match(description);
        const auto capacity = capacityPattern.match(description);
        if (!volts.hasMatch() || !capacity.hasMatch())
            continue;
        BatterySet set;
        set.partNumber = entry.partNumber();
        set.volts = volts.captured(1).toDouble();
        set.ampereHours = capacity.captured(1).toDouble();
        // Zero volts must be dropped before the division below.
        if (set.volts <= 0.0 || set.ampereHours <= 0.0)
            continue;
        // At 24 V, a 12 V battery gives 2; an 18 V one gives 1.33 and a 48 V one 0.5, so both are
        // skipped.
        const double series = double(systemVoltage) / set.volts;
        if (series < 1.0 || series != std::floor(series))
            continue;
        set.inSeries = int(series);
        sets.push_back(set);
    }
    // Equal capacities keep catalogue order, so the earlier part wins in the formula.
    std::stable_sort(sets.begin(), sets.end(),
                     [](const BatterySet &a, const BatterySet &b) { return a.ampereHours < b.ampereHours; });
    return sets;
}

QString batteryChoiceFormula(const std::vector<BatterySet> &sets, const QString &requiredCell, int systemVoltage)
{
    if (sets.empty())
        return literal(QStringLiteral("No battery in the catalogue for %1 V").arg(systemVoltage));
    QString formula = literal(QStringLiteral("None large enough"));
    // Built from the inside out, largest first, so the smallest set is tested first: 7 and 18 Ah
    // give IF(P9<=7,…,IF(P9<=18,…,"None large enough")).
    for (auto it = sets.rbegin(); it != sets.rend(); ++it)
        formula =
            QStringLiteral("IF(%1<=%2,%3,%4)").arg(requiredCell, number(it->ampereHours), literal(it->text()), formula);
    return formula;
}

} // namespace bvst
