#pragma once

#include <QtGlobal>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bvst {

class Project;

// What hangs from what in a project: a thing hangs from another when it
// cannot stay once the other goes. The edges, read from the rows once:
//  - a line hangs from the circuit it stands on, and from each circuit it
//    (or an accessory of it) draws second-circuit current from: the deletion
//    takes none of them while the line stays;
//  - a circuit hangs from its power source and from the circuit it gets its
//    power from (LinkedCircuitID);
//  - a circuit or power source hangs from each line that brought or may
//    have brought it, so that no answer the user gives later leaves a ring;
//  - the line that brought a fed circuit hangs from the feeding circuit: the
//    deletion refuses to take that one while the line stays.
// Where the records say which unit brought a thing or draws from a circuit,
// the edge is the unit's: a unit can be deleted before the others. What no
// record places on a unit hangs from, and belongs to, every unit.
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
    // A unit of a line; unit 0, or the unit of a line of one, is the whole line.
    struct Unit {
        int partId = 0;
        int unit = 0;
        auto operator<=>(const Unit &) const = default;
    };

    // The relation as read from the project's rows, read again only once a
    // row it reads was written: the deletion, the pickers, the questions and
    // the Edit dialog of one action share one reading.
    static std::shared_ptr<const HangingRelation> of(Project &project);

    // A deletion as it is asked for, weighed before anything is written.
    struct Deletion {
        // How it was asked for, which decides what it may take along.
        enum class By {
            // Lines deleted whole (the Delete button, lines together, a
            // circuit type change), or circuits: what hangs from what goes
            // goes along.
            Lines,
            // Units of a line picked in the added-circuit picker, with their
            // circuits: as Lines, but a picked circuit is not taken from
            // under a line standing on it that brought circuits or power
            // sources of its own, nor from under anything drawing power from it.
            CircuitPicker,
            // Power sources picked in the supply picker: as Lines, but their
            // circuits are not taken from under a line standing on one that
            // brought a power source of its own, nor from under anything
            // drawing power from one, nor from a circuit of another power
            // source getting its power from one.
            SupplyPicker,
        };
        By by = By::Lines;
        std::vector<int> lines;             // whole, with what they brought
        std::map<int, std::set<int>> units; // a line's units that go; none: which ones is not told
        std::vector<int> circuits;          // with everything on them
        std::vector<int> powerSources;      // with their circuits
        // Lines that go while the power sources they brought stay (supplies
        // of the part whose power sources are picked: their units go back
        // onto a line that stays).
        std::set<int> keepingPowerSources;
        // Lines counted as having brought circuits of their own whatever the
        // rows say (the catalogue says their part brings some).
        std::set<int> bringing;
        // The line whose picker asks about one circuit before its ticks are
        // known: what it holds is weighed when they are.
        int picking = 0;
    };
    // What must go before the deletion can: a line, or one of its units,
    // that would be left without what it holds, or that the picker may not
    // take anything from under.
    struct InTheWay {
        enum class Why {
            Fed,               // it brought (or may have brought) a circuit getting its power from one that goes
            DrawsOwnCurrent,   // its unit draws its own current from a circuit that goes
            DrawsFromPicked,   // it draws power from a picked circuit, or a picked power source's
            StandsOnPicked,    // it stands there and brought circuits or power sources of its own
            PoweredFromPicked, // a circuit of another power source gets its power from a picked power source's
        };
        Why why = Why::Fed;
        Unit unit;              // none (0) for a circuit no line brought
        int circuitId = 0;      // the circuit it holds, draws from or stands on; the powered circuit
        int fromCircuitId = 0;  // Fed, PoweredFromPicked: the circuit it gets its power from
        std::vector<int> lines; // Fed: every line that may have brought it and stays
    };
    struct Weighed {
        std::vector<InTheWay> inTheWay; // in the order the deletion reaches them
        std::set<int> lines;            // the lines that go whole
        std::set<int> circuits;
        std::set<int> powerSources;
    };
    // The one decision of what must go first: what the deletion takes (the
    // circuits of what goes, what those feed, the lines on them with what
    // they brought) and what of that a line or unit that stays holds. A
    // circuit several lines may have brought is held by each of them: no
    // answer the user gives later leaves one of them without it.
    Weighed weigh(const Deletion &deletion) const;
    // What must go before the unit can (unit 0: the whole line), in the
    // order found, as the deletion and its pickers weigh it: the lines on
    // what it alone brought that brought things of their own, the units that
    // brought a circuit fed by it or draw power from it (of a line whose
    // units do not say which circuit each draws from, the units that may
    // draw from it, as its picker's question offers); with `gone`, as if
    // those units had gone already. What other lines may have brought as
    // well does not hold it back: an answer to the deletion's question can
    // give it to them, but no more than they have room for. A line going
    // whole waits for what waits on as many of the circuits it may have
    // brought with others as that question makes it take (the catalogue
    // counting them), the freest first; and a supply that alone brought
    // fewer power sources than it has units waits, as its picker must take
    // the rest, for what waits on as many of those it may have brought.
    std::vector<Unit> waitsFor(Unit unit, const std::set<Unit> &gone = {}) const;
    // The unit as the deletion takes it: a line of one unit goes whole.
    Unit asTaken(Unit unit) const;
    int quantityOf(int partId) const;
    // Whether the line brought or may have brought anything.
    bool brings(int partId) const;
    // What the line alone brought, unit by unit (unit 0: no record places it
    // on a unit); a power source with its circuits.
    std::map<int, std::vector<Thing>> broughtByUnit(int partId) const;

    // Everything that hangs from the thing, all the way down; the thing
    // itself only where it hangs from itself (a ring).
    Reach hangingFrom(Thing thing) const { return walk({thing}, Walk::Hanging); }
    // The same from several things at once, in one walk; the `unfollowed`
    // lines, once reached, not followed into what they brought.
    Reach hangingFrom(const std::vector<Thing> &things, const std::set<int> &unfollowed = {}) const
    {
        return walk(things, Walk::Hanging, 0, nullptr, unfollowed);
    }
    // The same walk, but a circuit reached that feeds one several lines may
    // have brought holds none of them: only the one that brought it hangs
    // from the feed, and it need not be the one that brought what another
    // line stands on. Hanging each of them from the feed, with all they may
    // have brought, would take it that one line brought both. A line still
    // hangs where it surely does (what it stands on, what its units draw
    // from, a fed circuit it alone brought), and then with all it brought or
    // may have brought: which unit brought what is not told. The reach of
    // a supply count, which leaves the lines that brought the fed circuits
    // to the answers and the sharing that keep each line off what hangs
    // from it.
    Reach hangingFromOwnFeeds(const std::vector<Thing> &things, const std::set<int> &unfollowed = {}) const
    {
        return walk(things, Walk::OwnFeeds, 0, nullptr, unfollowed);
    }
    // Of the lines hanging from the thing, those that would not go with it
    // (they stand on nothing that goes with it) and must go first. For a
    // line, those that must go before it can go whole (waitsFor, all the
    // way down); the line itself among them where it waits for itself.
    std::set<int> mustGoFirst(Thing thing) const;
    // Whether a unit of a line of several could go before the rest of it:
    // nothing but that unit waits on some unit's worth (worths), the waits
    // read as waitsFor reads them.
    bool someUnitMayGo(int partId) const;
    // The circuits the line alone brought, or may have brought as one of a
    // group of look-alike lines (its picker ticks those), that hang from the
    // power sources other than through the line itself or its group, and
    // the circuits hanging from them that its units draw from (`draws`,
    // where its records do not say which unit draws from which: units
    // removed by count take the end of its list), where the units of it that
    // go with them leave the rest of it hanging from none of them: none
    // holds the line's own circuit or one it may have brought with other
    // lines outside such a group, no line standing on one brought things of
    // its own (but the supplies, whatever their records say now), and no
    // other line draws from one or holds a circuit one feeds. With them, the
    // other such circuits that nothing stands on, draws from or is fed from,
    // which may go with them to make up whole units, and the lines of
    // `supplies` (whose records are being told anew) standing on one: those
    // must go before the cut can. A circuit of such a group that the power
    // sources feed and that something stands on, draws from or is fed from
    // is left to the units that stay: the supply count's walk
    // (hangingFromOwnFeeds) hangs none of the group's lines from its feed.
    // None where they do not, or where nothing of it hangs from them.
    struct Cut {
        std::set<int> circuits;
        std::vector<int> draws;
        std::vector<int> free;
        std::set<int> standing;
        bool placed = false; // the records place each circuit of the line on a unit of it
    };
    std::optional<Cut> cutFrom(int partId, const std::vector<int> &powerSources, const std::set<int> &supplies) const;
    // The lines of the ring the line is part of (none can go alone: each
    // waits for the next), the line among them: each hangs from the line and
    // the line from each. Empty where the line does not hang from itself.
    std::set<int> ringOf(int partId) const;

    // What a derivation, or a search of ways to share things out, takes a
    // line to have alone brought for now, beside what the records tell.
    struct Trial {
        std::unordered_map<int, std::vector<Thing>> alone; // line -> what it is told
        std::map<Thing, std::vector<int>> lines;           // thing -> the lines it is told to, the last in force
        void tell(Thing thing, int line)
        {
            alone[line].push_back(thing);
            lines[thing].push_back(line);
        }
        void untell(Thing thing, int line);
    };
    // The edges walked line by line, for ruling out the lines that could not
    // have brought what several may have: what surely hangs follows only what
    // a line alone brought (the records', and the trial's), what may hang
    // also what it may have brought with others. A line hangs there once
    // every circuit its units draw from is reached (which unit brought the
    // thing is not known). The unit that brought a fed circuit hangs from
    // the circuit feeding it, and with it what it brought. What surely
    // hangs leaves it out where its line may have brought the feeding
    // circuit too, and of a line of several units takes only one the
    // records place it on, with what they place on that unit, and does not
    // hold the line: another unit may have brought what the walk started
    // from. The walk starts from a circuit or a power source, which is
    // among it.
    Reach surelyHangingFrom(Thing thing, const Trial *trial = nullptr) const
    {
        return walk({thing}, Walk::Surely, 0, trial);
    }
    Reach mayHangFrom(Thing thing) const { return walk({thing}, Walk::Maybe); }
    // Whether the line surely hangs from the thing: surelyHangingFrom holds
    // it. The same walk, without the sets of all it reached.
    bool surelyHangs(Thing thing, int line, const Trial *trial = nullptr) const;
    // What hangs from what the unit alone brought, all the way down, the
    // draws of its line's units left out (which circuit each draws from is
    // what is asked): the circuits it may not draw its own current from.
    Reach hangingFromUnit(Unit unit) const;
    // The lines standing on the power source's circuits, or on circuits
    // they feed, all the way down: they hang from it whoever brought what.
    std::set<int> standingUnder(int powerSourceId) const;
    // What powers what: a power source its circuits, a circuit those linked
    // to it and the lines standing on it, and a line the power sources it
    // alone brought (its supply's units). A power source that powers itself
    // through that, `ring` holds the ring, the power source first and
    // last, each thing powered from the next. Else one that several lines
    // may have brought, each of which it powers whichever of them brought
    // it (`lines`, those lines). Nothing where neither is found. Circuits
    // linked in a ring (the file's check refuses them) are not looked for;
    // what several lines may have brought only together makes a ring is
    // not ruled out, nor is what lies beyond the steps the project's size
    // allows.
    struct PowerRing {
        int powerSourceId = 0;
        std::vector<Thing> ring;
        std::vector<int> lines;
    };
    std::optional<PowerRing> powerRing() const;
    // How many of `shared`, circuits the line may have brought with other
    // lines, it takes as it goes whole: as many as its units bring beyond
    // what it alone brought, and at least what the other lines that may
    // have brought them have no room for (each as many as its units bring,
    // less what it alone brought). The deletion's question asks the user
    // for that many; the advice counts them. None where the catalogue does
    // not say, as before Open has told the looks.
    std::optional<qint64> sharedCircuitsTaken(int partId, const std::vector<int> &shared) const;
    // Whether the line walks took the steps the project's size allows;
    // what is asked after that is not ruled out.
    bool spent() const { return steps_ > budget_; }
    // The records now name only the thing's lines that `keeps` keeps: the
    // relation follows them. How many it kept, each as often as listed.
    std::size_t keepOwners(Thing thing, const std::function<bool(int)> &keeps);
    // What the walks may still take is taken: nothing more is ruled out.
    void spend() { steps_ = budget_ + 1; }
    // How many lines the lists of who brought or may have brought each
    // thing name, and leave out of their groups: a list that several things
    // share (a group's) once, and a thing's own list only where one was
    // made. It is no more than the owner records have rows.
    std::size_t listedLines() const;

    // The lines that brought or may have brought a thing, distinct, in row
    // order: the things naming a group share its list. One that leaves some
    // of its group's lines out is read through the group and those lines,
    // and its own list is made only when asked: a chain of look-alike
    // supplies, each power source open to every supply but a few, costs the
    // group once and each thing the lines it leaves out.
    struct Owners {
        // Its own list, or its group's where it leaves none out; where it
        // leaves some out, made from the group when first asked.
        mutable std::shared_ptr<const std::vector<int>> lines;
        // Where the thing leaves some of its group's lines out: every line
        // of the group, and those it leaves out (sorted).
        std::shared_ptr<const std::vector<int>> group;
        std::vector<int> leftOut;
        std::size_t kept = 0; // its lines, where their list is not made
        const std::vector<int> &list() const;
        std::size_t size() const { return lines ? lines->size() : kept; }
        bool leavesOut(int line) const { return std::ranges::binary_search(leftOut, line); }
        // Each of its lines in order, its list made or not.
        template <typename Visit> void forEach(const Visit &visit) const
        {
            if (lines || !group) {
                for (const int line : list())
                    visit(line);
                return;
            }
            for (const int line : *group)
                if (!leavesOut(line))
                    visit(line);
        }
        // The same for every thing that shares its list of lines.
        const void *listIdentity() const { return lines ? static_cast<const void *>(lines.get()) : this; }
        static inline const std::vector<int> NoLines;
    };

    // The lines that brought or may have brought each thing of the kind, by id.
    const std::unordered_map<int, Owners> &owned(Kind kind) const { return owners_[at(kind)]; }
    // What the line alone brought, as the records tell.
    const std::vector<Thing> &broughtAlone(int line) const { return listed(alone_, line); }

