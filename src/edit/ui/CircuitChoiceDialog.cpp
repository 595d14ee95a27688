/*
 * Lets the user pick one circuit from a list, by double-click or by OK. Both ways end in choose,
 * which stores the text and closes the dialog; ask runs the dialog modally and then returns what
 * was chosen.
 */
#include "edit/ui/CircuitChoiceDialog.h"

#include "platform/Prompter.h"

#include <QListWidget>

namespace bvst {

CircuitChoiceDialog::CircuitChoiceDialog(const QStringList &circuits, const QString &prompt, QWidget *parent)
    : CircuitListDialog({QStringLiteral("frmChoice"), QStringLiteral("Select Circuit"), 2535}, circuits, false, prompt,
                        parent)
{
    connect(circuitList(), &QListWidget::itemDoubleClicked, this, &CircuitChoiceDialog::choose);
}

std::optional<QString> CircuitChoiceDialog::ask(const QStringList &circuits, const QString &prompt, QWidget *parent)
{
    CircuitChoiceDialog dialog(circuits, prompt, parent);
    dialog.exec();
    return dialog.chosen();
}

void CircuitChoiceDialog::pressOk()
{
    const QListWidgetItem *current = circuitList()->currentItem();
    // A list can have a current item that is not selected, so OK tests both.
    if (!current || !current->isSelected()) {
        showMessage(noSelectionMessage(), PromptIcon::Exclamation, QStringLiteral("Error"));
        return;
    }
    choose();
}

void CircuitChoiceDialog::choose()
{
    if (!circuitList()->currentItem())
        return;
    // Stored before accept, because ask reads it once exec returns.
    chosen_ = circuitList()->currentItem()->text();
    accept();
}

} // namespace bvst
