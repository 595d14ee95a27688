/*
 * Drives Startup against the fake shell services and checks what each ending leaves behind: a
 * second copy, a declined disclaimer, a file on the command line, the update question, and an
 * update that cancels. A start-up has two parts: begin() takes the lock and does the load step
 * before it returns, and the rest runs from the event loop after the splash wait until done() is
 * true. The helper run() wraps that sequence, while tests needing other options or another fake
 * build Startup themselves. The settings file is shared by the tests, so it is removed before each
 * one.
 */
#include "LoadedMachineWait.h"
#include "ScriptedPrompter.h"
#include "ShellFakes.h"
#include "TestEnvironment.h"

#include "app/ui/DisclaimerDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Startup.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

QString lockPath(const char *name) { return bvst::test::temporaryRoot() + QStringLiteral("/") + QLatin1String(name); }

// Looks at the whole application, so a window left visible by an earlier test would count too.
bool anyWindowVisible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

// Deletes the whole settings file, so other keys go as well; if there is no file, the failed
// remove is ignored.
void removeCheckUpdates() { QFile::remove(Settings::path()); }

class StartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        log = bvst::test::ScriptedPrompter::install();
        removeCheckUpdates();
    }
    // The override cursor belongs to the application, so a start-up stopped during its load step
    // would pass its wait cursor on to the next test. With no override set, this does nothing.
    void TearDown() override { QApplication::restoreOverrideCursor(); }

    // Runs the start-up with the splash wait shortened to nothing.
    std::unique_ptr<Startup> run(const QStringList &arguments, bool accept, const char *lock)
    {
        StartupOptions options;
        options.splashMilliseconds = 0;
        options.lockPath = lockPath(lock);
        options.arguments = arguments;
        options.acceptDisclaimer = [this, accept] {
            ++disclaimers;
            return accept;
        };
        auto startup = std::make_unique<Startup>(world.services(), options);
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // pointer does not allow.
        EXPECT_TRUE(startup->begin());
        // Must come between begin() and the wait: the frame is available once begin() has
        // succeeded, and the command line file is loaded from the event loop, where the fake
        // session needs the shell.
        world.session.shell = startup->frame();
        world.session.state = &world.projectState;
        EXPECT_TRUE(QTest::qWaitFor([&] { return startup->done(); }, bvst::test::loadedMachineWaitMs()))
            << "the start-up did not end " << bvst::test::withinLoadedMachineWait();
        QCoreApplication::processEvents(); // the frame's activation runs after the start-up step
        return startup;
    }

    // As a fixture member it outlives the Startup objects held in the test bodies, which keep
    // pointers into it.
    bvst::test::FakeShellWorld world;
    std::shared_ptr<bvst::test::ScriptedPrompter::Log> log;
    int disclaimers = 0;
};

TEST_F(StartupTest, ASecondCopyEndsAtOnceShowingNothing)
{
    // Holds the same lock file for the whole test, so begin() below is refused. The zero counts
    // then show that the refusal comes before the load step.
    SingleInstance running(lockPath("second.lock"));
    ASSERT_TRUE(running.acquired());
    StartupOptions options;
    options.lockPath = lockPath("second.lock");
    Startup startup(world.services(), options);
    EXPECT_FALSE(startup.begin());
    EXPECT_EQ(startup.frame(), nullptr);
    EXPECT_FALSE(anyWindowVisible());
    EXPECT_EQ(world.session.preloads, 0);
    EXPECT_EQ(world.updates.handOvers, 0);
}

TEST_F(StartupTest, LoadStepPreloadsAndDisablesProjectCommands)
{
    StartupOptions options;
    options.splashMilliseconds = 60000; // never fires in this test
    options.lockPath = lockPath("load.lock");
    Startup startup(world.services(), options);
    // The event loop is not run after this, so the checks see the state between the load step and
    // the disclaimer: splash up, frame built but hidden, wait cursor set.
    ASSERT_TRUE(startup.begin());
    EXPECT_EQ(world.state.userDataFolder, Folders::userDataFolder());
    EXPECT_EQ(world.updates.handOvers, 1);
    EXPECT_EQ(world.session.preloads, 1);
    EXPECT_EQ(world.panes.preloads, 1);
    EXPECT_TRUE(startup.splash()->isVisible());
    EXPECT_FALSE(startup.frame()->isVisible());
    EXPECT_FALSE(startup.frame()->action(QStringLiteral("Save"))->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(disclaimers, 0);
}

TEST_F(StartupTest, CancelInTheDisclaimerEndsTheProgram)
{
    // With this value an accepted start would ask the update question, so the zero count below is
    // due to the cancel.
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("True"));
    auto startup = run({QStringLiteral("/p/job.bvs")}, false, "cancel.lock");
    EXPECT_EQ(disclaimers, 1);
    EXPECT_TRUE(startup->cancelLoad());
    EXPECT_FALSE(startup->frame()->isVisible());
    EXPECT_EQ(startup->splash(), nullptr) << "the splash is closed";
    EXPECT_EQ(world.updates.questions, 0);
    EXPECT_EQ(world.session.newDialogs, 0);
    EXPECT_TRUE(world.session.loaded.isEmpty()) << "the command line is not read";
    EXPECT_FALSE(anyWindowVisible());
}

