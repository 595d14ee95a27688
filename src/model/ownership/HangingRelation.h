#pragma once

#include <compare>
#include <set>
#include <unordered_map>
#include <vector>

namespace bvst {

class Project;

// What hangs from what in a project: a thing hangs from another when it
// cannot stay once the other goes, so it must go with it or first. The
// edges, each read from the rows once when the relation is made:
//  - a line hangs from the circuit it stands on;
//  - a line hangs from each circuit it (or an accessory of it) draws
//    second-circuit current from: the deletion takes none of them while the
//    line stays;
//  - a circuit hangs from the circuit it gets its power from (LinkedCircuitID);
//  - a circuit or power source hangs from the line that brought it; one that
//    several lines may have brought hangs from each of them, so that no
//    answer the user gives later leaves a ring;
//  - a circuit hangs from its power source;
//  - the line that brought a circuit getting its power from another circuit
//    hangs from that other circuit: the deletion refuses to take the feeding
//    circuit while that line stays ("Delete ... first").
// What a line brought, and what it draws from, is read unit by unit where
// the records say which unit: a unit can be deleted before the others, so
// what hangs from one unit does not hang from the line's other units. What
// no record places on a unit hangs from, and belongs to, every unit.
// A line that stands on, or draws from, something hanging from what it
// brought could never be deleted: each line of the ring waits for the next.
class HangingRelation {
public:
    explicit HangingRelation(Project &project);

    enum class Kind { Circuit, PowerSource, Line };
    struct Thing {
        Kind kind = Kind::Circuit;
        int id = 0;
        auto operator<=>(const Thing &) const = default;
    };
    struct Reach {
        std::set<int> circuits;
        std::set<int> powerSources;
        std::set<int> lines;
        bool operator==(const Reach &) const = default;
    };

    // Everything that hangs from the thing, all the way down; the thing
    // itself only where it hangs from itself (a ring).
    Reach hangingFrom(Thing thing) const;
    // Of the lines hanging from the thing, those that would not go with it
    // (they stand on nothing that goes with it) and must go first. For a
    // line, those that must go before it can go whole (waitsFor, all the
    // way down); the line itself among them where it waits for itself.
    std::set<int> mustGoFirst(Thing thing) const;
    // The lines a line waits for before it can go whole, as the deletion
    // refuses, in the order found: of the circuits it alone brought (with
    // those of the power sources it alone brought), the lines standing on
    // one that brought circuits or power sources of their own (the picker
    // takes no circuit from under them), the lines that brought a circuit
    // fed by one, and the lines drawing their own current from one. What
    // other lines may have brought as well does not hold it back: an answer
    // to the deletion's question can give it to them.
    std::vector<int> waitsFor(int partId) const;
    // Whether the line may stand on the circuit: the circuit does not hang
    // from anything the line brought.
    bool mayStandOn(int partId, int circuitId) const;
    // The lines of the ring the line is part of: each hangs from the line
    // and the line from each (a strongly connected part of the relation),
    // the line among them. Empty where the line does not hang from itself.
    std::set<int> ringOf(int partId) const;

private:
    // A unit of a line, or with unit 0 every unit of it.
    struct Unit {
        int partId = 0;
        int unit = 0;
    };
    // A circuit or power source, and the unit of a line that brought it.
    struct Held {
        int id = 0;
        int unit = 0;
    };
    using Lists = std::unordered_map<int, std::vector<int>>;
    using UnitLists = std::unordered_map<int, std::vector<Unit>>;
    using HeldLists = std::unordered_map<int, std::vector<Held>>;
    template <typename List> static const List &listed(const std::unordered_map<int, List> &lists, int key);

    Lists standing_;          // circuit -> the lines standing on it
    UnitLists drawing_;       // circuit -> the units drawing from it (0: the line, which cannot say which)
    Lists fed_;               // circuit -> the circuits getting their power from it
    Lists sourceCircuits_;    // power source -> its circuits
    HeldLists circuitsOf_;    // line -> the circuits it brought, each with its unit (0: cannot be told)
    HeldLists sourcesOf_;     // line -> the power sources it brought, each with its unit
    UnitLists circuitOwners_; // circuit -> the units that brought or may have brought it
    UnitLists sourceOwners_;  // power source -> the units that brought or may have brought it
    // Things that any line of a group may have brought: each hangs from
    // every line of the group, read once a walk however many things name it.
    Lists groupsOf_;                              // line -> the groups it is one of
    Lists groupLines_;                            // group -> its lines
    Lists groupCircuits_;                         // group -> the circuits naming it
    Lists groupSources_;                          // group -> the power sources naming it
    std::unordered_map<int, int> groupOfCircuit_; // circuit -> the group naming it
    std::unordered_map<int, int> standsOn_;       // line -> its circuit
};

} // namespace bvst
