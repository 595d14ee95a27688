#pragma once

#include "grid/GridBand.h"

#include <QHashFunctions>

namespace bvst {

// A row of the grid named by its band and its table key (PowerSourceID,
// CircuitID or PartID); accessory rows have no key of their own.
struct GridRowKey {
    GridBandLevel band = GridBandLevel::PowerSource;
    int id = 0;

    bool operator==(const GridRowKey &) const = default;
};

inline size_t qHash(const GridRowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(key.band), key.id);
}

} // namespace bvst
