/*
 * Carries a click on a part row through to an open Edit dialog. EditButton judges the row first, a
 * choice of circuit may follow, and EditLoad builds the dialog's state from the resulting
 * snapshot. Each press of OK becomes an EditRequest for EditOperation, whose outcome either closes
 * the dialog or returns as a message and changes to the quantity box.
 */
#include "edit/ui/EditCommand.h"

#include "edit/EditButton.h"
#include "edit/EditLoad.h"
#include "edit/EditOperation.h"
#include "edit/ui/CircuitChoiceDialog.h"
#include "edit/ui/EditDialog.h"
#include "platform/Prompter.h"
#include "rules/RuleContext.h"

namespace bvst {

EditCommand::EditCommand(Project &project, const Catalogue &catalogue, QWidget *parent)
    : project_(project), catalogue_(catalogue), parent_(parent),
      chooser_([parent](const QStringList &circuits, const QString &prompt) {
          return CircuitChoiceDialog::ask(circuits, prompt, parent);
      }),
      runner_([](EditDialog &dialog) { dialog.exec(); })
{
}

void EditCommand::run(const PartRowSnapshot &row)
{
    const EditButton button(project_);
    EditStart start = button.start(row);
    if (start.kind == EditStart::Kind::ChooseCircuit) {
        const std::optional<QString> chosen = chooser_(start.otherCircuits, start.choicePrompt);
        if (!chosen)
            return;
        // The choice gives a new start, which the refusal check below judges just like a first
        // one.
        start = button.choose(start, *chosen);
    }
    if (start.kind == EditStart::Kind::Refused) {
        showMessage(start.message, PromptIcon::Information, EditButton::title());
        return;
    }
    const RuleContext context(project_, catalogue_);
    EditDialog dialog(EditLoad(context).load(start.snapshot), parent_);
    // Both captures are locals of this call, so the handler may only run before run() returns; the
    // default runner keeps to that because exec() blocks until the dialog closes.
    dialog.setOkHandler([&context, &start](EditDialog &shown) {
        const EditRequest request{start.snapshot, shown.editedState(), shown.quantityText(), shown.initialCircuit(),
                                  shown.initialSpeakerCircuit()};
        const EditOutcome outcome = EditOperation(context).run(request);
        if (outcome.closesDialog())
            return true;
        if (!outcome.message.isEmpty())
            showMessage(outcome.message, PromptIcon::Exclamation, outcome.title);
        if (outcome.quantityToShow)
            shown.setQuantityText(QString::number(*outcome.quantityToShow));
        if (outcome.focusQuantity)
            shown.focusQuantity();
        return false;
    });
    runner_(dialog);
}

} // namespace bvst
