#pragma once

#include "model/ownership/OwnershipDerivation.h"

namespace bvst {

class HangingRelation;
class Project;

// Shares out what several lines may have brought: each circuit or power
// source to one of its lines, every line getting as many as its units bring
// (as its look tells) and none surely hanging from what it got. A line that
// no such sharing gives a thing is ruled out for it; where no sharing is
// left the rows hold a ring, and nothing is ruled out. Writes inside the
// caller's unit of work.
class RingFreeSharing {
public:
    static void narrow(Project &project, const OwnershipDerivation::Looks &looks);
    // The same at the end of a deletion, unless nothing the sharing reads
    // changed since it last ran on the project (no owner record written, no
    // circuit added, gone or fed otherwise, no line changed that brought or
    // may have brought something): a line that brought nothing then goes
    // without every owner record being read again.
    static void narrowAfterDeletion(Project &project, const OwnershipDerivation::Looks &looks);
    // Marks the project's rows as the sharing left them (narrow does so
    // itself), for a project that took over rows it shared out elsewhere.
    static void remember(Project &project);

private:
    // Shares out once, the lines that may have brought the same things a
    // group at a time, by a bounded search: a group too large, or one whose
    // search runs out, keeps what ruleOutOwnersHangingFromIt leaves. Whether
    // counting changed the records, so that what was read no longer stands.
    static bool shareOutOnce(Project &project, const OwnershipDerivation::Looks &looks);
    // Rules out, of what several lines may have brought, each line surely
    // hanging from it, unless every one does (a ring) or it is the last the
    // line may have brought of its kind; what is then one line's is followed
    // in the next round. Keeps the relation in step with what it writes.
    static void ruleOutOwnersHangingFromIt(Project &project, HangingRelation &hanging);
};

} // namespace bvst
