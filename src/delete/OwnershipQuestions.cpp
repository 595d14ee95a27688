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

QString OwnershipQuestions::countMessage(const QString &line, qint64 fewest, qint64 most)
{
    const QString count = fewest == most ? QString::number(fewest) : u"%1 to %2"_s.arg(fewest).arg(most);
    return u"Select %1 circuit(s) for %2. Nothing was deleted."_s.arg(count, line);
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

OwnershipQuestions::Outcome OwnershipQuestions::askBroughtBy(const std::vector<PartLine> &lines)
{
    const Ownership ownership(project_);
    Circuits circuits(project_);
    Outcome outcome = Outcome::Nothing;
    {
        for (const PartLine &line : lines) {
            if (brought_.count(line.partId))
                continue;
            std::vector<int> own;
            std::vector<int> shared;
            for (const Ownership::Owned &thing : ownership.circuitsOf(line.partId)) {
                const bool alone = std::all_of(thing.owners.begin(), thing.owners.end(),
                                               [&line](const Ownership::Owner &o) { return o.partId == line.partId; });
                (alone ? own : shared).push_back(thing.id);
            }
            if (shared.empty())
                continue;
            // As many as its units bring, as the catalogue gives them.
            qint64 fewest = 0;
            auto most = static_cast<qint64>(own.size()) + static_cast<qint64>(shared.size());
            if (const auto look = ModuleCircuits::lookOf(project_.catalogue(), line.partNumber, line.vType)) {
                fewest = static_cast<qint64>(line.quantity) * std::min(look->classA, look->classB);
                most = static_cast<qint64>(line.quantity) * std::max(look->classA, look->classB);
            }
            const auto ownCount = static_cast<qint64>(own.size());
            fewest = std::max<qint64>(fewest - ownCount, 0);
            most = std::min(std::max<qint64>(most - ownCount, 0), static_cast<qint64>(shared.size()));
            const QString name = ownership.lineName(line.partId);
            std::vector<int> chosen;
            if (most > 0) {
                QStringList names;
                for (const int id : shared)
                    names << circuits.circuitName(id);
                const std::optional<QStringList> ticked =
                    chooser_ ? chooser_(names, broughtQuestion(name, fewest)) : std::nullopt;
                if (!ticked)
                    return Outcome::Cancelled;
                if (ticked->size() < fewest || ticked->size() > most) {
                    showMessage(countMessage(name, fewest, most), PromptIcon::Exclamation, u"Cannot Delete"_s);
                    return Outcome::Cancelled;
                }
                for (const QString &tickedName : *ticked)
                    chosen.push_back(shared[static_cast<size_t>(names.indexOf(tickedName))]);
            }
            std::vector<int> notOwn;
            for (const int id : shared)
                if (!contains(chosen, id))
                    notOwn.push_back(id);
            own.insert(own.end(), chosen.begin(), chosen.end());
            brought_[line.partId] = {own, notOwn};
            outcome = Outcome::Answered;
        }
    }
    return outcome;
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
    for (const auto &[partId, split] : brought_) {
        for (const int id : split.first)
            ownership.setCircuitOwners(id, {{partId, 0}});
        for (const int id : split.second) {
            std::vector<Ownership::Owner> owners = ownership.circuitOwners(id);
            std::erase_if(owners, [line = partId](const Ownership::Owner &o) { return o.partId == line; });
            ownership.setCircuitOwners(id, owners);
        }
    }
    for (const auto &[partId, units] : secondCircuits_)
        for (const auto &[unit, circuitId] : units)
            ownership.setUnitSecondCircuit(partId, unit, 1, circuitId);
}

} // namespace bvst
