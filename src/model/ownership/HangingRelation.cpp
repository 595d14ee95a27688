#include "model/ownership/HangingRelation.h"

#include "model/PartQueries.h"
#include "model/Project.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <unordered_set>
#include <utility>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// The circuits and lines all line walks of one reading may reach, counted
// again on each walk: so many for each circuit and line of the project, and
// enough for a small one. What a crafted file would make them walk beyond
// that is not ruled out.
constexpr std::size_t WalksPerRow = 16;
constexpr std::size_t FewestSteps = 200000;

int idAt(const RowReader &row, int column) { return static_cast<int>(row.integer(column)); }

bool contains(const std::vector<int> &ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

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
    // The units that say which circuit they draw their own current from; a
    // circuit of a line's list (or of its accessories' where it has none)
    // that no unit names is drawn from by the line as a whole. Each line and
    // each circuit of its list come once: what it draws so far, units named.
    const auto draw = [this](Unit unit, int circuitId) {
        drawing_[circuitId].push_back(unit);
        if (std::vector<int> &draws = draws_[unit.partId]; !contains(draws, circuitId))
            draws.push_back(circuitId);
    };
    db.forEachRow(u"SELECT DISTINCT PartID, Unit, CircuitID FROM UnitSecondCircuit"_s, {},
                  [&draw](const RowReader &row) {
                      draw({idAt(row, 0), idAt(row, 1)}, idAt(row, 2));
                  });
    for (const PartQueries::SecondCircuitUse &use : PartQueries(db).secondCircuitUses())
        for (const int circuitId : use.circuitIds)
            if (!contains(draws_[use.partId], circuitId))
                draw({use.partId, 0}, circuitId);
    readOwners(project);
    budget_ = FewestSteps + WalksPerRow * standsOn_.size();
    for (const auto &[source, circuits] : sourceCircuits_)
        budget_ += WalksPerRow * circuits.size();
}

void HangingRelation::readOwners(Project &project)
{
    const Ownership ownership(project);
    // A group's lines are listed once, and each thing naming it shares them;
    // whether they are in order, so that a line left out is found at once.
    struct GroupLines {
        std::shared_ptr<const std::vector<int>> lines;
        bool sorted = false;
    };
    std::unordered_map<int, GroupLines> groupLines;
    const auto linesOf = [this, &groupLines](const Ownership::Owners &owners) -> const GroupLines & {
        const auto [found, fresh] = groupLines.try_emplace(owners.groupId());
        if (fresh) {
            std::vector<int> lines;
            for (const Ownership::Owner &owner : owners.groupLines()) {
                lines.push_back(owner.partId);
                groupsOf_[owner.partId].push_back(owners.groupId());
            }
            found->second.sorted = std::ranges::is_sorted(lines);
            found->second.lines = std::make_shared<const std::vector<int>>(std::move(lines));
        }
        return found->second;
    };
    for (const Kind kind : {Kind::Circuit, Kind::PowerSource}) {
        std::unordered_map<int, Owners> &owners = owners_[at(kind)];
        for (const Ownership::Owned &thing : kind == Kind::Circuit ? ownership.circuits() : ownership.powerSources()) {
            Owners &named = owners[thing.id];
            if (const int group = thing.owners.groupId(); group > 0) {
                groupThings_[at(kind)][group].push_back(thing.id);
                const GroupLines &lines = linesOf(thing.owners);
                if (thing.owners.except().empty()) {
                    named.lines = lines.lines;
                    continue;
                }
                // A thing that leaves some of its group's lines out keeps
                // the rest, counted here and listed only when asked.
                named.group = lines.lines;
                named.leftOut = thing.owners.except();
                const std::vector<int> &all = *named.group;
                if (lines.sorted) {
                    std::size_t out = 0;
                    for (auto line = named.leftOut.begin(); line != named.leftOut.end();
                         line = std::upper_bound(line, named.leftOut.end(), *line)) {
                        const auto [first, last] = std::equal_range(all.begin(), all.end(), *line);
                        out += static_cast<std::size_t>(last - first);
                    }
                    named.kept = all.size() - out;
                } else {
                    named.kept = static_cast<std::size_t>(
                        std::ranges::count_if(all, [&named](int line) { return !named.leavesOut(line); }));
                }
                continue;
            }
            // A line named twice for one thing (once for each of two units)
            // is listed once; the lines seen are hashed, so each row costs
            // the same however many lines share the thing.
            std::vector<int> lines;
            std::unordered_set<int> seen;
            for (const Ownership::Owner &owner : thing.owners) {
                brought_[at(kind)][owner.partId].push_back({thing.id, owner.unit});
                if (seen.insert(owner.partId).second)
                    lines.push_back(owner.partId);
            }
            named.lines = std::make_shared<const std::vector<int>>(std::move(lines));
        }
        for (const auto &[id, named] : owners)
            if (named.size() == 1)
                alone_[named.list().front()].push_back({kind, id});
    }
    for (auto &[line, groups] : groupsOf_)
        std::sort(groups.begin(), groups.end());
}

