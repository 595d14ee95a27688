#include "add/BroughtCircuits.h"

#include "add/AddWorkScope.h"
#include "model/Circuits.h"
#include "rules/ModuleCircuits.h"

#include <vector>

namespace bvst {

bool addBroughtCircuits(Project &project, const QString &partNumber, const QString &categoryCode, int quantity,
                        int firstCircuitId)
{
    Circuits circuits(project);
    if (const ModuleCircuits::Rule *rule = ModuleCircuits::ruleFor(partNumber)) {
        const int powerSource = rule->onChosenCircuitsSource ? circuits.circuitPowerSourceId(firstCircuitId) : 1;
        circuits.addCircuits(QLatin1String(rule->kind), quantity * rule->perUnit, powerSource, rule->capacity,
                             QLatin1String(rule->suffix), std::nullopt, partNumber);
        return true;
    }
    if (categoryCode == QLatin1String("VSINTRNALAMP")) {
        addInternalAmplifierCircuits(project, partNumber, quantity, firstCircuitId);
        return true;
    }
    return false;
}

void addInternalAmplifierCircuits(Project &project, const QString &partNumber, int quantity, int chosenCircuitId)
{
    requireAddWork(project);
    Circuits circuits(project);
    // Every new speaker circuit draws on the one circuit the amplifiers sit on.
    const std::vector<int> links(static_cast<size_t>(qMax(0, quantity)), chosenCircuitId);
    circuits.addCircuits(QStringLiteral("Speaker"), quantity, circuits.circuitPowerSourceId(chosenCircuitId),
                         ModuleCircuits::InternalAmplifierCircuitWatts, QString(), links, partNumber);
}

} // namespace bvst
