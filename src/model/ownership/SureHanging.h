#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace bvst {

class Project;

// What surely hangs from some circuits of a project: the circuits they feed,
// the lines standing on any of them, the lines whose units all draw their
// own current from them, and what those lines alone brought, all the way
// down. What several lines may have brought is followed from none of them.
//
// A line that surely hangs from something cannot have brought it: it would
// have stood on it before it was there, and each would wait for the other
// when either is deleted. Where a project from a file does not tell who
// brought what, this rules answers out (ruleOutOwnersHangingFromIt) and
// narrows the questions the deletions ask.
//
// The rows are read once, when it is made; the walks read no more.
class SureHanging {
public:
    explicit SureHanging(Project &project);

    struct Reach {
        std::set<int> circuits;
        std::set<int> lines;
    };
    Reach fromCircuits(const std::vector<int> &circuitIds) const;
    Reach fromPowerSource(int powerSourceId) const;
    // What may hang from a circuit or power source: the same walk, following
    // also what the lines it reaches may have brought with other lines.
    Reach mayHangFrom(bool powerSource, int id) const;

    // Of what several lines may have brought, each line that surely hangs
    // from it is ruled out, unless every one of them does (the rows then
    // hold a ring, and none is ruled out) or it is the last the line may
    // have brought of its kind. What is then told to one line is followed in
    // the next round. Writes the project's records inside the caller's unit
    // of work, and keeps what was read in step with them.
    void ruleOutOwnersHangingFromIt(Project &project);
    // Whether anything is recorded as brought by one of several lines.
    static bool anythingShared(Project &project);

    // Whether the walks took the steps the project's size allows; what is
    // asked after that is not ruled out.
    bool spent() const { return steps_ > budget_; }

    // For a search of ways to share out what is open (RingFreeSharing):
    // `line` alone brought the circuit or power source, until it is untold.
    void tell(bool powerSource, int id, int line);
    void untell(bool powerSource, int id, int line);

private:
    friend class RingFreeSharing;
    // The lines that may have brought a thing, distinct, in row order: one
    // list shared by every thing that names the same group.
    struct Owners {
        std::shared_ptr<const std::vector<int>> lines;
        const std::vector<int> &list() const;
    };
    void readOwners(Project &project);
    std::vector<int> circuitsOfSource(int powerSourceId) const;
    Reach walk(const std::vector<int> &circuitIds, bool alsoShared) const;

    std::unordered_map<int, std::vector<int>> fed_;            // circuit -> the circuits it feeds
    std::unordered_map<int, std::vector<int>> sourceCircuits_; // power source -> its circuits
    std::unordered_map<int, std::vector<int>> standing_;       // circuit -> the lines standing on it
    std::unordered_map<int, std::vector<int>> drawing_;        // circuit -> the lines drawing from it
    std::unordered_map<int, std::vector<int>> draws_;          // line -> the circuits its units draw from
    std::unordered_map<int, std::vector<int>> aloneCircuits_;  // line -> the circuits it alone brought
    std::unordered_map<int, std::vector<int>> aloneSources_;   // line -> the power sources it alone brought
    std::unordered_map<int, std::vector<int>> mayCircuits_;    // line -> the circuits it may have brought with others
    std::unordered_map<int, std::vector<int>> maySources_; // line -> the power sources it may have brought with others
    std::unordered_map<int, std::vector<int>> groupsOf_;   // line -> the groups it is one of
    std::unordered_map<int, std::vector<int>> groupCircuits_; // group -> the circuits naming it
    std::unordered_map<int, std::vector<int>> groupSources_;  // group -> the power sources naming it
    std::unordered_map<int, Owners> circuitOwners_;
    std::unordered_map<int, Owners> sourceOwners_;
    mutable std::size_t steps_ = 0;
    std::size_t budget_ = 0;
};

} // namespace bvst