std::size_t HangingRelation::listedLines() const
{
    std::unordered_set<const std::vector<int> *> lists;
    std::size_t listed = 0;
    const auto count = [&](const std::shared_ptr<const std::vector<int>> &list) {
        if (list && lists.insert(list.get()).second)
            listed += list->size();
    };
    for (const std::unordered_map<int, Owners> &owners : owners_)
        for (const auto &[id, named] : owners) {
            count(named.lines);
            count(named.group);
            listed += named.leftOut.size();
        }
    return listed;
}

const std::vector<int> &HangingRelation::Owners::list() const
{
    if (!lines && group) {
        std::vector<int> own;
        own.reserve(kept);
        forEach([&own](int line) { own.push_back(line); });
        lines = std::make_shared<const std::vector<int>>(std::move(own));
    }
    return lines ? *lines : NoLines;
}

HangingRelation::Reach HangingRelation::surelyHangingFrom(const std::vector<int> &circuitIds) const
{
    std::vector<Thing> from;
    std::ranges::transform(circuitIds, std::back_inserter(from), [](int id) { return Thing{Kind::Circuit, id}; });
    return walk(from, Walk::Surely);
}

HangingRelation::Reach HangingRelation::walk(const std::vector<Thing> &start, Walk how) const
{
    const bool byLine = how != Walk::Hanging;
    Reach reach;
    std::set<std::pair<int, int>> units; // line, unit (0: the whole line)
    std::deque<Thing> toDo;
    std::deque<Unit> unitsToDo;
    const auto reachThing = [&](const Thing &thing) {
        if ((thing.kind == Kind::Circuit ? reach.circuits : reach.powerSources).insert(thing.id).second) {
            toDo.push_back(thing);
            ++steps_;
        }
    };
    const auto reachUnit = [&](Unit unit) {
        if (units.count({unit.partId, 0}) || !units.insert({unit.partId, unit.unit}).second)
            return;
        reach.lines.insert(unit.partId);
        unitsToDo.push_back(unit);
        ++steps_;
    };
    // Each thing, unit, group and list of owners is followed once: the walk
    // is bounded by the project's rows. A group's things are followed from
    // the first of its lines reached; those that leave that line out wait
    // for another of its lines.
    std::map<int, std::vector<Thing>> groupsWaiting;
    std::set<const void *> ownersReached;
    const auto followUnit = [&](const Unit &from) {
        if (how == Walk::Surely) {
            for (const Thing &thing : listed(alone_, from.partId))
                reachThing(thing);
            return;
        }
        // What the unit brought or may have brought, and what no record
        // places on a unit.
        for (const Kind kind : {Kind::Circuit, Kind::PowerSource})
            for (const Held &held : listed(brought_[at(kind)], from.partId))
                if (from.unit == 0 || held.unit == 0 || held.unit == from.unit)
                    reachThing({kind, held.id});
        for (const int group : listed(groupsOf_, from.partId)) {
            const auto [waiting, first] = groupsWaiting.try_emplace(group);
            if (first)
                for (const Kind kind : {Kind::Circuit, Kind::PowerSource})
                    for (const int id : listed(groupThings_[at(kind)], group))
                        waiting->second.push_back({kind, id});
            std::erase_if(waiting->second, [&](const Thing &named) {
                if (listed(owners_[at(named.kind)], named.id).leavesOut(from.partId))
                    return false;
                reachThing(named);
                return true;
            });
        }
    };
    std::set<int> drawingLines;
    const auto follow = [&](const Thing &from) {
        if (from.kind == Kind::PowerSource) {
            for (const int id : listed(sourceCircuits_, from.id))
                reachThing({Kind::Circuit, id});
            return;
        }
        for (const int line : listed(standing_, from.id))
            reachUnit({line, 0});
        for (const Unit &unit : listed(drawing_, from.id))
            if (byLine)
                drawingLines.insert(unit.partId);
            else
                reachUnit(unit);
        for (const int fed : listed(fed_, from.id)) {
            reachThing({Kind::Circuit, fed});
            // The units that brought the fed circuit, or every line that may have.
            const Owners &owners = listed(owners_[0], fed);
            if (byLine || owners.size() == 0 || !ownersReached.insert(owners.listIdentity()).second)
                continue;
            owners.forEach([&](int line) {
                bool placed = false;
                for (const Held &held : listed(brought_[0], line))
                    if (held.id == fed) {
                        reachUnit({line, held.unit});
                        placed = true;
                    }
                if (!placed)
                    reachUnit({line, 0});
            });
        }
    };
    if (byLine)
        std::ranges::for_each(start, reachThing);
    else if (start.front().kind == Kind::Line)
        followUnit({start.front().id, 0});
    else
        follow(start.front());
    // Line by line, the lines drawing from the circuits reached are weighed
    // once nothing else is left to follow.
    do {
        while (!unitsToDo.empty() || !toDo.empty()) {
            if (!unitsToDo.empty()) {
                followUnit(unitsToDo.front());
                unitsToDo.pop_front();
            } else {
                follow(toDo.front());
                toDo.pop_front();
            }
        }
        for (const int line : drawingLines) {
            const std::vector<int> &draws = listed(draws_, line);
            if (!reach.lines.count(line)
                && std::ranges::all_of(draws, [&reach](int id) { return reach.circuits.count(id) > 0; }))
                reachUnit({line, 0});
        }
    } while (!unitsToDo.empty());
    return reach;
}

