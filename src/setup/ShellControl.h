#pragma once

#include <QString>

class QWidget;

namespace bvst {

// What the other subsystems may ask of the application shell: the frame's
// project commands, the main window's lifetime, pane selection and the
// start-up and update flags. The frame implements it; setup, the loader and
// the update dialog receive it.
class ShellControl {
public:
    virtual ~ShellControl() = default;

    // The commands that need an open project (toolbar Save, Print, Current,
    // Battery; menus Export, Print, Print Preview, Save, Save As, View).
    virtual void enableProjectCommands() = 0;
    virtual void disableProjectCommands() = 0;

    // Shows the main window (building its panes, tree and splitters) when it is
    // not shown; closing it is the project reset.
    virtual void showMainWindow() = 0;
    virtual void closeMainWindow() = 0;
    virtual bool isProjectShown() const = 0;

    // Selects a navigation pane by its key ("Project Information",
    // "Configuration", "Bill of Materials", "Report", "Battery Calculations").
    virtual void selectPane(const QString &key) = 0;

    // Set while an update is about to be launched: the exit question then
    // offers only Yes and No and a cancelled Save As still exits.
    virtual bool launchUpdate() const = 0;
    virtual void setLaunchUpdate(bool launching) = 0;

    // Stops the start-up at its next test (no new-project dialog; after the
    // disclaimer, the program ends).
    virtual void cancelStartup() = 0;
    // Runs the exit handling and closes the frame.
    virtual void closeFrame() = 0;

    // The frame's window, for freezing its drawing during long changes and
    // as the owner of dialogs.
    virtual QWidget *frameWindow() = 0;

    // The toolbar's two-state Current button and the current-draw strip it
    // stands for; the part list shows the strip again after a configuration
    // was created or loaded when the button is down.
    virtual bool currentDrawButtonDown() const = 0;
    virtual void showCurrentDraw(bool show) = 0;
};

} // namespace bvst
