#pragma once

#include "model/ownership/OwnershipDerivation.h"

#include <QString>

#include <vector>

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
namespace OwnershipCheck {

// The first thing found wrong with what the document records, said for a
// developer; empty when none. Reads the project's rows, not who brought what.
// A line whose units draw their own current from second circuits must have
// each unit's told by the record or by its rows (OwnershipDerivation::
// unitsSecondCircuits); where nothing is found, `toldByRows`, when given,
// gets what the rows tell of the units the record leaves untold, to be
// taken with it.
QString firstFinding(Project &project, const SaveFileOwnership::Recorded &recorded,
                     const OwnershipDerivation::Looks &looks, std::vector<Ownership::UnitRun> *toldByRows = nullptr);

} // namespace OwnershipCheck
} // namespace bvst
