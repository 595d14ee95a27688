#pragma once

#include "model/ownership/OwnershipDerivation.h"

#include <QString>

#include <memory>

namespace bvst {

class Project;

// Whether who brought what, as the project records it, is something the
// lines could have brought: every circuit, power source and unit second
// circuit claimed for a line is one its part brings, in the number its
// units bring, and every pairing record's options add up to its lines'
// option rows. A record a file carries is believed only when each of its
// claims is one its line could make (canBring, asked before anything is
// written) and this finds nothing once it is taken (SaveFileOwnership);
// what the project tells itself keeps it by construction. Reads each table
// once, and matches a circuit against the lines of one part standing alike
// once: its time grows with the rows.
//
// What it holds:
// - Every claim names a thing and a line that exist, with a unit of the
//   line (0: which unit cannot be told); a thing several lines may have
//   brought names no unit, and no line twice.
// - The panel's own power source and circuits are no line's.
// - A power source other than the panel's is claimed, and only for
//   supply or voice-system lines of its part number; a line whose power
//   sources are all its own has one for each unit.
// - A circuit is claimed only for lines whose part brings such a circuit
//   (its name, power source, feed and capacity, BroughtCircuitsLook): the
//   second loop for the second-loop option alone, which brings it and
//   nothing else. A line whose circuits are all its own has circuits for
//   each unit, as many as a unit brings; a line named beside others, or
//   without its unit, alone holds no more than its units bring and alone or
//   beside others no fewer, and no unit more than a unit brings.
// - A circuit marked as brought by a part (`ModuleAdd`) is claimed, for a
//   line of that part when for one line.
// - A line whose units draw their own current from second circuits names
//   one for each unit, among the circuits its list draws on, each carrying
//   the draw of the units on it. Where its part's circuits are fed by that
//   second circuit, each unit's are fed by the one it names, and the line
//   holds as many circuits fed by each as the units drawing there bring.
// - Each speaker-strobe line's option rows are what its pairing records'
//   options add up to, where those are known.
class OwnershipCheck {
public:
    // Reads the project's rows (not who brought what, which may not be written yet).
    OwnershipCheck(Project &project, const OwnershipDerivation::Looks &looks);
    ~OwnershipCheck();
    OwnershipCheck(const OwnershipCheck &) = delete;
    OwnershipCheck &operator=(const OwnershipCheck &) = delete;

    // Whether the line could have brought the circuit (power source): both
    // exist, and the line's part brings such a one. The panel's own are no
    // line's.
    bool canBringCircuit(int partId, int circuitId);
    bool canBringPowerSource(int partId, int powerSourceId);

    // Reads who brought what as it stands: the first thing found wrong, said
    // for a developer; empty when none.
    QString firstFinding();

private:
    class Rows;
    std::unique_ptr<Rows> rows_;
};

} // namespace bvst
