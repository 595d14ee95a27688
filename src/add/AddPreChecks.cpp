#include "add/AddPreChecks.h"

#include "add/CatalogueRules.h"
#include "add/ChosenOptions.h"
#include "add/CircuitPlacement.h"
#include "add/OptionRules.h"

namespace bvst {

bool AddPreChecks::run(const QString &partNumber, const QList<PartEntry> &partNodes, QString &message) const
{
    return CatalogueRules(context_).checkMustHaveExclude(partNumber, message)
        && OptionRules(context_).checkOptionalEquipment(partNumber, ChosenOptions::partNumbersOf(partNodes), message)
        && CircuitPlacement(context_).checkCircuitAvailable(partNumber, partNodes, message);
}

} // namespace bvst
