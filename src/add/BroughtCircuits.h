#pragma once

#include "add/SupplyTemplate.h"

#include <QString>

#include <vector>

namespace bvst {

class Project;

// The circuits and power sources an added part brings, written inside the
// add's unit of work; the caller rebuilds the circuit names afterwards.

// The circuits one add brought, in unit order, `perUnit` for each unit.
struct Brought {
    std::vector<int> circuitIds;
    int perUnit = 1;
};

// Modules by their rule in ModuleCircuits, internal amplifiers by their
// category code. Gives the circuits added (none for other parts).
Brought addBroughtCircuits(Project &project, const QString &partNumber, const QString &categoryCode, int quantity,
                           int firstCircuitId);

// The speaker circuits an internal amplifier brings: one circuit per unit on
// the power source of the circuit the amplifier is placed on, each supplied
// by that circuit (for a quantity above 1 too), marked as brought by the part.
// Gives their ids, one per unit.
std::vector<int> addInternalAmplifierCircuits(Project &project, const QString &partNumber, int quantity,
                                              int chosenCircuitId);

// The apply functions of the add write only inside the add's own unit of
// work (a ProjectWork, a UnitOfWork or runProjectOperation), so that a later
// refusal of the add takes their rows back with everything else. Throws
// std::logic_error when the project's database has no open transaction.
void requireAddWork(Project &project);

// Adds `units` power sources of a supply or voice-system model from the
// configuration its dialog chose: each named by the part number, with the
// configuration's capacity, the template's initial draw as its load, and one
// circuit per template circuit, numbered on from the highest number of each
// kind. Runs inside the caller's unit of work (see requireAddWork); the
// caller rebuilds the circuit names afterwards. Gives the new power sources'
// ids, one per unit in unit order.
std::vector<int> addSupplyPowerSources(Project &project, const QString &partNumber, int units,
                                       const SupplyConfiguration &configuration);

} // namespace bvst
