#include "delete/AddedCircuitDeletion.h"

#include "catalogue/PartEntry.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/ConfigurationDeletion.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "model/ownership/DeletionOrder.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"
#include "platform/Prompter.h"
#include "rules/ModuleCircuits.h"
#include "rules/RemovalChecks.h"
#include "rules/RuleContext.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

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

QString AddedCircuitDeletion::wholeUnitsMessage(int factor)
{
    return u"The circuits selected do not stand for whole units of this part line. Select circuits in multiples of "
           "%1 that belong to its units."_s.arg(std::max(factor, 1));
}

QString AddedCircuitDeletion::ownCircuitsMessage(const QString &partNumber, const QStringList &circuits)
{
    return u"Only the %1 brought %2: select it with the units that go, or select fewer circuits."_s.arg(
        partNumber, circuits.join(u", "_s));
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

QString AddedCircuitDeletion::leftInARingText(const QStringList &others, const QStringList &circuits)
{
    return u"Cannot Delete Circuit! Left to %1, %2 would leave lines standing in each other's way: they must go "
           "with this line's units."_s.arg(Ownership::joined(others), Ownership::joined(circuits));
}

std::optional<QString> AddedCircuitDeletion::load()
{
    Project &project = context_.project();
    circuits_.clear();
    const int lineId = row_.line.partId;
    const Ownership ownership(project);
    const std::vector<Ownership::Owned> owned = ownership.circuitsOf(lineId);
    byUnits_ = !owned.empty() && std::all_of(owned.begin(), owned.end(), [lineId](const Ownership::Owned &circuit) {
        return circuit.isClear() && circuit.owners.front().partId == lineId;
    });
    // Circuit id -> its entry, the tree's fields filled in one walk below.
    std::map<int, Circuit> listed;
    // The circuits of the part's kind that other lines brought or may have
    // brought: not offered, but counted with the others for the wiring.
    int ofOtherLines = 0;
    if (byUnits_) {
        for (const Ownership::Owned &circuit : owned)
            listed[circuit.id].unit = circuit.owners.front().unit;
    } else {
        // Which of its circuits the line brought cannot be told (a project
        // from a file that does not say): the circuits the part's rules
        // list, those marked as its own first, and the user ticks which go.
        Circuits circuits(project);
        const AddedCircuitFilter &filter = input_.filter;
        QList<int> like =
            circuits.circuitsLike(filter.namePattern, filter.aboveCircuitId, filter.powerSourceId, input_.partNumber);
        if (like.isEmpty())
            like = circuits.circuitsLike(filter.namePattern + u"%"_s, filter.aboveCircuitId, filter.powerSourceId);
        std::set<int> candidates(like.begin(), like.end());
        // The panel's own circuits came with the panel, whatever ids a file
        // gave them: no line brought them.
        for (const int id : OwnershipDerivation::panelCircuits(project))
            candidates.erase(id);
        // What the line may have brought is offered, alone or not: the line
        // is one of its owners.
        for (const Ownership::Owned &circuit : owned) {
            candidates.erase(circuit.id);
            Circuit &entry = listed[circuit.id];
            entry.onlyThisLine = circuit.broughtAloneBy(lineId);
            entry.ownUnit = circuit.isClear() ? circuit.owners.front().unit : 0;
        }
        // Circuits known to be another line's are not offered: the owners
        // of the other candidates are read at once, where there are any.
        if (!candidates.empty())
            for (const Ownership::Owned &circuit : ownership.circuits())
                ofOtherLines += static_cast<int>(candidates.erase(circuit.id));
        for (const int id : candidates)
            listed.try_emplace(id);
    }
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &node : source.circuits)
            if (const auto entry = listed.extract(node.circuitId))
                circuits_.push_back({node.circuitId, node.powerSourceId, node.name, node.max, node.used,
                                     node.progressBar, entry.mapped().unit, entry.mapped().onlyThisLine,
                                     entry.mapped().ownUnit});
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
    // The part's units billed brought every circuit of its kind, the other
    // lines' too, so all of them tell how many units are wired Class B.
    const auto [classA, classB] = PickerCount::classCircuits(context_.entry(input_.partNumber).node());
    const qint32 billed = BomLines(project).quantityOf(input_.partNumber);
    const auto plan = PickerCount::wiring(input_.factor, input_.maximum, classA != classB, billed,
                                          static_cast<int>(circuits_.size()) + ofOtherLines, row_.line.quantity);
    if (plan) {
        wiring_ = *plan;
        return std::nullopt;
    }
    // The circuits are no whole mix of Class A and Class B units: every unit
    // of the part may be Class B, and the ticks count the fewest units that
    // could have brought them.
    const qint64 a = std::max(PickerCount::roundHalfEven(std::max(input_.factor, 1) / 2.0), 1);
    const qint64 k = std::max<qint32>(billed, 0);
    const qint64 q = row_.line.quantity;
    const qint64 most = q > k ? (q - k) * a + 2 * a * k : 2 * a * q;
    wiring_ = {static_cast<int>(a), static_cast<int>(most), true, static_cast<int>(k)};
    return std::nullopt;
}

