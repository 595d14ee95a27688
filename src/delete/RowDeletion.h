#pragma once

#include "delete/DeleteRules.h"
#include "delete/PartDeletion.h"
#include "model/PartRowSnapshot.h"

namespace bvst {

class RuleContext;

// The deletions that choose what goes in a dialog of their own: the
// supplies a power-supply line stands for and the circuits a part brought
// (each runs its own unit of work), and the other-side circuits a
// speaker-strobe line is deleted from.
class DeletePickers {
public:
    virtual ~DeletePickers() = default;
    virtual void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) = 0;
    virtual void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) = 0;
    // The circuits ticked among `circuits` (in list order); nothing when the chooser was closed.
    virtual std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits,
                                                                   const QString &prompt) = 0;
};

// One click on a part row's Delete button, from the row's values as they
// were when it was clicked: the confirmation, the catalogue rules for taking
// the whole line away, then the line's route (a picker, a refusal, the
// annunciator gateway's circuits, or the ordinary deletion). A No or Cancel
// and a refusal change nothing.
class RowDeletion {
public:
    RowDeletion(const RuleContext &context, DeletePickers &pickers, PartDeletion::RedrawHook redraw = {})
        : context_(context), pickers_(pickers), redraw_(std::move(redraw))
    {
    }

    void run(const PartRowSnapshot &row);

    // The route the row's line takes after the confirmation and the rule check.
    DeleteRoute routeOf(const PartLine &line) const;

private:
    // Whether a power source of the supply's part number is left to pick.
    bool hasPowerSources(const QString &partNumber) const;
    bool refusedForOthers(const QString &vType, const QString &partNumber) const;
    QStringList otherPartNumbers(const QString &vType, const QStringList &exempt) const;

    const RuleContext &context_;
    DeletePickers &pickers_;
    PartDeletion::RedrawHook redraw_;
};

} // namespace bvst
