#include "add/InternalAmplifierCircuits.h"

#include "add/AddWorkScope.h"
#include "model/Circuits.h"

#include <vector>

namespace bvst {

void addInternalAmplifierCircuits(Project &project, const QString &partNumber, int quantity, int chosenCircuitId)
{
    requireAddWork(project);
    Circuits circuits(project);
    // Every new speaker circuit draws on the one circuit the amplifiers sit on.
    const std::vector<int> links(static_cast<size_t>(qMax(0, quantity)), chosenCircuitId);
    circuits.addCircuits(QStringLiteral("Speaker"), quantity, circuits.circuitPowerSourceId(chosenCircuitId),
                         InternalAmplifierCircuitWatts, QString(), links, partNumber);
}

} // namespace bvst
