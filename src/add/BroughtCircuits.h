#pragma once

#include <QString>

namespace bvst {

class Project;

// The circuits an added part brings, written inside the add's unit of work;
// the caller rebuilds the circuit names afterwards.

// Modules by their rule in ModuleCircuits, internal amplifiers by their
// category code. Gives whether circuits were added.
bool addBroughtCircuits(Project &project, const QString &partNumber, const QString &categoryCode, int quantity,
                        int firstCircuitId);

// The speaker circuits an internal amplifier brings: one circuit per unit on
// the power source of the circuit the amplifier is placed on, each supplied
// by that circuit (for a quantity above 1 too), marked as brought by the part.
void addInternalAmplifierCircuits(Project &project, const QString &partNumber, int quantity, int chosenCircuitId);

} // namespace bvst