bool AddedCircuitDeletion::listsNothing()
{
    // Every circuit the line may have brought is listed: most lines are told
    // by that alone, without the search for circuits of the part's kind.
    Project &project = context_.project();
    const std::vector<Ownership::Owned> owned = Ownership(project).circuitsOf(row_.line.partId);
    if (std::any_of(owned.begin(), owned.end(), [&project](const Ownership::Owned &circuit) {
            return project.tree().findCircuit(circuit.id) != nullptr;
        }))
        return false;
    return load().has_value();
}

QString AddedCircuitDeletion::tickRefusal(int circuitId) const
{
    Project &project = context_.project();
    const Ownership ownership(project);
    const CircuitNode *circuit = project.tree().findCircuit(circuitId);
    // What must go first, as the deletion weighs it before it writes; the
    // clicked line's own draws and circuits are weighed once its ticks are
    // known. Parts on it that the catalogue says bring circuits of their
    // own count as having brought them.
    HangingRelation::Deletion deletion{
        HangingRelation::Deletion::By::CircuitPicker, {}, {}, {circuitId}, {}, {}, {}, row_.line.partId};
    if (QString list; circuit && !RemovalChecks(context_).checkLockEditQty(circuitId, list)) {
        const QStringList locking = list.split(u", "_s);
        for (const PartLine &part : circuit->parts)
            if (locking.contains(part.partNumber))
                deletion.bringing.insert(part.partId);
    }
    const TickInTheWay inTheWay = tickInTheWay(project, deletion);
    // Parts on it that brought circuits or power sources of their own, each
    // line named so that the user can tell it from other lines of its part
    // number, the clicked one among them, in the circuit's order.
    if (!inTheWay.standing.empty()) {
        std::vector<int> found;
        if (circuit)
            for (const PartLine &part : circuit->parts)
                if (std::ranges::binary_search(inTheWay.standing, part.partId))
                    found.push_back(part.partId);
        return tickRefusalText(ownership.linesInList(found).join(u", "_s));
    }
    // Circuits other parts brought that it powers.
    if (!inTheWay.fed.isEmpty())
        return fedRefusalText(inTheWay.fed.join(u", "_s));
    // Parts elsewhere that draw power from it.
    if (!inTheWay.drawing.isEmpty())
        return drawingRefusalText(inTheWay.drawing.join(u", "_s));
    return {};
}

QString AddedCircuitDeletion::sharedCircuitsRefusal(const std::vector<int> &ticked) const
{
    Project &project = context_.project();
    const Ownership ownership(project);
    // The other lines that may have brought a ticked circuit, and how many
    // of the circuits they may have brought would be left to them (counted
    // in one query, not one for each line).
    std::map<int, QStringList> others;
    std::set<std::pair<int, int>> tickedOfOthers; // line, circuit
    Circuits circuits(project);
    for (const int id : ticked) {
        const QString name = circuits.circuitName(id);
        for (const Ownership::Owner &owner : ownership.circuitOwners(id))
            if (owner.partId != row_.line.partId) {
                others[owner.partId] << name;
                tickedOfOthers.emplace(owner.partId, id);
            }
    }
    std::vector<int> otherLines; // in order
    otherLines.reserve(others.size());
    for (const auto &[partId, shared] : others)
        otherLines.push_back(partId);
    const std::map<int, qint64> counts = others.empty() ? std::map<int, qint64>{} : ownership.circuitCounts(otherLines);
    // Their lines, found in one walk over the tree.
    std::map<int, const PartLine *> lines;
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &circuit : source.circuits)
            for (const PartLine &line : circuit.parts)
                if (others.count(line.partId))
                    lines.try_emplace(line.partId, &line);
    for (const auto &[partId, shared] : others) {
        const auto found = lines.find(partId);
        if (found == lines.end())
            continue;
        const PartLine *line = found->second;
        const std::optional<BroughtCircuitsLook> look =
            ModuleCircuits::lookOf(project.catalogue(), line->partNumber, line->vType);
        if (!look)
            continue;
        const auto count = counts.find(partId);
        const auto tickedOfLine = std::distance(tickedOfOthers.lower_bound({partId, std::numeric_limits<int>::min()}),
                                                tickedOfOthers.upper_bound({partId, std::numeric_limits<int>::max()}));
        const qint64 left = (count == counts.end() ? 0 : count->second) - tickedOfLine;
        // A line keeps what each of its units brings at the least.
        if (left < qint64{line->quantity} * std::max(std::min(look->classA, look->classB), 0))
            return Ownership::unclearMessage(Ownership::Kind::Circuit, ownership.lineName(row_.line.partId), shared,
                                             {ownership.lineName(partId)});
    }
    return {};
}

