#pragma once

#include <QStringList>

namespace bvst {

class Project;

// Which part brought each circuit that parts bring (`Circuit.ModuleAdd`),
// told again for a project read from a file, which does not keep it. A
// circuit is given to a part when its name, capacity, power source and link
// are those the add gives that part's circuits, no other part of the
// configuration could have brought it, and the part's circuits number what
// its units bring. Circuits that cannot be told apart stay without a part,
// and the added-circuit picker refuses them rather than guess.
class ModuleCircuitOrigins {
public:
    // One unit of work; gives the part numbers whose circuits stay untold.
    static QStringList rebuild(Project &project);
};

} // namespace bvst
