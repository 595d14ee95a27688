#pragma once

#include "update/UpdateCheck.h"

#include <QDialog>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace bvst {

// What the update dialogs need of the program around them.
struct UpdateShellHooks {
    // Stops the start-up before its new-project dialog.
    std::function<void()> cancelStartup;
    // The frame's flag for the exit question while an updater takes over.
    std::function<void(bool)> setLaunchUpdate;
    // Closes the frame, which ends the program.
    std::function<void()> closeFrame;
    // Starts the updater with the file list (default: the program folder's updater).
    std::function<bool(const QString &fileList, QString *error)> launchUpdater;
    // Opens the web site (default: the desktop, for http/https addresses only).
    std::function<void(const QUrl &site)> openWebSite;
    // Whether the machine has a network route (default: assume it has).
    std::function<bool()> isOnline;
};

// "Check for Updates": asks whether to look for updates now, and may turn
// the start-up question off for good.
class UpdateQuestionDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateQuestionDialog(QWidget *parent = nullptr);

    bool checkRequested() const { return checkRequested_; }

private:
    void answer(bool check);

    QCheckBox *dontShow_ = nullptr;
    bool checkRequested_ = false;
};

// "Update BVST": runs the check once, a second after it is shown, off the
// window's thread, with a growing row of dots meanwhile; then shows what was
// found. OK launches the updater (and ends the program once it really runs)
// or opens the web site; Cancel closes at any time and a check still running
// is stopped and never reported.
class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    using CheckRunner = std::function<UpdateCheckResult(const std::atomic<bool> &cancelled)>;

    UpdateDialog(QString webSite, CheckRunner runner, UpdateShellHooks hooks, QWidget *parent = nullptr);
    ~UpdateDialog() override;

    // Test hook: the delay before the check starts (1000 ms by default).
    void setStartDelay(int milliseconds);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void startCheck();
    void showResult(const UpdateCheckResult &result);
    void acceptOutcome();

    QString webSite_;
    CheckRunner runner_;
    UpdateShellHooks hooks_;
    QLabel *message_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QTimer *dots_ = nullptr;
    QTimer *start_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    bool started_ = false;
    bool finished_ = false;
    QString updateList_;
    bool updatePending_ = false;
    bool openWebSite_ = false;
};

// The start-up's two update steps, wired to the real check.
class UpdateCommands {
public:
    explicit UpdateCommands(UpdateShellHooks hooks = {}) : hooks_(std::move(hooks)) { }
    void setHooks(UpdateShellHooks hooks) { hooks_ = std::move(hooks); }

    // The question, and on Yes the update dialog.
    void askUpdateQuestion(QWidget *owner);
    // Installs a downloaded updater that its manifest vouches for.
    UpdaterHandOver handOverDownloadedUpdater(const QString &userDataFolder);

private:
    UpdateShellHooks hooks_;
};

} // namespace bvst
