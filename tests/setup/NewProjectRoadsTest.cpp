/*
 * Follows the ways a project comes into being: straight from a panel name, through the protocol
 * choice, from the wizard, or by opening a saved file. Each road is run on a real Project with a
 * RecordingShell in place of the main window, which notes calls such as close, show and enable in
 * order. The tests then compare that order with the project's state, the hooks that ran and the
 * messages shown. The failure tests start from a project that is open and changed, to show that a
 * road that fails leaves it alone.
 */
#include "RecordingShell.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Folders.h"
#include "platform/RecentFiles.h"
#include "setup/NewProjectRoads.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

class NewProjectRoadsTest : public testing::Test {
protected:
    // The roads read panel templates from the program folder, so the override to the shipped data
    // must be in place before a test creates a project.
    void SetUp() override
    {
        Folders::setProgramFolderOverride(test::shippedDataPath(QString()));
        prompts = test::ScriptedPrompter::install();
        roads.setProjectShownHook([this] { ++shownHooks; });
    }
    // The override is shared by the whole process and would carry over to later tests, so it is
    // put back to empty.
    void TearDown() override
    {
        project.reset();
        Folders::setProgramFolderOverride(QString());
    }

    // An open project that has been saved and changed since.
    void openSavedProject()
    {
        // A failed ASSERT returns from this helper alone, not from the calling test. The calls and
        // messages are cleared at the end so that a test sees just those of its own steps.
        ASSERT_TRUE(roads.createDirect(QStringLiteral("QV-4"), false));
        state.currentSaveFile = QStringLiteral("/somewhere/old.bvs");
        state.configurationChanged = true;
        shell.calls.clear();
        prompts->messages.clear();
    }

    // The order of these members matters: state refers into project, and shell and roads are built
    // on it. Members are destroyed in reverse order, so project outlives its users.
    Project project;
    ProjectState &state = project.state();
    test::RecordingShell shell{project};
    NewProjectRoads roads{project, &shell};
    std::shared_ptr<test::ScriptedPrompter::Log> prompts;
    int shownHooks = 0;
};

TEST_F(NewProjectRoadsTest, ChoiceInAPanelListLeadsToItsRoad)
{
    using Road = NewProjectRoads::Road;
    // The wizard entry leads to the wizard whatever the flag says. With the flag set the name
    // still decides: "3180" goes direct, while "4460" and "4340" first need a protocol.
    EXPECT_EQ(NewProjectRoads::roadFor(QStringLiteral("Panel Zoredoduv Wizard"), true), Road::Wizard);
    EXPECT_EQ(NewProjectRoads::roadFor(QStringLiteral("Panel Zoredoduv Wizard"), false), Road::Wizard);
    EXPECT_EQ(NewProjectRoads::roadFor(QStringLiteral("3180"), true), Road::Direct);
    EXPECT_EQ(NewProjectRoads::roadFor(QStringLiteral("QV-4"), false), Road::Direct);
    EXPECT_EQ(NewProjectRoads::roadFor(QStringLiteral("4460"), true), Road::Protocol);
    EXPECT_EQ(NewProjectRoads::roadFor(QStringLiteral("4340"), true), Road::Protocol);
}

TEST_F(NewProjectRoadsTest, DirectRoadsBuildAFreshUnsavedProject)
{
    struct Case {
        QString name;
        bool intelligentList;
        QString partNumber;
        PanelFamily family;
    };
    // The conventional names are part numbers already and stay as they are, while "3180" from the
    // intelligent list becomes "RN3180".
    const Case cases[] = {
        {QStringLiteral("QV-4"), false, QStringLiteral("QV-4"), PanelFamily::Conventional},
        {QStringLiteral("KL-12RT-7"), false, QStringLiteral("KL-12RT-7"), PanelFamily::Conventional},
        {QStringLiteral("3180"), true, QStringLiteral("RN3180"), PanelFamily::Intelligent},
    };
    for (const Case &c : cases) {
        // Starts each pass with a save file and a change mark, so that finding both cleared proves
        // the road reset them.
        state.currentSaveFile = QStringLiteral("/old.bvs");
        state.configurationChanged = true;
        shell.calls.clear();
        ASSERT_TRUE(roads.createDirect(c.name, c.intelligentList)) << c.name.toStdString();
        EXPECT_EQ(state.panelPartNumber, c.partNumber);
        EXPECT_EQ(state.panelFamily, c.family);
        EXPECT_TRUE(project.isOpen());
        EXPECT_GT(project.tree().circuitCount(), 0);
        EXPECT_TRUE(state.currentSaveFile.isEmpty());
        EXPECT_FALSE(state.configurationChanged);
        EXPECT_EQ(shell.calls,
                  (QStringList{QStringLiteral("close"), QStringLiteral("show"), QStringLiteral("enable")}));
    }
    // One call for each of the three cases: the hook runs once per project created.
    EXPECT_EQ(shownHooks, 3);
    EXPECT_TRUE(prompts->messages.isEmpty());
}

