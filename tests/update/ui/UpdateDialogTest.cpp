/*
 * Drives the update question and the update dialog through their widgets, with the real check
 * replaced by a function that returns a prepared result. A test builds a dialog from such a
 * function and a set of shell hooks, pumps events until the outcome shows, clicks a button and
 * reads what was recorded. Calls into the shell land in ShellRecord, and message boxes land in the
 * ScriptedPrompter log. Both recorders are shared by all dialogs within one test, so the order of
 * the blocks matters and later checks build on what earlier ones left behind.
 */
#include "LoadedMachineWait.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "update/ui/UpdateDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace bvst {
namespace {

// Pumps the event loop while polling, because timers and queued results reach a dialog only when
// events are processed. The condition is evaluated once more after the loop, so a result that
// arrives in the last pass still counts although the deadline has expired.
template <typename Condition> bool waitUntil(Condition condition)
{
    const QDeadlineTimer deadline(test::LoadedMachineWait);
    while (!condition() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns as soon as nothing is pending, so without this pause the loop
        // would spin at full speed.
        QThread::msleep(5);
    }
    return condition();
}

// The hooks capture this, so the record must outlive every dialog that holds them and must not
// move. The values are not reset between dialogs: cancelled and frameClosed stay true once set,
// while launchFlag keeps the last value passed.
struct ShellRecord {
    bool cancelled = false;
    bool launchFlag = false;
    bool frameClosed = false;
    QList<QUrl> opened;

    UpdateShellHooks hooks()
    {
        UpdateShellHooks h;
        h.cancelStartup = [this] { cancelled = true; };
        h.setLaunchUpdate = [this](bool on) { launchFlag = on; };
        h.closeFrame = [this] { frameClosed = true; };
        h.openWebSite = [this](const QUrl &site) { opened << site; };
        return h;
    }
};

// Outcome and list are captured by value, so the runner stays valid after this function returns.
// It answers at once and ignores the cancel flag.
UpdateDialog::CheckRunner answering(UpdateCheckOutcome outcome, const QString &list = QString())
{
    return [outcome, list](const std::atomic<bool> &) {
        UpdateCheckResult result;
        result.outcome = outcome;
        result.fileList = list;
        result.reason = QStringLiteral("the manifest is damaged");
        return result;
    };
}

class UpdateDialogTest : public testing::Test {
protected:
    void SetUp() override { prompts = test::ScriptedPrompter::install(); }

    // Shows the dialog and waits for its outcome (OK enabled) or its closing.
    void run(UpdateDialog &dialog)
    {
        dialog.setStartDelay(0);
        dialog.show();
        // Failures end the wait by closing the dialog, other outcomes by enabling OK. A timeout
        // leaves only this helper, because a fatal assertion returns from the function it stands
        // in; the calling test continues.
        ASSERT_TRUE(waitUntil([&] { return ok(dialog)->isEnabled() || !dialog.isVisible(); }))
            << "the dialog did not show the check's outcome " << test::withinLoadedMachineWait();
    }
    // findChild matches the object name and returns null when there is none, so renaming a widget
    // in the dialog must be followed here.
    static QPushButton *ok(QDialog &d) { return d.findChild<QPushButton *>(QStringLiteral("cmdOK")); }
    static QString message(QDialog &d) { return d.findChild<QLabel *>(QStringLiteral("lblMsg"))->text(); }

    std::shared_ptr<test::ScriptedPrompter::Log> prompts;
    ShellRecord shell;
};

TEST_F(UpdateDialogTest, QuestionWritesTheSettingWhenTickedWhicheverAnswer)
{
    for (const bool yes : {true, false}) {
        // Set back on each pass, since the first pass leaves False and the second would otherwise
        // succeed without the dialog writing anything.
        Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("True"));
        UpdateQuestionDialog question;
        question.findChild<QCheckBox *>(QStringLiteral("chkUpdates"))->setChecked(true);
        question.findChild<QPushButton *>(yes ? QStringLiteral("cmdYes") : QStringLiteral("cmdNo"))->click();
        EXPECT_EQ(question.checkRequested(), yes);
        EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("CheckUpdates")), QStringLiteral("False"));
    }
    // The loop left False; starting from True shows that an unticked box leaves the setting alone.
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("True"));
    UpdateQuestionDialog untouched;
    untouched.findChild<QPushButton *>(QStringLiteral("cmdNo"))->click();
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("CheckUpdates")), QStringLiteral("True"));
}

TEST_F(UpdateDialogTest, ShowsEachOutcome)
{
    {
        UpdateDialog dialog(QStringLiteral("https://example.invalid"), answering(UpdateCheckOutcome::UpToDate),
                            shell.hooks());
        EXPECT_TRUE(message(dialog).startsWith(QStringLiteral("Checking for Updates")));
        EXPECT_FALSE(ok(dialog)->isEnabled());
        run(dialog);
        EXPECT_TRUE(message(dialog).endsWith(QStringLiteral("Program is up to date!")));
        ok(dialog)->click();
        EXPECT_FALSE(shell.frameClosed);
        EXPECT_TRUE(shell.opened.isEmpty());
    }
    {
        UpdateDialog dialog(QStringLiteral("https://example.invalid/get"), answering(UpdateCheckOutcome::FullDownload),
                            shell.hooks());
        run(dialog);
        EXPECT_TRUE(message(dialog).contains(QStringLiteral("https://example.invalid/get. Click OK")));
        ok(dialog)->click();
        // The list was still empty after the previous block, so the single entry comes from this
        // click.
        ASSERT_EQ(shell.opened.size(), 1);
        EXPECT_EQ(shell.opened.first(), QUrl(QStringLiteral("https://example.invalid/get")));
        EXPECT_FALSE(shell.frameClosed);
    }
    for (const UpdateCheckOutcome failure :
         {UpdateCheckOutcome::NoConnection, UpdateCheckOutcome::NoCommunication, UpdateCheckOutcome::CheckFailed}) {
        // The log carries over between passes; clearing it makes the count below apply to this
        // failure alone.
        prompts->messages.clear();
        UpdateDialog dialog(QString(), answering(failure), shell.hooks());
        run(dialog);
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages.first().title, QStringLiteral("Error"));
        EXPECT_FALSE(prompts->messages.first().text.contains(QStringLiteral("up to date")));
    }
}

