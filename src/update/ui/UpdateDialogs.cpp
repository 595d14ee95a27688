/*
 * Runs the user's side of an update check: a question box and then, on Yes, a progress box whose
 * check runs on a worker thread. The worker posts its result back to the GUI thread, where a
 * failure is reported and closes the box, while other findings wait for OK to act on them. Closing
 * the box sets a flag shared with the worker, which outlives the box if need be, so a late result
 * is dropped. Whatever reaches the program around the dialogs goes through hooks, two of which get
 * defaults here.
 */
#include "update/ui/UpdateDialogs.h"

#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/ui/DesktopOpener.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace bvst {

namespace {

constexpr int TwipsPerPixel = 15;

// The dialogs are fixed-size boxes without minimise and maximise buttons.
void makeFixedBox(QDialog &dialog, int widthTwips, int heightTwips)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
    // Whole-number division: 6105 by 1995 twips gives 407 by 133 pixels. The layout can still make
    // the box larger if its contents need more.
    dialog.resize(widthTwips / TwipsPerPixel, heightTwips / TwipsPerPixel);
}

QFont messageFont(bool bold)
{
    QFont font = QApplication::font();
    font.setPointSizeF(9.75);
    font.setBold(bold);
    return font;
}

void restoreCursor()
{
    // Override cursors form a stack and one restore removes only the top one, so this empties it.
    // With nothing on the stack it does nothing, which lets reject(), showResult() and the
    // destructor each call it without keeping count.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

UpdateQuestionDialog::UpdateQuestionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAskUpdate"));
    setWindowTitle(QStringLiteral("Check for Updates"));
    setWindowIcon(QIcon());
    makeFixedBox(*this, 6105, 1995);

    auto *question = new QLabel(QStringLiteral("Do you wish to check for Updates for BVST?"), this);
    question->setObjectName(QStringLiteral("Label1"));
    question->setFont(messageFont(true));
    question->setAlignment(Qt::AlignCenter);
    auto *yes = new QPushButton(QStringLiteral("Yes"), this);
    yes->setObjectName(QStringLiteral("cmdYes"));
    auto *no = new QPushButton(QStringLiteral("No"), this);
    no->setObjectName(QStringLiteral("cmdNo"));
    dontShow_ = new QCheckBox(QStringLiteral("Do NOT show this screen on Start Up."), this);
    dontShow_->setObjectName(QStringLiteral("chkUpdates"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(buttons);
    layout->addWidget(dontShow_);

    connect(yes, &QPushButton::clicked, this, [this] { answer(true); });
    connect(no, &QPushButton::clicked, this, [this] { answer(false); });
    yes->setDefault(true);
}

void UpdateQuestionDialog::answer(bool check)
{
    // The tick is saved with Yes and with No alike. The close box does not come through here, so
    // it saves nothing and leaves checkRequested_ false.
    if (dontShow_->isChecked())
        Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("False"));
    checkRequested_ = check;
    if (check)
        accept();
    else
        QDialog::reject();
}

UpdateDialog::UpdateDialog(QString webSite, CheckRunner runner, UpdateShellHooks hooks, QWidget *parent)
    : QDialog(parent), webSite_(std::move(webSite)), runner_(std::move(runner)), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Update BVST"));
    makeFixedBox(*this, 4740, 1770);

    message_ = new QLabel(QStringLiteral("Checking for Updates"), this);
    message_->setObjectName(QStringLiteral("lblMsg"));
    message_->setFont(messageFont(false));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setMinimumSize(4380 / TwipsPerPixel, 975 / TwipsPerPixel);

    auto *box = new QDialogButtonBox(this);
    ok_ = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    // Stays off until showResult() has an outcome to act on, so acceptOutcome() cannot run while
    // nothing is decided.
    ok_->setEnabled(false);
    cancel_ = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    box->setCenterButtons(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(box);

    dots_ = new QTimer(this);
    dots_->setObjectName(QStringLiteral("timDots"));
    dots_->setInterval(200);
    // The dots run from the moment the box is shown, so at 200 ms each about five appear during
    // the default one-second delay, before the check itself begins.
    connect(dots_, &QTimer::timeout, this, [this] { message_->setText(message_->text() + QLatin1Char('.')); });
    start_ = new QTimer(this);
    start_->setObjectName(QStringLiteral("Timer1"));
    start_->setInterval(1000);
    start_->setSingleShot(true);
    connect(start_, &QTimer::timeout, this, &UpdateDialog::startCheck);
    connect(ok_, &QPushButton::clicked, this, &UpdateDialog::acceptOutcome);
    connect(cancel_, &QPushButton::clicked, this, &UpdateDialog::reject);

    // Both defaults fill only hooks the caller left empty. acceptOutcome() calls these two
    // untested, and calling an empty std::function throws.
    if (!hooks_.launchUpdater)
        hooks_.launchUpdater = [](const QString &list, QString *error) { return launchUpdater(list, error); };
    if (!hooks_.openWebSite)
        hooks_.openWebSite = [](const QUrl &site) {
            DesktopOpener::openUrl(
                site,
                DesktopOpener::tellUser(QStringLiteral("The web site could not be opened"),
                                        QStringLiteral("Open the address in a web browser: ") + site.toString(),
                                        QStringLiteral("Update")));
        };
}

UpdateDialog::~UpdateDialog()
{
    // Covers a dialog destroyed without passing through reject(). The worker holds its own
    // reference to the flag, so it can still read it after the dialog is gone.
    cancelled_->store(true);
    restoreCursor();
}

void UpdateDialog::setStartDelay(int milliseconds) { start_->setInterval(milliseconds); }

void UpdateDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; the flag keeps it to one check in
    // its lifetime.
    if (started_)
        return;
    started_ = true;
    dots_->start();
    start_->start();
}

