#include "model/LoadSnapshot.h"

#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "platform/Database.h"

namespace bvst {

LoadSnapshot LoadSnapshot::read(Project &project)
{
    LoadSnapshot loads;
    Database &db = project.database();
    for (const Row &row : db.rows(QStringLiteral("SELECT CircuitID, Circuit, Max, Used FROM Circuit")))
        loads.circuits_[row.value(QStringLiteral("CircuitID")).toInt()] = {
            row.value(QStringLiteral("Max")).toDouble(), row.value(QStringLiteral("Used")).toDouble(),
            row.value(QStringLiteral("Circuit")).toString()};
    for (const Row &row : db.rows(QStringLiteral("SELECT PowerSourceID, Max, Used FROM PowerSource")))
        loads.powerSources_[row.value(QStringLiteral("PowerSourceID")).toInt()] = {
            row.value(QStringLiteral("Max")).toDouble(), row.value(QStringLiteral("Used")).toDouble(), QString()};
    return loads;
}

bool LoadSnapshot::raisedAboveMax(const Load &after, const Load *before)
{
    const MicroUnits used = MicroUnits::from(after.used);
    if (!(used > MicroUnits::from(after.max)))
        return false;
    return !before || used > MicroUnits::from(before->used);
}

std::optional<LoadSnapshot::Raised> LoadSnapshot::firstOverloaded(const LoadSnapshot &before, int first) const
{
    const auto earlier = [](const std::map<int, Load> &rows, int id) -> const Load * {
        const auto it = rows.find(id);
        return it == rows.end() ? nullptr : &it->second;
    };
    if (const Load *target = earlier(circuits_, first);
        target && raisedAboveMax(*target, earlier(before.circuits_, first)))
        return Raised{true, first, target->name};
    for (const auto &[id, load] : circuits_)
        if (raisedAboveMax(load, earlier(before.circuits_, id)))
            return Raised{true, id, load.name};
    for (const auto &[id, load] : powerSources_)
        if (raisedAboveMax(load, earlier(before.powerSources_, id)))
            return Raised{false, id, QString()};
    return std::nullopt;
}

} // namespace bvst
