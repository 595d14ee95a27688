#include "delete/AddedCircuitDeletion.h"

#include "catalogue/PartEntry.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/ConfigurationDeletion.h"
#include "model/Ownership.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "platform/Prompter.h"
#include "rules/RemovalChecks.h"
#include "rules/RuleContext.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// The circuits the catalogue says one unit adds, wired Class A and Class B.
std::pair<int, int> classCircuits(const PartEntry &entry)
{
    int classA = 0;
    int classB = 0;
    for (const pugi::xml_node rule : entry.errorCheckElement().children()) {
        const pugi::xml_attribute first = rule.first_attribute();
        if (QLatin1String(first.name()) == "AdditionalClassA"_L1)
            classA = first.as_int();
        else if (QLatin1String(first.name()) == "AdditionalClassB"_L1)
            classB = first.as_int();
    }
    return {classA, classB};
}

bool contains(const std::vector<int> &ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

AddedCircuitDeletion::AddedCircuitDeletion(const RuleContext &context, PartRowSnapshot row,
                                           AddedCircuitPickerInput input)
    : context_(context), row_(std::move(row)), input_(std::move(input))
{
}

QString AddedCircuitDeletion::emptyListMessage(const QString &partNumber)
{
    return u"No circuits of the %1 can be deleted: none of the circuits it brought is left in the configuration."_s.arg(
        partNumber);
}

QString AddedCircuitDeletion::unknownOriginMessage(const QString &partNumber)
{
    return u"The circuits the %1 brought cannot be told from those other modules brought, so none of them can be "
           "deleted here."_s.arg(partNumber);
}

QString AddedCircuitDeletion::mixedWiringMessage(const QString &partNumber)
{
    return u"The circuits of the %1 do not add up to whole Class A and Class B units, so it cannot be told which "
           "circuits belong to which unit. Nothing can be deleted here."_s.arg(partNumber);
}

QString AddedCircuitDeletion::wholeUnitsMessage(int factor)
{
    return u"The circuits selected do not stand for whole units of this part line. Select circuits in multiples of "
           "%1 that belong to its units."_s.arg(std::max(factor, 1));
}

QString AddedCircuitDeletion::tickRefusalText(const QString &list)
{
    return u"Cannot Delete Circuit! This circuit currently has parts that add additional circuits to the "
           "configuration connected to it. You will have to remove "_s
        + list + u" from this circuit in order to delete it."_s;
}

QString AddedCircuitDeletion::fedRefusalText(const QString &list)
{
    return u"Cannot Delete Circuit! This circuit currently has other circuits getting power from it. You will have "
           "to remove "_s
        + list + u" in order to delete it."_s;
}

QString AddedCircuitDeletion::drawingRefusalText(const QString &list)
{
    return u"Cannot Delete Circuit! This circuit currently has parts or accessories drawing power from it. You will "
           "have to remove "_s
        + list + u" in order to delete it."_s;
}

std::optional<QString> AddedCircuitDeletion::load()
{
    Project &project = context_.project();
    circuits_.clear();
    const int lineId = row_.line.partId;
    const std::vector<Ownership::Owned> owned = Ownership(project).circuitsOf(lineId);
    byUnits_ = !owned.empty();
    for (const Ownership::Owned &circuit : owned) {
        // Circuits another line may have brought as well are never guessed at.
        for (const Ownership::Owner &owner : circuit.owners)
            if (owner.partId != lineId)
                return unknownOriginMessage(input_.partNumber);
        const CircuitNode *node = project.tree().findCircuit(circuit.id);
        if (!node)
            continue;
        const bool known = circuit.isClear() && circuit.owners.front().partId == lineId;
        byUnits_ = byUnits_ && known;
        circuits_.push_back({node->circuitId, node->powerSourceId, node->name, node->max, node->used, node->progressBar,
                             known ? circuit.owners.front().unit : 0});
    }
    std::sort(circuits_.begin(), circuits_.end(),
              [](const Circuit &a, const Circuit &b) { return a.circuitId < b.circuitId; });
    if (circuits_.empty())
        return emptyListMessage(input_.partNumber);

    if (byUnits_) {
        // Every circuit of the line's units may go; a unit's worth is what it brought.
        std::map<qint32, int> perUnit;
        for (const Circuit &circuit : circuits_)
            ++perUnit[circuit.unit];
        int fewest = static_cast<int>(circuits_.size());
        for (const auto &[unit, count] : perUnit)
            fewest = std::min(fewest, count);
        wiring_ = {fewest, static_cast<int>(circuits_.size()), false, 0};
        return std::nullopt;
    }
    // Which units brought which of them cannot be told: whole units by count.
    const auto [classA, classB] = classCircuits(context_.entry(input_.partNumber));
    const qint32 billed = BomLines(project).quantityOf(input_.partNumber);
    const auto plan = PickerCount::wiring(input_.factor, input_.maximum, classA != classB, billed,
                                          static_cast<int>(circuits_.size()), row_.line.quantity);
    if (!plan)
        return mixedWiringMessage(input_.partNumber);
    wiring_ = *plan;
    return std::nullopt;
}

QString AddedCircuitDeletion::tickRefusal(int circuitId) const
{
    Project &project = context_.project();
    const Ownership ownership(project);
    // Parts on it that brought circuits or power sources of their own (or
    // that the catalogue says do).
    QString list;
    QStringList found;
    if (!RemovalChecks(context_).checkLockEditQty(circuitId, list))
        found = list.split(u", "_s);
    for (const int line : ownership.bringingLinesOn(circuitId)) {
        const PartLine *part = project.tree().findPart(line);
        if (part && !found.contains(part->partNumber))
            found << part->partNumber;
    }
    if (!found.isEmpty())
        return tickRefusalText(found.join(u", "_s));
    // Circuits other parts brought that it feeds.
    QStringList fed;
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &circuit : source.circuits) {
            if (circuit.linkedCircuitId != circuitId || circuit.circuitId == circuitId)
                continue;
            for (const Ownership::Owner &owner : ownership.circuitOwners(circuit.circuitId))
                if (owner.partId != row_.line.partId) {
                    fed << circuit.name;
                    break;
                }
        }
    if (!fed.isEmpty())
        return fedRefusalText(fed.join(u", "_s));
    // Parts elsewhere that draw their own power from it.
    if (RemovalChecks(context_).checkSecondCircuitUse(circuitId, list))
        return drawingRefusalText(list);
    return {};
}

