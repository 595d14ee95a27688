#pragma once

#include "edit/EditState.h"

namespace bvst {

class RuleContext;

// Fills the Edit dialog's state from a snapshot of the line: the part number
// and quantity (locked when the part or one of its accessory parts carries
// `LockEditQty`), the circuit lists as the Add dialog fills them with the
// line's circuit shown, and by the line's category code the "Device Settings"
// tab with its candela and watt-tap splits, then the optional equipment.
// A speaker-strobe takes its quantity and its splits from the pairing
// records of the snapshot, every other line from its accessory rows.
class EditLoad {
public:
    explicit EditLoad(const RuleContext &context) : context_(context) { }

    EditState load(const EditSnapshot &snapshot) const;

    // The rows of the two splits, one per rating the catalogue offers (the
    // part's groups at the system voltage, its speaker taps), in catalogue order.
    std::vector<RatingRow> candelaRows(const QString &partNumber) const;
    std::vector<RatingRow> wattTapRows(const QString &partNumber) const;
    std::vector<OptionRow> optionRows(const PartLine &line) const;

    static bool hasDeviceSettings(const QString &categoryCode);

private:
    void fillCircuits(const EditSnapshot &snapshot, EditState &state) const;
    const RuleContext &context_;
};

// The Quantity of the line's first accessory row named exactly `name`, 0 when none.
qint32 accessoryQuantity(const PartLine &line, const QString &name);

} // namespace bvst