private:
    // OwnFeeds: as Hanging, but a fed circuit that several lines may have
    // brought holds none of them (hangingFromOwnFeeds).
    enum class Walk { Hanging, OwnFeeds, Surely, Maybe };
    // With `untoldDraws`, the draws of that line are not followed; with
    // `trial`, what it tells a line alone brought is followed too; the
    // `unfollowed` lines, once reached, are not followed into what they
    // brought, nor another line into what one of them may have brought with
    // it as one of a group.
    Reach walk(const std::vector<Thing> &from, Walk how, int untoldDraws = 0, const Trial *trial = nullptr,
               const std::set<int> &unfollowed = {}) const;
    // What a walk reached, kept for the walks after it (see walkInto).
    struct WalkMarks;
    class MarksInUse;
    // The walk, what it reached left in `marks`.
    void walkInto(WalkMarks &marks, const std::vector<Thing> &from, Walk how, int untoldDraws, const Trial *trial,
                  const std::set<int> &unfollowed) const;
    void readOwners(Project &project);
    // The fewest and most circuits the units of each line that may have
    // brought circuits with other lines bring, as the catalogue says.
    void readCircuitCounts(Project &project);
    // What of the kind the line may have brought with other lines, by id.
    std::vector<int> sharedBy(Kind kind, int partId) const;
    // Adds to `waits` what waits on the circuits the line must take of
    // those it may have brought with others, the freest first: an answer
    // can give the others no more than they have room for.
    template <typename WaitingFor>
    void waitForSharedCircuits(int partId, const WaitingFor &waitingFor, std::vector<Unit> &waits) const;
    // Each unit's worth of what the line alone brought, as circuits (a
    // power source's circuits): what the records place on the unit, or one
    // thing where they name no unit (by minus its place).
    std::map<int, std::set<int>> worths(int partId) const;
    // What waits on the circuits going, in the order found: the lines
    // standing on one that brought things of their own (the picker takes no
    // circuit from under them), the lines that brought a circuit fed by one
    // (but those among them), then the units drawing their own current from
    // one (drawingUnits; unit 0: the line as a whole).
    std::vector<Unit> waitingOn(const std::set<int> &circuits) const;
    // The units that draw from the circuit for one that drawing_ lists: of
    // a line whose units do not say which circuit each draws from, those
    // that may (what hangs from what a unit alone brought it may not draw
    // from: hangingFromUnit), where some may not; else as listed.
    std::vector<Unit> drawingUnits(Unit drawer, int circuitId) const;
    // Whether the line brought or may have brought a power source.
    bool bringsPowerSource(int partId) const;
    // Whether the line alone brought the thing.
    bool aloneBrought(Kind kind, int id, int partId) const;
    // The unit of the line that brought the circuit, or the thing of the
    // kind; 0 where no record places it.
    int placedUnit(int partId, int circuitId) const { return placedUnit(Kind::Circuit, partId, circuitId); }
    int placedUnit(Kind kind, int partId, int id) const;
    // The one line that brought the thing as the records, or the trial,
    // tell; 0 where several may have.
    int broughtAloneBy(Thing thing, const Trial *trial) const;
    // Whether the line brought or may have brought the thing; where the
    // trial tells it to a line, only that one.
    bool mayHaveBrought(Thing thing, int partId, const Trial *trial) const;
    // The place of a circuit's [0] or power source's [1] tables below.
    static std::size_t at(Kind kind) { return kind == Kind::PowerSource ? 1 : 0; }
    // A circuit or power source, and the unit of a line that brought it.
    struct Held {
        int id = 0;
        int unit = 0;
    };
    using Lists = std::unordered_map<int, std::vector<int>>;
    template <typename List> static const List &listed(const std::unordered_map<int, List> &lists, int key)
    {
        static const List none;
        const auto found = lists.find(key);
        return found == lists.end() ? none : found->second;
    }

    Lists standing_;                                        // circuit -> the lines standing on it
    std::unordered_map<int, std::vector<Unit>> drawing_;    // circuit -> the units drawing from it
    Lists draws_;                                           // line -> the circuits its units draw from
    Lists fed_;                                             // circuit -> the circuits getting their power from it
    Lists sourceCircuits_;                                  // power source -> its circuits
    std::unordered_map<int, std::vector<Held>> brought_[2]; // line -> what it brought (unit 0: cannot be told)
    std::unordered_map<int, Owners> owners_[2];             // thing -> the lines that brought or may have brought it
    std::unordered_map<int, std::vector<Thing>> alone_;     // line -> what it alone brought
    // A group's things hang from each of its lines but those they leave out.
    Lists groupsOf_;       // line -> the groups it is one of
    Lists groupThings_[2]; // group -> the things naming it
    struct LineRow {
        int circuit = 0;  // the circuit it stands on
        int quantity = 0; // its units
        int order = 0;    // its place among the rows
    };
    std::unordered_map<int, LineRow> lines_;
    struct CircuitRow {
        int powerSource = 0;
        int order = 0; // its place among the rows
    };
    std::unordered_map<int, CircuitRow> circuits_;
    std::unordered_set<int> ownCurrent_; // lines whose list carries their units' own current
    std::unordered_set<int> toldDraws_;  // lines whose units say which circuit they draw from
    std::unordered_map<int, std::pair<qint64, qint64>> circuitCounts_; // readCircuitCounts
    mutable std::size_t steps_ = 0;
    std::size_t budget_ = 0;
    mutable std::shared_ptr<WalkMarks> marks_; // the walks' (walkInto)
};

} // namespace bvst
