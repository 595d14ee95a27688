#pragma once

#include "add/SupplyTemplate.h"

#include <QString>

#include <array>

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

} // namespace bvst
