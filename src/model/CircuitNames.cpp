/*
 * Copies circuit ids and names out of the configuration tree and searches them linearly in either
 * direction.
 */
#include "model/CircuitNames.h"

#include "model/ConfigurationTree.h"

namespace bvst {

void CircuitNames::rebuild(const ConfigurationTree &tree)
{
    entries_.clear();
    for (const PowerSourceNode &ps : tree.powerSources()) {
        for (const CircuitNode &circuit : ps.circuits)
            entries_.emplace_back(circuit.circuitId, circuit.name);
    }
    // Set even when the tree holds no circuits, so an empty list still counts as loaded.
    loaded_ = true;
}

QString CircuitNames::name(int circuitId) const
{
    for (const Entry &entry : entries_) {
        if (entry.first == circuitId)
            return entry.second;
    }
    return {};
}

int CircuitNames::key(const QString &name) const
{
    for (const Entry &entry : entries_) {
        if (entry.second == name)
            return entry.first;
    }
    return -1;
}

} // namespace bvst
