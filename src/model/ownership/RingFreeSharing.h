#pragma once

#include "model/ownership/HangingRelation.h"
#include "model/ownership/OwnershipDerivation.h"

#include <QtGlobal>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace bvst {

class Project;
class RowWatch;
struct SharingMark;

// Shares out what several lines may have brought: each circuit or power
// source to one of its lines, every line getting as many as its units bring
// (as its look tells) and none surely hanging from what it got. A line that
// no such sharing gives a thing is ruled out for it; where no sharing is
// left the rows hold a ring, and nothing is ruled out. Writes inside the
// caller's unit of work.
class RingFreeSharing {
public:
    static void narrow(Project &project, const OwnershipDerivation::Looks &looks);
    // Called as a deletion begins: what was written since the sharing last
    // ran was no deletion's, and may hang lines from things anew.
    static void beginDeletion(Project &project);
    // The same as narrow at the end of a deletion, unless nothing the
    // sharing reads changed since it last ran on the project (no owner
    // record written, no circuit added, gone or fed otherwise, no line
    // changed that brought or may have brought something): a line that
    // brought nothing then goes without every owner record being read
    // again. A group the deletion left as the last search read it is not
    // searched again (see GroupReading). Gives the lines of each group that
    // its search, run to its end, found no sharing for: whatever is told
    // them, one of them would stand in a ring.
    using Ringed = std::vector<std::set<int>>;
    static Ringed narrowAfterDeletion(Project &project, const OwnershipDerivation::Looks &looks);
    // Marks the project's rows as the sharing left them in `sharedOutIn`
    // (narrow does so itself), for a project that took over its rows.
    static void remember(Project &project, Project &sharedOutIn);

    // What the search of a group reads of the rows: each thing with the
    // lines that may have brought it, and each of those lines with what it
    // needs. A search that ran to its end and left every thing to each of
    // its lines leaves it so again, as long as only deletions wrote since:
    // a deletion only takes away what a line hangs from, which rules out no
    // more, or tells a thing to fewer of its lines, which joins it to the
    // groups of the lines hanging from it and so changes their reading.
    // Adding what a line brought (Ownership) lets the mark go. A search
    // that took the last steps the relation allows (true) is taken to run
    // out again: it leaves the group, and the groups after it, whole.
    using GroupReading = std::vector<qint64>;
    using LeftWhole = std::map<GroupReading, bool>;

    // What the sharing has seen written since it last ran, put back as it
    // was once a trial's writes are rolled back: those left every row as it
    // was, and the next deletion reads as if they were never made.
    class SeenKept {
    public:
        explicit SeenKept(Project &project);
        ~SeenKept();
        SeenKept(const SeenKept &) = delete;
        SeenKept &operator=(const SeenKept &) = delete;

    private:
        std::shared_ptr<SharingMark> mark_;
        std::shared_ptr<RowWatch> written_;
        std::shared_ptr<RowWatch> otherWrites_;
    };

private:
    static Ringed narrow(Project &project, const OwnershipDerivation::Looks &looks, const LeftWhole &leftWholeBefore);
    // Shares out once, the lines that may have brought the same things a
    // group at a time, by a bounded search: a group too large, or one whose
    // search runs out, keeps what ruleOutOwnersHangingFromIt leaves; a group
    // read as one of `leftWholeBefore` is not searched. `leftWhole` gets each
    // group left whole this time, and `ringed` the lines of each group its
    // search found no sharing for. Whether counting changed the records, so
    // that what was read no longer stands.
    static bool shareOutOnce(Project &project, const OwnershipDerivation::Looks &looks,
                             const LeftWhole &leftWholeBefore, LeftWhole &leftWhole, Ringed &ringed);
    // Rules out, of what several lines may have brought, each line surely
    // hanging from it, unless every one does (a ring) or it is the last the
    // line may have brought of its kind; what is then one line's is followed
    // in the next round. Keeps the relation in step with what it writes,
    // and `told` with what it leaves to one line.
    static void ruleOutOwnersHangingFromIt(Project &project, HangingRelation &hanging, HangingRelation::Trial &told);
};

} // namespace bvst
