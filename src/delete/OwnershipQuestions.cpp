#include "delete/OwnershipQuestions.h"

#include "model/CatalogueLookup.h"
#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "model/SecondCircuitList.h"
#include "model/ownership/DeletionOrder.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"
#include "platform/Prompter.h"
#include "rules/ModuleCircuits.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// Units in groups that may each draw from some of the circuits (`may`, by
// group and circuit), and the units each circuit carries (`room`): whether
// every unit can be given a circuit it may draw from, and how many of each
// group then draw from each circuit. A flow through groups and circuits,
// grown along shortest paths; the groups and circuits are few.
std::optional<std::vector<std::vector<qint64>>> shareOut(const std::vector<qint64> &units,
                                                         const std::vector<std::vector<bool>> &may,
                                                         const std::vector<qint64> &room)
{
    const size_t groups = units.size();
    const size_t circuits = room.size();
    const size_t source = groups + circuits;
    const size_t sink = source + 1;
    const size_t nodes = sink + 1;
    std::vector<std::vector<qint64>> capacity(nodes, std::vector<qint64>(nodes, 0));
    qint64 wanted = 0;
    for (size_t g = 0; g < groups; ++g) {
        capacity[source][g] = units[g];
        wanted += units[g];
        for (size_t c = 0; c < circuits; ++c)
            if (may[g][c])
                capacity[g][groups + c] = units[g];
    }
    for (size_t c = 0; c < circuits; ++c)
        capacity[groups + c][sink] = room[c];
    const std::vector<std::vector<qint64>> initial = capacity;
    qint64 flown = 0;
    for (;;) {
        std::vector<size_t> from(nodes, nodes);
        std::vector<size_t> queue{source};
        from[source] = source;
        for (size_t next = 0; next < queue.size() && from[sink] == nodes; ++next)
            for (size_t to = 0; to < nodes; ++to)
                if (from[to] == nodes && capacity[queue[next]][to] > 0) {
                    from[to] = queue[next];
                    queue.push_back(to);
                }
        if (from[sink] == nodes)
            break;
        qint64 push = std::numeric_limits<qint64>::max();
        for (size_t at = sink; at != source; at = from[at])
            push = std::min(push, capacity[from[at]][at]);
        for (size_t at = sink; at != source; at = from[at]) {
            capacity[from[at]][at] -= push;
            capacity[at][from[at]] += push;
        }
        flown += push;
    }
    if (flown != wanted)
        return std::nullopt;
    std::vector<std::vector<qint64>> shares(groups, std::vector<qint64>(circuits, 0));
    for (size_t g = 0; g < groups; ++g)
        for (size_t c = 0; c < circuits; ++c)
            shares[g][c] = std::max<qint64>(initial[g][groups + c] - capacity[g][groups + c], 0);
    return shares;
}

} // namespace

QString OwnershipQuestions::broughtQuestion(const QString &line, qint64 circuits)
{
    return u"It cannot be told which circuits %1 brought. Select the %2 circuit(s) that go with it."_s.arg(line).arg(
        circuits);
}

QString OwnershipQuestions::broughtPowerSourcesQuestion(const QString &line, qint64 powerSources)
{
    return u"It cannot be told which power sources %1 brought. Select the %2 power source(s) that go with it."_s
        .arg(line)
        .arg(powerSources);
}

QString OwnershipQuestions::countMessage(const QString &line, qint64 fewest, qint64 most)
{
    const QString count = fewest == most ? QString::number(fewest) : u"%1 to %2"_s.arg(fewest).arg(most);
    return u"Select %1 circuit(s) for %2. Nothing was deleted."_s.arg(count, line);
}

QString OwnershipQuestions::powerSourceCountMessage(const QString &line, qint64 count)
{
    return u"Select %1 power source(s) for %2. Nothing was deleted."_s.arg(count).arg(line);
}

QString OwnershipQuestions::secondCircuitQuestion(const QString &unit, const QString &line)
{
    return u"It cannot be told which circuit each unit of %1 draws its power from. Select the circuit the unit "
           "with %2 draws from."_s.arg(line, unit);
}

QString OwnershipQuestions::oneCircuitMessage()
{
    return u"Select the one circuit the unit draws its power from. Nothing was deleted."_s;
}

std::vector<PartLine> OwnershipQuestions::linesOn(int circuitId) const
{
    const CircuitNode *circuit = project_.tree().findCircuit(circuitId);
    return circuit ? circuit->parts.all() : std::vector<PartLine>{};
}

