#pragma once

#include "add/SupplyTemplate.h"

#include <QString>

namespace bvst {

class Project;

// Adds `units` power sources of a supply or voice-system model from the
// configuration its dialog chose: each named by the part number, with the
// configuration's capacity, the template's initial draw as its load, and one
// circuit per template circuit, numbered on from the highest number of each
// kind. Runs inside the caller's unit of work (see requireAddWork); the
// caller rebuilds the circuit names afterwards.
void addSupplyPowerSources(Project &project, const QString &partNumber, int units,
                           const SupplyConfiguration &configuration);

} // namespace bvst