std::set<int> HangingRelation::standingUnder(int powerSourceId) const
{
    std::set<int> lines;
    std::vector<int> circuits = listed(sourceCircuits_, powerSourceId);
    std::unordered_set<int> seen(circuits.begin(), circuits.end());
    for (std::size_t i = 0; i < circuits.size(); ++i) {
        const std::vector<int> &standing = listed(standing_, circuits[i]);
        lines.insert(standing.begin(), standing.end());
        for (const int fed : listed(fed_, circuits[i]))
            if (seen.insert(fed).second)
                circuits.push_back(fed);
    }
    return lines;
}

void HangingRelation::untell(Thing thing, int line)
{
    std::vector<Thing> &alone = alone_[line];
    if (const auto found = std::find(alone.rbegin(), alone.rend(), thing); found != alone.rend())
        alone.erase(std::next(found).base());
}

std::set<int> HangingRelation::mustGoFirst(Thing thing) const
{
    std::set<int> first;
    if (thing.kind == Kind::Line) {
        std::deque<int> toDo{thing.id};
        for (; !toDo.empty(); toDo.pop_front())
            for (const int line : waitsFor(toDo.front()))
                if (first.insert(line).second)
                    toDo.push_back(line);
        return first;
    }
    const Reach reach = hangingFrom(thing);
    const auto goes = [&](int circuit) {
        return reach.circuits.count(circuit) || thing == Thing{Kind::Circuit, circuit};
    };
    for (const int line : reach.lines)
        if (const auto on = standsOn_.find(line); on == standsOn_.end() || !goes(on->second))
            first.insert(line);
    return first;
}