std::optional<std::vector<int>> OwnershipQuestions::askOwn(const PartLine &line,
                                                           const std::vector<Ownership::Owned> &owned,
                                                           bool powerSources)
{
    // What the lines asked before it in this deletion took as their own is
    // not offered again: each goes with one line only.
    std::set<int> takenByOthers;
    for (const auto &[partId, answer] : brought_)
        if (partId != line.partId)
            for (const int id : powerSources ? answer.powerSources : answer.circuits)
                takenByOthers.insert(id);
    std::vector<int> own;
    std::vector<int> shared;
    for (const Ownership::Owned &thing : owned) {
        if (takenByOthers.count(thing.id))
            continue;
        (thing.broughtAloneBy(line.partId) ? own : shared).push_back(thing.id);
    }
    if (shared.empty())
        return own;
    // As many as its units bring: a power source each, or the circuits the
    // catalogue gives them.
    qint64 fewest = powerSources ? line.quantity : 0;
    auto most = powerSources ? fewest : static_cast<qint64>(own.size()) + static_cast<qint64>(shared.size());
    const auto look =
        powerSources ? std::nullopt : ModuleCircuits::lookOf(project_.catalogue(), line.partNumber, line.vType);
    if (look) {
        fewest = static_cast<qint64>(line.quantity) * std::min(look->classA, look->classB);
        most = static_cast<qint64>(line.quantity) * std::max(look->classA, look->classB);
    }
    const auto ownCount = static_cast<qint64>(own.size());
    fewest = std::max<qint64>(fewest - ownCount, 0);
    most = std::min(std::max<qint64>(most - ownCount, 0), static_cast<qint64>(shared.size()));
    // It takes at least what the other lines that may have brought them
    // have no room for, as the relation counts it for the advice.
    if (look)
        if (const std::optional<qint64> taken = HangingRelation::of(project_)->sharedCircuitsTaken(line.partId, shared))
            fewest = std::max(fewest, *taken);
    // A circuit that other lines must go before (they draw from it, or
    // brought a circuit it feeds) would be refused or take theirs along:
    // such a circuit is offered only where the others are too few.
    if (!powerSources) {
        const std::shared_ptr<const HangingRelation> relation = HangingRelation::of(project_);
        std::vector<int> freeToGo;
        std::copy_if(shared.begin(), shared.end(), std::back_inserter(freeToGo), [&](int id) {
            std::set<int> first = relation->mustGoFirst({HangingRelation::Kind::Circuit, id});
            first.erase(line.partId);
            return first.empty();
        });
        if (freeToGo.size() < shared.size() && static_cast<qint64>(freeToGo.size()) >= std::max<qint64>(fewest, 1)) {
            shared = std::move(freeToGo);
            most = std::min(most, static_cast<qint64>(shared.size()));
        }
    }
    // What, left to the others, would leave one of them standing in a ring
    // goes with it unasked, where it may take that many.
    if (const std::vector<int> mustGo = mustGoAlong(
            project_, line.partId, powerSources ? HangingRelation::Kind::PowerSource : HangingRelation::Kind::Circuit,
            own, shared);
        !mustGo.empty() && static_cast<qint64>(mustGo.size()) <= most) {
        std::erase_if(shared, [&mustGo](int id) { return std::ranges::find(mustGo, id) != mustGo.end(); });
        own.insert(own.end(), mustGo.begin(), mustGo.end());
        fewest = std::max<qint64>(fewest - static_cast<qint64>(mustGo.size()), 0);
        most -= static_cast<qint64>(mustGo.size());
    }
    if (most <= 0)
        return own;
    const Ownership ownership(project_);
    const QString name = ownership.lineName(line.partId);
    Circuits circuits(project_);
    QStringList names;
    for (const int id : shared)
        names << (powerSources ? ownership.powerSourceLabel(id) : circuits.circuitName(id));
    const std::optional<QStringList> ticked = chooser_
        ? chooser_(names, powerSources ? broughtPowerSourcesQuestion(name, fewest) : broughtQuestion(name, fewest))
        : std::nullopt;
    if (!ticked)
        return std::nullopt;
    const std::set<QString> distinct(ticked->begin(), ticked->end());
    const bool listed =
        std::all_of(ticked->begin(), ticked->end(), [&names](const QString &n) { return names.contains(n); });
    if (ticked->size() < fewest || ticked->size() > most || !listed
        || distinct.size() != static_cast<size_t>(ticked->size())) {
        showMessage(powerSources ? powerSourceCountMessage(name, fewest) : countMessage(name, fewest, most),
                    PromptIcon::Exclamation, u"Cannot Delete"_s);
        return std::nullopt;
    }
    for (const QString &tickedName : *ticked)
        own.push_back(shared[static_cast<size_t>(names.indexOf(tickedName))]);
    return own;
}

