/*
 * Opens the two delete pickers and the circuit chooser through one replaceable runner. Each delete
 * method builds a deletion, hands it the chooser, loads it, and then either shows why there is
 * nothing to list or runs a dialog over it. The deleting itself happens inside the dialog, so
 * nothing is read back here.
 */
#include "delete/ui/DialogDeletePickers.h"

#include "delete/AddedCircuitDeletion.h"
#include "delete/PowerSupplyDeletion.h"
#include "delete/ui/DeleteChoiceDialog.h"
#include "delete/ui/DeleteCircuitDialog.h"
#include "delete/ui/DeletePowerSupplyDialog.h"
#include "platform/Prompter.h"

namespace bvst {

DialogDeletePickers::DialogDeletePickers(const RuleContext &context, QWidget *parent, Runner runner)
    : context_(context), parent_(parent), runner_(std::move(runner))
{
    // Calling an empty std::function would throw, so a missing runner becomes a plain exec().
    if (!runner_)
        runner_ = [](QDialog &dialog) { dialog.exec(); };
}

void DialogDeletePickers::deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input)
{
    PowerSupplyDeletion deletion(context_, row, input);
    deletion.setChooser([this](const QStringList &circuits, const QString &prompt) {
        return chooseSpeakerStrobeCircuits(circuits, prompt);
    });
    if (const std::optional<QString> nothing = deletion.load()) {
        showMessage(*nothing, PromptIcon::Exclamation, PowerSupplyDeletion::emptyListTitle());
        return;
    }
    // The dialog works on this local deletion by reference, so the deletion is declared first and
    // outlives it.
    DeletePowerSupplyDialog dialog(deletion, parent_);
    runner_(dialog);
}

void DialogDeletePickers::deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input)
{
    AddedCircuitDeletion deletion(context_, row, input);
    deletion.setChooser([this](const QStringList &circuits, const QString &prompt) {
        return chooseSpeakerStrobeCircuits(circuits, prompt);
    });
    if (const std::optional<QString> nothing = deletion.load()) {
        showMessage(*nothing, PromptIcon::Exclamation, QStringLiteral("Cannot Delete"));
        return;
    }
    DeleteCircuitDialog dialog(deletion, parent_);
    runner_(dialog);
}

std::optional<QStringList> DialogDeletePickers::chooseSpeakerStrobeCircuits(const QStringList &circuits,
                                                                            const QString &prompt)
{
    DeleteChoiceDialog dialog(circuits, prompt, parent_);
    runner_(dialog);
    // The answer is read as soon as the runner returns, so a runner has to finish the dialog
    // before returning.
    return dialog.chosen();
}

} // namespace bvst