std::map<int, std::set<int>> HangingRelation::worths(int partId) const
{
    std::map<int, std::set<int>> worths;
    int untold = 0;
    for (const Kind kind : {Kind::Circuit, Kind::PowerSource})
        for (const Held &held : listed(brought_[at(kind)], partId)) {
            const Owners &owners = listed(owners_[at(kind)], held.id);
            if (owners.size() != 1 || owners.list().front() != partId)
                continue;
            std::set<int> &worth = worths[held.unit > 0 ? held.unit : --untold];
            if (kind == Kind::Circuit)
                worth.insert(held.id);
            else
                worth.insert(listed(sourceCircuits_, held.id).begin(), listed(sourceCircuits_, held.id).end());
        }
    return worths;
}

bool HangingRelation::brings(int partId) const
{
    return brought_[0].count(partId) > 0 || brought_[1].count(partId) > 0 || groupsOf_.count(partId) > 0;
}

std::vector<HangingRelation::Unit> HangingRelation::waitingOn(const std::set<int> &circuits) const
{
    std::vector<Unit> waiting;
    for (const int circuit : circuits) {
        for (const int line : listed(standing_, circuit))
            if (brings(line))
                waiting.push_back({line, 0});
        for (const int fed : listed(fed_, circuit))
            if (!circuits.count(fed))
                for (const int line : listed(owners_[0], fed).list())
                    waiting.push_back({line, 0});
    }
    for (const int circuit : circuits)
        std::ranges::copy(listed(drawing_, circuit), std::back_inserter(waiting));
    return waiting;
}

std::vector<int> HangingRelation::waitsFor(int partId) const
{
    std::set<int> own;
    for (const auto &[unit, worth] : worths(partId))
        own.insert(worth.begin(), worth.end());
    std::vector<int> waits;
    for (const Unit &unit : waitingOn(own))
        if (unit.partId != partId && !contains(waits, unit.partId))
            waits.push_back(unit.partId);
    return waits;
}

bool HangingRelation::someUnitMayGo(int partId) const
{
    const std::map<int, std::set<int>> unitWorths = worths(partId);
    // A line that alone brought nothing loses its units by count.
    return unitWorths.empty() || std::ranges::any_of(unitWorths, [&](const auto &worth) {
               return std::ranges::all_of(waitingOn(worth.second), [&](const Unit &waiting) {
                   return waiting.partId == partId && waiting.unit == worth.first;
               });
           });
}

std::set<int> HangingRelation::ringOf(int partId) const
{
    const Reach reach = hangingFrom({Kind::Line, partId});
    if (!reach.lines.count(partId))
        return {};
    // Only a line that brought something has anything hanging from it.
    std::set<int> ring{partId};
    for (const int line : reach.lines)
        if (line != partId && brings(line) && hangingFrom({Kind::Line, line}).lines.count(partId))
            ring.insert(line);
    return ring;
}

