#pragma once

#include <QString>

#include <vector>

namespace bvst {

// The second-circuit dialog's result, applied by the add inside its own unit
// of work (applyAdditionalPower): the second circuit and the draw booked on
// it, and the circuits the part brings with what powers each of them.
struct AdditionalPowerChoice {
    QString partNumber;            // the entry that carries the rule
    bool isAccessory = false;      // the draw belongs on that option's accessory row
    int secondCircuitId = 0;
    float secondCircuitDraw = 0.0f;   // amperes, for all units

    bool bringsCircuits = false;
    QString circuitKind;           // "NAC", "IDC", "SBUS", ...
    QString circuitSuffix;         // "(2-Wire)", or "" for none
    float circuitCapacity = 0.0f;
    // One entry per new circuit, unit after unit: the circuit that powers it.
    std::vector<int> links;

    // The Add dialog's hand-back: the part's own draw or the option's.
    float partSecondCircuitDraw() const { return isAccessory ? 0.0f : secondCircuitDraw; }
    float accessorySecondCircuitDraw() const { return isAccessory ? secondCircuitDraw : 0.0f; }
    QString accessoryPartNumber() const { return isAccessory ? partNumber : QString(); }

    bool operator==(const AdditionalPowerChoice &) const = default;
};

} // namespace bvst
