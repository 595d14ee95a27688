/*
 * Chains three rule checks with a short-circuiting &&, so the first that fails ends the chain and
 * no later check can replace the message it left.
 */
#include "add/AddPreChecks.h"

#include "rules/CatalogueRules.h"
#include "rules/ChosenOptions.h"
#include "rules/CircuitPlacement.h"
#include "rules/OptionRules.h"

namespace bvst {

bool AddPreChecks::run(const QString &partNumber, const QList<PartEntry> &partNodes, QString &message) const
{
    return CatalogueRules(context_).checkMustHaveExclude(partNumber, message)
        && OptionRules(context_).checkOptionalEquipment(partNumber, ChosenOptions::partNumbersOf(partNodes), message)
        && CircuitPlacement(context_).checkCircuitAvailable(partNumber, partNodes, message);
}

} // namespace bvst
