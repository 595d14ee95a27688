#pragma once

#include <QString>

namespace bvst {

class Project;

// The capacity of each speaker circuit an amplifier brings, in watts.
inline constexpr float InternalAmplifierCircuitWatts = 50.0f;

// The speaker circuits an internal amplifier brings: one 50 W circuit per
// unit on the power source of the circuit the amplifier is placed on, each
// supplied by that circuit (for a quantity above 1 too), marked as brought by
// the part. Runs inside the caller's unit of work; the caller rebuilds the
// circuit names afterwards.
void addInternalAmplifierCircuits(Project &project, const QString &partNumber, int quantity, int chosenCircuitId);

} // namespace bvst
