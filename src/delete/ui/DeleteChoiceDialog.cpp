/*
 * Lets the user tick circuits in a list and keeps their names in chosen_, which stays without a
 * value unless OK succeeds.
 */
#include "delete/ui/DeleteChoiceDialog.h"

#include "platform/Prompter.h"

#include <QListWidget>

namespace bvst {

DeleteChoiceDialog::DeleteChoiceDialog(const QStringList &circuits, const QString &prompt, QWidget *parent)
    : CircuitListDialog({QStringLiteral("frmChoiceDelete"), QStringLiteral("Select Circuit(s)"), 2490}, circuits, true,
                        prompt, parent)
{
}

void DeleteChoiceDialog::pressOk()
{
    QStringList ticked;
    for (int i = 0; i < circuitList()->count(); ++i)
        if (circuitList()->item(i)->checkState() == Qt::Checked)
            ticked << circuitList()->item(i)->text();
    // Returning before accept() keeps the dialog open, so chosen() never holds an empty list.
    if (ticked.isEmpty()) {
        showMessage(noneTickedMessage(), PromptIcon::Exclamation, QStringLiteral("Select Circuit(s)"));
        return;
    }
    chosen_ = ticked;
    accept();
}

} // namespace bvst
