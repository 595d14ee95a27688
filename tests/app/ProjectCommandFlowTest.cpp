#include "app/ProjectCommandFlow.h"
#include "ScriptedPrompter.h"
#include "platform/RecentFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Plays the session without touching files: it notes each call and returns the outcome the test
// has set.
struct RecordingSession final : ProjectSession {
    QStringList saved;
    QStringList loaded;
    int saveAsCalls = 0;
    int newDialogs = 0;
    bool saveSucceeds = true;
    bool loadSucceeds = true;
    std::function<void()> closeProject; // what a failed load that got past the file's check does
    bool refusedBeforeClosing = false;  // the file was refused on its own, the project kept
    SaveOutcome saveAsOutcome = SaveOutcome::Saved;
    // Points at the fixture's project and is not owned. SetUp must assign it before saveFileAs
    // runs with outcome Saved, which writes through it.
    ProjectState *state = nullptr;

    void preloadNewProjectDialog() override { }
    void showNewProjectDialog() override { ++newDialogs; }
    // Models two kinds of failure. Both return false, but a load refused beforehand leaves the
    // project alone, while any other failed load first runs closeProject if one is set.
    bool loadConfiguration(const QString &path) override
    {
        loaded << path;
        if (!loadSucceeds && !refusedBeforeClosing && closeProject)
            closeProject();
        return loadSucceeds;
    }
    bool saveConfiguration(const QString &path) override
    {
        saved << path;
        return saveSucceeds;
    }
    SaveOutcome saveFileAs() override
    {
        ++saveAsCalls;
        // Only a successful Save As names a file. Cancelled and Failed leave currentSaveFile as it
        // was.
        if (saveAsOutcome == SaveOutcome::Saved)
            state->currentSaveFile = QStringLiteral("/docs/chosen.bvs");
        return saveAsOutcome;
    }
    bool storeHeaderPicture(const QByteArray &, int, QString *) override { return true; }
    void resetProject() override { }
};

// Keeps a few flags and counters in place of a window. shown is changed by showMainWindow and
// closeMainWindow and answers isProjectShown, so a closed project looks closed to the flow.
struct RecordingShell final : ShellControl {
    bool shown = true;
    bool launching = false;
    int enables = 0;
    int disables = 0;
    void enableProjectCommands() override { ++enables; }
    void disableProjectCommands() override { ++disables; }
    void showMainWindow() override { shown = true; }
    void closeMainWindow() override { shown = false; }
    bool isProjectShown() const override { return shown; }
    void selectPane(const QString &) override { }
    bool launchUpdate() const override { return launching; }
    void setLaunchUpdate(bool value) override { launching = value; }
    void cancelStartup() override { }
    void closeFrame() override { }
    QWidget *frameWindow() override { return nullptr; }
    bool currentDrawButtonDown() const override { return false; }
    void showCurrentDraw(bool) override { }
};

class FlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        log = test::ScriptedPrompter::install();
        session.state = &project;
        // Lets a failed load close the project in the shell, so that shown turns false. The lambda
        // captures this, which is fine because session lives and dies with the fixture.
        session.closeProject = [this] { shell.closeMainWindow(); };
    }
    ProgramState state;
    ProjectState project;
    RecordingSession session;
    RecordingShell shell;
    // Declared after the four objects it is built from: members are constructed in declaration
    // order and destroyed in reverse, so the flow does not outlive any of them.
    ProjectCommandFlow flow{state, project, session, shell};
    std::shared_ptr<test::ScriptedPrompter::Log> log;
};

