#pragma once

#include "model/ownership/OwnershipDerivation.h"

namespace bvst {

class HangingRelation;
class Project;

// What several lines may have brought, shared out: each circuit or power
// source given to one of its lines, so that every line has as many as its
// units bring (as its look tells) and none surely hangs from what it was
// given (HangingRelation). A line that no such sharing gives something is
// ruled out for it, so that a later answer of the user cannot leave two
// lines each waiting for the other to be deleted first. Where no sharing is
// left at all the rows hold a ring, and nothing is ruled out.
//
// Lines that may have brought the same things are shared out together, one
// such group at a time, by a bounded search: a group too large, or one whose
// search runs out, keeps what ruleOutOwnersHangingFromIt leaves. Writes
// inside the caller's unit of work.
class RingFreeSharing {
public:
    static void narrow(Project &project, const OwnershipDerivation::Looks &looks);
    // The same at the end of a deletion, unless nothing the sharing reads
    // changed since it last ran on the project: no owner record written, no
    // circuit added, gone or fed otherwise, and no line changed that brought
    // or may have brought something. A line that brought nothing then goes
    // without every owner record being read again.
    static void narrowAfterDeletion(Project &project, const OwnershipDerivation::Looks &looks);
    // Marks the project's rows as the sharing left them (narrow does so
    // itself), for a project that took over rows it shared out elsewhere.
    static void remember(Project &project);

private:
    // Shares out once; whether counting changed the records, so that what
    // was read no longer stands.
    static bool shareOutOnce(Project &project, const OwnershipDerivation::Looks &looks);
    // Of what several lines may have brought, each line that surely hangs
    // from it is ruled out, unless every one of them does (a ring) or it is
    // the last the line may have brought of its kind. What is then told to
    // one line is followed in the next round. Keeps the relation in step
    // with the records it writes.
    static void ruleOutOwnersHangingFromIt(Project &project, HangingRelation &hanging);
};

} // namespace bvst
