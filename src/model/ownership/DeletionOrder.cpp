#include "model/ownership/DeletionOrder.h"

#include "model/BomLines.h"
#include "model/CatalogueLookup.h"
#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/PickerCount.h"
#include "model/Project.h"
#include "model/SecondCircuitList.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"
#include "model/ownership/RingFreeSharing.h"
#include "platform/Database.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;
using Unit = HangingRelation::Unit;
using Why = HangingRelation::InTheWay::Why;

QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Those of `lines` that stand in a ring, at most `atMost` of them, each with
// its ring. One walk rules out most: a line in a ring hangs from itself.
std::map<int, std::set<int>> standingInARing(const HangingRelation &relation, const std::set<int> &lines,
                                             std::size_t atMost = std::numeric_limits<std::size_t>::max())
{
    std::vector<HangingRelation::Thing> things;
    things.reserve(lines.size());
    for (const int line : lines)
        things.push_back({HangingRelation::Kind::Line, line});
    const std::set<int> reached = relation.hangingFrom(things).lines;
    std::map<int, std::set<int>> ringed;
    for (const int line : lines) {
        if (ringed.size() >= atMost)
            break;
        if (reached.count(line) > 0)
            if (std::set<int> ring = relation.ringOf(line); ring.size() > 1)
                ringed.emplace(line, std::move(ring));
    }
    return ringed;
}

// The steps, in order, to delete `target`: the first can be taken now, the
// last is `target`, each after every step it waits for. Empty where `target`
// can never go: it waits, through any chain, for a step on the chain that
// led to it, or for something the refused deletion takes (`deleting`, a
// line as its unit 0). With `gone`, as if those units had gone first. Each
// step is judged once, on the rows as read once, the way kept on a stack
// of its own, not the call stack: a file's chain of thousands of lines, each
// waiting for the next, takes memory in step with it.
std::vector<Unit> stepsTo(const HangingRelation &relation, Unit target, const std::set<Unit> &deleting,
                          const std::set<Unit> &gone = {})
{
    target = relation.asTaken(target);
    // A line some units of which are being deleted is not advised whole;
    // its other units may be.
    const auto isDeleting = [&deleting](const Unit &unit) {
        if (deleting.count(unit) > 0 || deleting.count({unit.partId, 0}) > 0)
            return true;
        const auto after = deleting.lower_bound({unit.partId, 1});
        return unit.unit == 0 && after != deleting.end() && after->partId == unit.partId;
    };
    if (isDeleting(target))
        return {};
    std::map<Unit, bool> goes;
    std::map<Unit, std::vector<Unit>> waits;
    // A step can go once every step it waits for can, judged depth first in
    // the order it waits for them. Until judged, a step reached again on its
    // own way cannot go; one that cannot go leaves every step on the way to
    // it unable to go too.
    struct Judging {
        Unit unit;
        size_t next = 0; // the place in its waits of the step judged next
    };
    std::vector<Judging> way;
    // Each step once it can go, after every step it waits for.
    std::vector<Unit> steps;
    const auto judge = [&](const Unit &unit) {
        goes[unit] = false;
        waits[unit] = relation.waitsFor(unit, gone);
        way.push_back({unit, 0});
    };
    judge(target);
    while (!way.empty()) {
        Judging &top = way.back();
        const std::vector<Unit> &waited = waits[top.unit];
        if (top.next == waited.size()) {
            goes[top.unit] = true;
            steps.push_back(top.unit);
            way.pop_back();
            if (!way.empty())
                ++way.back().next;
            continue;
        }
        const Unit next = waited[top.next];
        if (isDeleting(next))
            return {};
        if (const auto judged = goes.find(next); judged == goes.end())
            judge(next);
        else if (judged->second)
            ++top.next;
        else
            return {};
    }
    // Every step `target` waits for, all the way down, not only the first
    // each waits for: one left out would refuse the last step again.
    return steps;
}

