#include "model/ownership/HangingRelation.h"

#include "model/PartQueries.h"
#include "model/Project.h"
#include "platform/Database.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

int idAt(const RowReader &row, int column) { return static_cast<int>(row.integer(column)); }

} // namespace

HangingRelation::HangingRelation(Project &project)
{
    Database &db = project.database();
    db.forEachRow(u"SELECT CircuitID, PowerSourceID, LinkedCircuitID FROM Circuit"_s, {}, [this](const RowReader &row) {
        const int id = idAt(row, 0);
        sourceCircuits_[idAt(row, 1)].push_back(id);
        if (const int linked = idAt(row, 2); linked != 0 && linked != id)
            fed_[linked].push_back(id);
    });
    db.forEachRow(u"SELECT PartID, CircuitID FROM Parts"_s, {}, [this](const RowReader &row) {
        standing_[idAt(row, 1)].push_back(idAt(row, 0));
        standsOn_[idAt(row, 0)] = idAt(row, 1);
    });
    // The units that say which circuit they draw their own current from;
    // a circuit of a line's list (or of its accessories' where it has none)
    // that no unit names is drawn from by the line as a whole.
    std::set<std::pair<int, int>> told; // line, circuit
    db.forEachRow(u"SELECT DISTINCT PartID, Unit, CircuitID FROM UnitSecondCircuit"_s, {},
                  [this, &told](const RowReader &row) {
                      drawing_[idAt(row, 2)].push_back({idAt(row, 0), idAt(row, 1)});
                      told.insert({idAt(row, 0), idAt(row, 2)});
                  });
    for (const PartQueries::SecondCircuitUse &use : PartQueries(db).secondCircuitUses())
        for (const int circuitId : use.circuitIds)
            if (!told.count({use.partId, circuitId}))
                drawing_[circuitId].push_back({use.partId, 0});
    db.forEachRow(u"SELECT DISTINCT CircuitID, PartID, Unit FROM CircuitOwner"_s, {}, [this](const RowReader &row) {
        circuitOwners_[idAt(row, 0)].push_back({idAt(row, 1), idAt(row, 2)});
        circuitsOf_[idAt(row, 1)].push_back({idAt(row, 0), idAt(row, 2)});
    });
    db.forEachRow(u"SELECT DISTINCT PowerSourceID, PartID, Unit FROM PowerSourceOwner"_s, {},
                  [this](const RowReader &row) {
                      sourcesOf_[idAt(row, 1)].push_back({idAt(row, 0), idAt(row, 2)});
                      sourceOwners_[idAt(row, 0)].push_back({idAt(row, 1), idAt(row, 2)});
                  });
    db.forEachRow(u"SELECT GroupID, PartID FROM OwnerGroup"_s, {}, [this](const RowReader &row) {
        groupLines_[idAt(row, 0)].push_back(idAt(row, 1));
        groupsOf_[idAt(row, 1)].push_back(idAt(row, 0));
    });
    db.forEachRow(u"SELECT CircuitID, GroupID FROM CircuitOwnerGroup"_s, {}, [this](const RowReader &row) {
        groupCircuits_[idAt(row, 1)].push_back(idAt(row, 0));
        groupOfCircuit_[idAt(row, 0)] = idAt(row, 1);
    });
    db.forEachRow(u"SELECT PowerSourceID, GroupID FROM PowerSourceOwnerGroup"_s, {},
                  [this](const RowReader &row) { groupSources_[idAt(row, 1)].push_back(idAt(row, 0)); });
}

template <typename List> const List &HangingRelation::listed(const std::unordered_map<int, List> &lists, int key)
{
    static const List none;
    const auto found = lists.find(key);
    return found == lists.end() ? none : found->second;
}

