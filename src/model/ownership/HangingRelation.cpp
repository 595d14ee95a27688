#include "model/ownership/HangingRelation.h"

#include "model/CatalogueLookup.h"
#include "model/PartQueries.h"
#include "model/Project.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"
#include "platform/RowChanges.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <tuple>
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

// The relation last read from a project's rows, and the rows it read
// written since.
struct HangingReading {
    const Database *db = nullptr;
    const CatalogueLookup *catalogue = nullptr;
    bool looks = false; // whether the project told what its parts' circuits look like
    std::shared_ptr<RowWatch> written;
    std::shared_ptr<const HangingRelation> relation;
};

std::shared_ptr<const HangingRelation> HangingRelation::of(Project &project)
{
    std::shared_ptr<HangingReading> &reading = project.hangingReading();
    Database &db = project.database();
    const bool looks = static_cast<bool>(project.broughtCircuitLooks());
    if (reading && reading->db == &db && reading->catalogue == project.catalogue() && reading->looks == looks
        && reading->written->empty())
        return reading->relation;
    auto fresh = std::make_shared<HangingReading>();
    fresh->db = &db;
    fresh->catalogue = project.catalogue();
    fresh->looks = looks;
    // Whether a row was written is all that is asked.
    std::vector<QByteArray> tables{"Circuit", "Parts", "Accessory", "UnitSecondCircuit"};
    std::ranges::move(Ownership::recordTables(), std::back_inserter(tables));
    fresh->written = db.watchRows(std::move(tables), 0);
    fresh->written->clear();
    fresh->relation = std::make_shared<const HangingRelation>(project);
    reading = std::move(fresh);
    return reading->relation;
}

