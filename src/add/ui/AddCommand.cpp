/*
 * Carries an add request from the part list through to a modal dialog: it collects the shown part,
 * its catalogue entries and the ratings of the selectors in use, lets the pre-checks refuse, then
 * hands the prepared dialog to a replaceable runner. The constructor also gives the project its
 * address-split question when none is set. Afterwards the dialog's last outcome, not an exec
 * result, decides whether the counters are shown again.
 */
#include "add/ui/AddCommand.h"

#include <QPointer>

#include "add/AddPartOperation.h"
#include "add/ui/AddDialog.h"
#include "add/ui/AddressSplitDialog.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ui/CandelaSelector.h"
#include "catalogue/ui/PartListPane.h"
#include "catalogue/ui/WattTapSelector.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Prompter.h"
#include "rules/RuleContext.h"

#include <QCursor>

namespace bvst {

AddCommand::AddCommand(PartListPane &partList, Project &project, Catalogue &catalogue, QObject *parent)
    : QObject(parent), partList_(partList), project_(project), catalogue_(catalogue),
      runner_([](AddDialog &dialog) { dialog.exec(); })
{
    connect(&partList_, &PartListPane::addRequested, this, &AddCommand::run);
    // An asker that is already set stays. Once its part list is destroyed the weak owner yields
    // null, and the split dialog then opens without a parent.
    if (!project_.addressSplitAsker())
        // The project outlives this part list (a project reset rebuilds it), so
        // the dialog's owner is held weakly.
        project_.setAddressSplitAsker(
            [owner = QPointer<QWidget>(&partList)](const QString &partNumber, qint32 totalNeeded, SlcAddresses preset) {
                return AddressSplitDialog::ask(partNumber, totalNeeded, preset, owner.data());
            });
}

QString AddCommand::noPartsMessage() { return QStringLiteral("No parts in this category. Cannot add."); }

QString AddCommand::noSelectionMessage() { return QStringLiteral("No part currently selected. Select a part to add."); }

void AddCommand::run()
{
    const QString part = partList_.partNumberShown();
    // An empty text means nothing is selected, "N/A" that the category has no parts; each has its
    // own message.
    if (part.isEmpty() || part == QLatin1String("N/A")) {
        showMessage(part.isEmpty() ? noSelectionMessage() : noPartsMessage(), PromptIcon::Exclamation,
                    QStringLiteral("Error"));
        return;
    }
    AddDialogInput input;
    input.partNumber = part;
    input.description = partList_.descriptionShown();
    input.partNodes = catalogue_.selectPartNodes(partList_.selectedPartNumbers(), project_.state().panelPartNumber);
    const RuleContext context(project_, catalogue_);
    if (const Refusal refusal = AddPreChecks(context).run(part, input.partNodes)) {
        showMessage(refusal.message, PromptIcon::Exclamation, QStringLiteral("Error"));
        Q_EMIT finished();
        return;
    }
    // isHidden() reports only an explicit hide of the selector itself, so one whose parent is not
    // on screen yet still counts.
    if (const CandelaChooser *candela = partList_.candelaSelector(); candela && !candela->isHidden()) {
        input.candelaText = candela->candelaText();
        input.candelaKey = candela->xmlCandelaText();
    }
    if (const WattTapChooser *tap = partList_.wattTapSelector(); tap && !tap->isHidden())
        input.wattTapCaption = tap->wattTapText();

    // The standard interactions need the dialog's address, so it starts with none and gets them
    // before it runs. It keeps a reference to context, which therefore has to outlive it.
    AddDialog dialog(context, input, {}, &partList_);
    dialog.setInteractions(AddDialog::standardInteractions(project_, catalogue_, &dialog));
    dialog.placeAt(QCursor::pos());
    runner_(dialog);
    // The counters changed; a second loop shows its own.
    if (dialog.lastOutcome().added())
        partList_.showSLCCounters();
    Q_EMIT finished();
}

} // namespace bvst
