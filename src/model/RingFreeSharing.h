#pragma once

#include "model/OwnershipDerivation.h"

namespace bvst {

class Project;

// What several lines may have brought, shared out: each circuit or power
// source given to one of its lines, so that every line has as many as its
// units bring (as its look tells: a power source a unit of a supply, the
// circuits of a module's units) and none hangs from what it was given
// (SureHanging). A line that no such sharing gives something is ruled out
// for it, so that a later answer of the user cannot leave two lines each
// waiting for the other to be deleted first. Where no sharing is left at
// all the rows hold a ring, and nothing is ruled out.
//
// Lines that may have brought the same things are shared out together, one
// such group at a time. The search is bounded: a group too large, or one
// whose search runs out, has nothing more ruled out than SureHanging rules
// out. Writes inside the caller's unit of work.
class RingFreeSharing {
public:
    static void narrow(Project &project, const OwnershipDerivation::Looks &looks);
};

} // namespace bvst