QString AddedCircuitDeletion::leftInARingRefusal(const std::vector<int> &ticked, qint32 units) const
{
    if (byUnits_ || units < row_.line.quantity)
        return {};
    Project &project = context_.project();
    const int lineId = row_.line.partId;
    const std::vector<int> stuck = leftWithoutWay(project, lineId, ticked);
    if (stuck.empty())
        return {};
    // The circuits not ticked that those lines would be left holding.
    const Ownership ownership(project);
    Circuits circuits(project);
    std::vector<int> held;
    QStringList names;
    for (const Ownership::Owned &circuit : ownership.circuitsOf(lineId))
        if (!contains(ticked, circuit.id) && std::ranges::any_of(circuit.owners, [&](const Ownership::Owner &owner) {
                return owner.partId != lineId && std::ranges::find(stuck, owner.partId) != stuck.end();
            })) {
            held.push_back(circuit.id);
            names << circuits.circuitName(circuit.id);
        }
    QStringList others;
    for (const int other : stuck)
        others << ownership.lineName(other);
    const QString reason = leftInARingText(others, names);
    // What keeps them from going with the line now is to go first, as the
    // deletion would weigh the line going whole with them.
    std::set<qint32> all;
    for (qint32 unit = 1; unit <= row_.line.quantity; ++unit)
        all.insert(unit);
    std::vector<int> going = ticked;
    going.insert(going.end(), held.begin(), held.end());
    const std::shared_ptr<const HangingRelation> relation = HangingRelation::of(project);
    const HangingRelation::Weighed weighed =
        relation->weigh({HangingRelation::Deletion::By::CircuitPicker, {}, {{lineId, all}}, going, {}, {}, {}, 0});
    if (weighed.inTheWay.empty())
        return reason + u" Nothing was deleted."_s;
    return reason + u" "_s + DeletionCutOff::of(project, *relation, weighed.inTheWay, {{lineId, 0}}).message();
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

QStringList AddedCircuitDeletion::ownCircuitsLeft(const std::vector<int> &ticked) const
{
    QStringList left;
    const qint32 quantity = row_.line.quantity;
    const std::optional<qint32> units = PickerCount::units(static_cast<int>(ticked.size()), wiring_, quantity);
    if (byUnits_ || !units || *units < 1)
        return left;
    // The last units go; what cannot be told of a unit goes with the line's last one.
    for (const Circuit &circuit : circuits_) {
        const bool goes = circuit.ownUnit > 0 ? circuit.ownUnit > quantity - *units : *units == quantity;
        if (circuit.onlyThisLine && goes && !contains(ticked, circuit.circuitId))
            left << circuit.name;
    }
    return left;
}

bool AddedCircuitDeletion::ticksValid(const std::vector<int> &ticked) const
{
    const std::set<int> distinct(ticked.begin(), ticked.end());
    if (distinct.size() != ticked.size())
        return false;
    if (!byUnits_)
        return countValid(static_cast<int>(ticked.size())) && ownCircuitsLeft(ticked).isEmpty();
    return static_cast<int>(ticked.size()) <= wiring_.maximum && tickedUnits(ticked).has_value();
}

std::vector<int> AddedCircuitDeletion::selectMaximum(const std::vector<int> &ticked) const
{
    if (static_cast<int>(circuits_.size()) < wiring_.maximum)
        return ticked;
    std::vector<int> result = ticked;
    // The circuits only the line brought first: they go with its units. Of
    // each, those first that get their power from what a line hanging from
    // this one brought or may have brought (a circuit, or its power source):
    // left to the units that stay, or to the other lines that may have
    // brought them, they would hang those from a line that hangs from them.
    Project &project = context_.project();
    const std::shared_ptr<const HangingRelation> relation = HangingRelation::of(project);
    const std::set<int> hanging = relation->hangingFrom({HangingRelation::Kind::Line, row_.line.partId}).lines;
    const auto byHanging = [&](HangingRelation::Kind kind, int id) {
        const auto owners = relation->owned(kind).find(id);
        bool found = false;
        if (owners != relation->owned(kind).end())
            owners->second.forEach(
                [&](int line) { found = found || (line != row_.line.partId && hanging.count(line) > 0); });
        return found;
    };
    const auto fedByHanging = [&](const Circuit &circuit) {
        const CircuitNode *node = project.tree().findCircuit(circuit.circuitId);
        const CircuitNode *feed = node ? project.tree().findCircuit(node->linkedCircuitId) : nullptr;
        return feed
            && (byHanging(HangingRelation::Kind::Circuit, feed->circuitId)
                || byHanging(HangingRelation::Kind::PowerSource, feed->powerSourceId));
    };
    for (const bool own : {true, false})
        for (const bool fromHanging : {true, false})
            for (const Circuit &circuit : circuits_) {
                if (static_cast<int>(result.size()) >= wiring_.maximum)
                    break;
                if (circuit.onlyThisLine == own && fedByHanging(circuit) == fromHanging
                    && !contains(result, circuit.circuitId) && tickRefusal(circuit.circuitId).isEmpty())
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
    if (const QStringList own = ownCircuitsLeft(ticked); !own.isEmpty()) {
        showMessage(ownCircuitsMessage(input_.partNumber, own), PromptIcon::Exclamation, u"Cannot Delete"_s);
        return false;
    }
    if (!ticksValid(ticked) || (byUnits_ ? !units : !counted)) {
        showMessage(wholeUnitsMessage(wiring_.factor), PromptIcon::Exclamation, u"Cannot Delete"_s);
        return false;
    }
    if (ticked.empty()) {
        project.requery();
        return true;
    }
    if (const QString refusal = sharedCircuitsRefusal(ticked); !refusal.isEmpty()) {
        showMessage(refusal, PromptIcon::Exclamation, u"Cannot Delete"_s);
        return false;
    }
    if (const QString refusal = leftInARingRefusal(ticked, counted.value_or(0)); !refusal.isEmpty()) {
        showMessage(refusal, PromptIcon::Exclamation, u"Cannot Delete"_s);
        return false;
    }
    // Which second circuit each unit that goes draws from, where the line does not say.
    OwnershipQuestions questions(project, chooser_);
    if (units) {
        std::map<qint32, QString> unitNames;
        for (const Circuit &circuit : circuits_)
            unitNames[circuit.unit] += (unitNames[circuit.unit].isEmpty() ? QString() : u", "_s) + circuit.name;
        if (questions.askSecondCircuits(row_.line, *units, unitNames) == OwnershipQuestions::Outcome::Cancelled)
            return false;
    }

    QString failure;
    const bool done = runProjectDeletion(
        project,
        [&] {
            questions.apply();
            std::optional<PartLine> line = ConfigurationTree::loadPart(project.database(), row_.line.partId);
            if (!line || line->partNumber != row_.line.partNumber || line->quantity != row_.line.quantity)
                throw std::runtime_error("The part line is no longer in the configuration as it was shown. Nothing was "
                                         "deleted.");
            ConfigurationDeletion deletion(project);
            deletion.setBroughtQuestion(questions.duringDeletion());
            // A loop that goes takes its counters with it.
            if (units) {
                // The ticked units with everything they brought.
                deletion.deleteUnits(*line, *units);
            } else {
                deletion.deleteCircuitsThenUnits(ticked, *line, *counted);
            }
            Circuits(project).renumberBroughtKinds({input_.partNumber});
        },
        ReadAfterWrites::TreeAndCircuitNames, &failure);
    if (!done && !questions.cancelled())
        showError(failure);
    return done;
}

} // namespace bvst
