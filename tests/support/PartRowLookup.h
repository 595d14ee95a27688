#pragma once

#include "model/ConfigurationTree.h"
#include "model/PartRowSnapshot.h"
#include "model/Project.h"

#include <optional>

namespace bvst::test {

// The row of a part's line on a circuit, both found by name in the project's
// tree as it is now, as the grid's Edit and Delete cells hand it on: the line,
// and its circuit without the circuit's other lines. Nothing when the circuit
// has no line of the part.
inline std::optional<PartRowSnapshot> findPartRow(Project &project, const QString &part, const QString &circuit)
{
    project.requery();
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &node : source.circuits)
            if (node.name == circuit)
                for (const PartLine &line : node.parts)
                    if (line.partNumber == part) {
                        PartRowSnapshot row{line, node};
                        row.circuit.parts.clear();
                        return row;
                    }
    return std::nullopt;
}

} // namespace bvst::test
