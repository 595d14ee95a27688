#pragma once

#include "add/SupplyTemplate.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace bvst {

// What the power supply dialog offers for one model, worked out from its
// template's option attributes: which modes may be chosen, how many custom
// circuits are shown, which circuit kinds each custom circuit offers and
// which kind they start on, and whether the auxiliary output is configured.
struct PowerSupplyOffer {
    static constexpr int CustomCircuitCount = 6;
    static constexpr int CircuitKindCount = 6;

    bool nacExpanderEnabled = true;
    bool customEnabled = true;
    bool startsInCustomMode = false;
    int shownCustomCircuits = CustomCircuitCount;
    std::array<bool, CircuitKindCount> kindEnabled{true, true, true, true, true, true};
    int initialKind = 0;          // selected in every custom circuit at the start
    bool auxiliaryOutput = false; // the auxiliary-output frame and the note are shown
    QString note;                 // the door-holder note, with the model's manual when it has one

    // The designed defaults (both modes, all circuits, all kinds), used as
    // they stand when the template could not be read.
    static PowerSupplyOffer defaults(const QString &partNumber);
    static PowerSupplyOffer fromTemplate(const QString &partNumber, const SupplyTemplate &supplyTemplate);

    // Only these two models can power door holders from their auxiliary output.
    static bool hasAuxiliaryOutput(const QString &partNumber);
};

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

// What decides a voice system's configuration: the wire style the user
// chose, for the EVS-90W its power mode, and for the other models the zone
// cards checked with it.
struct VoiceSystemChoices {
    QString partNumber;
    // The part and its checked options, in the order the part list gave them.
    QStringList partNodeNumbers;
    bool classBSelected = false;  // "Class B (Style Y)"; otherwise Class A
    std::optional<int> powerMode; // EVS-90W only: 0 "50 Watts", 1 "100 Watts"

    // Only the EVS-90W lets the user choose the power mode.
    static bool choosesPowerMode(const QString &partNumber);
    // The EVS-90W's backup amplifier leaves only the 100-watt mode.
    static bool hasBackupAmplifier(const QStringList &partNodeNumbers);

    int modeId() const;
    int circuitConfigId() const { return classBSelected ? 0 : 1; }
    SupplyQuery query() const { return {modeId(), circuitConfigId(), std::nullopt}; }
};

} // namespace bvst