TEST_F(UpdateDialogTest, ARefusedServerIsExplainedInTheErrorBox)
{
    UpdateDialog dialog(
        QString(),
        [](const std::atomic<bool> &) {
            UpdateCheckResult result;
            result.outcome = UpdateCheckOutcome::NoCommunication;
            // Refines the general NoCommunication outcome and brings the explanation into the
            // error text.
            result.serverFailure = FtpFailure::NoEncryption;
            return result;
        },
        shell.hooks());
    run(dialog);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages.first().title, QStringLiteral("Error"));
    EXPECT_EQ(prompts->messages.first().text,
              QStringLiteral("Cannot communicate with Update Server. The server does not offer an encrypted "
                             "connection, so it was not used. To allow a server without encryption, set "
                             "UpdateRequireTls=False under \"Program Options\" in \"ProgramSettings.ini\"."));
}

TEST_F(UpdateDialogTest, CancelStopsTheCheckAndShowsNothing)
{
    // Atomic because the check and the test may touch it from different threads, and declared
    // before the dialog so that it is destroyed after it.
    std::atomic<bool> sawCancel{false};
    UpdateDialog dialog(
        QString(),
        [&sawCancel](const std::atomic<bool> &cancelled) {
            // Bounds the wait, so a Cancel that never arrives becomes a failed assertion instead
            // of a hang.
            const QDeadlineTimer deadline(test::LoadedMachineWait);
            while (!cancelled.load() && !deadline.hasExpired())
                QThread::msleep(5);
            sawCancel = cancelled.load();
            UpdateCheckResult result;
            result.outcome = UpdateCheckOutcome::FilesToInstall; // what a late answer would have said
            result.fileList = QStringLiteral("A():");
            return result;
        },
        shell.hooks());
    dialog.setStartDelay(0);
    dialog.show();
    // Gives the zero-delay start a chance to fire before Cancel is clicked. The check must not run
    // on this thread, or it would block here waiting for a click that comes later.
    QApplication::processEvents();
    dialog.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(waitUntil([&] { return sawCancel.load(); }))
        << "the check did not see the Cancel " << test::withinLoadedMachineWait();
    // The runner returns its result after setting sawCancel, so this pass gives a late answer the
    // chance to show up in the checks below.
    QApplication::processEvents();
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_FALSE(ok(dialog)->isEnabled());
    EXPECT_FALSE(shell.launchFlag);
}

TEST_F(UpdateDialogTest, OkStartsTheUpdaterAndEndsTheProgramOnlyWhenItRuns)
{
    // Starts out empty, which the first block relies on, and removes its contents when the test
    // ends.
    const QTemporaryDir program;
    Folders::setProgramFolderOverride(program.path());
    { // No updater in the program folder: an error, and the program goes on.
        UpdateShellHooks hooks = shell.hooks();
        UpdateDialog dialog(QString(), answering(UpdateCheckOutcome::FilesToInstall, QStringLiteral("A(f):d")), hooks);
        run(dialog);
        ok(dialog)->click();
        EXPECT_FALSE(shell.launchFlag);
        EXPECT_FALSE(shell.frameClosed);
        EXPECT_FALSE(shell.cancelled);
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_TRUE(prompts->messages.first().text.contains(QStringLiteral("could not be started")));
    }
    // A recording stand-in for the updater: it writes its arguments down.
    const QString record = program.filePath(QStringLiteral("arguments.txt"));
    QFile updater(program.filePath(QStringLiteral("Update.exe")));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    // The script prints a bar after each argument, which makes the boundaries visible: the list
    // passed whole gives "A(f):d,B():|", while a split at the comma would give "A(f):d|B():|".
    updater.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(record).toUtf8());
    // Closing flushes the script to disk and must come before the start, as a file still open for
    // writing may refuse to execute.
    updater.close();
    updater.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        UpdateDialog dialog(QString(), answering(UpdateCheckOutcome::FilesToInstall, QStringLiteral("A(f):d,B():")),
                            shell.hooks());
        run(dialog);
        EXPECT_TRUE(message(dialog).endsWith(QStringLiteral("Click OK to update.")));
        ok(dialog)->click();
        // All three flags were still false after the first block, so this click set them.
        EXPECT_TRUE(shell.launchFlag);
        EXPECT_TRUE(shell.frameClosed);
        EXPECT_TRUE(shell.cancelled);
        // The updater is a separate process and writes some time after the click. The size is
        // tested too, because the shell creates the redirected file empty before printf fills it.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(record) && QFileInfo(record).size() > 0; }))
            << "the stand-in updater did not write down its arguments " << test::withinLoadedMachineWait();
        QFile recorded(record);
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
        EXPECT_EQ(recorded.readAll(), QByteArray("A(f):d,B():|")); // one argument, exactly the list
    }
    Folders::setProgramFolderOverride(QString());
}

} // namespace
} // namespace bvst