// The way to delete `inTheWay` as stepsFor says.
std::vector<Unit> wayFor(const HangingRelation &relation, Unit inTheWay, const std::set<Unit> &deleting)
{
    inTheWay = relation.asTaken(inTheWay);
    const Unit line{inTheWay.partId, 0};
    if (inTheWay.unit > 0) {
        // The unit where it can go, else the whole line.
        if (std::vector<Unit> steps = stepsTo(relation, inTheWay, deleting); !steps.empty())
            return steps;
        return stepsTo(relation, line, deleting);
    }
    if (std::vector<Unit> steps = stepsTo(relation, line, deleting); !steps.empty())
        return steps;
    // A line of several units that stands in a ring may lose one of them
    // first, which may open it.
    if (relation.quantityOf(line.partId) > 1)
        for (const auto &[place, things] : relation.broughtByUnit(line.partId)) {
            if (place < 1)
                continue;
            const Unit unit{line.partId, place};
            std::vector<Unit> steps = stepsTo(relation, unit, deleting);
            if (steps.empty())
                continue;
            const std::vector<Unit> then = stepsTo(relation, line, deleting, {unit});
            if (then.empty())
                continue;
            for (const Unit &step : then)
                if (std::ranges::find(steps, step) == steps.end())
                    steps.push_back(step);
            return steps;
        }
    return {};
}

QString unitThatBrought(const QString &line, const QStringList &things)
{
    return u"the unit of %1 that brought %2"_s.arg(line, Ownership::joined(things));
}

// A step of the units of a line of several that take the circuits ticked
// for it in its picker, whichever units the records would say brought them.
constexpr int UnitsTicked = -1;
using Ticked = std::map<int, std::vector<int>>; // line -> the circuits ticked for its UnitsTicked step

// How a step is named: its line, or the unit of a line of several by what
// it brought (or is ticked for it); each circuit by `renamed` where the
// steps before it change its name.
QString stepName(Project &project, const HangingRelation &relation, const Ownership &ownership, const Unit &step,
                 const CircuitNumbering *numbering = nullptr, const std::set<int> &gone = {}, const Ticked &ticked = {})
{
    Circuits circuits(project);
    const auto circuitName = [&](int circuitId) {
        const QString then = numbering && !gone.empty() ? numbering->nameOnceGone(circuitId, gone) : QString();
        return then.isEmpty() ? circuits.circuitName(circuitId) : then;
    };
    QString line = ownership.lineName(step.partId);
    if (const Row row =
            project.database().firstRow(u"SELECT PartNumber, CircuitID FROM Parts WHERE PartID = ?"_s, {step.partId});
        !row.isEmpty() && numbering && !gone.empty())
        line = u"the %1 on %2"_s.arg(row.value(u"PartNumber"_s).toString(),
                                     circuitName(row.value(u"CircuitID"_s).toInt()));
    if (step.unit == 0)
        return line;
    QStringList things;
    if (step.unit == UnitsTicked) {
        for (const int id : ticked.at(step.partId))
            things << circuitName(id);
        return unitThatBrought(line, things);
    }
    const std::map<int, std::vector<HangingRelation::Thing>> brought = relation.broughtByUnit(step.partId);
    if (const auto own = brought.find(step.unit); own != brought.end())
        for (const HangingRelation::Thing &thing : own->second)
            things << (thing.kind == HangingRelation::Kind::Circuit ? circuitName(thing.id)
                                                                    : ownership.powerSourceLabel(thing.id));
    if (things.isEmpty())
        return u"unit %1 of %2"_s.arg(step.unit).arg(line);
    return unitThatBrought(line, things);
}

// The circuits a step takes that close up the numbers of others: those the
// unit, or the line, brought alone (read from what it brought, not weighed:
// a chain of thousands of steps is named in time in step with it).
std::set<int> circuitsTaken(const HangingRelation &relation, const Unit &step, const Ticked &ticked)
{
    if (step.unit == UnitsTicked)
        return {ticked.at(step.partId).begin(), ticked.at(step.partId).end()};
    std::set<int> taken;
    for (const auto &[unit, things] : relation.broughtByUnit(step.partId))
        if (step.unit == 0 || unit == step.unit)
            for (const HangingRelation::Thing &thing : things)
                if (thing.kind == HangingRelation::Kind::Circuit)
                    taken.insert(thing.id);
    return taken;
}

