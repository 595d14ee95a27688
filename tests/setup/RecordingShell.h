#pragma once

#include "model/Project.h"
#include "setup/ShellControl.h"

#include <QStringList>

namespace bvst::test {

// Records what the roads ask of the frame, and closes the project as the
// frame's project reset does.
class RecordingShell final : public ShellControl {
public:
    explicit RecordingShell(Project &project) : project_(project) { }
    void enableProjectCommands() override { calls << QStringLiteral("enable"); }
    void disableProjectCommands() override { calls << QStringLiteral("disable"); }
    void showMainWindow() override
    {
        calls << QStringLiteral("show");
        shown = true;
        changedWhenShown = project_.state().configurationChanged;
        saveFileWhenShown = project_.state().currentSaveFile;
    }
    void closeMainWindow() override
    {
        calls << QStringLiteral("close");
        shown = false;
        project_.reset();
    }
    bool isProjectShown() const override { return shown; }
    void selectPane(const QString &) override { }
    bool launchUpdate() const override { return false; }
    void setLaunchUpdate(bool) override { }
    void cancelStartup() override { }
    void closeFrame() override { }
    QWidget *frameWindow() override { return nullptr; }
    bool currentDrawButtonDown() const override { return false; }
    void showCurrentDraw(bool) override { }

    QStringList calls;
    bool shown = false;
    // The project as the main window found it when it was shown.
    bool changedWhenShown = false;
    QString saveFileWhenShown;

private:
    Project &project_;
};

} // namespace bvst::test
