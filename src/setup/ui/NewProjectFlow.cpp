/*
 * Owns the new-project dialog and the wizard and protocol windows, and moves between them by their
 * signals. preload() creates the dialog when there is none, show() presents it, and its end
 * discards it, so the next call builds a fresh one. Guarded pointers turn null when a window
 * deletes itself.
 */
#include "setup/ui/NewProjectFlow.h"

#include "setup/NewProjectRoads.h"
#include "setup/ShellControl.h"
#include "setup/ui/NewProjectDialog.h"
#include "setup/ui/PanelWizard.h"
#include "setup/ui/ProtocolOptionsDialog.h"

namespace bvst {

NewProjectFlow::NewProjectFlow(NewProjectRoads &roads, QObject *parent)
    : QObject(parent), roads_(roads), present_([](QDialog &window, bool modal) {
          if (modal)
              window.exec();
          else
              window.show();
      })
{
}

NewProjectFlow::~NewProjectFlow()
{
    // The windows have no parent to delete them; a pointer that is already null does no harm.
    delete wizard_;
    delete protocol_;
    delete dialog_;
}

void NewProjectFlow::setFrameWindow(QWidget *frame)
{
    frame_ = frame;
    // The dialog may have been preloaded before the frame existed.
    if (dialog_)
        dialog_->setFrameWindow(frame);
}

void NewProjectFlow::preload()
{
    if (dialog_)
        return;
    dialog_ = new NewProjectDialog(roads_);
    dialog_->setFrameWindow(frame_);
    // Connected before load() so that no signal is missed.
    connect(dialog_, &QDialog::finished, this, &NewProjectFlow::dialogFinished);
    connect(dialog_, &NewProjectDialog::wizardRequested, this, &NewProjectFlow::openWizard);
    connect(dialog_, &NewProjectDialog::protocolRequested, this, &NewProjectFlow::openProtocolDialog);
    dialog_->load();
}

void NewProjectFlow::show(bool modal)
{
    preload();
    present_(*dialog_, modal);
}

void NewProjectFlow::dialogFinished(int result)
{
    // Closing the dialog unloads it: the next showing reads the panel list
    // and the recent files again.
    if (dialog_)
        dialog_->deleteLater();
    // Cleared at once because the deletion waits for the event loop: a preload() before then would
    // take the closing dialog for a usable one. The deletion itself must wait, as the dialog is
    // still running the code that emitted finished.
    dialog_ = nullptr;
    if (result == QDialog::Rejected)
        restoreCommandsAfterCancel();
}

void NewProjectFlow::restoreCommandsAfterCancel()
{
    // The wizard road disabled them; a cancelled choice leaves the open project usable.
    ShellControl *shell = roads_.shell();
    if (shell && shell->isProjectShown())
        shell->enableProjectCommands();
}

void NewProjectFlow::openWizard(bool intelligent)
{
    if (ShellControl *shell = roads_.shell())
        shell->disableProjectCommands();
    // At most one wizard exists; one left open is dropped with its choices.
    delete wizard_;
    wizard_ = new PanelWizard(roads_);
    wizard_->setAttribute(Qt::WA_DeleteOnClose);
    wizard_->setIntelligent(intelligent);
    wizard_->setFrameWindow(frame_);
    connect(wizard_, &PanelWizard::cancelled, this, [this] { show(true); });
    connect(wizard_, &PanelWizard::closedByUser, this, [this] { show(false); });
    connect(wizard_, &PanelWizard::projectBuilt, this, [this] {
        // The dialog is only hidden while the wizard runs, so it is ended here as accepted, which
        // discards it without restoring commands.
        if (dialog_)
            dialog_->done(QDialog::Accepted);
    });
    present_(*wizard_, false);
}

void NewProjectFlow::openProtocolDialog(const QString &model)
{
    delete protocol_;
    auto *protocol = new ProtocolOptionsDialog(roads_, model);
    protocol->setAttribute(Qt::WA_DeleteOnClose);
    protocol->setFrameWindow(frame_);
    protocol_ = protocol;
    connect(protocol, &QDialog::finished, this, [this](int result) {
        // The first dialog was already accepted on this road, so a cancel has to restore the
        // commands here.
        if (result == QDialog::Rejected)
            restoreCommandsAfterCancel();
    });
    // Run modally, the dialog is deleted on closing, so it must not be used after this call.
    present_(*protocol, true);
}

} // namespace bvst
