#pragma once

#include "model/PairingCollection.h"
#include "model/PartRowSnapshot.h"
#include "rules/CircuitChoices.h"

#include <QString>

#include <vector>

namespace bvst {

// What the Edit dialog opens on: a copy of the line taken at the click (its
// circuit row and accessory rows included) and, for a speaker-strobe, copies
// of its pairing records narrowed to the chosen other-side circuit, with that
// circuit's name. Nothing of an earlier opening survives into the next.
struct EditSnapshot {
    PartRowSnapshot row;
    PairingCollection records; // empty unless the line is a speaker-strobe
    QString selectedCircuit;   // the other side's circuit of a speaker-strobe

    const PartLine &line() const { return row.line; }
    const QString &circuitName() const { return row.circuit.name; }
};

// One rating of the candela or watt-tap split: its label ("15/75 Candela",
// "1/4 Watt Tap") and how many units of the line have it.
struct RatingRow {
    QString label;
    qint32 quantity = 0;
    bool operator==(const RatingRow &) const = default;
};

// One option the catalogue offers for the part, and how many come with the line.
struct OptionRow {
    QString partNumber;
    QString description;
    qint32 quantity = 0;
    bool included = false;
    bool operator==(const OptionRow &) const = default;
};

// Everything the Edit dialog shows when it has loaded, and later what the
// user changed in it: the dialog works on its own copy and writes nothing
// before OK.
struct EditState {
    QString partNumber;
    QString categoryCode;        // the line's VType
    qint32 storedQuantity = 0;   // the line's Quantity as stored
    qint32 quantity = 0;         // shown in the quantity box
    bool quantityLocked = false; // LockEditQty on the part or one of its accessory parts
    bool optionsLocked = false;  // LockEditQty on an accessory part, or a base-dependent part
    bool circuitFixed = false;   // what it brought hangs from its circuit: the line stays there

    CircuitChoices choices; // the two lists and whether each is enabled
    QString circuit;        // the circuit list's text when loading ended
    QString speakerCircuit; // the speaker list's text when loading ended

    bool deviceSettingsVisible = false; // the "Device Settings" tab
    bool candelaEnabled = true;
    bool wattTapEnabled = true;
    std::vector<RatingRow> candelas; // without the Total row
    std::vector<RatingRow> wattTaps; // without the Total row
    std::vector<OptionRow> options;
};

} // namespace bvst