HangingRelation::Reach HangingRelation::hangingFrom(Thing thing) const
{
    Reach reach;
    std::set<int> wholeLines;
    std::set<std::pair<int, int>> units;
    std::deque<Thing> toDo;
    std::deque<Unit> unitsToDo;
    const auto reachThing = [&](Kind kind, int id) {
        std::set<int> &reached = kind == Kind::Circuit ? reach.circuits : reach.powerSources;
        if (reached.insert(id).second)
            toDo.push_back({kind, id});
    };
    const auto reachUnit = [&](Unit unit) {
        if (wholeLines.count(unit.partId))
            return;
        if (unit.unit == 0)
            wholeLines.insert(unit.partId);
        else if (!units.insert({unit.partId, unit.unit}).second)
            return;
        reach.lines.insert(unit.partId);
        unitsToDo.push_back(unit);
    };
    // Each thing, unit and group is followed once: the walk is bounded by the project's rows.
    std::set<int> groupsFollowed;
    std::set<int> ownerGroupsReached;
    const auto followUnit = [&](const Unit &from) {
        // What the unit brought, and what no record places on a unit.
        for (const Held &held : listed(circuitsOf_, from.partId))
            if (from.unit == 0 || held.unit == 0 || held.unit == from.unit)
                reachThing(Kind::Circuit, held.id);
        for (const Held &held : listed(sourcesOf_, from.partId))
            if (from.unit == 0 || held.unit == 0 || held.unit == from.unit)
                reachThing(Kind::PowerSource, held.id);
        for (const int group : listed(groupsOf_, from.partId))
            if (groupsFollowed.insert(group).second) {
                for (const int id : listed(groupCircuits_, group))
                    reachThing(Kind::Circuit, id);
                for (const int id : listed(groupSources_, group))
                    reachThing(Kind::PowerSource, id);
            }
    };
    const auto follow = [&](const Thing &from) {
        switch (from.kind) {
        case Kind::Line:
            followUnit({from.id, 0});
            break;
        case Kind::PowerSource:
            for (const int id : listed(sourceCircuits_, from.id))
                reachThing(Kind::Circuit, id);
            break;
        case Kind::Circuit:
            for (const int line : listed(standing_, from.id))
                reachUnit({line, 0});
            for (const Unit &unit : listed(drawing_, from.id))
                reachUnit(unit);
            for (const int fed : listed(fed_, from.id)) {
                reachThing(Kind::Circuit, fed);
                for (const Unit &owner : listed(circuitOwners_, fed))
                    reachUnit(owner);
                if (const auto group = groupOfCircuit_.find(fed);
                    group != groupOfCircuit_.end() && ownerGroupsReached.insert(group->second).second)
                    for (const int line : listed(groupLines_, group->second))
                        reachUnit({line, 0});
            }
            break;
        }
    };
    follow(thing);
    while (!toDo.empty() || !unitsToDo.empty()) {
        if (!unitsToDo.empty()) {
            const Unit next = unitsToDo.front();
            unitsToDo.pop_front();
            followUnit(next);
            continue;
        }
        const Thing next = toDo.front();
        toDo.pop_front();
        if (next != thing)
            follow(next);
    }
    return reach;
}

std::set<int> HangingRelation::mustGoFirst(Thing thing) const
{
    if (thing.kind == Kind::Line) {
        std::set<int> first;
        std::deque<int> toDo{thing.id};
        while (!toDo.empty()) {
            for (const int line : waitsFor(toDo.front()))
                if (first.insert(line).second)
                    toDo.push_back(line);
            toDo.pop_front();
        }
        return first;
    }
    const Reach reach = hangingFrom(thing);
    std::set<int> going = reach.circuits;
    if (thing.kind == Kind::Circuit)
        going.insert(thing.id);
    std::set<int> first;
    for (const int line : reach.lines) {
        if (thing.kind == Kind::Line && line == thing.id)
            continue;
        const auto on = standsOn_.find(line);
        if (on == standsOn_.end() || !going.count(on->second))
            first.insert(line);
    }
    return first;
}

std::vector<int> HangingRelation::waitsFor(int partId) const
{
    const auto alone = [partId](const std::vector<Unit> &owners) {
        return std::all_of(owners.begin(), owners.end(),
                           [partId](const Unit &owner) { return owner.partId == partId; });
    };
    std::set<int> own;
    for (const Held &held : listed(circuitsOf_, partId))
        if (alone(listed(circuitOwners_, held.id)))
            own.insert(held.id);
    for (const Held &held : listed(sourcesOf_, partId))
        if (alone(listed(sourceOwners_, held.id)))
            own.insert(listed(sourceCircuits_, held.id).begin(), listed(sourceCircuits_, held.id).end());
    std::vector<int> waits;
    const auto add = [&waits, partId](int line) {
        if (line != partId && std::find(waits.begin(), waits.end(), line) == waits.end())
            waits.push_back(line);
    };
    for (const int circuit : own) {
        for (const int line : listed(standing_, circuit))
            if (circuitsOf_.count(line) > 0 || sourcesOf_.count(line) > 0 || groupsOf_.count(line) > 0)
                add(line);
        for (const int fed : listed(fed_, circuit))
            if (own.count(fed) == 0) {
                for (const Unit &owner : listed(circuitOwners_, fed))
                    add(owner.partId);
                if (const auto group = groupOfCircuit_.find(fed); group != groupOfCircuit_.end())
                    for (const int line : listed(groupLines_, group->second))
                        add(line);
            }
    }
    for (const int circuit : own)
        for (const Unit &unit : listed(drawing_, circuit))
            add(unit.partId);
    return waits;
}

bool HangingRelation::mayStandOn(int partId, int circuitId) const
{
    return !hangingFrom({Kind::Line, partId}).circuits.count(circuitId);
}

std::set<int> HangingRelation::ringOf(int partId) const
{
    const Reach reach = hangingFrom({Kind::Line, partId});
    if (!reach.lines.count(partId))
        return {};
    // Only a line that brought something has anything hanging from it.
    std::set<int> ring{partId};
    for (const int line : reach.lines)
        if (line != partId && (circuitsOf_.count(line) || sourcesOf_.count(line) || groupsOf_.count(line))
            && hangingFrom({Kind::Line, line}).lines.count(partId))
            ring.insert(line);
    return ring;
}

} // namespace bvst