// The way stepsFor names: where none is found, the line itself, unless
// it is being deleted.
std::vector<Unit> wayOrLine(const HangingRelation &relation, Unit inTheWay, const std::set<Unit> &deleting)
{
    std::vector<Unit> steps = wayFor(relation, inTheWay, deleting);
    const auto deleted = deleting.lower_bound({inTheWay.partId, 0});
    if (steps.empty() && (deleted == deleting.end() || deleted->partId != inTheWay.partId))
        steps = {{inTheWay.partId, 0}};
    return steps;
}

// Advice of more steps than this, which no user follows by hand, is named
// as the rows stand: naming each step anew costs time with the square of them.
constexpr std::size_t MostStepsRenamed = 64;

// Each step named as the user will find it once the steps before it were
// taken: the circuits they take close up the numbers of others, so two
// steps may read alike.
QStringList namedSteps(Project &project, const HangingRelation &relation, const std::vector<Unit> &steps,
                       const Ticked &ticked = {})
{
    const Ownership ownership(project);
    QStringList names;
    std::set<int> gone;
    const std::optional<CircuitNumbering> numbering = steps.size() > 1 && steps.size() <= MostStepsRenamed
        ? std::optional<CircuitNumbering>(std::in_place, project)
        : std::nullopt;
    for (const Unit &step : steps) {
        names << stepName(project, relation, ownership, step, numbering ? &*numbering : nullptr, gone, ticked);
        if (numbering && &step != &steps.back())
            gone.merge(circuitsTaken(relation, step, ticked));
    }
    return names;
}

} // namespace

QString cutOffMessage(const QString &reason, QStringList steps)
{
    QString advice;
    if (!steps.isEmpty()) {
        steps.front() = u"Delete %1 first"_s.arg(steps.front());
        advice = u" "_s + steps.join(u", then "_s) + u"."_s;
    }
    return reason + advice + u" Nothing was deleted."_s;
}

QStringList stepsFor(Project &project, const HangingRelation &relation, Unit inTheWay, const std::set<Unit> &deleting)
{
    return namedSteps(project, relation, wayOrLine(relation, inTheWay, deleting));
}