OwnershipQuestions::Outcome OwnershipQuestions::askLine(const PartLine &line)
{
    const Ownership ownership(project_);
    if (brought_.count(line.partId) || !ownership.sharesWithOthers(line.partId))
        return Outcome::Nothing;
    const std::optional<std::vector<int>> circuits = askOwn(line, ownership.circuitsOf(line.partId), false);
    if (!circuits)
        return Outcome::Cancelled;
    const std::optional<std::vector<int>> powerSources = askOwn(line, ownership.powerSourcesOf(line.partId), true);
    if (!powerSources)
        return Outcome::Cancelled;
    brought_[line.partId] = {*circuits, *powerSources};
    return Outcome::Answered;
}

OwnershipQuestions::Outcome OwnershipQuestions::askBroughtBy(const std::vector<PartLine> &lines)
{
    Outcome outcome = Outcome::Nothing;
    for (const PartLine &line : lines) {
        const Outcome asked = askLine(line);
        if (asked == Outcome::Cancelled)
            return Outcome::Cancelled;
        if (asked == Outcome::Answered)
            outcome = Outcome::Answered;
    }
    return outcome;
}

ConfigurationDeletion::BroughtQuestion OwnershipQuestions::duringDeletion()
{
    // Nobody to ask: the deletion refuses, naming the lines.
    if (!chooser_)
        return {};
    return [this](int partId) -> std::optional<ConfigurationDeletion::BroughtAnswer> {
        const std::optional<PartLine> line = ConfigurationTree::loadPart(project_.database(), partId);
        if (!line)
            return ConfigurationDeletion::BroughtAnswer{};
        // Asked as the records stand now: the lines that went before it may
        // have taken some of what it might have brought.
        brought_.erase(partId);
        if (askLine(*line) == Outcome::Cancelled) {
            cancelled_ = true;
            return std::nullopt;
        }
        // The deletion writes this answer itself.
        const auto asked = brought_.extract(partId);
        return asked.empty() ? ConfigurationDeletion::BroughtAnswer{} : asked.mapped();
    };
}

