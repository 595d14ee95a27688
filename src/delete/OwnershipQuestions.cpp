#include "delete/OwnershipQuestions.h"

#include "model/CatalogueLookup.h"
#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/Ownership.h"
#include "model/Project.h"
#include "model/SecondCircuitList.h"
#include "platform/Prompter.h"
#include "rules/ModuleCircuits.h"

#include <algorithm>
#include <cmath>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

bool contains(const std::vector<int> &ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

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
    std::vector<int> own;
    std::vector<int> shared;
    for (const Ownership::Owned &thing : owned) {
        const bool alone = std::all_of(thing.owners.begin(), thing.owners.end(),
                                       [&line](const Ownership::Owner &o) { return o.partId == line.partId; });
        (alone ? own : shared).push_back(thing.id);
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
    const MicroUnits unitDraw =
        MicroUnits::from(catalogue->currentDraw(line.partNumber, QString(), QString(), true).c2);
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
    Circuits circuits(project_);
    const QString name = Ownership(project_).lineName(line.partId);
    for (const qint32 unit : units) {
        if (drawsFrom.count(unit))
            continue;
        QStringList names;
        std::vector<int> ids;
        for (const auto &[id, left] : slots)
            if (left > 0 && !contains(ids, id)) {
                names << circuits.circuitName(id);
                ids.push_back(id);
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
        const int circuitId = ids[static_cast<size_t>(names.indexOf(ticked->front()))];
        take(circuitId);
        drawsFrom[unit] = circuitId;
    }
    // The units that stay draw from what is left, in the list's order.
    for (qint32 unit = 1; unit <= quantity; ++unit) {
        if (drawsFrom.count(unit))
            continue;
        for (auto &[id, left] : slots)
            if (left > 0) {
                --left;
                drawsFrom[unit] = id;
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
