/*
 * Copies the load figures of circuits and power sources into maps keyed by ID, then compares two
 * such copies. A caller reads one before a change and one after, and calls firstOverloaded on the
 * later with the earlier as argument. Neither copy follows later database writes.
 */
#include "model/LoadSnapshot.h"

#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "platform/Database.h"

namespace bvst {

LoadSnapshot LoadSnapshot::read(Project &project)
{
    LoadSnapshot loads;
    Database &db = project.database();
    // Stepped in place (no row of named values is built for each circuit),
    // each value converted as a named row would convert it.
    db.forEachRow(QStringLiteral("SELECT CircuitID, Circuit, Max, Used FROM Circuit"), {},
                  [&loads](const RowReader &row) {
                      // Filled by position as max, used, name, so the column indexes must follow
                      // the SELECT's order.
                      loads.circuits_[row.value(0).toInt()] = {row.value(2).toDouble(), row.value(3).toDouble(),
                                                               row.value(1).toString()};
                  });
    db.forEachRow(
        QStringLiteral("SELECT PowerSourceID, Max, Used FROM PowerSource"), {}, [&loads](const RowReader &row) {
            loads.powerSources_[row.value(0).toInt()] = {row.value(1).toDouble(), row.value(2).toDouble(), QString()};
        });
    return loads;
}

bool LoadSnapshot::raisedAboveMax(const Load &after, const Load *before)
{
    const MicroUnits used = MicroUnits::from(after.used);
    // Use exactly equal to the maximum is not above it.
    if (!(used > MicroUnits::from(after.max)))
        return false;
    // With a maximum of 3 and 5 used before, 4 passes but 6 counts as raised; a row absent before
    // counts too.
    return !before || used > MicroUnits::from(before->used);
}

std::optional<LoadSnapshot::Raised> LoadSnapshot::firstOverloaded(const LoadSnapshot &before, int first) const
{
    const auto earlier = [](const std::map<int, Load> &rows, int id) -> const Load * {
        const auto it = rows.find(id);
        return it == rows.end() ? nullptr : &it->second;
    };
    // An ID not among the circuits gives null here and falls through to the scan.
    if (const Load *target = earlier(circuits_, first);
        target && raisedAboveMax(*target, earlier(before.circuits_, first)))
        return Raised{true, first, target->name};
    // Map order makes the lowest ID win.
    for (const auto &[id, load] : circuits_)
        if (raisedAboveMax(load, earlier(before.circuits_, id)))
            return Raised{true, id, load.name};
    for (const auto &[id, load] : powerSources_)
        if (raisedAboveMax(load, earlier(before.powerSources_, id)))
            return Raised{false, id, QString()};
    return std::nullopt;
}

} // namespace bvst
