#pragma once

#include "model/ownership/OwnershipDerivation.h"

#include <QString>

namespace bvst {

class Project;
namespace SaveFileOwnership {
struct Recorded;
}

// Whether who brought what, as a file's record tells it, is something the
// lines could have brought, asked before anything of it is written: the
// record is believed only when nothing is found. Reads each table once, and
// matches a circuit against the lines of one part standing alike once: its
// time grows with the rows.
//
// What it holds:
// - Each claim names a thing once and lines that exist, each unit is one of
//   its line's (none where several lines are named), each line is one whose
//   part brings such a thing, and a circuit marked as brought by a part
//   (`ModuleAdd`) is claimed, for a line of that part when for one line.
// - Every power source other than the panel's is claimed; a line whose
//   power sources are all its own has one for each unit.
// - The second loop is claimed, for the second-loop option alone. A line
//   whose circuits are all its own has circuits for each unit, as many as a
//   unit brings (BroughtCircuitsLook); a line named beside others, or
//   without its unit, alone holds no more than its units bring and alone or
//   beside others no fewer, and no unit more than a unit brings.
// - A line whose units draw their own current from second circuits names
//   one for each unit once, among the circuits its list draws on, each
//   carrying the draw of the units on it; its units brought circuits of
//   their own. Where its part's circuits are fed by that second circuit,
//   each unit's are fed by the one it names, and the line holds as many
//   circuits fed by each as the units drawing there bring.
// - Each pairing record's options are told, and each speaker-strobe line's
//   option rows are what its pairing records' options add up to, where
//   those are known.
namespace OwnershipCheck {

// The first thing found wrong with what the document records, said for a
// developer; empty when none. Reads the project's rows, not who brought what.
QString firstFinding(Project &project, const SaveFileOwnership::Recorded &recorded,
                     const OwnershipDerivation::Looks &looks);

} // namespace OwnershipCheck
} // namespace bvst
