/*
 * Keeps the open or closed state of grid rows under their band and id, so that it outlives the
 * rows of a rebuilt grid. One walk over the tree serves both directions: recording asks the caller
 * for each parent row's state, restoring hands the stored state back through a callback, and
 * neither touches a view itself.
 */
#include "grid/GridExpansionMemory.h"

#include "model/ConfigurationTree.h"

namespace bvst {

namespace {

// Visits the rows that have child rows, parents before their children; the
// visitor is told the row's key.
template <typename Visit> void walkParentRows(const ConfigurationTree &tree, Visit &&visit)
{
    for (const PowerSourceNode &source : tree.powerSources()) {
        if (source.circuits.empty())
            continue;
        visit(GridRowKey{GridBandLevel::PowerSource, source.powerSourceId});
        for (const CircuitNode &circuit : source.circuits) {
            if (circuit.parts.empty())
                continue;
            visit(GridRowKey{GridBandLevel::Circuit, circuit.circuitId});
            for (const PartLine &part : circuit.parts) {
                if (!part.accessories.empty())
                    visit(GridRowKey{GridBandLevel::Part, part.partId});
            }
        }
    }
}

} // namespace

void GridExpansionMemory::record(const ConfigurationTree &tree, const IsExpanded &isExpanded)
{
    QHash<GridRowKey, bool> states;
    walkParentRows(tree, [&](const GridRowKey &key) {
        // The first state met for a key wins, so a key that occurs twice is asked about once.
        if (!states.contains(key))
            states.insert(key, isExpanded(key));
    });
    // The old recording stays readable until the walk is done; keys gone from the tree drop out
    // with it.
    states_ = std::move(states);
}

void GridExpansionMemory::restore(const ConfigurationTree &tree, const SetExpanded &setExpanded) const
{
    walkParentRows(tree, [&](const GridRowKey &key) {
        const auto found = states_.constFind(key);
        if (found != states_.cend())
            setExpanded(key, *found);
    });
}

std::optional<bool> GridExpansionMemory::recorded(const GridRowKey &key) const
{
    const auto found = states_.constFind(key);
    if (found == states_.cend())
        return std::nullopt;
    return *found;
}

} // namespace bvst