namespace {

// The circuits the user ticks in the line's picker to remove the units of it
// that took `cut`: those, and as many of its free circuits as make up whole
// units of it with one unit left; where its units draw from circuits cut,
// at least as many as removal by count takes off the end of its list to
// reach them (each circuit of the list carries whole units' draws). Counted
// as the picker counts the units of a line whose records place none of its
// circuits on a unit: from the catalogue's circuits per unit, the part's
// units billed and every circuit a line of it brought or may have brought;
// where they place each of them, the units that took one cut, its last.
// None where they place only some, or no such count is found.
std::optional<std::vector<int>> unitsTaking(Project &project, const HangingRelation &relation, int partId,
                                            const HangingRelation::Cut &cut)
{
    const CatalogueLookup *catalogue = project.catalogue();
    const qint32 quantity = relation.quantityOf(partId);
    const std::map<int, std::vector<HangingRelation::Thing>> placed = relation.broughtByUnit(partId);
    if (!catalogue || quantity < 2
        || (!cut.placed && std::ranges::any_of(placed, [](const auto &unit) { return unit.first != 0; })))
        return std::nullopt;
    const Row row = project.database().firstRow(
        u"SELECT PartNumber, SecondCircuitID, SecondCircuitDraw FROM Parts WHERE PartID = ?"_s, {partId});
    const QString partNumber = row.value(u"PartNumber"_s).toString();
    // The units that stay keep the front of the list they draw from: as
    // many go as draw from the first circuit cut in it and all after it.
    qint64 drawing = 0;
    if (!cut.draws.empty()) {
        const MicroUnits unitDraw = OwnershipDerivation::unitSecondDraw(*catalogue, partNumber);
        if (unitDraw == MicroUnits{})
            return std::nullopt;
        bool reached = false;
        for (const SecondCircuitList::Pair &pair :
             SecondCircuitList::parse(row.value(u"SecondCircuitID"_s).toString(),
                                      row.value(u"SecondCircuitDraw"_s).toString())
                 .pairs) {
            const qint64 draw = MicroUnits::from(pair.draw).count();
            if (draw % unitDraw.count() != 0)
                return std::nullopt;
            reached = reached || std::ranges::find(cut.draws, pair.circuitId) != cut.draws.end();
            if (reached)
                drawing += draw / unitDraw.count();
        }
    }
    if (cut.placed) {
        // The picker ticks whole units as the records place them: the units
        // that took a circuit cut go, with every circuit they brought. They
        // are to be its last units, which take the end of its list.
        std::vector<int> ticks;
        std::set<int> going;
        for (const auto &[unit, things] : placed)
            if (std::ranges::any_of(things, [&cut](const HangingRelation::Thing &thing) {
                    return thing.kind == HangingRelation::Kind::Circuit && cut.circuits.count(thing.id) > 0;
                }))
                for (const HangingRelation::Thing &thing : things) {
                    if (thing.kind != HangingRelation::Kind::Circuit
                        || (!cut.circuits.count(thing.id) && std::ranges::find(cut.free, thing.id) == cut.free.end()))
                        return std::nullopt;
                    going.insert(unit);
                    ticks.push_back(thing.id);
                }
        const auto units = static_cast<qint32>(going.size());
        if (units < std::max<qint64>(drawing, 1) || units >= quantity || *going.begin() <= quantity - units)
            return std::nullopt;
        std::ranges::sort(ticks);
        return ticks;
    }
    const Ownership ownership(project);
    std::set<int> listed;
    project.database().forEachRow(
        u"SELECT PartID FROM Parts WHERE PartNumber = ?"_s, {partNumber}, [&](const RowReader &line) {
            for (const Ownership::Owned &circuit : ownership.circuitsOf(static_cast<int>(line.integer(0))))
                listed.insert(circuit.id);
        });
    const auto [classA, classB] = PickerCount::classCircuits(catalogue->partNode(partNumber));
    const qint32 billed = BomLines(project).quantityOf(partNumber);
    const int perUnit = classB > 0 ? classB : static_cast<int>(listed.size()) / std::max(billed, 1);
    if (perUnit < 1)
        return std::nullopt;
    const std::optional<PickerCount::Wiring> wiring = PickerCount::wiring(
        perUnit, perUnit * quantity, classA != classB, billed, static_cast<int>(listed.size()), quantity);
    if (!wiring)
        return std::nullopt;
    std::vector<int> ticks(cut.circuits.begin(), cut.circuits.end());
    for (auto free = cut.free.begin();; ++free) {
        const int ticked = static_cast<int>(ticks.size());
        if (const std::optional<qint32> units = PickerCount::units(ticked, *wiring, quantity); units
            && *units >= std::max<qint64>(drawing, 1) && *units < quantity
            && PickerCount::isValid(ticked, wiring->factor, wiring->maximum)) {
            std::ranges::sort(ticks);
            return ticks;
        }
        if (free == cut.free.end())
            return std::nullopt;
        ticks.push_back(*free);
    }
}

} // namespace

std::optional<UnitsFreeing> unitsFreeing(Project &project, const HangingRelation &relation, int partId,
                                         const std::vector<int> &powerSources, const std::set<int> &supplies)
{
    const std::optional<HangingRelation::Cut> cut = relation.cutFrom(partId, powerSources, supplies);
    if (!cut)
        return std::nullopt;
    std::optional<std::vector<int>> ticks = unitsTaking(project, relation, partId, *cut);
    if (!ticks)
        return std::nullopt;
    return UnitsFreeing{std::move(*ticks), cut->standing};
}

