/*
 * Runs the grid's edit, delete and export commands, building the objects an edit or deletion needs
 * afresh for each call.
 */
#include "app/ui/ProgramGridActions.h"

#include "app/ProjectOutputs.h"
#include "delete/ui/DialogDeletePickers.h"
#include "edit/ui/EditCommand.h"
#include "platform/ui/RedrawGuard.h"
#include "rules/RuleContext.h"

#include <QApplication>

#include <optional>

namespace bvst {

void ProgramGridActions::editPart(const PartRowSnapshot &row)
{
    EditCommand(project_, catalogue_, QApplication::activeWindow()).run(row);
}

void ProgramGridActions::deleteRow(const PartRowSnapshot &row)
{
    const RuleContext context(project_, catalogue_);
    QWidget *window = gridWindow_ ? gridWindow_() : nullptr;
    DialogDeletePickers pickers(context, window, pickerRunner_);
    std::optional<RedrawGuard> frozenGrid;
    // Filling the optional freezes the window and resetting it ends that; being local, the guard
    // also ends on return if no thaw call comes.
    RowDeletion(context, pickers, [window, &frozenGrid](bool frozen) {
        if (frozen)
            frozenGrid.emplace(window);
        else
            frozenGrid.reset();
    }).run(row);
}

void ProgramGridActions::exportGrid() { outputs_.exportCircuitGrid(); }

} // namespace bvst