// What the program adds to every new configuration is written before the
// main window is shown, and the project is shown as new: unchanged, with no
// file. The panes then have nothing to write.
TEST_F(NewProjectRoadsTest, ANewConfigurationIsCompleteAndUnchangedBeforeItIsShown)
{
    QStringList builtWith;
    // This hook also runs during openSavedProject, which is why builtWith ends with two names. The
    // shell calls do not show that first run, because the helper clears them.
    roads.setConfigurationBuiltHook([&] {
        shell.calls << QStringLiteral("built");
        builtWith << state.panelPartNumber;
        EXPECT_TRUE(project.isOpen());
        // Sets the mark on purpose: the road has to clear it after the hook and before the window
        // is shown.
        state.configurationChanged = true; // what the hook writes is no change of the user's
    });
    openSavedProject();
    ASSERT_TRUE(roads.createWithProtocol(QStringLiteral("4460"), true, false));
    EXPECT_EQ(shell.calls,
              (QStringList{QStringLiteral("close"), QStringLiteral("built"), QStringLiteral("show"),
                           QStringLiteral("enable")}));
    EXPECT_EQ(builtWith, (QStringList{QStringLiteral("QV-4"), QStringLiteral("RN4460SS")}));
    // The shell keeps the values it saw at the moment of show. Checking state afterwards would
    // miss a mark that was cleared too late.
    EXPECT_FALSE(shell.changedWhenShown);
    EXPECT_TRUE(shell.saveFileWhenShown.isEmpty());
    EXPECT_FALSE(state.configurationChanged);
}

TEST_F(NewProjectRoadsTest, ProtocolChoiceMapsToThePartNumber)
{
    struct Case {
        const char *model;
        bool qv;
        bool voice;
        const char *partNumber;
    };
    // The part number is built as "RN", the model, "-EVS" for voice, then "SS" with qv or "H"
    // without. So 4460 with both gives RN4460-EVSSS, and with voice alone RN4460-EVSH.
    const Case cases[] = {
        {"4460", true, true, "RN4460-EVSSS"},
        {"4460", false, true, "RN4460-EVSH"},
        {"4460", true, false, "RN4460SS"},
        {"4460", false, false, "RN4460H"},
        {"4340", true, false, "RN4340SS"},
        {"4340", false, false, "RN4340H"},
        {"4448", true, false, "RN4448SS"},
        {"4448", false, false, "RN4448H"},
        // Only the 4460 carries the voice system.
        {"4340", true, true, "RN4340SS"},
    };
    for (const Case &c : cases) {
        const QString model = QString::fromLatin1(c.model);
        EXPECT_EQ(NewProjectRoads::protocolPartNumber(model, c.qv, c.voice), QString::fromLatin1(c.partNumber))
            << c.model << c.qv << c.voice;
    }
    EXPECT_EQ(NewProjectRoads::protocolModel(QStringLiteral("4460"), true), QStringLiteral("4460-EVS"));

    ASSERT_TRUE(roads.createWithProtocol(QStringLiteral("4460"), true, true));
    EXPECT_EQ(state.panelPartNumber, QStringLiteral("RN4460-EVSSS"));
    EXPECT_EQ(state.panelFamily, PanelFamily::Intelligent);
    EXPECT_TRUE(project.isOpen());
}

TEST_F(NewProjectRoadsTest, WizardPanelsKeepTheirFamily)
{
    // An intelligent panel is created first and a conventional one over it, so the second check
    // fails if the family of the earlier project lingers.
    ASSERT_TRUE(roads.createFromWizard(QStringLiteral("KL-7240RTVS")));
    EXPECT_EQ(state.panelFamily, PanelFamily::Intelligent);
    ASSERT_TRUE(roads.createFromWizard(QStringLiteral("QV-2")));
    EXPECT_EQ(state.panelFamily, PanelFamily::Conventional);
    EXPECT_EQ(state.panelPartNumber, QStringLiteral("QV-2"));
}