QStringList stepsFreeing(Project &project, const HangingRelation &relation, const std::vector<int> &powerSources,
                         const std::set<int> &supplies)
{
    std::set<int> first;
    for (const int id : powerSources)
        for (const int line : relation.mustGoFirst({HangingRelation::Kind::PowerSource, id}))
            if (!supplies.count(line))
                first.insert(line);
    // A line of several units may give up those that took what hangs from
    // the power sources, and the rest of it stay, once the supplies standing
    // on what it gives up went.
    std::map<int, UnitsFreeing> freeing;
    for (const int line : first)
        if (std::optional<UnitsFreeing> cut = unitsFreeing(project, relation, line, powerSources, supplies))
            freeing.emplace(line, std::move(*cut));
    // What hangs from the power sources only through what those lines keep
    // no longer does once they gave up their units: those lines stay. The
    // count weighs what hangs as it walks (hangingFromOwnFeeds).
    if (!freeing.empty()) {
        std::vector<HangingRelation::Thing> sources;
        sources.reserve(powerSources.size());
        for (const int id : powerSources)
            sources.push_back({HangingRelation::Kind::PowerSource, id});
        std::set<int> cut;
        for (const auto &[line, units] : freeing)
            cut.insert(line);
        const std::set<int> reached = relation.hangingFromOwnFeeds(sources, cut).lines;
        std::erase_if(first, [&](int line) { return !reached.count(line); });
    }
    std::vector<Unit> steps;
    Ticked ticked;
    for (const int line : first) {
        std::vector<Unit> way;
        if (const auto cut = freeing.find(line); cut != freeing.end()) {
            for (const int standing : cut->second.standing)
                way.push_back({standing, 0});
            ticked[line] = cut->second.ticks;
            way.push_back({line, UnitsTicked});
        } else {
            way = wayOrLine(relation, {line, 0}, {});
        }
        for (const Unit &step : way)
            if (std::ranges::find(steps, step) == steps.end())
                steps.push_back(step);
    }
    return namedSteps(project, relation, steps, ticked);
}

QStringList inTheWayList(Project &project, const HangingRelation &relation, const std::vector<Unit> &inTheWay)
{
    const Ownership ownership(project);
    std::vector<int> lines;
    lines.reserve(inTheWay.size());
    for (const Unit &unit : inTheWay)
        lines.push_back(unit.partId);
    QStringList names = ownership.linesInList(lines);
    for (size_t i = 0; i < inTheWay.size(); ++i) {
        const Unit unit = relation.asTaken(inTheWay[i]);
        if (unit.unit == 0 || stepsTo(relation, unit, {}).empty())
            continue;
        // The whole line cannot go, or only once a unit of it went first.
        const std::vector<Unit> whole = stepsTo(relation, {unit.partId, 0}, {});
        if (whole.empty() || std::ranges::any_of(whole, [&unit](const Unit &step) {
                return step.partId == unit.partId && step.unit > 0;
            }))
            names[static_cast<qsizetype>(i)] = stepName(project, relation, ownership, unit);
    }
    return names;
}

TickInTheWay tickInTheWay(Project &project, const HangingRelation::Deletion &deletion)
{
    const std::shared_ptr<const HangingRelation> relation = HangingRelation::of(project);
    TickInTheWay found;
    std::set<int> standing;
    std::map<int, Unit> drawing; // by line
    Circuits circuits(project);
    for (const HangingRelation::InTheWay &inTheWay : relation->weigh(deletion).inTheWay)
        if (inTheWay.why == Why::StandsOnPicked)
            standing.insert(inTheWay.unit.partId);
        else if (inTheWay.why == Why::Fed || inTheWay.why == Why::PoweredFromPicked) {
            if (const QString name = circuits.circuitName(inTheWay.circuitId); !found.fed.contains(name))
                found.fed << name;
        } else if (const auto [unit, fresh] = drawing.try_emplace(inTheWay.unit.partId, inTheWay.unit);
                   !fresh && unit->second != inTheWay.unit)
            unit->second.unit = 0; // several of its units
    found.standing.assign(standing.begin(), standing.end());
    std::vector<Unit> units;
    units.reserve(drawing.size());
    for (const auto &[line, unit] : drawing)
        units.push_back(unit);
    found.drawing = inTheWayList(project, *relation, units);
    return found;
}

