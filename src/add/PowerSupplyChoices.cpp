/*
 * Turns the state of the power supply dialog into one configuration of the model's template. The
 * choices become template ids, select looks those up, and in custom mode the chosen circuit kinds
 * are written over the result. That result is a copy, so the template can be resolved again after
 * the choices change.
 */
#include "add/PowerSupplyChoices.h"

namespace bvst {

QString PowerSupplyChoices::circuitKindName(int index)
{
    switch (index) {
    case 0: return QStringLiteral("NAC");
    case 1: return QStringLiteral("Resettable");
    case 2: return QStringLiteral("Constant-Power");
    case 3: return QStringLiteral("Door-Holder");
    case 4: return QStringLiteral("IDC");
    case 5: return QStringLiteral("Sounder-Sync");
    default: return QString();
    }
}

SupplyQuery PowerSupplyChoices::query() const
{
    SupplyQuery query;
    query.modeId = customMode ? 1 : 0;
    query.circuitConfigId = customMode ? 0 : nacArrangement.value_or(3);
    if (auxiliaryOutputShown)
        query.auxCircuitId = auxiliaryConstantPower ? 0 : 1;
    return query;
}

void PowerSupplyChoices::writeCustomCircuits(SupplyConfiguration &configuration) const
{
    // The first four are always written, shown or not; the fifth and sixth
    // only when their circuits are offered.
    for (int circuit = 0; circuit < PowerSupplyOffer::CustomCircuitCount; ++circuit) {
        // With three circuits shown, the fourth is still written, while the fifth and sixth keep
        // the template's own text.
        if (circuit >= 4 && circuit >= shownCustomCircuits)
            continue;
        if (static_cast<size_t>(circuit) >= configuration.circuits.size())
            break;
        const auto kind = customKinds[static_cast<size_t>(circuit)];
        // A circuit with no kind chosen becomes index -1, which falls to the default case and
        // clears its text.
        configuration.circuits[static_cast<size_t>(circuit)].kindText = circuitKindName(kind.value_or(-1));
    }
}

std::optional<SupplyConfiguration> PowerSupplyChoices::resolve(const SupplyTemplate &supplyTemplate) const
{
    std::optional<SupplyConfiguration> configuration = supplyTemplate.select(query());
    if (configuration && customMode)
        writeCustomCircuits(*configuration);
    return configuration;
}

} // namespace bvst