std::optional<HangingRelation::PowerRing> HangingRelation::powerRing() const
{
    const auto keyOf = [](const Thing &thing) {
        return (static_cast<std::int64_t>(thing.kind) << 32) | static_cast<std::uint32_t>(thing.id);
    };
    // What the thing powers, in the order of the rows.
    const auto poweredBy = [this](const Thing &thing) {
        std::vector<Thing> powered;
        if (thing.kind == Kind::PowerSource) {
            for (const int id : listed(sourceCircuits_, thing.id))
                powered.push_back({Kind::Circuit, id});
        } else if (thing.kind == Kind::Circuit) {
            for (const int id : listed(fed_, thing.id))
                powered.push_back({Kind::Circuit, id});
            for (const int line : listed(standing_, thing.id))
                powered.push_back({Kind::Line, line});
        } else {
            for (const Thing &alone : listed(alone_, thing.id))
                if (alone.kind == Kind::PowerSource)
                    powered.push_back(alone);
        }
        return powered;
    };
    std::vector<int> powerSources;
    for (const auto &[id, circuits] : sourceCircuits_)
        powerSources.push_back(id);
    std::ranges::sort(powerSources);

    // Depth first from each power source, the way kept on a stack of its
    // own: each thing is followed once, and a thing reached again while on
    // the way closes a ring. A thing's place in the order they were left
    // (-1 while on the way) tells, once no ring is found, what cannot
    // power what: a thing left later is powered by none left before it.
    constexpr int OnTheWay = -1;
    std::unordered_map<std::int64_t, int> left;
    int order = 0;
    struct Step {
        Thing thing;
        std::vector<Thing> powered;
        std::size_t next = 0;
    };
    std::vector<Step> way;
    const auto enter = [&](const Thing &thing) {
        left[keyOf(thing)] = OnTheWay;
        way.push_back({thing, poweredBy(thing), 0});
    };
    for (const int source : powerSources) {
        if (left.count(keyOf({Kind::PowerSource, source})))
            continue;
        enter({Kind::PowerSource, source});
        while (!way.empty()) {
            Step &top = way.back();
            if (top.next == top.powered.size()) {
                left[keyOf(top.thing)] = order++;
                way.pop_back();
                continue;
            }
            const Thing next = top.powered[top.next++];
            const auto reached = left.find(keyOf(next));
            if (reached == left.end()) {
                enter(next);
                continue;
            }
            if (reached->second != OnTheWay)
                continue;
            // The ring from `next` along the way and back to it, each
            // powering the one after: named the other way round, from the
            // power source of the lowest id.
            const auto start = std::ranges::find_if(way, [&next](const Step &step) { return step.thing == next; });
            std::vector<Thing> ring;
            for (auto step = std::prev(way.end()); step != start; --step)
                ring.push_back(step->thing);
            ring.push_back(next);
            std::optional<std::size_t> first;
            for (std::size_t i = 0; i < ring.size(); ++i)
                if (ring[i].kind == Kind::PowerSource && (!first || ring[i].id < ring[*first].id))
                    first = i;
            std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(first.value_or(0)), ring.end());
            ring.push_back(ring.front());
            return PowerRing{ring.front().id, std::move(ring), {}};
        }
    }

    // A power source that several lines may have brought powers whichever
    // of them brought it: each of them is left before it, and is reached
    // from it. The look stops at the steps the project's size allows.
    std::vector<int> shared;
    for (const auto &[id, owners] : owners_[at(Kind::PowerSource)])
        if (owners.size() > 1 && left.count(keyOf({Kind::PowerSource, id})))
            shared.push_back(id);
    std::ranges::sort(shared);
    for (const int source : shared) {
        const std::vector<int> &lines = listed(owners_[at(Kind::PowerSource)], source).list();
        const int sourceLeft = left[keyOf({Kind::PowerSource, source})];
        bool everyOneAfter = true;
        for (const int line : lines) {
            if (++steps_ > budget_)
                return std::nullopt;
            const auto lineLeft = left.find(keyOf({Kind::Line, line}));
            if (lineLeft == left.end() || lineLeft->second > sourceLeft) {
                everyOneAfter = false;
                break;
            }
        }
        if (!everyOneAfter)
            continue;
        std::unordered_set<std::int64_t> reached{keyOf({Kind::PowerSource, source})};
        std::deque<Thing> toDo{{Kind::PowerSource, source}};
        for (; !toDo.empty(); toDo.pop_front())
            for (const Thing &powered : poweredBy(toDo.front()))
                if (reached.insert(keyOf(powered)).second) {
                    if (++steps_ > budget_)
                        return std::nullopt;
                    toDo.push_back(powered);
                }
        if (std::ranges::all_of(lines, [&](int line) { return reached.count(keyOf({Kind::Line, line})) > 0; }))
            return PowerRing{source, {}, lines};
    }
    return std::nullopt;
}

} // namespace bvst