DeletionCutOff DeletionCutOff::of(Project &project, const HangingRelation &relation,
                                  const std::vector<HangingRelation::InTheWay> &inTheWay,
                                  const std::set<Unit> &deleting)
{
    const HangingRelation::InTheWay &found = inTheWay.front();
    const Ownership ownership(project);
    Circuits circuits(project);
    const QString circuit = circuits.circuitName(found.circuitId);
    const QString line = ownership.lineName(found.unit.partId);
    QString reason;
    switch (found.why) {
    case Why::Fed: {
        QStringList lines;
        for (const int partId : found.lines)
            lines << ownership.lineName(partId);
        reason = u"%1, which %2 %3, gets its power from %4, which this deletion would take with it."_s.arg(
            circuit, Ownership::joined(lines, u"or"_s), lines.size() > 1 ? u"may have brought"_s : u"brought"_s,
            circuits.circuitName(found.fromCircuitId));
        break;
    }
    case Why::DrawsOwnCurrent:
        reason = capitalized(
            u"%1 draws its own current from %2, which this deletion would take with it."_s.arg(line, circuit));
        break;
    case Why::DrawsFromPicked:
        reason = capitalized(u"%1 draws power from %2, which this deletion would take with it."_s.arg(line, circuit));
        break;
    case Why::StandsOnPicked:
        reason = capitalized(u"%1, which brought circuits or power sources of its own, stands on %2, which this "
                             "deletion would take with it."_s.arg(line, circuit));
        break;
    case Why::PoweredFromPicked:
        reason = u"%1 gets its power from %2, which this deletion would take with it."_s.arg(
            circuit, circuits.circuitName(found.fromCircuitId));
        break;
    }
    // Each line, or unit, that holds anything in the way, in turn: the
    // deletion is refused until every one of them went, not only the first
    // (several units of one line may each hold a circuit that goes). Each
    // step stays after those it waits for.
    std::vector<Unit> holding;
    for (const HangingRelation::InTheWay &each : inTheWay)
        if (each.why == Why::Fed || each.why == Why::PoweredFromPicked)
            for (const int partId : each.lines)
                holding.push_back(partId == each.unit.partId ? each.unit : Unit{partId, 0});
        else if (each.unit.partId != 0)
            holding.push_back(each.unit);
    std::vector<Unit> way;
    for (const Unit &unit : holding)
        for (const Unit &step : wayOrLine(relation, unit, deleting))
            if (std::ranges::find(way, step) == way.end())
                way.push_back(step);
    return DeletionCutOff(cutOffMessage(reason, namedSteps(project, relation, way)));
}

DeadEnd deadEndOf(Project &project, int partId)
{
    // A line waits only for what hangs from what it alone brought: most
    // lines are told apart at once. The lines are read from the rows, not
    // the tree: a deletion asks before its writes are shown.
    if (!Ownership(project).bringsAnythingAlone(partId))
        return {};
    const std::shared_ptr<const HangingRelation> relation = HangingRelation::of(project);
    if (relation->quantityOf(partId) < 1 || !stepsTo(*relation, {partId, 0}, {}).empty())
        return {};
    const std::set<int> ring = relation->ringOf(partId);
    if (ring.size() < 2)
        return {};
    // A line of several units may lose them one at a time, which can open
    // the ring: it holds only where no unit of such a line can go first.
    for (const int other : ring)
        if (const int quantity = relation->quantityOf(other);
            quantity < 1 || (quantity != 1 && relation->someUnitMayGo(other)))
            return {};
    DeadEnd deadEnd{{ring.begin(), ring.end()}, {}, {}, 0};
    // Deleting them together is offered only where it can go through.
    const HangingRelation::Weighed together =
        relation->weigh({HangingRelation::Deletion::By::Lines, deadEnd.lines, {}, {}, {}, {}, {}, 0});
    if (!together.inTheWay.empty()) {
        std::set<HangingRelation::Unit> deleting;
        for (const int other : ring)
            deleting.insert({other, 0});
        deadEnd.refusal = DeletionCutOff::of(project, *relation, together.inTheWay, deleting).message();
        return deadEnd;
    }
    for (const int other : together.lines)
        if (!ring.count(other)) {
            if (relation->brings(other))
                deadEnd.alongWith.push_back(other);
            else
                ++deadEnd.othersAlong;
        }
    return deadEnd;
}