HangingRelation::HangingRelation(Project &project)
{
    Database &db = project.database();
    // The tree as last read tells about how many rows there are: the tables
    // of tens of thousands of lines are made their size at once, not grown
    // by doubling (a hint only; the rows decide what they hold).
    const ConfigurationTree &tree = project.tree();
    const auto circuitRows = static_cast<std::size_t>(tree.circuitCount());
    circuits_.reserve(circuitRows);
    standing_.reserve(circuitRows);
    lines_.reserve(static_cast<std::size_t>(tree.partCount()));
    db.forEachRow(u"SELECT CircuitID, PowerSourceID, LinkedCircuitID FROM Circuit"_s, {}, [this](const RowReader &row) {
        const int id = idAt(row, 0);
        sourceCircuits_[idAt(row, 1)].push_back(id);
        circuits_[id] = {idAt(row, 1), static_cast<int>(circuits_.size())};
        if (const int linked = idAt(row, 2); linked != 0 && linked != id)
            fed_[linked].push_back(id);
    });
    db.forEachRow(u"SELECT PartID, CircuitID, Quantity FROM Parts"_s, {}, [this](const RowReader &row) {
        standing_[idAt(row, 1)].push_back(idAt(row, 0));
        lines_[idAt(row, 0)] = {idAt(row, 1), idAt(row, 2), static_cast<int>(lines_.size())};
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
    for (const auto &[partId, units] : Ownership(project).unitSecondCircuits()) {
        for (const auto &[unit, circuitId] : units)
            draw({partId, unit}, circuitId);
        toldDraws_.insert(partId);
    }
    // A line's own list carries its units' own current where the catalogue
    // gives its part one (without a catalogue, taken to); an accessory's
    // list, or a part's without one, only what stops with the circuit.
    const CatalogueLookup *catalogue = project.catalogue();
    std::map<QString, bool> ownCurrent;
    for (const PartQueries::SecondCircuitUse &use : PartQueries(db).secondCircuitUses()) {
        for (const int circuitId : use.circuitIds)
            if (!contains(draws_[use.partId], circuitId))
                draw({use.partId, 0}, circuitId);
        if (!use.ownList)
            continue;
        const auto [part, fresh] = ownCurrent.try_emplace(use.partNumber, true);
        if (fresh && catalogue)
            part->second = catalogue->currentDraw(use.partNumber, QString(), QString(), true).c2 > 0.0;
        if (part->second)
            ownCurrent_.insert(use.partId);
    }
    readOwners(project);
    readCircuitCounts(project);
    budget_ = FewestSteps + WalksPerRow * lines_.size();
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

void HangingRelation::readCircuitCounts(Project &project)
{
    const OwnershipDerivation::Looks &looks = project.broughtCircuitLooks();
    if (!looks)
        return;
    std::unordered_set<int> sharing;
    for (const auto &brought : brought_[0])
        if (const int line = brought.first; std::ranges::any_of(
                brought.second, [&](const Held &one) { return !aloneBrought(Kind::Circuit, one.id, line); }))
            sharing.insert(line);
    for (const auto &[line, groups] : groupsOf_)
        if (std::ranges::any_of(groups, [this](int group) { return !listed(groupThings_[0], group).empty(); }))
            sharing.insert(line);
    if (sharing.empty())
        return;
    project.database().forEachRow(u"SELECT PartID, PartNumber, VType FROM Parts"_s, {}, [&](const RowReader &row) {
        const int line = idAt(row, 0);
        if (!sharing.count(line))
            return;
        if (const std::optional<BroughtCircuitsLook> look = looks(row.text(1), row.text(2))) {
            const qint64 units = quantityOf(line);
            circuitCounts_[line] = {units * std::max(std::min(look->classA, look->classB), 0),
                                    look->mostCircuits(units)};
        }
    });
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

HangingRelation::Reach HangingRelation::hangingFromUnit(Unit unit) const
{
    std::vector<Thing> own;
    if (const std::map<int, std::vector<Thing>> brought = broughtByUnit(unit.partId); brought.count(unit.unit))
        own = brought.at(unit.unit);
    if (own.empty())
        return {};
    return walk(own, Walk::Hanging, unit.partId);
}

// What walks reached, kept from one walk to the next: a search's thousands
// of walks then allocate nothing once the first ones have grown it. A
// thing, unit or line is reached by the walk whose number it is marked with.
struct HangingRelation::WalkMarks {
    std::uint32_t number = 0;                         // of the walk running
    std::unordered_map<int, std::uint32_t> things[2]; // circuits [0], power sources [1]
    std::unordered_map<std::uint64_t, std::uint32_t> units;
    std::unordered_map<int, std::uint32_t> lines;
    std::vector<int> reached[3]; // circuits, power sources, lines, as reached
    std::vector<Thing> toDo;
    std::vector<Unit> unitsToDo;
    bool inUse = false;

    void begin()
    {
        if (++number == 0) {
            for (auto &marked : things)
                marked.clear();
            units.clear();
            lines.clear();
            number = 1;
        }
        for (std::vector<int> &ids : reached)
            ids.clear();
        toDo.clear();
        unitsToDo.clear();
    }
    // Marks the key reached; whether it was not yet.
    template <typename Key> bool reach(std::unordered_map<Key, std::uint32_t> &marks, Key key) const
    {
        const auto [mark, fresh] = marks.try_emplace(key, number);
        if (!fresh && mark->second == number)
            return false;
        mark->second = number;
        return true;
    }
    template <typename Key> bool holds(const std::unordered_map<Key, std::uint32_t> &marks, Key key) const
    {
        const auto mark = marks.find(key);
        return mark != marks.end() && mark->second == number;
    }
    static std::uint64_t keyOf(int partId, int unit)
    {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(partId)) << 32U | static_cast<std::uint32_t>(unit);
    }
};

// The relation's marks for one walk, or marks of its own for a walk asked
// for while another runs.
class HangingRelation::MarksInUse {
public:
    explicit MarksInUse(std::shared_ptr<WalkMarks> &marks)
    {
        if (!marks)
            marks = std::make_shared<WalkMarks>();
        shared_ = !marks->inUse;
        if (shared_) {
            used_ = marks.get();
            used_->inUse = true;
        } else {
            own_ = std::make_unique<WalkMarks>();
            used_ = own_.get();
        }
    }
    ~MarksInUse()
    {
        if (shared_)
            used_->inUse = false;
    }
    MarksInUse(const MarksInUse &) = delete;
    MarksInUse &operator=(const MarksInUse &) = delete;
    WalkMarks &operator*() const { return *used_; }

private:
    WalkMarks *used_ = nullptr;
    std::unique_ptr<WalkMarks> own_;
    bool shared_ = false;
};

HangingRelation::Reach HangingRelation::walk(const std::vector<Thing> &start, Walk how, int untoldDraws,
                                             const Trial *trial, const std::set<int> &unfollowed) const
{
    const MarksInUse marks(marks_);
    walkInto(*marks, start, how, untoldDraws, trial, unfollowed);
    const auto setOf = [](const std::vector<int> &ids) { return std::set<int>(ids.begin(), ids.end()); };
    return {setOf((*marks).reached[0]), setOf((*marks).reached[1]), setOf((*marks).reached[2])};
}

bool HangingRelation::surelyHangs(Thing thing, int line, const Trial *trial) const
{
    const MarksInUse marks(marks_);
    walkInto(*marks, {thing}, Walk::Surely, 0, trial, {});
    return (*marks).holds((*marks).lines, line);
}

void HangingRelation::walkInto(WalkMarks &marks, const std::vector<Thing> &start, Walk how, int untoldDraws,
                               const Trial *trial, const std::set<int> &unfollowed) const
{
    const bool byLine = how == Walk::Surely || how == Walk::Maybe;
    marks.begin();
    std::vector<Thing> &toDo = marks.toDo;
    std::vector<Unit> &unitsToDo = marks.unitsToDo;
    const auto reachThing = [&](const Thing &thing) {
        const std::size_t kind = at(thing.kind);
        if (marks.reach(marks.things[kind], thing.id)) {
            marks.reached[kind].push_back(thing.id);
            toDo.push_back(thing);
            ++steps_;
        }
    };
    const auto reachUnit = [&](Unit unit) {
        if (marks.holds(marks.units, WalkMarks::keyOf(unit.partId, 0))
            || !marks.reach(marks.units, WalkMarks::keyOf(unit.partId, unit.unit)))
            return;
        // What surely hangs holds a line once all of it does.
        if ((unit.unit == 0 || how != Walk::Surely) && marks.reach(marks.lines, unit.partId))
            marks.reached[2].push_back(unit.partId);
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
        if (unfollowed.count(from.partId))
            return;
        if (how == Walk::Surely) {
            // A unit of a line of several takes only what the records place on it.
            for (const Thing &thing : listed(alone_, from.partId))
                if (from.unit == 0 || placedUnit(thing.kind, from.partId, thing.id) == from.unit)
                    reachThing(thing);
            if (trial && from.unit == 0)
                for (const Thing &thing : listed(trial->alone, from.partId))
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
            if (std::ranges::any_of(unfollowed, [&](int line) { return contains(listed(groupsOf_, line), group); }))
                continue;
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
            else if (unit.partId != untoldDraws)
                reachUnit(unit);
        for (const int fed : listed(fed_, from.id)) {
            reachThing({Kind::Circuit, fed});
            // What surely hangs: the unit that alone brought the fed circuit,
            // unless its line may have brought the feeding one too. Of a line
            // of several, only a unit the records place it on: which unit
            // brought what the walk started from is not known.
            if (how == Walk::Surely) {
                if (const int line = broughtAloneBy({Kind::Circuit, fed}, trial);
                    line != 0 && !mayHaveBrought({Kind::Circuit, from.id}, line, trial))
                    if (const Unit unit = asTaken({line, placedUnit(line, fed)});
                        unit.unit != 0 || quantityOf(line) <= 1)
                        reachUnit(unit);
                continue;
            }
            // The units that brought the fed circuit, or every line that may have.
            const Owners &owners = listed(owners_[0], fed);
            if (owners.size() == 0 || (how == Walk::OwnFeeds && owners.size() > 1)
                || !ownersReached.insert(owners.listIdentity()).second)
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
    else
        for (const Thing &thing : start)
            if (thing.kind == Kind::Line)
                followUnit({thing.id, 0});
            else
                follow(thing);
    // Line by line, the lines drawing from the circuits reached are weighed
    // once nothing else is left to follow.
    // Each list is taken in the order it was filled, a unit before a thing.
    std::size_t nextUnit = 0;
    std::size_t nextThing = 0;
    do {
        while (nextUnit < unitsToDo.size() || nextThing < toDo.size()) {
            if (nextUnit < unitsToDo.size())
                followUnit(Unit(unitsToDo[nextUnit++]));
            else
                follow(Thing(toDo[nextThing++]));
        }
        for (const int line : drawingLines) {
            const std::vector<int> &draws = listed(draws_, line);
            if (!marks.holds(marks.units, WalkMarks::keyOf(line, 0))
                && std::ranges::all_of(draws, [&marks](int id) { return marks.holds(marks.things[0], id); }))
                reachUnit({line, 0});
        }
    } while (nextUnit < unitsToDo.size());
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

void HangingRelation::Trial::untell(Thing thing, int line)
{
    std::vector<Thing> &told = alone[line];
    if (const auto found = std::find(told.rbegin(), told.rend(), thing); found != told.rend())
        told.erase(std::next(found).base());
    if (const auto to = lines.find(thing); to != lines.end()) {
        std::vector<int> &toLines = to->second;
        if (const auto found = std::find(toLines.rbegin(), toLines.rend(), line); found != toLines.rend())
            toLines.erase(std::next(found).base());
        if (toLines.empty())
            lines.erase(to);
    }
}

std::size_t HangingRelation::keepOwners(Thing thing, const std::function<bool(int)> &keeps)
{
    Owners &owners = owners_[at(thing.kind)][thing.id];
    std::vector<int> kept;
    std::vector<int> out;
    owners.forEach([&](int line) { (keeps(line) ? kept : out).push_back(line); });
    if (owners.group) {
        std::ranges::sort(out);
        out.erase(std::unique(out.begin(), out.end()), out.end());
        owners.leftOut.insert(owners.leftOut.end(), out.begin(), out.end());
        std::ranges::sort(owners.leftOut);
    }
    owners.lines = std::make_shared<const std::vector<int>>(std::move(kept));
    return owners.lines->size();
}

std::set<int> HangingRelation::mustGoFirst(Thing thing) const
{
    std::set<int> first;
    if (thing.kind == Kind::Line) {
        std::deque<int> toDo{thing.id};
        for (; !toDo.empty(); toDo.pop_front())
            for (const Unit &waiting : waitsFor({toDo.front(), 0}))
                if (first.insert(waiting.partId).second)
                    toDo.push_back(waiting.partId);
        return first;
    }
    const Reach reach = hangingFrom(thing);
    const auto goes = [&](int circuit) {
        return reach.circuits.count(circuit) || thing == Thing{Kind::Circuit, circuit};
    };
    for (const int line : reach.lines)
        if (const auto on = lines_.find(line); on == lines_.end() || !goes(on->second.circuit))
            first.insert(line);
    return first;
}

std::map<int, std::set<int>> HangingRelation::worths(int partId) const
{
    std::map<int, std::set<int>> worths;
    int untold = 0;
    for (const auto &[unit, things] : broughtByUnit(partId))
        for (const Thing &thing : things) {
            std::set<int> &worth = worths[unit > 0 ? unit : --untold];
            if (thing.kind == Kind::Circuit)
                worth.insert(thing.id);
            else
                worth.insert(listed(sourceCircuits_, thing.id).begin(), listed(sourceCircuits_, thing.id).end());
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
                    waiting.push_back({line, placedUnit(line, fed)});
    }
    for (const int circuit : circuits)
        for (const Unit &drawer : listed(drawing_, circuit))
            std::ranges::copy(drawingUnits(drawer, circuit), std::back_inserter(waiting));
    return waiting;
}

std::vector<HangingRelation::Unit> HangingRelation::drawingUnits(Unit drawer, int circuitId) const
{
    const int quantity = quantityOf(drawer.partId);
    if (drawer.unit != 0 || quantity < 2 || toldDraws_.count(drawer.partId) || !ownCurrent_.count(drawer.partId))
        return {drawer};
    // Which units draw from the circuit is told when units go: a unit may
    // not draw from what hangs from what it alone brought, and the others
    // share the circuits out (the question asking it offers so).
    std::set<int> mayNot;
    for (const auto &[place, things] : broughtByUnit(drawer.partId))
        if (place > 0 && hangingFromUnit({drawer.partId, place}).circuits.count(circuitId))
            mayNot.insert(place);
    if (mayNot.empty() || static_cast<int>(mayNot.size()) >= quantity)
        return {drawer};
    std::vector<Unit> may;
    for (int unit = 1; unit <= quantity; ++unit)
        if (!mayNot.count(unit))
            may.push_back({drawer.partId, unit});
    return may;
}

int HangingRelation::placedUnit(Kind kind, int partId, int id) const
{
    for (const Held &held : listed(brought_[at(kind)], partId))
        if (held.id == id)
            return held.unit;
    return 0;
}

int HangingRelation::broughtAloneBy(Thing thing, const Trial *trial) const
{
    if (trial)
        if (const auto told = trial->lines.find(thing); told != trial->lines.end() && !told->second.empty())
            return told->second.back();
    const std::vector<int> &lines = listed(owners_[at(thing.kind)], thing.id).list();
    return lines.size() == 1 ? lines.front() : 0;
}

bool HangingRelation::mayHaveBrought(Thing thing, int partId, const Trial *trial) const
{
    if (trial)
        if (const auto told = trial->lines.find(thing); told != trial->lines.end() && !told->second.empty())
            return told->second.back() == partId;
    return contains(listed(owners_[at(thing.kind)], thing.id).list(), partId);
}

int HangingRelation::quantityOf(int partId) const
{
    const auto line = lines_.find(partId);
    return line == lines_.end() ? 0 : line->second.quantity;
}

HangingRelation::Unit HangingRelation::asTaken(Unit unit) const
{
    if (unit.unit != 0 && quantityOf(unit.partId) <= 1)
        unit.unit = 0;
    return unit;
}

std::map<int, std::vector<HangingRelation::Thing>> HangingRelation::broughtByUnit(int partId) const
{
    std::map<int, std::vector<Thing>> byUnit;
    for (const Kind kind : {Kind::Circuit, Kind::PowerSource})
        for (const Held &held : listed(brought_[at(kind)], partId))
            if (aloneBrought(kind, held.id, partId))
                byUnit[held.unit].push_back({kind, held.id});
    return byUnit;
}

bool HangingRelation::aloneBrought(Kind kind, int id, int partId) const
{
    return broughtAloneBy({kind, id}, nullptr) == partId;
}

std::vector<int> HangingRelation::sharedBy(Kind kind, int partId) const
{
    std::vector<int> shared;
    for (const Held &held : listed(brought_[at(kind)], partId))
        if (!aloneBrought(kind, held.id, partId))
            shared.push_back(held.id);
    for (const int group : listed(groupsOf_, partId))
        for (const int id : listed(groupThings_[at(kind)], group))
            if (!listed(owners_[at(kind)], id).leavesOut(partId))
                shared.push_back(id);
    std::ranges::sort(shared);
    shared.erase(std::unique(shared.begin(), shared.end()), shared.end());
    return shared;
}

std::optional<qint64> HangingRelation::sharedCircuitsTaken(int partId, const std::vector<int> &shared) const
{
    const auto counted = [this](int line) -> std::optional<std::pair<qint64, qint64>> {
        const auto found = circuitCounts_.find(line);
        if (found == circuitCounts_.end())
            return std::nullopt;
        const auto alone = static_cast<qint64>(std::ranges::count(listed(alone_, line), Kind::Circuit, &Thing::kind));
        return std::pair{std::max<qint64>(found->second.first - alone, 0),
                         std::max<qint64>(found->second.second - alone, 0)};
    };
    const std::optional<std::pair<qint64, qint64>> own = counted(partId);
    if (!own)
        return std::nullopt;
    qint64 fewest = own->first;
    // What it does not take stays with the other lines that may have
    // brought it, which take no more than their units bring. The things of
    // a group share its list of lines: it is read once.
    std::set<int> others;
    std::unordered_set<const void *> read;
    for (const int id : shared)
        if (const Owners &owners = listed(owners_[0], id); read.insert(owners.listIdentity()).second)
            owners.forEach([&](int line) {
                if (line != partId)
                    others.insert(line);
            });
    qint64 room = 0;
    bool roomKnown = true;
    for (const int other : others)
        if (const std::optional<std::pair<qint64, qint64>> its = counted(other))
            room += its->second;
        else
            roomKnown = false;
    if (roomKnown)
        fewest = std::max(fewest, static_cast<qint64>(shared.size()) - room);
    return std::min(fewest, static_cast<qint64>(shared.size()));
}

template <typename WaitingFor>
void HangingRelation::waitForSharedCircuits(int partId, const WaitingFor &waitingFor, std::vector<Unit> &waits) const
{
    const std::vector<int> shared = sharedBy(Kind::Circuit, partId);
    if (shared.empty())
        return;
    const std::optional<qint64> taken = sharedCircuitsTaken(partId, shared);
    if (!taken || *taken <= 0)
        return;
    std::vector<std::pair<std::vector<Unit>, int>> ways;
    qint64 unwaited = 0;
    for (const int circuit : shared) {
        std::vector<Unit> waiting;
        waitingFor(std::set<int>{circuit}, waiting);
        if (waiting.empty() && ++unwaited >= *taken)
            return;
        ways.emplace_back(std::move(waiting), circuit);
    }
    std::ranges::stable_sort(ways, {}, [](const auto &way) { return way.first.size(); });
    for (std::size_t i = 0; i < ways.size() && static_cast<qint64>(i) < *taken; ++i)
        for (const Unit &waiting : ways[i].first)
            if (std::ranges::find(waits, waiting) == waits.end())
                waits.push_back(waiting);
}

std::vector<HangingRelation::Unit> HangingRelation::waitsFor(Unit unit, const std::set<Unit> &gone) const
{
    unit = asTaken(unit);
    std::set<int> own;
    for (const auto &[place, worth] : worths(unit.partId))
        if ((unit.unit == 0 ? !gone.count({unit.partId, place}) : place == unit.unit))
            own.insert(worth.begin(), worth.end());
    const auto waitingFor = [&](const std::set<int> &circuits, std::vector<Unit> &into) {
        for (const Unit &found : waitingOn(circuits)) {
            const Unit waiting = asTaken(found);
            // Its own units go with it; a unit of it that stays waits on another unit.
            if (waiting.partId == unit.partId && (unit.unit == 0 || waiting.unit == 0 || waiting.unit == unit.unit))
                continue;
            if (!gone.count(waiting) && std::ranges::find(into, waiting) == into.end())
                into.push_back(waiting);
        }
    };
    std::vector<Unit> waits;
    waitingFor(own, waits);
    if (unit.unit == 0)
        waitForSharedCircuits(unit.partId, waitingFor, waits);
    // Each unit of a supply brought a power source. Where the line alone
    // brought fewer, its picker must take the rest from those it may have
    // brought with other lines: it waits for what waits on as many of them,
    // those with the fewest waiting first (the others are left to the
    // other lines).
    if (unit.unit != 0)
        return waits;
    const auto rest = static_cast<std::ptrdiff_t>(quantityOf(unit.partId))
        - std::ranges::count(listed(alone_, unit.partId), Kind::PowerSource, &Thing::kind);
    if (rest <= 0)
        return waits;
    const std::vector<int> shared = sharedBy(Kind::PowerSource, unit.partId);
    // Those nothing waits on are looked for no further once there are enough.
    std::vector<std::pair<std::vector<Unit>, int>> ways;
    std::ptrdiff_t unwaited = 0;
    for (const int source : shared) {
        std::vector<Unit> waiting;
        const std::vector<int> &circuits = listed(sourceCircuits_, source);
        waitingFor(std::set<int>(circuits.begin(), circuits.end()), waiting);
        if (waiting.empty() && ++unwaited >= rest)
            return waits;
        ways.emplace_back(std::move(waiting), source);
    }
    std::ranges::stable_sort(ways, {}, [](const auto &way) { return way.first.size(); });
    for (std::size_t i = 0; i < ways.size() && static_cast<std::ptrdiff_t>(i) < rest; ++i)
        for (const Unit &waiting : ways[i].first)
            if (std::ranges::find(waits, waiting) == waits.end())
                waits.push_back(waiting);
    return waits;
}

bool HangingRelation::bringsPowerSource(int partId) const
{
    if (brought_[1].count(partId) > 0)
        return true;
    return std::ranges::any_of(listed(groupsOf_, partId),
                               [this](int group) { return !listed(groupThings_[1], group).empty(); });
}

HangingRelation::Weighed HangingRelation::weigh(const Deletion &deletion) const
{
    using By = Deletion::By;
    using Why = InTheWay::Why;
    Weighed weighed;
    // What goes because it was asked for: the owner of such a circuit loses
    // it knowingly. What the pickers may take nothing from under.
    std::unordered_set<int> asked(deletion.circuits.begin(), deletion.circuits.end());
    std::unordered_set<int> picked;
    if (deletion.by == By::CircuitPicker)
        picked = asked;
    for (const int source : deletion.powerSources)
        for (const int circuit : listed(sourceCircuits_, source)) {
            asked.insert(circuit);
            if (deletion.by == By::SupplyPicker)
                picked.insert(circuit);
        }
    const auto byId = [](std::vector<int> ids) {
        std::ranges::sort(ids);
        return ids;
    };
    struct Candidate {
        Why why;
        Unit unit;
        int circuit;
        int from;
    };
    std::vector<Candidate> candidates;

    // What a line going whole takes along: what it alone brought, and what
    // it may have brought only with lines going whole too (a group's things
    // once all its lines go, counted by group, not by thing).
    struct GroupGoing {
        std::set<int> lines;     // its lines
        std::size_t gone = 0;    // of them, those gone whole
        std::vector<Thing> all;  // the things naming it
        std::vector<Thing> some; // of those, the ones leaving some of its lines out
    };
    std::map<int, GroupGoing> groups;
    std::set<Thing> taken;
    const auto allGone = [&](const std::vector<int> &lines) {
        return std::ranges::all_of(lines, [&](int line) { return weighed.lines.count(line) > 0; });
    };
    const auto takes = [&](int line) {
        std::vector<std::pair<Held, Thing>> things; // by unit (0 last), then id
        const bool keeps = deletion.keepingPowerSources.count(line) > 0;
        const auto take = [&](Kind kind, int id, int unitOfIt) {
            if ((kind == Kind::PowerSource && keeps) || !taken.insert({kind, id}).second)
                return;
            things.push_back({{id, unitOfIt}, {kind, id}});
        };
        for (const Kind kind : {Kind::Circuit, Kind::PowerSource})
            for (const Held &held : listed(brought_[at(kind)], line))
                if (allGone(listed(owners_[at(kind)], held.id).list()))
                    take(kind, held.id, held.unit);
        for (const int group : listed(groupsOf_, line)) {
            auto [going, fresh] = groups.try_emplace(group);
            GroupGoing &state = going->second;
            if (fresh)
                for (const Kind kind : {Kind::Circuit, Kind::PowerSource})
                    for (const int id : listed(groupThings_[at(kind)], group)) {
                        const Owners &named = listed(owners_[at(kind)], id);
                        const std::vector<int> &all = named.group ? *named.group : named.list();
                        state.lines.insert(all.begin(), all.end());
                        state.all.push_back({kind, id});
                        if (!named.leftOut.empty())
                            state.some.push_back({kind, id});
                    }
            const bool whole = ++state.gone >= state.lines.size();
            for (const Thing &thing : whole ? state.all : state.some)
                if (whole || allGone(listed(owners_[at(thing.kind)], thing.id).list()))
                    take(thing.kind, thing.id, 0);
        }
        std::ranges::stable_sort(things, [](const auto &a, const auto &b) {
            const auto key = [](const std::pair<Held, Thing> &thing) {
                return std::tuple(thing.second.kind, thing.first.unit == 0, thing.first.unit, thing.first.id);
            };
            return key(a) < key(b);
        });
        std::vector<Thing> ordered;
        std::ranges::transform(things, std::back_inserter(ordered), [](const auto &thing) { return thing.second; });
        return ordered;
    };

    // The deletion's own order: depth first, a circuit's fed circuits first
    // (by id), then its lines (by id) with what each takes along, then what
    // draws from it; a power source's circuits by id. The way is kept on a
    // stack of its own: a file's chain of thousands of circuits is walked
    // in memory in step with it.
    struct Step {
        Thing thing;          // a circuit or power source; a line for what it takes along
        std::vector<int> ids; // what comes next: fed circuits, then lines, or circuits
        std::vector<Thing> things;
        std::size_t next = 0;
        int stage = 0;
    };
    std::vector<Step> way;
    const auto enter = [&](const Thing &thing) {
        std::set<int> &reached = thing.kind == Kind::Circuit ? weighed.circuits : weighed.powerSources;
        if (!reached.insert(thing.id).second)
            return;
        ++steps_;
        way.push_back({thing, byId(listed(thing.kind == Kind::Circuit ? fed_ : sourceCircuits_, thing.id)), {}, 0, 0});
    };
    const auto goWhole = [&](int line) {
        if (!weighed.lines.insert(line).second)
            return;
        ++steps_;
        if (std::vector<Thing> things = takes(line); !things.empty())
            way.push_back({{Kind::Line, line}, {}, std::move(things), 0, 0});
    };
    const auto walk = [&] {
        while (!way.empty()) {
            Step &top = way.back();
            if (top.thing.kind == Kind::Line) {
                if (top.next == top.things.size()) {
                    way.pop_back();
                    continue;
                }
                enter(top.things[top.next++]);
                continue;
            }
            if (top.thing.kind == Kind::PowerSource) {
                if (top.next == top.ids.size()) {
                    way.pop_back();
                    continue;
                }
                enter({Kind::Circuit, top.ids[top.next++]});
                continue;
            }
            const int circuit = top.thing.id;
            if (top.stage == 0 && top.next < top.ids.size()) {
                const int fed = top.ids[top.next++];
                if (picked.count(circuit) && deletion.by == By::SupplyPicker) {
                    const auto row = circuits_.find(fed);
                    const auto own = circuits_.find(circuit);
                    if (row != circuits_.end() && own != circuits_.end()
                        && row->second.powerSource != own->second.powerSource)
                        candidates.push_back({Why::PoweredFromPicked, {}, fed, circuit});
                }
                candidates.push_back({Why::Fed, {}, fed, circuit});
                enter({Kind::Circuit, fed});
                continue;
            }
            if (top.stage == 0) {
                // Its lines, as they stand once what it feeds went.
                top.stage = 1;
                top.next = 0;
                top.ids.clear();
                for (const int line : byId(listed(standing_, circuit))) {
                    if (weighed.lines.count(line))
                        continue;
                    top.ids.push_back(line);
                    if (picked.count(circuit)
                        && (deletion.by == By::CircuitPicker
                                ? brings(line) || deletion.bringing.count(line) > 0
                                : bringsPowerSource(line) && !deletion.keepingPowerSources.count(line)))
                        candidates.push_back({Why::StandsOnPicked, {line, 0}, circuit, 0});
                }
            }
            if (top.next < top.ids.size()) {
                goWhole(top.ids[top.next++]);
                continue;
            }
            // The units of a line that stays, as waitsFor reads them; a line
            // losing units by count keeps its draws for the check below.
            for (const Unit &drawer : listed(drawing_, circuit))
                for (const Unit &unit :
                     deletion.units.count(drawer.partId) ? std::vector{drawer} : drawingUnits(drawer, circuit))
                    candidates.push_back(
                        {picked.count(circuit) ? Why::DrawsFromPicked : Why::DrawsOwnCurrent, unit, circuit, 0});
            way.pop_back();
        }
    };
    for (const int line : deletion.lines) {
        if (weighed.lines.count(line))
            continue;
        goWhole(line);
        walk();
    }
    for (const int circuit : deletion.circuits) {
        enter({Kind::Circuit, circuit});
        walk();
    }
    for (const int source : deletion.powerSources) {
        enter({Kind::PowerSource, source});
        walk();
    }

    // Of what the deletion reaches, what stays holding it.
    const auto goes = [&](const Unit &unit) {
        if (weighed.lines.count(unit.partId))
            return true;
        const auto units = deletion.units.find(unit.partId);
        if (units == deletion.units.end())
            return false;
        if (unit.unit > 0)
            return units->second.count(unit.unit) > 0;
        return static_cast<int>(units->second.size()) >= std::max(quantityOf(unit.partId), 1);
    };
    std::set<std::pair<int, int>> named; // what was found in the way, by line and circuit
    for (const Candidate &found : candidates) {
        InTheWay inTheWay{found.why, asTaken(found.unit), found.circuit, found.from, {}};
        switch (found.why) {
        case Why::Fed: {
            if (asked.count(found.circuit))
                continue;
            for (const int line : listed(owners_[0], found.circuit).list())
                if (const Unit owner = asTaken({line, placedUnit(line, found.circuit)});
                    line != deletion.picking && !goes(owner)) {
                    if (inTheWay.lines.empty())
                        inTheWay.unit = owner;
                    inTheWay.lines.push_back(line);
                }
            if (inTheWay.lines.empty())
                continue;
            break;
        }
        case Why::PoweredFromPicked:
            inTheWay.lines = listed(owners_[0], found.circuit).list();
            if (!inTheWay.lines.empty())
                inTheWay.unit = asTaken({inTheWay.lines.front(), placedUnit(inTheWay.lines.front(), found.circuit)});
            break;
        case Why::DrawsOwnCurrent:
        case Why::DrawsFromPicked: {
            const Unit &unit = found.unit;
            if (unit.partId == deletion.picking || weighed.lines.count(unit.partId))
                continue;
            // A unit that stays loses its own current. A line whose units do
            // not say which circuit they draw from loses the draw with units
            // that go (the deletion checks that what is left carries the
            // rest), and one whose list carries no own current of its units
            // (an accessory's) loses it alone, unless the pickers picked the
            // circuit.
            const bool ownCurrent = unit.unit > 0 ? !goes(unit)
                                                  : !toldDraws_.count(unit.partId) && !deletion.units.count(unit.partId)
                    && ownCurrent_.count(unit.partId);
            const bool ofPicked =
                found.why == Why::DrawsFromPicked && (unit.unit > 0 ? !goes(unit) : !deletion.units.count(unit.partId));
            if (ownCurrent)
                inTheWay.why = Why::DrawsOwnCurrent;
            else if (!ofPicked)
                continue;
            break;
        }
        case Why::StandsOnPicked:
            break;
        }
        if (inTheWay.unit.partId != 0 && !named.insert({inTheWay.unit.partId, found.circuit}).second)
            continue;
        weighed.inTheWay.push_back(std::move(inTheWay));
    }
    return weighed;
}

std::optional<HangingRelation::Cut> HangingRelation::cutFrom(int partId, const std::vector<int> &powerSources,
                                                             const std::set<int> &supplies) const
{
    std::vector<Thing> sources;
    sources.reserve(powerSources.size());
    for (const int id : powerSources)
        sources.push_back({Kind::PowerSource, id});
    const Reach reach = walk(sources, Walk::Hanging, 0, nullptr, {partId});
    const auto line = lines_.find(partId);
    if (!reach.lines.count(partId) || line == lines_.end() || reach.circuits.count(line->second.circuit))
        return std::nullopt;
    Cut cut;
    for (const int id : listed(draws_, partId))
        if (reach.circuits.count(id))
            cut.draws.push_back(id);
    // Units removed by count take their draws off the end of the line's
    // list; a draw the records tell stays with its unit.
    if (!cut.draws.empty() && toldDraws_.count(partId))
        return std::nullopt;
    // Whether something stands on the circuit, draws from it or is fed from it.
    const auto holdsSomething = [&](int id) {
        return !listed(standing_, id).empty() || !listed(drawing_, id).empty() || !listed(fed_, id).empty();
    };
    // Whether the circuit can go with the units of the line that take it:
    // in the cut where it hangs from the power sources, else among the free.
    const auto take = [&](int id, bool alone) {
        const std::vector<int> &standing = listed(standing_, id);
        if (!reach.circuits.count(id)) {
            if (alone && !holdsSomething(id))
                cut.free.push_back(id);
            return true;
        }
        // The supplies go before the cut whatever power sources they keep.
        if (!alone || std::ranges::any_of(standing, [&](int on) { return brings(on) && !supplies.count(on); })
            || std::ranges::any_of(listed(drawing_, id), [&](const Unit &unit) { return unit.partId != partId; })
            || std::ranges::any_of(listed(fed_, id),
                                   [&](int fed) { return !aloneBrought(Kind::Circuit, fed, partId); }))
            return false;
        cut.circuits.insert(id);
        std::ranges::copy_if(standing, std::inserter(cut.standing, cut.standing.end()),
                             [&](int on) { return supplies.count(on) > 0; });
        return true;
    };
    cut.placed = !groupsOf_.count(partId);
    for (const Held &held : listed(brought_[0], partId)) {
        const bool alone = aloneBrought(Kind::Circuit, held.id, partId);
        cut.placed = cut.placed && alone && held.unit > 0;
        if (!take(held.id, alone))
            return std::nullopt;
    }
    // A circuit of a group of look-alike lines goes with the units of the
    // one whose picker ticks it: each line's picker lists them all.
    // One the power sources feed while something stands on it, draws from
    // it or is fed from it may stay with the units of the group that stay:
    // as the supply count walks (hangingFromOwnFeeds), a circuit several
    // lines may have brought holds none of them from its feed.
    for (const int group : listed(groupsOf_, partId))
        for (const int id : listed(groupThings_[0], group))
            if (const Owners &owners = listed(owners_[0], id); !owners.leavesOut(partId)
                && !(reach.circuits.count(id) && owners.size() > 1 && holdsSomething(id)) && !take(id, true))
                return std::nullopt;
    if (cut.circuits.empty() && cut.draws.empty())
        return std::nullopt;
    return cut;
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