TEST_F(StartupTest, CommandLineFileSuppressesTheQuestionAndTheNewProjectDialog)
{
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("True"));
    // The second argument carries its own double quotes. Both forms must load /p/my job.bvs, with
    // the quotes removed and the space kept.
    for (const QString &argument : {QStringLiteral("/p/my job.bvs"), QStringLiteral("\"/p/my job.bvs\"")}) {
        SCOPED_TRACE(argument.toStdString());
        // The world lives through both rounds, so the first round's recordings would otherwise be
        // counted in the second.
        world.session.loaded.clear();
        world.updates.questions = 0;
        world.session.newDialogs = 0;
        // Destroyed at the end of each round, which has to free the lock file before the next
        // round starts with the same name.
        auto startup = run({argument}, true, "cmdline.lock");
        EXPECT_TRUE(startup->frame()->isVisible());
        EXPECT_EQ(world.updates.questions, 0);
        EXPECT_EQ(world.session.newDialogs, 0);
        EXPECT_EQ(world.session.loaded, QStringList{QStringLiteral("/p/my job.bvs")});
        EXPECT_EQ(world.projectState.currentSaveFile, QStringLiteral("/p/my job.bvs"));
        EXPECT_TRUE(world.state.commandLineFile.isEmpty());
        EXPECT_TRUE(startup->frame()->isProjectShown());
        EXPECT_TRUE(startup->frame()->action(QStringLiteral("Save"))->isEnabled());
        startup->frame()->close();
    }
}

TEST_F(StartupTest, OnlyCheckUpdatesExactlyTrueAsksBeforeTheNewProjectDialog)
{
    struct Case {
        const char *value; // nullptr: no key
        int questions;
    };
    // The match is exact and case-sensitive: "True" gives one question, while "true", "TRUE" and a
    // missing key give none. The new project dialog comes once in each case.
    const Case cases[] = {{"True", 1}, {"true", 0}, {"False", 0}, {"TRUE", 0}, {"Yes", 0}, {nullptr, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        // Needed in each round, because the nullptr case writes nothing and would otherwise read
        // the "Yes" of the round before.
        removeCheckUpdates();
        if (c.value)
            Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QString::fromLatin1(c.value));
        world.updates.questions = 0;
        world.session.newDialogs = 0;
        auto startup = run({}, true, "updates.lock");
        EXPECT_EQ(world.updates.questions, c.questions);
        EXPECT_EQ(world.session.newDialogs, 1);
        EXPECT_TRUE(world.session.loaded.isEmpty());
        EXPECT_FALSE(startup->frame()->isProjectShown());
        EXPECT_FALSE(startup->frame()->action(QStringLiteral("mnuSave"))->isEnabled());
        startup->frame()->close();
    }
}

TEST_F(StartupTest, AnUpdateThatCancelsTheStartUpSkipsTheNewProjectDialog)
{
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("True"));
    // Plays an update that ends the program from inside the question, so the start-up must notice
    // the cancel when the call returns and not go on to the new project dialog.
    struct CancellingUpdates final : UpdateServices {
        ShellControl *shell = nullptr;
        void askUpdateQuestion() override
        {
            shell->setLaunchUpdate(true);
            shell->cancelStartup();
            shell->closeFrame();
        }
        void handOverDownloadedUpdater(const QString &) override { }
    } updates;
    world.updates.questions = 0;
    StartupOptions options;
    options.splashMilliseconds = 0;
    options.lockPath = lockPath("launch.lock");
    options.acceptDisclaimer = [] { return true; };
    ShellServices services = world.services();
    // Only this pointer is swapped in the copied bundle; the session is still the world's, so
    // newDialogs is counted there.
    services.updates = &updates;
    // Declared after updates and so destroyed before it, as the services point to that object.
    Startup startup(services, options);
    ASSERT_TRUE(startup.begin());
    // Must be set before the event loop runs, because askUpdateQuestion uses the pointer without a
    // null check.
    updates.shell = startup.frame();
    // Connected before the wait so that a signal sent during it is recorded.
    QSignalSpy finished(&startup, &Startup::finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return startup.done(); }, bvst::test::loadedMachineWaitMs()))
        << "the start-up did not end " << bvst::test::withinLoadedMachineWait();
    EXPECT_EQ(world.session.newDialogs, 0);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_FALSE(startup.frame()->isVisible());
}

TEST(DisclaimerDialog, EscapeIsCancelAndTheTextsAreThere)
{
    DisclaimerDialog dialog;
    // Unlike exec(), show() returns at once, so the test can send the key itself.
    dialog.show();
    EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("lblTerms")));
    EXPECT_TRUE(DisclaimerDialog::termsText().startsWith(QStringLiteral("This program allows you to configure")));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A dialog not yet answered also has the result Rejected, so this check is the one that shows
    // Escape closed it.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
