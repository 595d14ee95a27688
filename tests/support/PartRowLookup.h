#pragma once

#include "model/ConfigurationTree.h"
#include "model/PartRowSnapshot.h"
#include "model/Project.h"

#include <optional>

namespace bvst::test {

// The first row, in the project's tree as it is now, whose circuit and line
// `match`, as the grid's Edit and Delete cells hand it on: the line, and its
// circuit without the circuit's other lines. Nothing when none matches.
template <typename Match> std::optional<PartRowSnapshot> findRow(Project &project, const Match &match)
{
    project.requery();
    for (const PowerSourceNode &source : project.tree().powerSources())
        for (const CircuitNode &node : source.circuits)
            for (const PartLine &line : node.parts)
                if (match(node, line)) {
                    PartRowSnapshot row{line, node};
                    row.circuit.parts.clear();
                    return row;
                }
    return std::nullopt;
}

// The row of a part's line on a circuit, both found by name.
inline std::optional<PartRowSnapshot> findPartRow(Project &project, const QString &part, const QString &circuit)
{
    return findRow(project, [&](const CircuitNode &node, const PartLine &line) {
        return node.name == circuit && line.partNumber == part;
    });
}

// The row of a line, found by its id; nothing when the line is gone.
inline std::optional<PartRowSnapshot> findLineRow(Project &project, int partId)
{
    return findRow(project, [partId](const CircuitNode &, const PartLine &line) { return line.partId == partId; });
}

} // namespace bvst::test
