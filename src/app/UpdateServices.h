#pragma once

#include <QString>

namespace bvst {

// What the start-up needs of the program updates: the start-up question and
// the hand-over of an updater that an earlier run downloaded.
class UpdateServices {
public:
    virtual ~UpdateServices() = default;

    // Shows the update question modally; answering Yes runs the update check,
    // which may set the shell's launch flag, cancel the start-up and close the
    // frame before this returns.
    virtual void askUpdateQuestion() = 0;

    // Runs early in the start-up: installs a downloaded "Update/Update.exe"
    // of the data folder over the program folder's updater unless an update
    // window is open, and removes the download.
    virtual void handOverDownloadedUpdater(const QString &userDataFolder) = 0;
};

} // namespace bvst
