/*
 * Tests the main window as a whole: which commands are enabled, how the category tree and the
 * navigation bar choose panes, what is kept in the settings, and which messages the user gets.
 * Each test starts from a frame built on fake services, usually opens a project, and then acts
 * through named actions, signals or direct calls. The results are read from the widgets, from
 * counters in the fake world and from a log of scripted prompts. That log also works as input: a
 * test puts the answers in before the command that will ask.
 */
#include "ScriptedPrompter.h"
#include "ShellFakes.h"
#include "TestEnvironment.h"

#include "app/CategoryTree.h"
#include "app/ProjectCommands.h"
#include "app/ui/CategoryExplorer.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/ProjectView.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/SplitterPositions.h"
#include "platform/ui/DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Builds a fresh frame for each test over fakes whose state the test can change before it opens a
// project. The default project is an intelligent panel, so a test for another family must
// overwrite the project state first.
class FrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        log = bvst::test::ScriptedPrompter::install();
        // Settings left by an earlier test would change splitter positions and help addresses, so
        // the file goes before the frame is built.
        QFile::remove(Settings::path());
        world.state.userDataFolder = Folders::userDataFolder();
        world.projectState.panelPartNumber = QStringLiteral("RN4460SS");
        world.projectState.panelFamily = PanelFamily::Intelligent;
        frame = std::make_unique<MainWindow>(world.services());
    }

    ProjectView *openProject()
    {
        // The project view is fetched only after the main window has been shown, and the commands
        // are enabled by a separate call, because showing the window is not what these tests rely
        // on for that.
        frame->showMainWindow();
        frame->enableProjectCommands();
        return frame->projectView();
    }
    QString setting(const char *key) { return Settings::read(Settings::SplitterBar, QString::fromLatin1(key)); }

    bvst::test::FakeShellWorld world;
    std::shared_ptr<bvst::test::ScriptedPrompter::Log> log;
    // Declared after the world, the frame is destroyed before it, so the services it was given
    // outlive it.
    std::unique_ptr<MainWindow> frame;
};

