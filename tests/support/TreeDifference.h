/*
 * Walks two configuration trees in step, from power sources through circuits and lines to
 * accessory rows, and returns at the first difference. Rows are matched by position, not by id, so
 * order matters. At each level the child counts are compared before indexing, which keeps one
 * index valid for both trees, and a row's own values are compared only after its children.
 */
#pragma once

#include "model/ConfigurationTree.h"

#include <string>

namespace bvst::test {

// Where two configuration trees first differ, as a path of rows ("power
// source 2 > circuit 7 > line 31: values"); empty when they are equal. For
// telling a tree the project patched from a whole read of the tables.
inline std::string treeDifference(const ConfigurationTree &held, const ConfigurationTree &read)
{
    // One circuit held against two read gives "circuits: 1 held, 2 in the tables", with the path
    // put in front by the caller.
    const auto count = [](const char *what, std::size_t a, std::size_t b) {
        return std::string(what) + ": " + std::to_string(a) + " held, " + std::to_string(b) + " in the tables";
    };
    const auto &heldSources = held.powerSources();
    const auto &readSources = read.powerSources();
    if (heldSources.size() != readSources.size())
        return count("power sources", heldSources.size(), readSources.size());
    for (std::size_t s = 0; s < heldSources.size(); ++s) {
        const PowerSourceNode &a = heldSources[s];
        const PowerSourceNode &b = readSources[s];
        // Labels take their ids from the tree read from the tables, also where the held id
        // differs.
        const std::string source = "power source " + std::to_string(b.powerSourceId);
        if (a.circuits.size() != b.circuits.size())
            return source + " > " + count("circuits", a.circuits.size(), b.circuits.size());
        for (std::size_t c = 0; c < a.circuits.size(); ++c) {
            const CircuitNode &ca = a.circuits[c];
            const CircuitNode &cb = b.circuits[c];
            const std::string circuit = source + " > circuit " + std::to_string(cb.circuitId);
            if (ca.parts.size() != cb.parts.size())
                return circuit + " > " + count("lines", ca.parts.size(), cb.parts.size());
            for (std::size_t p = 0; p < ca.parts.size(); ++p) {
                const PartLine &pa = ca.parts[p];
                const PartLine &pb = cb.parts[p];
                const std::string line = circuit + " > line " + std::to_string(pb.partId);
                if (pa.accessories.size() != pb.accessories.size())
                    return line + " > " + count("accessory rows", pa.accessories.size(), pb.accessories.size());
                for (std::size_t r = 0; r < pa.accessories.size(); ++r) {
                    if (!(pa.accessories[r] == pb.accessories[r]))
                        return line + " > accessory row " + std::to_string(pb.accessories[r].rowId) + ": values";
                }
                // The accessory rows have already matched, so with them copied over only the
                // line's own fields can make this comparison fail. Circuits and power sources
                // below use the same step.
                PartLine valuesA = pa;
                valuesA.accessories = pb.accessories;
                if (!(valuesA == pb))
                    return line + ": values";
            }
            CircuitNode valuesA = ca;
            valuesA.parts = cb.parts;
            if (!(valuesA == cb))
                return circuit + ": values";
        }
        PowerSourceNode valuesA = a;
        valuesA.circuits = b.circuits;
        if (!(valuesA == b))
            return source + ": values";
    }
    return {};
}

} // namespace bvst::test