bool AddedCircuitDeletion::countValid(int ticked) const
{
    return PickerCount::isValid(ticked, wiring_.factor, wiring_.maximum)
        && PickerCount::units(ticked, wiring_, row_.line.quantity).has_value();
}

std::optional<std::set<qint32>> AddedCircuitDeletion::tickedUnits(const std::vector<int> &ticked) const
{
    std::set<qint32> units;
    for (const int id : ticked) {
        const auto circuit =
            std::find_if(circuits_.begin(), circuits_.end(), [id](const Circuit &c) { return c.circuitId == id; });
        if (circuit == circuits_.end())
            return std::nullopt;
        units.insert(circuit->unit);
    }
    for (const Circuit &circuit : circuits_)
        if (units.count(circuit.unit) && !contains(ticked, circuit.circuitId))
            return std::nullopt;
    return units;
}

bool AddedCircuitDeletion::ticksValid(const std::vector<int> &ticked) const
{
    const std::set<int> distinct(ticked.begin(), ticked.end());
    if (distinct.size() != ticked.size())
        return false;
    if (!byUnits_)
        return countValid(static_cast<int>(ticked.size()));
    return static_cast<int>(ticked.size()) <= wiring_.maximum && tickedUnits(ticked).has_value();
}

std::vector<int> AddedCircuitDeletion::selectMaximum(const std::vector<int> &ticked) const
{
    if (static_cast<int>(circuits_.size()) < wiring_.maximum)
        return ticked;
    std::vector<int> result = ticked;
    for (const Circuit &circuit : circuits_) {
        if (static_cast<int>(result.size()) >= wiring_.maximum)
            break;
        if (!contains(result, circuit.circuitId) && tickRefusal(circuit.circuitId).isEmpty())
            result.push_back(circuit.circuitId);
    }
    return result;
}

bool AddedCircuitDeletion::commit(const std::vector<int> &ticked)
{
    Project &project = context_.project();
    // Checked again against the configuration as it is now.
    for (const int id : ticked) {
        const bool listed =
            std::any_of(circuits_.begin(), circuits_.end(), [id](const Circuit &c) { return c.circuitId == id; });
        const QString refusal = listed ? tickRefusal(id) : emptyListMessage(input_.partNumber);
        if (!refusal.isEmpty()) {
            showMessage(refusal, PromptIcon::Exclamation, u"Cannot Delete"_s);
            return false;
        }
    }
    const std::optional<std::set<qint32>> units = byUnits_ ? tickedUnits(ticked) : std::nullopt;
    const auto counted = PickerCount::units(static_cast<int>(ticked.size()), wiring_, row_.line.quantity);
    if (!ticksValid(ticked) || (byUnits_ ? !units : !counted)) {
        showMessage(wholeUnitsMessage(wiring_.factor), PromptIcon::Exclamation, u"Cannot Delete"_s);
        return false;
    }
    if (ticked.empty()) {
        project.requery();
        return true;
    }

    return runProjectDeletion(
        project,
        [&] {
            std::optional<PartLine> line = ConfigurationTree::loadPart(project.database(), row_.line.partId);
            if (!line || line->partNumber != row_.line.partNumber || line->quantity != row_.line.quantity)
                throw std::runtime_error("The part line is no longer in the configuration as it was shown. Nothing was "
                                         "deleted.");
            ConfigurationDeletion deletion(project);
            // A loop that goes leaves no addresses behind. Its counters are
            // cleared once the lines on it went (each line's deletion takes its
            // own addresses off first), so they never count below nothing.
            std::vector<int> loopsGoing;
            for (const int id : ticked) {
                const QString name = Circuits(project).circuitName(id);
                if (name.contains(u"SLC"_s, Qt::CaseInsensitive)) {
                    const int loop = SlcCounters::loopNumber(u"SLC "_s + name.right(1));
                    if (loop >= 2)
                        loopsGoing.push_back(loop);
                }
            }
            if (units) {
                // The ticked units with everything they brought.
                deletion.deleteUnits(*line, *units);
            } else {
                deletion.deleteCircuitsThenUnits(ticked, *line, *counted);
            }
            for (const int loop : loopsGoing)
                project.slcCounters().setLoop(loop, {});
            Circuits renumbering(project);
            for (const QString &kind : {u"IDC"_s, u"SLC"_s, u"NAC"_s, u"Speaker"_s, input_.partNumber})
                renumbering.renumberCircuits(kind);
        },
        ReadAfterWrites::TreeAndCircuitNames);
}

} // namespace bvst
