#include "model/ownership/DeletionOrder.h"

#include "model/PartQueries.h"
#include "model/Project.h"
#include "model/ownership/Ownership.h"

#include <algorithm>
#include <functional>
#include <map>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

QString deleteFirst(const QStringList &lines)
{
    QString text = u"Delete %1 first"_s.arg(lines.front());
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += u", then "_s + lines.at(i);
    return text + u"."_s;
}

} // namespace

std::vector<int> DeletionOrder::waitsFor(int partId) const
{
    const Ownership ownership(project_);
    const ConfigurationTree &tree = project_.tree();
    // The circuits the line alone brought, with those of its power sources.
    const auto alone = [partId](const Ownership::Owned &thing) {
        return std::all_of(thing.owners.begin(), thing.owners.end(),
                           [partId](const Ownership::Owner &owner) { return owner.partId == partId; });
    };
    std::set<int> own;
    for (const Ownership::Owned &circuit : ownership.circuitsOf(partId))
        if (alone(circuit))
            own.insert(circuit.id);
    for (const Ownership::Owned &source : ownership.powerSourcesOf(partId))
        if (alone(source))
            if (const PowerSourceNode *node = tree.findPowerSource(source.id))
                for (const CircuitNode &circuit : node->circuits)
                    own.insert(circuit.circuitId);
    std::vector<int> waits;
    const auto add = [&waits, partId](int line) {
        if (line != partId && std::find(waits.begin(), waits.end(), line) == waits.end())
            waits.push_back(line);
    };
    if (own.empty())
        return waits;
    for (const PowerSourceNode &source : tree.powerSources())
        for (const CircuitNode &circuit : source.circuits) {
            if (own.count(circuit.circuitId) > 0) {
                for (const int line : ownership.bringingLinesOn(circuit.circuitId))
                    add(line);
            } else if (own.count(circuit.linkedCircuitId) > 0) {
                for (const Ownership::Owner &owner : ownership.circuitOwners(circuit.circuitId))
                    add(owner.partId);
            }
        }
    for (const PartQueries::SecondCircuitUse &use : PartQueries(project_.database()).secondCircuitUses())
        if (std::any_of(use.circuitIds.begin(), use.circuitIds.end(), [&own](int id) { return own.count(id) > 0; }))
            add(use.partId);
    return waits;
}

std::vector<int> DeletionOrder::stepsTo(int partId, const std::set<int> &deleting) const
{
    // Depth first along what each line waits for, to a line that waits for
    // none; each line is tried once.
    std::set<int> seen = deleting;
    std::vector<int> way;
    const std::function<bool(int)> reach = [&](int line) {
        if (!seen.insert(line).second)
            return false;
        way.push_back(line);
        const std::vector<int> waits = waitsFor(line);
        if (waits.empty() || std::any_of(waits.begin(), waits.end(), reach))
            return true;
        way.pop_back();
        return false;
    };
    if (!reach(partId))
        return {};
    std::reverse(way.begin(), way.end());
    return way;
}

QString DeletionOrder::deleteFirstAdvice(int partId, const std::set<int> &deleting) const
{
    const Ownership ownership(project_);
    std::vector<int> steps = stepsTo(partId, deleting);
    if (steps.empty())
        steps = {partId};
    QStringList names;
    for (const int line : steps)
        names << ownership.lineName(line);
    return deleteFirst(names);
}

DeletionCutOff::DeletionCutOff(int partId, const QString &reason, const QString &line, std::set<int> deleting)
    : std::runtime_error(message(reason, deleteFirst({line})).toStdString()), partId_(partId), reason_(reason),
      deleting_(std::move(deleting))
{
}

QString DeletionCutOff::message(Project &project) const
{
    return message(reason_, DeletionOrder(project).deleteFirstAdvice(partId_, deleting_));
}

QString DeletionCutOff::message(const QString &reason, const QString &advice)
{
    return reason + u" "_s + advice + u" Nothing was deleted."_s;
}

} // namespace bvst