TEST_F(FrameTest, ProjectCommandsSwitchExactlyTheirSet)
{
    // These entries need no project and must stay enabled in both states, which catches a switch
    // that reaches too far.
    QStringList always = {QStringLiteral("mnuNew"),    QStringLiteral("mnuOpen"),     QStringLiteral("mnuPrintOptions"),
                          QStringLiteral("mnuExit"),   QStringLiteral("mnuOptions"),  QStringLiteral("mnuProgramHelp"),
                          QStringLiteral("mnuUpdate"), QStringLiteral("mnuFeedback"), QStringLiteral("mnuAbout"),
                          QStringLiteral("New"),       QStringLiteral("Open")};
    const QStringList project = ProjectCommands::toolbarKeys() + ProjectCommands::menuNames();
    // The second false checks that disabling also works after the commands have been enabled, not
    // just on a new frame.
    for (bool enabled : {false, true, false}) {
        SCOPED_TRACE(enabled);
        enabled ? frame->enableProjectCommands() : frame->disableProjectCommands();
        for (const QString &name : project)
            EXPECT_EQ(frame->action(name)->isEnabled(), enabled) << name.toStdString();
        for (const QString &name : always)
            EXPECT_TRUE(frame->action(name)->isEnabled()) << name.toStdString();
        // The View entries follow their menu, so their F5..F8 keys do not act on nothing.
        EXPECT_EQ(frame->action(QStringLiteral("mnuReport"))->isEnabled(), enabled);
        EXPECT_EQ(frame->action(QStringLiteral("mnuExportExcel"))->isEnabled(), true);
    }
    EXPECT_FALSE(frame->action(QStringLiteral("mnuExport2275"))->isVisible());
    EXPECT_EQ(frame->action(QStringLiteral("mnuProgramHelp"))->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(frame->action(QStringLiteral("mnuBillofMaterials"))->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(frame->action(QStringLiteral("Battery"))->toolTip(), QStringLiteral("Export to Battery Calculations"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Brenvale Zoredoduv Tool"));
}

TEST_F(FrameTest, CurrentDrawToggleTwiceRestoresEverything)
{
    // The toolbar button and the menu entry are two actions for one state, so each step checks
    // that both carry the same check mark whichever of them was used.
    QAction *button = frame->action(QStringLiteral("Current"));
    QAction *menu = frame->action(QStringLiteral("mnuCurrent"));
    const QString tip = button->toolTip();
    EXPECT_EQ(tip, QStringLiteral("Show Current Draw"));
    EXPECT_FALSE(button->isChecked());

    menu->trigger();
    EXPECT_TRUE(world.panes.stripShown);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(menu->isChecked());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Hide Current Draw"));
    menu->trigger();
    EXPECT_FALSE(world.panes.stripShown);
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(menu->isChecked());
    EXPECT_EQ(button->toolTip(), tip);

    // A checkable action flips its own mark before it reports the trigger, so a handler that
    // flipped it again would leave the button unchecked while the strip is shown.
    button->trigger(); // the button toggles itself, then shows
    EXPECT_TRUE(world.panes.stripShown);
    EXPECT_TRUE(menu->isChecked());
    button->trigger();
    EXPECT_FALSE(world.panes.stripShown);
    EXPECT_FALSE(menu->isChecked());
}

TEST_F(FrameTest, CategoryTreeHasEveryNodeWithKeyLevelAndPicture)
{
    ProjectView *window = openProject();
    CategoryExplorer *explorer = window->explorer();
    QTreeWidget *tree = explorer->tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Circuit Options - 4460 (QV Device Protocol)"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(CategoryExplorer::levelOf(root), 0);
    EXPECT_EQ(CategoryExplorer::keyOf(root), QString());
    EXPECT_EQ(CategoryExplorer::imageOf(root), 0);

    // Walk the tree in creation order and compare with the category table.
    std::vector<QTreeWidgetItem *> walked;
    // Each group is followed directly by its children, which gives the same order as the table:
    // group, its categories, next group. The root is left out because the table does not hold it.
    for (int g = 0; g < root->childCount(); ++g) {
        walked.push_back(root->child(g));
        for (int c = 0; c < root->child(g)->childCount(); ++c) {
            walked.push_back(root->child(g)->child(c));
            // The tree ends at level 2, below the root at 0 and the groups at 1; a deeper node
            // would be missed by this walk.
            EXPECT_EQ(root->child(g)->child(c)->childCount(), 0);
        }
    }
    const auto &table = CategoryTree::nodes();
    // Equal sizes are asserted first because the loop below uses one index for both lists.
    ASSERT_EQ(walked.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].key.toStdString());
        EXPECT_EQ(walked[i]->text(0), table[i].text);
        EXPECT_EQ(CategoryExplorer::keyOf(walked[i]), table[i].key);
        EXPECT_EQ(CategoryExplorer::levelOf(walked[i]), table[i].level);
        EXPECT_EQ(CategoryExplorer::imageOf(walked[i]), table[i].image);
    }
    // The comparison above would follow any change made to the table itself, so these fixed counts
    // hold the table down as well.
    EXPECT_EQ(root->childCount(), 10);
    EXPECT_EQ(root->child(2)->childCount(), 10); // addressable initiating devices
    EXPECT_EQ(root->child(3)->childCount(), 9);  // conventional initiating devices
    EXPECT_EQ(root->child(4)->childCount(), 9);  // notification appliances
    EXPECT_EQ(explorer->headerText(), QStringLiteral("Intelligent Control Panel"));

    // The root shows the circuit options, every category the part list.
    explorer->selectNode(root);
    EXPECT_EQ(explorer->currentView()->objectName(), QStringLiteral("frmPanelOptions"));
    explorer->selectNode(root->child(4));
    EXPECT_EQ(explorer->currentView()->objectName(), QStringLiteral("frmListView"));
    explorer->selectNode(root->child(2)->child(0));
    EXPECT_EQ(explorer->currentView()->objectName(), QStringLiteral("frmListView"));

    // A click reports level, text, key and parent to the part list.
    Q_EMIT explorer->tree()->itemClicked(root->child(2)->child(0), 0);
    ASSERT_EQ(world.panes.clicks.size(), 1);
    const CategoryNodeInfo &click = world.panes.clicks.first();
    EXPECT_EQ(click.level, 2);
    EXPECT_EQ(click.key, QStringLiteral("IDABEAMDETCT"));
    EXPECT_EQ(click.parentKey, QStringLiteral("IDA"));
}

TEST_F(FrameTest, HeaderFollowsThePanelFamily)
{
    // The frame already exists at this point, so the test also shows that the caption and header
    // use the project state as it is when the project is opened.
    world.projectState.panelPartNumber = QStringLiteral("KL-7RT-3");
    world.projectState.panelFamily = PanelFamily::Conventional;
    ProjectView *window = openProject();
    EXPECT_EQ(window->explorer()->headerText(), QStringLiteral("Conventional Control Panel"));
    EXPECT_EQ(window->explorer()->root()->text(0), QStringLiteral("Circuit Options - KL-7RT-3"));
}

TEST_F(FrameTest, PaneSwitchingFollowsTheNavigationBar)
{
    ProjectView *window = openProject();
    NavigationBar *bar = window->bar();
    ASSERT_EQ(bar->count(), 5);
    EXPECT_EQ(bar->groupCaption(), QStringLiteral("Program Options"));
    // The position in this list is the bar's item index, used as a bare number further down: 2 is
    // Bill of Materials, 3 is Report and 4 is Battery Calculations. Caption and key are the same
    // text.
    const QStringList captions = {QStringLiteral("Project Information"), QStringLiteral("Configuration"),
                                  QStringLiteral("Bill of Materials"), QStringLiteral("Report"),
                                  QStringLiteral("Battery Calculations")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bar->caption(i), captions[i]);
        EXPECT_EQ(bar->key(i), captions[i]);
    }
    EXPECT_EQ(window->currentPane(), QStringLiteral("Project Information"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Project Information"));
    EXPECT_EQ(world.panes.focusCalls, 1) << "a project opens with the first job box focused";
    // Loading the project already builds the report once, so later checks count from this value
    // rather than from zero.
    const int builtAtLoad = world.panes.reportsBuilt;
    EXPECT_EQ(builtAtLoad, 1);

    // The first visit to Configuration selects the root, so the circuit options show.
    frame->action(QStringLiteral("mnuConfiguration"))->trigger();
    EXPECT_EQ(window->explorer()->currentNode(), window->explorer()->root());
    EXPECT_EQ(window->explorer()->currentView()->objectName(), QStringLiteral("frmPanelOptions"));
    // Any node other than the root will do: if a later visit selected the root again, the check on
    // the chosen node would fail.
    QTreeWidgetItem *chosen = window->explorer()->root()->child(1);
    window->explorer()->selectNode(chosen);

    // Every visit to Report builds the report anew.
    frame->action(QStringLiteral("mnuReport"))->trigger();
    EXPECT_EQ(world.panes.reportsBuilt, builtAtLoad + 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Report"));

    // Battery Calculations from Report: the workbook, then back to Report without a rebuild.
    bar->selectKey(QStringLiteral("Battery Calculations"));
    EXPECT_EQ(world.outputs.batteryBuilds, 1);
    EXPECT_EQ(bar->currentItem(), 3);
    EXPECT_EQ(world.panes.reportsBuilt, builtAtLoad + 1);
    EXPECT_EQ(window->currentPane(), QStringLiteral("Report"));

    // Battery again returns to the same pane, again without a rebuild.
    bar->selectKey(QStringLiteral("Battery Calculations"));
    EXPECT_EQ(world.outputs.batteryBuilds, 2);
    EXPECT_EQ(bar->currentItem(), 3);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(window->currentPane(), QStringLiteral("Report"));
    EXPECT_EQ(world.panes.reportsBuilt, builtAtLoad + 1);

    frame->action(QStringLiteral("mnuConfiguration"))->trigger();
    EXPECT_EQ(window->explorer()->currentNode(), chosen) << "later visits keep the chosen node";

    // Returning to Project Information focuses its first box; choosing it again does not.
    frame->action(QStringLiteral("mnuBillofMaterials"))->trigger();
    // Going to Bill of Materials sets its grid icons, and it also gives the next step a real
    // change of pane to return from.
    EXPECT_EQ(world.panes.bomIconCalls, 1);
    frame->action(QStringLiteral("mnuProjectInformation"))->trigger();
    EXPECT_EQ(world.panes.focusCalls, 2);
    frame->action(QStringLiteral("mnuProjectInformation"))->trigger();
    // The count stays at 2 because the pane was already in front, so the focus is not pulled away
    // from where the user is working.
    EXPECT_EQ(world.panes.focusCalls, 2);

    // Print selects the Report pane first, so the report is current.
    frame->action(QStringLiteral("Print"))->trigger();
    EXPECT_EQ(bar->currentItem(), 3);
    EXPECT_EQ(world.outputs.reportPrints, 1);
}

// Battery Calculations hosts no pane: however often it is chosen, the pane
// that was in front stays in front, unrebuilt, and keeps the focus it had.
TEST_F(FrameTest, BatteryCalculationsReturnsToThePaneInFrontEveryTime)
{
    ProjectView *window = openProject();
    NavigationBar *bar = window->bar();
    const char *const panes[] = {"mnuBillofMaterials", "mnuConfiguration", "mnuReport", "mnuProjectInformation"};
    // Runs on across all panes, so the last of the 4 * 3 rounds expects 12 builds and a skipped or
    // doubled build shows up in the round where it happens.
    int builds = 0;
    for (const char *pane : panes) {
        SCOPED_TRACE(pane);
        frame->action(QString::fromLatin1(pane))->trigger();
        const int inFront = bar->currentItem();
        const QString caption = bar->caption(inFront);
        // Both counts are taken after the pane has been opened, because opening Report builds a
        // report and opening Project Information moves the focus; only what Battery Calculations
        // adds must be zero.
        const int reports = world.panes.reportsBuilt;
        const int focuses = world.panes.focusCalls;
        for (int time = 0; time < 3; ++time) {
            bar->selectKey(QStringLiteral("Battery Calculations"));
            EXPECT_EQ(world.outputs.batteryBuilds, ++builds);
            EXPECT_EQ(bar->currentItem(), inFront);
            EXPECT_EQ(window->currentPane(), caption);
            EXPECT_EQ(window->windowTitle(), caption);
        }
        EXPECT_EQ(world.panes.reportsBuilt, reports);
        EXPECT_EQ(world.panes.focusCalls, focuses);
    }
}

// The battery workbook's messages (its "saved as" among them) are shown over
// the pane the user came from, not over an emptied window.
TEST_F(FrameTest, ThePaneStaysInFrontWhileTheBatteryWorkbookIsBuilt)
{
    ProjectView *window = openProject();
    NavigationBar *bar = window->bar();
    frame->action(QStringLiteral("mnuBillofMaterials"))->trigger();
    QWidget *bom = bar->firstWindow(2);
    ASSERT_TRUE(bom);
    // isVisibleTo asks whether the pane would show if the window did, so the answer does not
    // depend on the window being on the screen.
    ASSERT_TRUE(bom->isVisibleTo(window));
    bool shownWhileBuilding = false;
    // The hook looks at the pane from inside the build, which a check after selectKey could not
    // do. The flag starts as false, so the test also fails if the hook is not run.
    world.outputs.whileBuildingBattery = [&] { shownWhileBuilding = bom->isVisibleTo(window); };
    bar->selectKey(QStringLiteral("Battery Calculations"));
    EXPECT_EQ(world.outputs.batteryBuilds, 1);
    EXPECT_TRUE(shownWhileBuilding);
    EXPECT_TRUE(bom->isVisibleTo(window));
    EXPECT_EQ(bar->currentItem(), 2);
}

TEST_F(FrameTest, SplittersAreRestoredButOnlyUserMovesAreWritten)
{
    // The three values must be stored before the project is opened, since they are read at load.
    // They cover a usable number, a text that is no number and so gives way to the default, and a
    // large number that is handed on unchanged as 2500.
    Settings::write(Settings::SplitterBar, QStringLiteral("Explorer_Tree"), QStringLiteral("301"));
    Settings::write(Settings::SplitterBar, QStringLiteral("Outlook_Option"), QStringLiteral("x"));
    Settings::write(Settings::SplitterBar, QStringLiteral("Explorer_Optional"), QStringLiteral("2500"));
    ProjectView *window = openProject();
    EXPECT_EQ(window->explorer()->splitterPosition(), 301);
    EXPECT_EQ(window->bar()->splitterPosition(0), SplitterPositions::defaults().outlookOption);
    EXPECT_DOUBLE_EQ(world.panes.partListSplitter, 2500);
    EXPECT_TRUE(window->loadFinished());
    EXPECT_EQ(setting("Explorer_Tree"), QStringLiteral("301"));
    EXPECT_EQ(setting("Outlook_Option"), QStringLiteral("x")) << "nothing applied at load is written back";
    // The load itself moves the splitters, and treating those moves as the user's would replace
    // the stored "x" with the default.
    EXPECT_EQ(world.panes.navigationWrites, 0);

    // The signals stand for a user dragging a divider. The explorer's move can be read back from
    // the settings, while the bar's goes to the fake panes, which is why that one is checked by
    // its counter.
    Q_EMIT window->explorer()->splitterMoved(275);
    EXPECT_EQ(setting("Explorer_Tree"), QStringLiteral("275"));
    Q_EMIT window->bar()->splittersMoved(180, 300);
    EXPECT_EQ(world.panes.navigationWrites, 1);
}

TEST_F(FrameTest, ClosingTheMainWindowResetsTheProject)
{
    openProject();
    ASSERT_TRUE(frame->isProjectShown());
    // A QPointer turns null when its widget is deleted, so it can be tested after the close, where
    // a plain pointer would dangle.
    QPointer<QWidget> grid = frame->projectView()->findChild<QWidget *>(QStringLiteral("frmGrid"));
    ASSERT_TRUE(grid);
    frame->closeMainWindow();
    EXPECT_FALSE(frame->isProjectShown());
    // No events are processed in between, so the panes must be gone by the time closeMainWindow
    // returns and not at some later turn of the event loop.
    EXPECT_TRUE(grid.isNull()) << "the panes go with the window";
    EXPECT_EQ(world.session.resets, 1);
    EXPECT_TRUE(frame->action(QStringLiteral("Save"))->isEnabled()) << "closing does not disable the commands";
}

TEST_F(FrameTest, ExitAsksOnlyForAChangedProjectAndCancelKeepsItOpen)
{
    frame->show();
    openProject();
    world.projectState.configurationChanged = true;
    // The answer must be in place before close() is called, because the prompt takes it from the
    // log while close() is still running.
    log->answers = {PromptAnswer::Cancel};
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isProjectShown());
    EXPECT_EQ(log->messages.size(), 1);

    world.projectState.configurationChanged = false;
    // The message from the cancelled attempt is still in the log and would make the check for a
    // silent exit fail.
    log->messages.clear();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(log->messages.isEmpty());
    EXPECT_FALSE(frame->isProjectShown());
    // One reset over both attempts means that the cancelled close left the project untouched.
    EXPECT_EQ(world.session.resets, 1);
}

TEST_F(FrameTest, ExportsAskFirstAndPassTheChosenFile)
{
    log->answers = {PromptAnswer::No};
    frame->exportToAccess();
    // An empty file log shows that the file dialog was not reached, so the question comes before
    // the choice of a file.
    EXPECT_TRUE(log->files.isEmpty()) << "No ends the command";
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages.first().title, QStringLiteral("Export to Access"));

    log->answers = {PromptAnswer::Yes};
    log->paths = {QString()};
    frame->exportToEcommerce();
    // The refused export asked for no file, so this single entry belongs to the second command.
    ASSERT_EQ(log->files.size(), 1);
    EXPECT_EQ(log->files.first().title, QStringLiteral("Export To Ecommerce Spreadsheet"));
    EXPECT_TRUE(log->files.first().save);
}

TEST_F(FrameTest, MissingHelpPageIsReportedAsFileNotFound)
{
    Folders::setProgramFolderOverride(bvst::test::temporaryRoot() + QStringLiteral("/no-program"));
    frame->action(QStringLiteral("mnuProgramHelp"))->trigger();
    // The override is taken back before the first ASSERT, which would return from the test on
    // failure and leave the folder changed for the tests that follow.
    Folders::setProgramFolderOverride(QString());
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages.first().title, QStringLiteral("File Not Found"));
    EXPECT_EQ(log->messages.first().text,
              QStringLiteral("Cannot find BVST.html. Make sure this file has not been deleted or moved."));
    EXPECT_EQ(log->messages.first().icon, PromptIcon::Critical);
}

// Help, the update page and the feedback mail that the desktop cannot open
// are each told once: what failed, why, and what to do instead.
TEST_F(FrameTest, TheHelpMenuSaysWhatTheDesktopCouldNotOpen)
{
    Settings::write(Settings::ProgramOptions, QStringLiteral("UpdateWebSite"), QStringLiteral("www.example.com"));
    Settings::write(Settings::ProgramOptions, QStringLiteral("FeedbackAddress"), QStringLiteral("help@example.com"));
    QStringList asked;
    // This launcher starts nothing: it notes the address and reports failure at once, so the
    // messages are already logged when trigger() returns. The reason has no full stop because the
    // message text supplies its own.
    DesktopOpener::setLauncher([&asked](const QUrl &url, const DesktopOpener::Failure &failed) {
        asked << url.toString();
        failed(QStringLiteral("no program on this computer is set up to open it"));
    });
    for (const char *entry : {"mnuProgramHelp", "mnuUpdate", "mnuFeedback"})
        frame->action(QString::fromLatin1(entry))->trigger();
    // The launcher above refers to the local list, so it must be replaced before the test ends,
    // and before an ASSERT can end it early.
    DesktopOpener::setLauncher([](const QUrl &, const DesktopOpener::Failure &) {});

    ASSERT_EQ(asked.size(), 3);
    // The messages are compared by index, in the order in which the three entries were triggered.
    ASSERT_EQ(log->messages.size(), 3);
    const QString help = Folders::resolveProgramPath(QStringLiteral("Help/BVST.html"));
    EXPECT_EQ(log->messages[0].title, QStringLiteral("Unexpected Error"));
    EXPECT_EQ(log->messages[0].text,
              QStringLiteral("An unexpected error occured while trying to launch Help: no program on this computer is "
                             "set up to open it.\n\nOpen the help file in a web browser: ")
                  + QDir::toNativeSeparators(help));
    EXPECT_EQ(log->messages[1].title, QStringLiteral("Check for Updates"));
    EXPECT_EQ(log->messages[1].text,
              QStringLiteral("The update page could not be opened: no program on this computer is set up to open "
                             "it.\n\nOpen the address in a web browser: http://www.example.com/htmfiles/bvst.html"));
    EXPECT_EQ(log->messages[2].title, QStringLiteral("Provide Feedback"));
    EXPECT_EQ(log->messages[2].text,
              QStringLiteral("The mail program could not be started: no program on this computer is set up to open "
                             "it.\n\nWrite to help@example.com from your mail program."));
}

// With fresh settings neither the web site nor the feedback address is
// known: each entry says which setting is missing and starts no program.
TEST_F(FrameTest, TheHelpMenuSaysWhichAddressTheSettingsDoNotName)
{
    // An address made only of spaces must count as missing, just like an empty one. The web site
    // is not written at all, since SetUp has already removed the settings file.
    for (const char *blank : {"", "   "}) {
        Settings::write(Settings::ProgramOptions, QStringLiteral("FeedbackAddress"), QString::fromLatin1(blank));
        QStringList asked;
        // This launcher reports no failure, so a message can come only from the check made before
        // anything is started.
        DesktopOpener::setLauncher(
            [&asked](const QUrl &url, const DesktopOpener::Failure &) { asked << url.toString(); });
        // The log is shared by both rounds, and without this the second would find four messages
        // instead of two.
        log->messages.clear();
        for (const char *entry : {"mnuUpdate", "mnuFeedback"})
            frame->action(QString::fromLatin1(entry))->trigger();
        DesktopOpener::setLauncher([](const QUrl &, const DesktopOpener::Failure &) {});
        EXPECT_TRUE(asked.isEmpty());
        ASSERT_EQ(log->messages.size(), 2);
        EXPECT_EQ(log->messages[0].text,
                  QStringLiteral("The update page cannot be opened: the program's settings name no web site "
                                 "(\"UpdateWebSite\" under \"Program Options\")."));
        EXPECT_EQ(log->messages[1].title, QStringLiteral("Provide Feedback"));
        EXPECT_EQ(log->messages[1].text,
                  QStringLiteral("The mail program cannot be started: the program's settings name no feedback address "
                                 "(\"FeedbackAddress\" under \"Program Options\")."));
        EXPECT_EQ(log->messages[1].icon, PromptIcon::Exclamation);
    }
}
} // namespace

namespace {

// The frame's workspace is dark: the panes of the main window must still
// draw their text in the normal window colours.
TEST_F(FrameTest, PanesDrawNormalTextOnTheDarkWorkspace)
{
    ProjectView *window = openProject();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->backgroundRole(), QPalette::Window);
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    // An empty list would let the loop below pass without having looked at a single label.
    ASSERT_FALSE(labels.isEmpty());
    // A widget with no roles of its own inherits its parent's background role, and Qt derives the
    // text role from that: a Dark background gives Light text. A label with the Light role would
    // therefore mean that the workspace's dark role had reached the panes.
    for (const QLabel *label : labels)
        EXPECT_NE(label->foregroundRole(), QPalette::Light) << label->objectName().toStdString();
}

} // namespace
