#pragma once

#include "app/ProjectCommandFlow.h"
#include "app/ui/ProjectView.h"
#include "app/ui/ShellServices.h"
#include "setup/ShellControl.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;

namespace bvst {

// The program's frame: menus, toolbar, an empty status bar and the workspace
// that holds the main window, maximised and borderless, while a project is
// open. It turns every command into a call of the subsystem that does the
// work, asks before a changed configuration is dropped, and opens the file
// named on the command line when it first becomes active.
class MainWindow : public QMainWindow, public ShellControl {
    Q_OBJECT
public:
    explicit MainWindow(const ShellServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // ShellControl
    void enableProjectCommands() override;
    void disableProjectCommands() override;
    void showMainWindow() override;
    void closeMainWindow() override;
    bool isProjectShown() const override;
    void selectPane(const QString &key) override;
    bool launchUpdate() const override { return launchUpdate_; }
    void setLaunchUpdate(bool launching) override { launchUpdate_ = launching; }
    void cancelStartup() override;
    void closeFrame() override;
    QWidget *frameWindow() override;
    bool currentDrawButtonDown() const override;
    void showCurrentDraw(bool show) override;

    // The start-up's CancelLoad flag is kept by the start-up; the frame
    // forwards cancelStartup() to it.
    void setStartupCanceller(std::function<void()> canceller) { startupCanceller_ = std::move(canceller); }

    ProjectView *projectView() const { return projectView_; }
    QAction *action(const QString &name) const { return actions_.value(name); }
    ProjectCommandFlow &flow() { return *flow_; }

    // The public export handlers the bill-of-materials toolbar calls.
    void exportToExcel();
    void exportTo2275();
    void exportToAccess();
    void exportToEcommerce();

    void openProgramHelp();
    void openUpdatePage();
    void openFeedbackMail();
    static void showNotImplemented();

    // Runs the frame's activation handling (the command-line file).
    void handleActivation();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolbar();
    QAction *makeAction(const QString &name, const QString &caption, const std::function<void()> &run);
    void setProjectCommandsEnabled(bool enabled);
    void printPreview();
    void print();
    void exportReport();
    void closeOtherWindows();

    ShellServices services_;
    std::unique_ptr<ProjectCommandFlow> flow_;
    QHash<QString, QAction *> actions_;
    QHash<QString, QMenu *> menus_;
    QToolBar *toolbar_ = nullptr;
    QWidget *workspace_ = nullptr;
    QPointer<ProjectView> projectView_;
    std::function<void()> startupCanceller_;
    bool launchUpdate_ = false;
};

} // namespace bvst
