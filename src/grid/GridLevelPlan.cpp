/*
 * Turns a level number into a list of rows to open, using the tree alone and leaving it to the
 * caller to apply the plan to a view.
 */
#include "grid/GridLevelPlan.h"

#include "model/ConfigurationTree.h"

namespace bvst {

std::optional<GridLevelPlan> GridLevelPlan::forLevel(const ConfigurationTree &tree, int level)
{
    if (level < 1 || level > 4)
        return std::nullopt;
    GridLevelPlan plan;
    if (level == 4) {
        plan.expandAll = true;
        return plan;
    }
    // An empty list without expandAll means that every row ends up closed.
    if (level == 1)
        return plan;
    for (const PowerSourceNode &source : tree.powerSources()) {
        plan.expand.push_back({GridBandLevel::PowerSource, source.powerSourceId});
        if (level < 3 || source.circuits.empty())
            continue;
        // The circuits follow their own power source, so going through the list in order opens
        // parents first.
        for (const CircuitNode &circuit : source.circuits)
            plan.expand.push_back({GridBandLevel::Circuit, circuit.circuitId});
    }
    return plan;
}

} // namespace bvst
