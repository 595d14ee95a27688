#pragma once

#include "model/ownership/OwnershipDerivation.h"

#include <QString>

#include <memory>

namespace bvst {

class Project;
namespace SaveFileOwnership {
struct Recorded;
}

// Whether who brought what, as a file's record tells it, is something the
// lines could have brought: each claim alone before anything is written
// (boundsFinding), and the record as a whole once it is taken
// (firstFinding). The record is believed only when neither finds anything.
// Reads each table once, and matches a circuit against the lines of one
// part standing alike once: its time grows with the rows.
//
// What it holds, once the record is taken:
// - Every power source other than the panel's is claimed; a line whose
//   power sources are all its own has one for each unit.
// - The second loop is claimed, for the second-loop option alone. A line
//   whose circuits are all its own has circuits for each unit, as many as a
//   unit brings (BroughtCircuitsLook); a line named beside others, or
//   without its unit, alone holds no more than its units bring and alone or
//   beside others no fewer, and no unit more than a unit brings.
// - A circuit marked as brought by a part (`ModuleAdd`) is claimed for a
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
    // Reads the project's rows (not who brought what, which may not be written yet); `looks` is set.
    OwnershipCheck(Project &project, const OwnershipDerivation::Looks &looks);
    ~OwnershipCheck();
    OwnershipCheck(const OwnershipCheck &) = delete;
    OwnershipCheck &operator=(const OwnershipCheck &) = delete;

    // What a file records, before anything of it is written: the first
    // claim found out of bounds, said for a developer; empty when none.
    QString boundsFinding(const SaveFileOwnership::Recorded &recorded);

    // Reads who brought what as it stands: the first thing found wrong, said
    // for a developer; empty when none.
    QString firstFinding();

private:
    class Rows;
    std::unique_ptr<Rows> rows_;
};

} // namespace bvst