void UpdateDialog::reject()
{
    // Cancel or the close box: a running check is stopped and never reported.
    cancelled_->store(true);
    dots_->stop();
    // Cancelling within the delay means the check never starts; after that, only the flag can tell
    // the worker to stop.
    start_->stop();
    finished_ = true;
    restoreCursor();
    QDialog::reject();
}

void UpdateDialog::startCheck()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The worker gets copies and a guarded pointer, never a bare `this`, because the dialog may be
    // destroyed while the runner is still busy.
    QPointer<UpdateDialog> self(this);
    std::shared_ptr<std::atomic<bool>> cancelled = cancelled_;
    CheckRunner runner = runner_;
    QThread *worker = QThread::create([self, cancelled, runner] {
        const UpdateCheckResult result = runner(*cancelled);
        // Posted to the application object, which lives on the GUI thread, rather than to the
        // dialog. The pointer and the flag are thus tested on the thread that also destroys the
        // dialog, so it cannot vanish between the test and showResult().
        QMetaObject::invokeMethod(
            qApp,
            [self, cancelled, result] {
                if (self && !cancelled->load())
                    self->showResult(result);
            },
            Qt::QueuedConnection);
    });
    // The thread has no parent and nobody waits for it: it deletes itself once the runner returns,
    // which may be well after the box has closed.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void UpdateDialog::showResult(const UpdateCheckResult &result)
{
    if (finished_)
        return;
    restoreCursor();
    // Has to stop before the outcome text is set, or the timer would go on adding dots to it.
    dots_->stop();
    switch (result.outcome) {
    case UpdateCheckOutcome::Cancelled:
        return;
    case UpdateCheckOutcome::NoConnection:
    case UpdateCheckOutcome::NoCommunication:
    case UpdateCheckOutcome::CheckFailed:
        // A failed check is never shown as "up to date": the reason, then the dialog closes.
        showMessage(UpdateTexts::outcome(result, webSite_), PromptIcon::Exclamation, QStringLiteral("Error"));
        finished_ = true;
        // The base version is enough here: the check is over, and the timers and the cursor have
        // already been dealt with.
        QDialog::reject();
        return;
    case UpdateCheckOutcome::UpToDate:
        updatePending_ = false;
        break;
    case UpdateCheckOutcome::FullDownload:
        // Nothing is opened yet; this only makes a later OK lead to the web site instead of the
        // updater.
        openWebSite_ = true;
        break;
    case UpdateCheckOutcome::FilesToInstall:
        updateList_ = result.fileList;
        updatePending_ = true;
        break;
    }
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    message_->setText(UpdateTexts::outcome(result, webSite_));
    ok_->setEnabled(true);
}

void UpdateDialog::acceptOutcome()
{
    finished_ = true;
    // Closes the box before the updater or the browser starts. accept() hides the dialog without
    // destroying it, so the members read below are still valid.
    accept();
    if (updatePending_) {
        QString error;
        // On failure the user sees the reason and the program carries on: none of the hooks that
        // end it is called.
        if (!hooks_.launchUpdater(updateList_, &error)) {
            showError(QStringLiteral("The updater could not be started, so no updates were installed. %1").arg(error));
            return;
        }
        // Only an updater that really runs ends the program.
        if (hooks_.cancelStartup)
            hooks_.cancelStartup();
        // Set before closeFrame(), since the flag concerns the exit question that closing the
        // frame can raise.
        if (hooks_.setLaunchUpdate)
            hooks_.setLaunchUpdate(true);
        if (hooks_.closeFrame)
            hooks_.closeFrame();
        return;
    }
    if (openWebSite_) {
        const QUrl site = QUrl::fromUserInput(webSite_);
        if (site.scheme() == QStringLiteral("http") || site.scheme() == QStringLiteral("https"))
            hooks_.openWebSite(site);
    }
}

void UpdateCommands::askUpdateQuestion(QWidget *owner)
{
    UpdateQuestionDialog question(owner);
    question.exec();
    // False after No and after the close box alike.
    if (!question.checkRequested())
        return;
    // Settings and folder are read here on the GUI thread and captured by value, because the
    // lambda below runs on the worker and may outlast this function.
    const UpdateServerSettings settings = UpdateServerSettings::read();
    const QString userData = Folders::userDataFolder();
    UpdateCheckHooks checkHooks;
    checkHooks.isOnline = hooks_.isOnline;
    UpdateDialog dialog(
        settings.webSite,
        [settings, userData, checkHooks](const std::atomic<bool> &cancelled) {
            return checkForUpdates(settings, userData, cancelled, checkHooks);
        },
        hooks_, owner);
    dialog.exec();
}

UpdaterHandOver UpdateCommands::handOverDownloadedUpdater(const QString &userDataFolder)
{
    return bvst::handOverDownloadedUpdater(userDataFolder, Folders::programFolder());
}

} // namespace bvst
