#pragma once

#include "model/ownership/HangingRelation.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace bvst {

class Project;

// Of the other lines that may have brought what the line may have brought,
// those no order of deletions would lead out of (stepsFor finds no way for
// them) once the records say the line alone brought `own` of it and they
// the rest: asked on the rows as that answer settles them, in a unit of
// work rolled back.
std::vector<int> leftWithoutWay(Project &project, int partId, const std::vector<int> &own);

// Lines that stand in each other's way (each waiting, as HangingRelation
// answers, for the next), so that none can ever be deleted on its own, and
// what deleting them together takes along.
struct DeadEnd {
    // The ring, the line asked about among them, in line order; empty where
    // a way leads out, or where a line of the ring has several units and one
    // of them can go first (which may open it).
    std::vector<int> lines;
    // Where deleting them together would itself be refused, the refusal,
    // with the advice of what to delete first; empty where it can go through.
    QString refusal;
    // The other lines deleting them together takes, that brought circuits or
    // power sources of their own, in line order; and how many more it takes
    // (lines on the circuits that go, which brought nothing).
    std::vector<int> alongWith;
    int othersAlong = 0;
};
DeadEnd deadEndOf(Project &project, int partId);

// Of `offered`, circuits (or power sources, by `kind`) that the line and
// others may have brought, those the line must take when it goes whole
// with `own` (what it takes in any case): left to the others, with what it
// does not offer, one of them would stand in a ring (HangingRelation::
// ringOf, where deadEndOf starts). The ring is enough: a way out through a
// supply that may have brought a power source is not one the answer can
// count on. Asked on the rows as the answer settles them (what the line
// may have brought of the other kind left to the others), in a unit of
// work rolled back: once with all of them left where one of the others
// stands in a ring now, and only where that leaves one, once for each. A
// ring that taking all of them leaves as well is no reason to take any:
// only one that leaving some makes, or joins more lines into, is.
std::vector<int> mustGoAlong(Project &project, int partId, HangingRelation::Kind kind, const std::vector<int> &own,
                             const std::vector<int> &offered);

// A deletion that would leave a line that stays without what it holds,
// refused before anything was written: what() gives the message, with the
// advice of what to delete first.
class DeletionCutOff : public std::runtime_error {
public:
    explicit DeletionCutOff(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    QString message() const { return message_; }

    // The refusal for what the relation found in the deletion's way: why
    // the first is in it, then the steps that make way for all of them, from
    // the first that can be taken now (carried out, they let the deletion
    // go). `deleting`: what the refused deletion takes (a line as its unit
    // 0), never advised as a step.
    static DeletionCutOff of(Project &project, const HangingRelation &relation,
                             const std::vector<HangingRelation::InTheWay> &inTheWay,
                             const std::set<HangingRelation::Unit> &deleting);

private:
    QString message_;
};

// The steps, in order, that make way for `inTheWay` to go, named: each line
// as Ownership::lineName names it, a unit of a line of several as the unit
// that brought what it brought. Where the whole line cannot go, the unit of
// it in the way, or one whose going opens the ring it stands in, goes
// first. Where no way is found, the line itself.
QStringList stepsFor(Project &project, const HangingRelation &relation, HangingRelation::Unit inTheWay,
                     const std::set<HangingRelation::Unit> &deleting);

// The circuits to tick in the picker of a line of several units so that it
// no longer hangs from `powerSources` (HangingRelation::cutFrom, counted
// as stepsFreeing counts them), and the lines of `supplies` standing on
// them, which must go first; none where no such cut is found.
struct UnitsFreeing {
    std::vector<int> ticks;
    std::set<int> standing;
};
std::optional<UnitsFreeing> unitsFreeing(Project &project, const HangingRelation &relation, int partId,
                                         const std::vector<int> &powerSources, const std::set<int> &supplies);

// The steps that make way for supplies of a part (`supplies`, those lines)
// to keep `powerSources`: the lines that must go before one of them can
// (HangingRelation::mustGoFirst), each with what it waits for, named in
// order as stepsFor names them. A line of several units that would hang
// from them once supplies stood on it instead gives up the units that took
// what hangs from them (HangingRelation::cutFrom), named by the circuits to
// tick in its picker: those, and as many it holds free as make up whole
// units as the picker counts them, one unit of it left, and enough units
// that they take the draws on what hangs from them off its list; the
// supplies standing on those circuits go first. A line that hangs from
// them only through what such lines keep, as the supply count walks
// (HangingRelation::hangingFromOwnFeeds), is not named: once their units
// went, it no longer does.
QStringList stepsFreeing(Project &project, const HangingRelation &relation, const std::vector<int> &powerSources,
                         const std::set<int> &supplies);

// How a picker's refusal names what must be removed first, in order: each
// line by its part number where no other line of it stands, else as
// Ownership::lineName names it; one unit of a line of several in the way by
// the unit (as stepsFor names it) where the whole line cannot go before it
// but the unit can.
QStringList inTheWayList(Project &project, const HangingRelation &relation,
                         const std::vector<HangingRelation::Unit> &inTheWay);

// What a picker's tick refusal names, as the relation weighs the deletion
// the tick would make: the lines standing on what it takes that brought
// things of their own (by id), the circuits powered from it that lines that
// stay brought or may have brought, and what draws power from it, each
// line once, named as inTheWayList names it.
struct TickInTheWay {
    std::vector<int> standing;
    QStringList fed;
    QStringList drawing;
};
TickInTheWay tickInTheWay(Project &project, const HangingRelation::Deletion &deletion);

// "<reason> Delete <first step> first, then <next step>. Nothing was
// deleted.", without the advice where no step is given.
QString cutOffMessage(const QString &reason, QStringList steps);

} // namespace bvst