OwnershipQuestions::Outcome OwnershipQuestions::askSecondCircuits(const PartLine &line, const std::set<qint32> &units,
                                                                  const std::map<qint32, QString> &unitNames)
{
    const SecondCircuitList list = SecondCircuitList::parse(line.secondCircuitId, line.secondCircuitDraw);
    const qint32 quantity = line.quantity;
    if (list.pairs.size() < 2 || units.empty() || static_cast<qint64>(units.size()) >= quantity)
        return Outcome::Nothing;
    const std::map<qint32, int> known = Ownership(project_).unitSecondCircuits(line.partId);
    if (static_cast<qint64>(known.size()) == quantity)
        return Outcome::Nothing;
    const CatalogueLookup *catalogue = project_.catalogue();
    if (!catalogue)
        return Outcome::Nothing;
    // Each circuit of the list carries whole units' draws.
    const MicroUnits unitDraw = OwnershipDerivation::unitSecondDraw(*catalogue, line.partNumber);
    if (unitDraw == MicroUnits{})
        return Outcome::Nothing;
    std::vector<std::pair<int, qint64>> slots; // circuit, units left on it
    qint64 total = 0;
    for (const SecondCircuitList::Pair &pair : list.pairs) {
        const MicroUnits draw = MicroUnits::from(pair.draw);
        const qint64 count = draw.count() / unitDraw.count();
        if (count < 1 || unitDraw * count != draw)
            return Outcome::Nothing;
        slots.emplace_back(pair.circuitId, count);
        total += count;
    }
    if (total != quantity)
        return Outcome::Nothing;
    const auto take = [&slots](int circuitId) {
        for (auto &[id, left] : slots)
            if (id == circuitId && left > 0) {
                --left;
                return true;
            }
        return false;
    };
    std::map<qint32, int> drawsFrom;
    for (const auto &[unit, circuitId] : known)
        if (take(circuitId))
            drawsFrom[unit] = circuitId;

    // A unit cannot draw from a circuit that hangs from its own circuits,
    // through the lines that brought the circuits they feed too: each would
    // wait for the other. The units not yet told are grouped by the circuits
    // of the list they may draw from, and only answers that leave every unit
    // one are offered; where the rows leave none at all, every circuit with
    // room is.
    const std::shared_ptr<const HangingRelation> hanging = HangingRelation::of(project_);
    const Ownership ownership(project_);
    std::map<qint32, std::vector<int>> unitCircuits;
    for (const Ownership::Owned &circuit : ownership.circuitsOf(line.partId))
        if (circuit.isClear() && circuit.owners.front().partId == line.partId)
            unitCircuits[circuit.owners.front().unit].push_back(circuit.id);
    // Where the part's units' circuits are fed by the circuit each unit
    // draws from, a unit may draw only from the one feeding all its own.
    const std::optional<BroughtCircuitsLook> look = ModuleCircuits::lookOf(catalogue, line.partNumber, line.vType);
    const auto feedsAll = [this](int feed, const std::vector<int> &circuitIds) {
        return std::ranges::all_of(circuitIds, [&](int id) {
            const CircuitNode *circuit = project_.tree().findCircuit(id);
            return circuit && circuit->linkedCircuitId == feed;
        });
    };
    std::vector<std::vector<bool>> groupMay;
    std::map<qint32, size_t> groupOf;
    std::vector<qint64> groupUnits;
    for (qint32 unit = 1; unit <= quantity; ++unit) {
        if (drawsFrom.count(unit))
            continue;
        std::vector<bool> may(slots.size(), true);
        if (const auto own = unitCircuits.find(unit); own != unitCircuits.end()) {
            const HangingRelation::Reach reach = hanging->hangingFromUnit({line.partId, unit});
            for (size_t c = 0; c < slots.size(); ++c)
                may[c] = reach.circuits.count(slots[c].first) == 0;
        }
        if (const auto own = unitCircuits.find(unit); look && look->fedBySecondCircuit && own != unitCircuits.end())
            for (size_t c = 0; c < slots.size(); ++c)
                may[c] = may[c] && feedsAll(slots[c].first, own->second);
        auto found = std::find(groupMay.begin(), groupMay.end(), may);
        if (found == groupMay.end()) {
            groupMay.push_back(may);
            groupUnits.push_back(0);
            found = std::prev(groupMay.end());
        }
        const auto group = static_cast<size_t>(found - groupMay.begin());
        groupOf[unit] = group;
        ++groupUnits[group];
    }
    const auto room = [&slots] {
        std::vector<qint64> left;
        left.reserve(slots.size());
        for (const auto &[id, count] : slots)
            left.push_back(count);
        return left;
    };
    const bool ringFree = shareOut(groupUnits, groupMay, room()).has_value();

    Circuits circuits(project_);
    const QString name = ownership.lineName(line.partId);
    for (const qint32 unit : units) {
        if (drawsFrom.count(unit))
            continue;
        const size_t group = groupOf[unit];
        QStringList names;
        std::vector<size_t> offered;
        for (size_t c = 0; c < slots.size(); ++c) {
            if (slots[c].second <= 0 || names.contains(circuits.circuitName(slots[c].first)))
                continue;
            if (ringFree) {
                if (!groupMay[group][c])
                    continue;
                std::vector<qint64> rest = groupUnits;
                std::vector<qint64> left = room();
                --rest[group];
                --left[c];
                if (!shareOut(rest, groupMay, left))
                    continue;
            }
            names << circuits.circuitName(slots[c].first);
            offered.push_back(c);
        }
        const auto unitName = unitNames.find(unit);
        const std::optional<QStringList> ticked = chooser_
            ? chooser_(
                names,
                secondCircuitQuestion(unitName == unitNames.end() ? QString::number(unit) : unitName->second, name))
            : std::nullopt;
        if (!ticked)
            return Outcome::Cancelled;
        if (ticked->size() != 1 || !names.contains(ticked->front())) {
            showMessage(oneCircuitMessage(), PromptIcon::Exclamation, u"Cannot Delete"_s);
            return Outcome::Cancelled;
        }
        const size_t chosen = offered[static_cast<size_t>(names.indexOf(ticked->front()))];
        --slots[chosen].second;
        --groupUnits[group];
        drawsFrom[unit] = slots[chosen].first;
    }
    // The units that stay draw from what is left: as the shares found give
    // them, else in the list's order.
    std::optional<std::vector<std::vector<qint64>>> shares;
    if (ringFree)
        shares = shareOut(groupUnits, groupMay, room());
    for (qint32 unit = 1; unit <= quantity; ++unit) {
        if (drawsFrom.count(unit))
            continue;
        for (size_t c = 0; c < slots.size(); ++c) {
            if (slots[c].second <= 0 || (shares && (*shares)[groupOf[unit]][c] <= 0))
                continue;
            --slots[c].second;
            if (shares)
                --(*shares)[groupOf[unit]][c];
            drawsFrom[unit] = slots[c].first;
            break;
        }
    }
    secondCircuits_[line.partId] = drawsFrom;
    return Outcome::Answered;
}

void OwnershipQuestions::apply() const
{
    Ownership ownership(project_);
    for (const auto &[partId, own] : brought_)
        ownership.settle(partId, own.circuits, own.powerSources);
    for (const auto &[partId, units] : secondCircuits_)
        for (const auto &[unit, circuitId] : units)
            ownership.setUnitSecondCircuit(partId, unit, 1, circuitId);
}

} // namespace bvst
