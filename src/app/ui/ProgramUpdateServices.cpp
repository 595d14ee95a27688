/*
 * Forwards the start-up's update requests to one UpdateCommands object and gives that object hooks
 * through which it can act on the frame. The shell pointer stays null until attachShell() runs,
 * and the question can still be asked before then, with no parent window.
 */
#include "app/ui/ProgramUpdateServices.h"

#include "platform/Utilities.h"

#include <QDebug>

namespace bvst {

void ProgramUpdateServices::attachShell(ShellControl &shell)
{
    shell_ = &shell;
    UpdateShellHooks hooks;
    // The hooks read shell_ when they are called, so the attached shell has to live as long as the
    // commands may use them.
    hooks.cancelStartup = [this] { shell_->cancelStartup(); };
    hooks.setLaunchUpdate = [this](bool launching) { shell_->setLaunchUpdate(launching); };
    hooks.closeFrame = [this] { shell_->closeFrame(); };
    hooks.isOnline = [] { return Utilities::isInternetConnected(); };
    commands_.setHooks(hooks);
}

void ProgramUpdateServices::askUpdateQuestion()
{
    commands_.askUpdateQuestion(shell_ ? shell_->frameWindow() : nullptr);
}

void ProgramUpdateServices::handOverDownloadedUpdater(const QString &userDataFolder)
{
    switch (commands_.handOverDownloadedUpdater(userDataFolder)) {
    case UpdaterHandOver::NothingDownloaded:
    case UpdaterHandOver::Installed:
        break;
    case UpdaterHandOver::NoListedHash:
    case UpdaterHandOver::HashMismatch:
    case UpdaterHandOver::FolderNotWritable:
    case UpdaterHandOver::CopyFailed:
        // The start-up shows nothing here; the download stays for a later try.
        qWarning("A downloaded updater was found but not installed: it is not the one the update information "
                 "lists, or the program folder cannot take it.");
        break;
    }
}

} // namespace bvst