std::vector<int> leftWithoutWay(Project &project, int partId, const std::vector<int> &own)
{
    Ownership ownership(project);
    const std::set<int> others = ownership.othersSharing(Ownership::Kind::Circuit, partId);
    // Settling only takes edges away: where none of them stands in a ring
    // now, none will.
    if (others.empty() || standingInARing(*HangingRelation::of(project), others, 1).empty())
        return {};
    // The relation read from the answer's rows is not kept past the
    // rollback, and the sharing sees nothing of the trial's writes.
    const RingFreeSharing::SeenKept seen(project);
    const std::shared_ptr<HangingReading> reading = project.hangingReading();
    UnitOfWork trial(project.database());
    trial.onRollback([&project, reading] { project.hangingReading() = reading; });
    ownership.settle(partId, own, {});
    const std::shared_ptr<const HangingRelation> relation = HangingRelation::of(project);
    // A line is stuck with the ring it stands in where no line of the ring
    // has a way out, whole or a unit first.
    const auto noWay = [&relation](int line) {
        return relation->quantityOf(line) > 0 && wayFor(*relation, {line, 0}, {}).empty();
    };
    // One standing on a circuit another line of the ring brought may be
    // moved off it, as the refusals ask, which opens the ring.
    const auto movable = [&](int line, const std::set<int> &ring) {
        const int on = project.database().scalar(u"SELECT CircuitID FROM Parts WHERE PartID = ?"_s, {line}).toInt();
        return std::ranges::any_of(ownership.circuitOwners(on), [&](const Ownership::Owner &owner) {
            return owner.partId != line && ring.count(owner.partId) > 0;
        });
    };
    std::vector<int> stuck;
    for (const auto &standing : standingInARing(*relation, others))
        if (const std::set<int> &ring = standing.second; std::ranges::all_of(ring, noWay)
            && std::ranges::none_of(ring, [&](int line) { return movable(line, ring); }))
            stuck.push_back(standing.first);
    return stuck;
}

std::vector<int> mustGoAlong(Project &project, int partId, HangingRelation::Kind kind, const std::vector<int> &own,
                             const std::vector<int> &offered)
{
    const bool powerSources = kind == HangingRelation::Kind::PowerSource;
    Ownership ownership(project);
    const std::set<int> others = ownership.othersSharing(
        powerSources ? Ownership::Kind::PowerSource : Ownership::Kind::Circuit, partId, offered);
    // Each of them that stands in a ring, with the lines of its ring.
    using Rings = std::map<int, std::set<int>>;
    const auto ringsOf = [&others](const HangingRelation &relation) { return standingInARing(relation, others); };
    // An answer only takes edges away: where none of the others stands in a
    // ring now, none will.
    if (offered.empty() || standingInARing(*HangingRelation::of(project), others, 1).empty())
        return {};
    // The rings the others stand in once `left` of the offered ones are left
    // to them. The relation read from the answer's rows is not kept past
    // the rollback.
    const auto ringsLeaving = [&](const std::vector<int> &left) {
        const std::shared_ptr<HangingReading> reading = project.hangingReading();
        UnitOfWork trial(project.database());
        trial.onRollback([&project, reading] { project.hangingReading() = reading; });
        std::vector<int> taken = own;
        std::ranges::copy_if(offered, std::back_inserter(taken),
                             [&left](int id) { return std::ranges::find(left, id) == left.end(); });
        ownership.settle(partId, powerSources ? std::vector<int>{} : taken, powerSources ? taken : std::vector<int>{});
        return ringsOf(*HangingRelation::of(project));
    };
    // A ring one of them stands in whatever the answer (through what a
    // supply may have brought, say, which the answer does not settle) is no
    // reason to take anything along; only a ring that leaving something
    // makes, or joins more lines into, is.
    const Rings anyway = ringsLeaving({});
    const auto ringLeaving = [&](const std::vector<int> &left) {
        return std::ranges::any_of(ringsLeaving(left), [&anyway](const auto &ring) {
            const auto before = anyway.find(ring.first);
            return before == anyway.end() || !std::ranges::includes(before->second, ring.second);
        });
    };
    if (!ringLeaving(offered))
        return {};
    std::vector<int> mustGo;
    std::vector<int> left;
    for (const int id : offered)
        (ringLeaving({id}) ? mustGo : left).push_back(id);
    // What only some of them left together leaves in a ring: one more goes
    // at a time, in the order offered.
    while (!left.empty() && ringLeaving(left)) {
        mustGo.push_back(left.front());
        left.erase(left.begin());
    }
    return mustGo;
}

} // namespace bvst
