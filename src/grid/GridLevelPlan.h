#pragma once

#include "grid/GridRowKey.h"

#include <optional>
#include <vector>

namespace bvst {

class ConfigurationTree;

// What the level buttons 1 to 4 do to the rows' expansion.
struct GridLevelPlan {
    bool expandAll = false;         // level 4: every row of every band
    std::vector<GridRowKey> expand; // otherwise: collapse everything, then open these

    // Level 1: only power sources show; 2: power sources open; 3: power
    // sources and, under those with circuits, every circuit open. Any other
    // level gives no plan.
    static std::optional<GridLevelPlan> forLevel(const ConfigurationTree &tree, int level);
};

} // namespace bvst
