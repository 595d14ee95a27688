#pragma once

#include "delete/RowDeletion.h"

#include <functional>

class QDialog;
class QWidget;

namespace bvst {

// The Delete button's pickers as dialogs: the added-circuit picker opens
// "Delete Circuit" over the circuits the part brought, the power-supply
// picker "Delete Power Supply" over the supply's power sources (each says why
// when there is nothing to list), and the speaker-strobe chooser "Select
// Circuit(s)".
class DialogDeletePickers final : public DeletePickers {
public:
    // Shows a dialog modally; tests put their own in.
    using Runner = std::function<void(QDialog &)>;

    DialogDeletePickers(const RuleContext &context, QWidget *parent, Runner runner = {});

    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override;
    void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override;
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits, const QString &prompt) override;

private:
    const RuleContext &context_;
    QWidget *parent_;
    Runner runner_;
};

} // namespace bvst
