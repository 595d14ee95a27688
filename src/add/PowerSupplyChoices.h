#pragma once

#include "add/PowerSupplyOffer.h"
#include "add/SupplyTemplate.h"

#include <QString>

#include <array>
#include <optional>

namespace bvst {

// What the user chose in the power supply dialog, and the configuration of
// the model's template those choices select.
struct PowerSupplyChoices {
    bool customMode = false;
    // The NAC arrangement of NAC expander mode: 0 four Class B NACs, 1 two
    // Class A NACs, 2 one Class A and two Class B; none chosen reads as 3.
    std::optional<int> nacArrangement = 0;
    // Only while the auxiliary output is offered: "Constant Power" or not.
    bool auxiliaryOutputShown = false;
    bool auxiliaryConstantPower = true;
    // The kind chosen for each custom circuit (0 NAC .. 5 Sounder Sync),
    // nothing when no option of that circuit is selected.
    std::array<std::optional<int>, PowerSupplyOffer::CustomCircuitCount> customKinds{0, 0, 0, 0, 0, 0};
    int shownCustomCircuits = PowerSupplyOffer::CustomCircuitCount;

    // The kind names the circuit naming understands: 0 "NAC", 1 "Resettable",
    // 2 "Constant-Power", 3 "Door-Holder", 4 "IDC", 5 "Sounder-Sync"; any
    // other index gives "".
    static QString circuitKindName(int index);

    SupplyQuery query() const;

    // In custom mode, the chosen kinds replace the texts of the first four
    // circuits, and of the fifth and sixth while those circuits are shown.
    // Circuits the configuration does not have are not added.
    void writeCustomCircuits(SupplyConfiguration &configuration) const;

    // The configuration that matches the choices, rewritten for custom mode;
    // nothing when no configuration matches.
    std::optional<SupplyConfiguration> resolve(const SupplyTemplate &supplyTemplate) const;
};

} // namespace bvst
