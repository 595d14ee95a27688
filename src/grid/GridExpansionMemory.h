#pragma once

#include "grid/GridRowKey.h"

#include <QHash>

#include <functional>
#include <optional>

namespace bvst {

class ConfigurationTree;

// Which power-source, circuit and part rows were open, by key, so that a
// rebuilt grid can open them again. Only rows that have child rows are
// recorded (a row without children has nothing to open); each recording
// replaces the last one whole.
class GridExpansionMemory {
public:
    using IsExpanded = std::function<bool(const GridRowKey &)>;
    using SetExpanded = std::function<void(const GridRowKey &, bool)>;

    // Walks every power source with circuits, every circuit with part lines
    // under it and every part line with accessories, whether or not their
    // parents are open, and records each one's state.
    void record(const ConfigurationTree &tree, const IsExpanded &isExpanded);

    // Gives each row of the same walk its recorded state; rows without an
    // entry (new ones, or ones that had no children then) are passed over.
    void restore(const ConfigurationTree &tree, const SetExpanded &setExpanded) const;

    std::optional<bool> recorded(const GridRowKey &key) const;
    int size() const { return static_cast<int>(states_.size()); }

private:
    QHash<GridRowKey, bool> states_;
};

} // namespace bvst
