#pragma once

#include "app/UpdateServices.h"
#include "setup/ShellControl.h"
#include "update/ui/UpdateDialogs.h"

namespace bvst {

// The program updates as the start-up sees them: the question with its
// update dialog, and the hand-over of a verified downloaded updater. The
// frame is attached once it exists; the dialog then acts on it.
class ProgramUpdateServices final : public UpdateServices {
public:
    void attachShell(ShellControl &shell);

    void askUpdateQuestion() override;
    void handOverDownloadedUpdater(const QString &userDataFolder) override;

private:
    ShellControl *shell_ = nullptr;
    UpdateCommands commands_;
};

} // namespace bvst