TEST_F(NewProjectRoadsTest, FailingTemplateKeepsTheOpenProjectWithOneMessage)
{
    // Must come before the program folder is redirected below, since creating the QV-4 needs its
    // shipped template.
    openSavedProject();
    const int circuits = project.tree().circuitCount();
    QFile broken(test::temporaryRoot() + QStringLiteral("/Template/BROKEN.xml"));
    // A template that does not parse and one that does not exist, by every road.
    Folders::setProgramFolderOverride(test::temporaryRoot());
    // QFile does not create folders, so opening the broken template for writing would fail without
    // this.
    QDir(test::temporaryRoot()).mkpath(QStringLiteral("Template"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Neither element is closed, so the XML ends too early and cannot be parsed.
    broken.write("<PanelTemplate Voltage=\"24\"><Circuit>");
    broken.close();
    // The first road meets the broken file; the other three ask for panels that have no template
    // in the temporary folder.
    const std::function<bool()> roadsToTry[] = {
        [&] { return roads.createDirect(QStringLiteral("BROKEN"), false); },
        [&] { return roads.createDirect(QStringLiteral("NO-SUCH-PANEL"), false); },
        [&] { return roads.createWithProtocol(QStringLiteral("4460"), true, false); },
        [&] { return roads.createFromWizard(QStringLiteral("KL-7680")); },
    };
    for (const auto &road : roadsToTry) {
        // Cleared on each pass, so the size of 1 below means one message per failure, not a
        // running total.
        prompts->messages.clear();
        EXPECT_FALSE(road());
        EXPECT_EQ(prompts->messages.size(), 1);
        EXPECT_TRUE(project.isOpen());
        EXPECT_EQ(project.tree().circuitCount(), circuits);
        EXPECT_EQ(state.panelPartNumber, QStringLiteral("QV-4"));
        EXPECT_EQ(state.currentSaveFile, QStringLiteral("/somewhere/old.bvs"));
        EXPECT_TRUE(state.configurationChanged);
        // Not even "close" may be recorded: the template has to prove usable before the open
        // project is given up.
        EXPECT_TRUE(shell.calls.isEmpty());
    }
}

TEST_F(NewProjectRoadsTest, ExistingFileSetsTheSaveFileOnlyWhenItLoaded)
{
    openSavedProject();
    const QString missing = test::temporaryRoot() + QStringLiteral("/gone.bvs");
    // A path that does not exist is turned down with a message before the shell is touched.
    EXPECT_FALSE(roads.openExisting(missing));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].text, NewProjectRoads::MissingSaveFileText);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Exclamation);
    EXPECT_TRUE(shell.calls.isEmpty());

    const QString path = test::temporaryRoot() + QStringLiteral("/job.bvs");
    QFile file(path);
    // Creates an empty file. Its content does not matter, because the loader set below decides
    // whether loading succeeds.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList loaded;
    bool loads = false;
    // The loader captures loads by reference, so setting it to true later makes the same loader
    // succeed.
    roads.setLoader([&](const QString &p) {
        loaded << p;
        return loads;
    });
    // A file that fails leaves the project that is shown with its commands;
    // with none shown they are switched off.
    for (const bool shown : {true, false}) {
        shell.shown = shown;
        shell.calls.clear();
        EXPECT_FALSE(roads.openExisting(path));
        // After a failed load the old save file must stay, or the next save could go to the file
        // that never loaded.
        EXPECT_EQ(state.currentSaveFile, QStringLiteral("/somewhere/old.bvs"));
        EXPECT_EQ(shell.calls, shown ? QStringList{} : QStringList{QStringLiteral("disable")});
        EXPECT_FALSE(RecentFiles::list().contains(path));
    }

    loads = true;
    shell.calls.clear();
    EXPECT_TRUE(roads.openExisting(path));
    // Three entries: one for each failed pass of the loop and one for the load that worked. The
    // missing file never reached the loader.
    EXPECT_EQ(loaded, (QStringList{path, path, path}));
    EXPECT_EQ(state.currentSaveFile, path);
    // The file just opened stands first in the recent list, where the failed attempts had not put
    // it.
    EXPECT_EQ(RecentFiles::list().value(0), path);
    // The loop left the shell as not shown, so this success also brings back the commands that the
    // failure had switched off.
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("enable")});
}

} // namespace