// The exit question: asked only for a shown, changed project; Cancel offered
// only when no update is being launched; Yes saves to the current file or
// through Save As; a launching update exits after No or a cancelled Save As,
// but a save that failed keeps the program open in every case.
TEST_F(FlowTest, ExitQuestionMatrix)
{
    // The fields up to saveSucceeds are the situation, the rest the expected outcome. messages
    // counts the question and any report of a failed save: "changed, Yes, Save As failed" expects
    // no direct save, one Save As, two messages and no exit.
    struct Case {
        const char *name;
        bool shown, changed, launching;
        const char *currentFile;
        PromptAnswer answer;
        SaveOutcome saveAs;
        bool saveSucceeds;
        bool asked, exits;
        int saves, saveAsCalls, messages;
    };
    // Rows where nothing is asked still carry the answer Yes, so a question asked by mistake would
    // show in the message count.
    const Case cases[] = {
        {"no project", false, true, false, "", PromptAnswer::Yes, SaveOutcome::Saved, true, false, true, 0, 0, 0},
        {"unchanged", true, false, false, "", PromptAnswer::Yes, SaveOutcome::Saved, true, false, true, 0, 0, 0},
        {"unchanged while launching", true, false, true, "", PromptAnswer::Yes, SaveOutcome::Saved, true, false, true,
         0, 0, 0},
        {"changed, No", true, true, false, "/p/a.bvs", PromptAnswer::No, SaveOutcome::Saved, true, true, true, 0, 0, 1},
        {"changed, Cancel", true, true, false, "/p/a.bvs", PromptAnswer::Cancel, SaveOutcome::Saved, true, true, false,
         0, 0, 1},
        {"changed, Yes, file", true, true, false, "/p/a.bvs", PromptAnswer::Yes, SaveOutcome::Saved, true, true, true,
         1, 0, 1},
        {"changed, Yes, file, save fails", true, true, false, "/p/a.bvs", PromptAnswer::Yes, SaveOutcome::Saved, false,
         true, false, 1, 0, 2},
        {"changed, Yes, Save As saved", true, true, false, "", PromptAnswer::Yes, SaveOutcome::Saved, true, true, true,
         0, 1, 1},
        {"changed, Yes, Save As cancelled", true, true, false, "", PromptAnswer::Yes, SaveOutcome::Cancelled, true,
         true, false, 0, 1, 1},
        {"changed, Yes, Save As failed", true, true, false, "", PromptAnswer::Yes, SaveOutcome::Failed, true, true,
         false, 0, 1, 2},
        {"launching, No", true, true, true, "", PromptAnswer::No, SaveOutcome::Saved, true, true, true, 0, 0, 1},
        {"launching, Yes, Save As cancelled", true, true, true, "", PromptAnswer::Yes, SaveOutcome::Cancelled, true,
         true, true, 0, 1, 1},
        {"launching, Yes, save fails", true, true, true, "/p/a.bvs", PromptAnswer::Yes, SaveOutcome::Saved, false, true,
         false, 1, 0, 2},
        {"launching, Yes, Save As failed", true, true, true, "", PromptAnswer::Yes, SaveOutcome::Failed, true, true,
         false, 0, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log->messages.clear();
        log->answers = {c.answer};
        session.saved.clear();
        session.saveAsCalls = 0;
        session.saveAsOutcome = c.saveAs;
        session.saveSucceeds = c.saveSucceeds;
        shell.shown = c.shown;
        shell.launching = c.launching;
        project.configurationChanged = c.changed;
        project.currentSaveFile = QString::fromLatin1(c.currentFile);

        EXPECT_EQ(flow.confirmExit(), c.exits);
        EXPECT_EQ(session.saved.size(), c.saves);
        EXPECT_EQ(session.saveAsCalls, c.saveAsCalls);
        // Fatal, because the text checks below take the first message of the list, which must not
        // be empty.
        ASSERT_EQ(log->messages.size(), c.messages);
        if (c.asked) {
            const MessagePrompt &q = log->messages.first();
            EXPECT_EQ(q.text,
                      QStringLiteral("Do you wish to save the current Configuration before exiting "
                                     "Brenvale Zoredoduv Tool?"));
            EXPECT_EQ(q.title, QStringLiteral("Exit Brenvale Zoredoduv Tool"));
            EXPECT_EQ(q.icon, PromptIcon::Question);
            EXPECT_EQ(q.buttons, c.launching ? PromptButtons::YesNo : PromptButtons::YesNoCancel);
        }
    }
}

// The question before New and Open: a Yes whose save does not happen stops
// the command, so the changes are never thrown away unasked.
TEST_F(FlowTest, SaveQuestionBeforeNewStopsWhenTheSaveDoesNotHappen)
{
    // newDialogs is the expected number of New dialogs: 1 when the command goes ahead, 0 when it
    // stops.
    struct Case {
        const char *name;
        bool changed;
        const char *currentFile;
        PromptAnswer answer;
        SaveOutcome saveAs;
        bool saveSucceeds;
        int newDialogs;
    };
    // The unchanged row is scripted with Cancel: were the question asked, the command would stop
    // and no dialog would open.
    const Case cases[] = {
        {"unchanged", false, "", PromptAnswer::Cancel, SaveOutcome::Saved, true, 1},
        {"No", true, "", PromptAnswer::No, SaveOutcome::Saved, true, 1},
        {"Cancel", true, "", PromptAnswer::Cancel, SaveOutcome::Saved, true, 0},
        {"Yes, saved to file", true, "/p/a.bvs", PromptAnswer::Yes, SaveOutcome::Saved, true, 1},
        {"Yes, save failed", true, "/p/a.bvs", PromptAnswer::Yes, SaveOutcome::Saved, false, 0},
        {"Yes, Save As saved", true, "", PromptAnswer::Yes, SaveOutcome::Saved, true, 1},
        {"Yes, Save As cancelled", true, "", PromptAnswer::Yes, SaveOutcome::Cancelled, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log->messages.clear();
        log->answers = {c.answer};
        session.newDialogs = 0;
        session.saveAsOutcome = c.saveAs;
        session.saveSucceeds = c.saveSucceeds;
        project.configurationChanged = c.changed;
        project.currentSaveFile = QString::fromLatin1(c.currentFile);
        flow.newProject();
        EXPECT_EQ(session.newDialogs, c.newDialogs);
        // The row with a failed save also expects a single message, the question itself; on exit
        // the same failure brings a second one.
        EXPECT_EQ(log->messages.size(), c.changed ? 1 : 0);
        if (c.changed) {
            EXPECT_EQ(log->messages.first().text,
                      QStringLiteral("Do you wish to save the current Configuration before loading another one?"));
        }
    }
}

TEST_F(FlowTest, OpenLoadsTheChosenFileAndRecordsIt)
{
    // An empty path is how the scripted file dialog reports a cancel.
    log->paths = {QString()};
    flow.openProject();
    EXPECT_TRUE(session.loaded.isEmpty()) << "a cancelled dialog opens nothing";
    ASSERT_EQ(log->files.size(), 1);
    EXPECT_EQ(log->files.first().title, QStringLiteral("Open Brenvale Zoredoduv Tool Save File"));
    EXPECT_FALSE(log->files.first().save);

    log->paths = {QStringLiteral("/p/site.bvs")};
    flow.openProject();
    EXPECT_EQ(session.loaded, QStringList{QStringLiteral("/p/site.bvs")});
    EXPECT_EQ(project.currentSaveFile, QStringLiteral("/p/site.bvs"));
    // One call in total, so the cancelled attempt above did not enable anything.
    EXPECT_EQ(shell.enables, 1);
    // value(0) yields an empty string for an empty list, so a missing entry fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(RecentFiles::list().value(0), QStringLiteral("/p/site.bvs"));

    // Save after Open writes to the opened file without a dialog.
    flow.save();
    EXPECT_EQ(session.saved, QStringList{QStringLiteral("/p/site.bvs")});
    EXPECT_EQ(session.saveAsCalls, 0);

    // A file refused before the open project was touched leaves it shown
    // with its commands.
    session.loadSucceeds = false;
    session.refusedBeforeClosing = true;
    log->paths = {QStringLiteral("/p/damaged.bvs")};
    flow.openProject();
    EXPECT_TRUE(shell.shown);
    EXPECT_EQ(shell.disables, 0);
    EXPECT_EQ(project.currentSaveFile, QStringLiteral("/p/site.bvs"));

    // A failed load leaves no project, so the project commands go off.
    session.refusedBeforeClosing = false;
    log->paths = {QStringLiteral("/p/broken.bvs")};
    flow.openProject();
    // The load returns false exactly as before. What differs for the flow is that the project is
    // no longer shown, and that is what must switch the commands off.
    EXPECT_EQ(shell.disables, 1);
    EXPECT_EQ(project.currentSaveFile, QStringLiteral("/p/site.bvs"));
}

// Open starts where a file was last opened or saved, else in the documents folder.
TEST_F(FlowTest, OpenStartsInTheLastFolderUsed)
{
    const QString documents = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    // The test depends on its environment to name a documents folder; without one there is nothing
    // to compare with, so it stops here.
    ASSERT_FALSE(documents.isEmpty());
    // Both dialogs are cancelled, since only the folder they start in matters.
    log->paths = {QString(), QString()};
    flow.openProject();
    ASSERT_EQ(log->files.size(), 1);
    // Compared as QDir objects, so two spellings of one folder, such as with and without a
    // trailing slash, count as equal.
    EXPECT_EQ(QDir(log->files[0].initialFolder), QDir(documents));
    EXPECT_TRUE(QDir(documents).exists());

    QTemporaryDir used;
    // The file itself is not created. Recording its path is enough, as only its folder is used.
    RecentFiles::add(used.filePath(QStringLiteral("site.bvs")));
    flow.openProject();
    ASSERT_EQ(log->files.size(), 2);
    EXPECT_EQ(QDir(log->files[1].initialFolder), QDir(used.path()));
}

TEST_F(FlowTest, SaveCommandsNeedAShownProject)
{
    // Without a shown project neither command may reach the session, not even Save As, which an
    // empty currentSaveFile would otherwise lead to.
    shell.shown = false;
    project.currentSaveFile.clear();
    flow.save();
    flow.saveAs();
    EXPECT_EQ(session.saveAsCalls, 0);
    EXPECT_TRUE(session.saved.isEmpty());

    shell.shown = true;
    flow.save(); // a new project has no file yet: Save becomes Save As
    EXPECT_EQ(session.saveAsCalls, 1);
    EXPECT_EQ(RecentFiles::list().value(0), QStringLiteral("/docs/chosen.bvs"));
}

TEST_F(FlowTest, CommandLineFileIsOpenedOnceWithQuotesStripped)
{
    // opened is the path expected after the quotes are removed, or null where no file may be
    // opened.
    struct Case {
        const char *argument;
        const char *opened;
    };
    // A quote is removed from either end on its own, so a path with only an opening or only a
    // closing quote still works. Two quotes with nothing between them leave an empty path, which
    // opens nothing.
    const Case cases[] = {
        {"/p/job.bvs", "/p/job.bvs"},
        {"\"/p/job one.bvs\"", "/p/job one.bvs"},
        {"\"/p/job.bvs", "/p/job.bvs"},
        {"/p/job.bvs\"", "/p/job.bvs"},
        {"\"\"", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        session.loaded.clear();
        state.commandLineFile = QString::fromLatin1(c.argument);
        flow.openCommandLineFile();
        flow.openCommandLineFile(); // the second activation does nothing
        if (c.opened) {
            // Exactly one entry, although the command ran twice: the first call clears
            // commandLineFile and the second finds nothing to open.
            EXPECT_EQ(session.loaded, QStringList{QString::fromLatin1(c.opened)});
            EXPECT_EQ(project.currentSaveFile, QString::fromLatin1(c.opened));
        } else {
            EXPECT_TRUE(session.loaded.isEmpty());
        }
        // Holds for the rows that open nothing too, so an argument of bare quotes is used up as
        // well.
        EXPECT_TRUE(state.commandLineFile.isEmpty());
    }
}

TEST(RecentFiles, NewestFirstWithoutDuplicatesUpToCapacity)
{
    // Two more than fit, so the two oldest must drop out. The f9 expected below follows from a
    // Capacity of 8: the loop adds f0 to f9 and keeps f9 down to f2.
    for (int i = 0; i < RecentFiles::Capacity + 2; ++i)
        RecentFiles::add(QStringLiteral("/p/f%1.bvs").arg(i));
    // The path is cleaned to /p/f5.bvs, which is already in the list, so the entry moves to the
    // front instead of appearing twice and the size stays the same.
    RecentFiles::add(QStringLiteral("/p/x/../f5.bvs"));
    const QStringList files = RecentFiles::list();
    // Fatal, because first() and at(1) need a filled list.
    ASSERT_EQ(files.size(), RecentFiles::Capacity);
    EXPECT_EQ(files.first(), QStringLiteral("/p/f5.bvs"));
    EXPECT_EQ(files.count(QStringLiteral("/p/f5.bvs")), 1);
    // The newest file of the loop slides to second place behind the reopened f5.
    EXPECT_EQ(files.at(1), QStringLiteral("/p/f9.bvs"));
    EXPECT_FALSE(files.contains(QStringLiteral("/p/f0.bvs")));
    // A path of blanks is ignored: nothing is added and the order stays as it was.
    RecentFiles::add(QStringLiteral("  "));
    EXPECT_EQ(RecentFiles::list(), files);
}

} // namespace
