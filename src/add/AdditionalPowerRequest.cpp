/*
 * Cuts the comma-separated text of circuit names into its fragments.
 */
#include "add/AdditionalPowerRequest.h"

namespace bvst {

QStringList AdditionalPowerRequest::fragments() const
{
    return powerCircuitText.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

} // namespace bvst
