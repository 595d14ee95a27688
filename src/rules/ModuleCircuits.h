#pragma once

#include <QString>

namespace bvst {

class CatalogueLookup;

// The circuits that modules bring when they are added: monitor modules their
// 4-wire IDC circuits, loop expanders an SLC loop, the telephone module its
// riser circuits, the annunciator gateway its EIA-232 ports, the SBUS zone
// expander ten IDC circuits, an internal amplifier a speaker circuit per unit.
class ModuleCircuits {
public:
    // The capacity of each speaker circuit an internal amplifier brings, in watts.
    static constexpr float InternalAmplifierCircuitWatts = 50.0f;

    struct Rule {
        const char *kind;
        int perUnit;
        bool onChosenCircuitsSource; // else on the panel (power source 1)
        double capacity;
        const char *suffix;
    };
    // The rule for a part number; null when the part brings no circuits this way.
    static const Rule *ruleFor(const QString &partNumber);

    // The parts that bring circuits of their own (here, through the
    // second-circuit dialog, or as supplies): the circuit names are rebuilt
    // after their add, and their deletion chooses among those circuits.
    // Supplies, voice systems and amplifiers by their category code, modules
    // by the rules above or by their catalogue entry's added-circuit rule.
    static bool bringsCircuits(const CatalogueLookup *catalogue, const QString &partNumber,
                               const QString &categoryCode);
};

} // namespace bvst
