#pragma once

#include "model/ConfigurationTree.h"

namespace bvst {

// The part row whose Edit or Delete button was clicked: the line with its
// accessory rows, and its circuit row (without the circuit's other lines).
// What follows a click reads the line from here, not from the grid.
struct PartRowSnapshot {
    PartLine line;
    CircuitNode circuit;
};

} // namespace bvst
