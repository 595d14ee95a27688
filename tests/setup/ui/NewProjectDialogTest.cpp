/*
 * Exercises the windows for starting or opening a project: the dialog with its panel lists and
 * recent files, the protocol options and the panel wizard. A click passes from the widget through
 * NewProjectFlow and NewProjectRoads to the Project, and the tests then read the project state,
 * the recorded shell calls and the scripted prompts. The presenter shows windows without running
 * them, so control returns to the test while they are open. The program folder override decides
 * which panel list is read and must be set before a dialog loads its lists.
 */
#include "../RecordingShell.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "model/ProjectState.h"
#include "platform/Folders.h"
#include "platform/RecentFiles.h"
#include "setup/NewProjectRoads.h"
#include "setup/PanelAdvisor.h"
#include "setup/ui/NewProjectDialog.h"
#include "setup/ui/NewProjectFlow.h"
#include "setup/ui/PanelWizard.h"
#include "setup/ui/ProtocolOptionsDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Plain ints, so that a test can loop over both lists and hand the index to the dialog's
// functions.
constexpr int Intelligent = NewProjectDialog::IntelligentList;
constexpr int Conventional = NewProjectDialog::ConventionalList;

// The flow over the shipped panel list, with windows shown but never run
// modally: each presentation is recorded instead.
class NewProjectDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before flow.show() below, which fills the lists from the program folder.
        Folders::setProgramFolderOverride(test::shippedDataPath(QString()));
        prompts = test::ScriptedPrompter::install();
        // Notes the window's object name, with " modal" added when the flow asked for that, so
        // "frmNew modal" and "frmNew" tell the two ways of showing the same dialog apart.
        flow.setPresenter([this](QDialog &window, bool modal) {
            presented << QStringLiteral("%1%2").arg(window.objectName(), modal ? QStringLiteral(" modal") : QString());
            window.show();
        });
        // Takes the place of reading a save file: it notes the path and reports success. That is
        // why an empty file is enough for the tests that open one.
        roads.setLoader([this](const QString &path) {
            loaded << path;
            return true;
        });
        flow.show();
    }
    void TearDown() override
    {
        project.reset();
        // The override is static and outlives the fixture, so it must not be left on a folder that
        // one test chose.
        Folders::setProgramFolderOverride(QString());
    }

    // Valid only while the flow has a dialog. Once a project has been built, flow.dialog() is null
    // until the next flow.show(), so a reference taken earlier must not be used again.
    NewProjectDialog &dialog() { return *flow.dialog(); }
    template <typename T> T *child(QObject *parent, const QString &name)
    {
        T *found = parent->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Goes by the text of the first column, so the tests do not depend on a panel's row. A name
    // that is not in the list is recorded as a failure and gives -1.
    int rowOf(int list, const QString &name)
    {
        QTreeWidget *tree = dialog().panelList(list);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == name)
                return i;
        ADD_FAILURE() << "no panel " << name.toStdString();
        return -1;
    }
    // Click then double-click, as the user picks a panel.
    void choose(int list, const QString &name)
    {
        // The order matters: opening acts on what was picked in the list, so without the click
        // before it nothing would happen. Afterwards the dialog may be gone, as for QV-4, or just
        // hidden, as for the wizard.
        dialog().showList(list);
        dialog().clickPanelItem(list, rowOf(list, name));
        dialog().openPanelList(list);
    }
    // Leaves an open QV-4 project and empty records, so that a test sees only what it causes
    // itself. Building the project closes the dialog, so callers have to show the flow again
    // before using dialog().
    void openQv4Project()
    {
        choose(Conventional, QStringLiteral("QV-4"));
        ASSERT_TRUE(project.isOpen());
        shell.calls.clear();
        presented.clear();
        prompts->messages.clear();
    }

    // The order of these members matters: the state reference, the shell, the roads and the flow
    // each use a member declared above them, so they have to be built after it and destroyed
    // before it.
    Project project;
    ProjectState &state = project.state();
    test::RecordingShell shell{project};
    NewProjectRoads roads{project, &shell};
    NewProjectFlow flow{roads};
    std::shared_ptr<test::ScriptedPrompter::Log> prompts;
    QStringList presented;
    QStringList loaded;
};

TEST_F(NewProjectDialogTest, LoadFillsBothListsInFileOrderAndTheRecentFiles)
{
    QTreeWidget *smart = child<QTreeWidget>(&dialog(), QStringLiteral("lstNew(0)"));
    QTreeWidget *plain = child<QTreeWidget>(&dialog(), QStringLiteral("lstNew(1)"));
    // The counts and rows follow the shipped panel list, so adding or moving a panel there means
    // adjusting them.
    ASSERT_EQ(smart->topLevelItemCount(), 5);
    EXPECT_EQ(smart->topLevelItem(0)->text(0), QStringLiteral("Panel Zoredoduv Wizard"));
    EXPECT_EQ(smart->topLevelItem(4)->text(0), QStringLiteral("4460"));
    EXPECT_EQ(smart->topLevelItem(4)->text(1), QStringLiteral("4460 Intelligent Control Panel"));
    ASSERT_EQ(plain->topLevelItemCount(), 6);
    EXPECT_EQ(plain->topLevelItem(1)->text(0), QStringLiteral("QV-2"));
    QListWidget *existing = child<QListWidget>(&dialog(), QStringLiteral("lstExisting"));
    // With no recent file the list holds just the entry for browsing, which is also the selected
    // one.
    ASSERT_EQ(existing->count(), 1);
    EXPECT_EQ(existing->item(0)->text(), NewProjectDialog::MoreFilesEntry);
    EXPECT_EQ(existing->currentRow(), 0);
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Brenvale Zoredoduv Tool Projects"));
    EXPECT_EQ(presented, QStringList{QStringLiteral("frmNew modal")});

    // The information pane shows the heading and each phrase.
    dialog().clickPanelItem(Intelligent, 4);
    const QString text = child<QTextEdit>(&dialog(), QStringLiteral("txtInfo"))->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("4460 Intelligent Panel\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Six configurable circuits"))) << text.toStdString();
}

// The panel lists show their names, descriptions and headers whole, the
// dialog widening for them as far as the screen allows; each cell's whole
// text is its tooltip.
TEST_F(NewProjectDialogTest, ThePanelListsShowTheirNamesWhole)
{
    dialog().show();
    // Layout requests wait in the event queue, and no event loop runs here. Sending them by hand
    // settles the sizes before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const int index : {Intelligent, Conventional}) {
        dialog().showList(index);
        // Switching lists can ask for another layout, so the queue is emptied again before this
        // list is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTreeWidget *list = dialog().panelList(index);
        const QFontMetrics metrics(list->font());
        int wanted = 0;
        for (int column = 0; column < 2; ++column) {
            int widest = metrics.horizontalAdvance(list->headerItem()->text(column));
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QTreeWidgetItem *item = list->topLevelItem(row);
                EXPECT_EQ(item->toolTip(column), item->text(column));
                // Rows of the first column also carry the panel's icon, so 16 pixels are added to
                // their text width. The header has no such allowance.
                widest = std::max(widest, metrics.horizontalAdvance(item->text(column)) + (column == 0 ? 16 : 0));
            }
            EXPECT_GT(list->columnWidth(column), widest) << column;
            wanted += list->columnWidth(column);
        }
        const int screenWidth = dialog().screen()->availableGeometry().width();
        // Once the dialog is as wide as the screen it cannot grow further, so the columns have to
        // fit the list without scrolling only while there is room left.
        if (dialog().width() < screenWidth) {
            EXPECT_LE(wanted, list->viewport()->width()) << index;
        }
    }
}

TEST_F(NewProjectDialogTest, UnreadablePanelListLeavesEveryListEmptyWithOneMessage)
{
    Folders::setProgramFolderOverride(test::fixturePath(QStringLiteral("data/broken")));
    // With a recent file on record, the empty list at the end shows that the failed panel list
    // keeps even the recent files and the browsing entry out.
    RecentFiles::add(QStringLiteral("/jobs/a.bvs"));
    // Built directly, because the flow's own dialog has already read the shipped list in SetUp.
    NewProjectDialog fresh(roads);
    fresh.load();
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(fresh.panelList(Intelligent)->topLevelItemCount(), 0);
    EXPECT_EQ(fresh.panelList(Conventional)->topLevelItemCount(), 0);
    EXPECT_EQ(fresh.findChild<QListWidget *>(QStringLiteral("lstExisting"))->count(), 0);
}

TEST_F(NewProjectDialogTest, NothingHappensBeforeAPanelWasPicked)
{
    // A new dialog has no picked panel, so both the double-click and the Open button have to
    // return without a message or a call to the shell.
    dialog().openPanelList(Conventional);
    child<QPushButton>(&dialog(), QStringLiteral("cmdOpen"))->click();
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_TRUE(dialog().isVisible());

    // Open acts on the list now shown, where nothing was picked.
    dialog().clickPanelItem(Conventional, rowOf(Conventional, QStringLiteral("QV-4")));
    dialog().showList(Intelligent);
    dialog().openChosen();
    EXPECT_FALSE(project.isOpen());
    EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(NewProjectDialogTest, DirectRoadsBuildTheProjectAndCloseTheDialog)
{
    struct Case {
        int list;
        QString name;
        QString partNumber;
        PanelFamily family;
    };
    // The part number can differ from the name in the list: 3180 is built as RN3180, while QV-2704
    // keeps its name.
    const Case cases[] = {
        {Conventional, QStringLiteral("QV-2704"), QStringLiteral("QV-2704"), PanelFamily::Conventional},
        {Intelligent, QStringLiteral("3180"), QStringLiteral("RN3180"), PanelFamily::Intelligent},
    };
    for (const Case &c : cases) {
        flow.show();
        // The flow lets go of its dialog once the project is built, so the window is held here to
        // read its result afterwards. A QPointer turns null if the window has been deleted.
        QPointer<NewProjectDialog> shown = flow.dialog();
        dialog().showList(c.list);
        dialog().clickPanelItem(c.list, rowOf(c.list, c.name));
        child<QPushButton>(&dialog(), QStringLiteral("cmdOpen"))->click();
        EXPECT_EQ(state.panelPartNumber, c.partNumber);
        EXPECT_EQ(state.panelFamily, c.family);
        EXPECT_TRUE(project.isOpen());
        // Only the last three calls are compared, because the record is not cleared between
        // rounds. "close" has to come first: the recording shell resets the project there, so a
        // later close would discard the one just built.
        EXPECT_EQ(shell.calls.mid(shell.calls.size() - 3),
                  (QStringList{QStringLiteral("close"), QStringLiteral("show"), QStringLiteral("enable")}));
        EXPECT_EQ(flow.dialog(), nullptr); // closed: the next showing reads the lists again
        EXPECT_EQ(shown->result(), QDialog::Accepted);
    }
}

TEST_F(NewProjectDialogTest, ProtocolRoadOpensTheProtocolDialogWhoseChoiceNamesThePart)
{
    choose(Intelligent, QStringLiteral("4460"));
    // The first dialog is gone before any project exists, because 4460 needs a protocol before its
    // part number is known.
    EXPECT_EQ(flow.dialog(), nullptr);
    EXPECT_FALSE(project.isOpen());
    QDialog *protocol = flow.protocolDialog();
    ASSERT_NE(protocol, nullptr);
    EXPECT_EQ(presented.last(), QStringLiteral("frmNewOptions modal"));
    auto *label = child<QLabel>(protocol, QStringLiteral("lblPanelName"));
    auto *voice = child<QCheckBox>(protocol, QStringLiteral("chkComm"));
    EXPECT_TRUE(voice->isEnabled());
    // The part number is put together from the choices: the voice box turns 4460 into 4460-EVS,
    // the second protocol adds H, and with RN in front this gives RN4460-EVSH.
    voice->click();
    EXPECT_EQ(label->text(), QStringLiteral("4460-EVS"));
    child<QRadioButton>(protocol, QStringLiteral("optProtocol(1)"))->click();
    child<QPushButton>(protocol, QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(state.panelPartNumber, QStringLiteral("RN4460-EVSH"));
    EXPECT_EQ(state.panelFamily, PanelFamily::Intelligent);
    EXPECT_TRUE(project.isOpen());
}

TEST_F(NewProjectDialogTest, ProtocolDialogOffersTheVoiceSystemTo4460Only)
{
    struct Case {
        const char *model;
        bool qv;
        bool voiceClicks; // check, then uncheck again
        const char *partNumber;
    };
    // `qv` picks optProtocol(0), which ends the part number in SS; otherwise optProtocol(1) ends
    // it in H. The 4460 row checks the voice box and unchecks it again, so no trace of EVS may be
    // left in RN4460SS.
    const Case cases[] = {
        {"4460", true, true, "RN4460SS"},
        {"4340", false, false, "RN4340H"},
        {"4448", true, false, "RN4448SS"},
    };
    for (const Case &c : cases) {
        ProtocolOptionsDialog protocol(roads, QString::fromLatin1(c.model));
        auto *voice = protocol.findChild<QCheckBox *>(QStringLiteral("chkComm"));
        EXPECT_EQ(voice->isEnabled(), QString::fromLatin1(c.model) == QLatin1String("4460")) << c.model;
        if (c.voiceClicks) {
            voice->click();
            voice->click();
        }
        EXPECT_EQ(protocol.shownModel(), QString::fromLatin1(c.model));
        protocol.findChild<QRadioButton *>(c.qv ? QStringLiteral("optProtocol(0)") : QStringLiteral("optProtocol(1)"))
            ->click();
        EXPECT_TRUE(protocol.confirm()) << c.model;
        EXPECT_EQ(state.panelPartNumber, QString::fromLatin1(c.partNumber));
    }
}

// The dialog opens with neither protocol chosen; OK stays unavailable, and
// builds nothing, until the user picks one.
TEST_F(NewProjectDialogTest, ProtocolDialogWaitsForAProtocolBeforeOk)
{
    for (const char *choice : {"optProtocol(0)", "optProtocol(1)"}) {
        SCOPED_TRACE(choice);
        // Emptied for each round, or the part number of the round before would make the check for
        // an empty one fail.
        state.panelPartNumber.clear();
        ProtocolOptionsDialog protocol(roads, QStringLiteral("4340"));
        auto *ok = child<QPushButton>(&protocol, QStringLiteral("cmdOK"));
        EXPECT_FALSE(child<QRadioButton>(&protocol, QStringLiteral("optProtocol(0)"))->isChecked());
        EXPECT_FALSE(child<QRadioButton>(&protocol, QStringLiteral("optProtocol(1)"))->isChecked());
        EXPECT_FALSE(ok->isEnabled());
        // Called directly because clicking a disabled button does nothing. This way the refusal
        // inside confirm() is tested and not just the button's state.
        EXPECT_FALSE(protocol.confirm());
        EXPECT_TRUE(state.panelPartNumber.isEmpty());
        child<QRadioButton>(&protocol, QString::fromLatin1(choice))->click();
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
        EXPECT_EQ(state.panelPartNumber,
                  QString::fromLatin1(choice) == QLatin1String("optProtocol(0)") ? QStringLiteral("RN4340SS")
                                                                                 : QStringLiteral("RN4340H"));
    }
}

TEST_F(NewProjectDialogTest, WizardFromEitherListIsPresetAndReturnsOnCancel)
{
    // A project is open from the start, so that the end of the test can show it surviving both
    // cancellations.
    openQv4Project();
    flow.show();
    for (int list : {Intelligent, Conventional}) {
        // Cleared for each round, so that the single "disable" made by opening the wizard is all
        // there is to compare.
        shell.calls.clear();
        choose(list, PanelList::WizardName);
        PanelWizard *wizard = flow.wizard();
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->isIntelligent(), list == Intelligent);
        EXPECT_FALSE(dialog().isVisible()); // hidden, not closed
        EXPECT_EQ(shell.calls, QStringList{QStringLiteral("disable")});
        EXPECT_EQ(presented.last(), QStringLiteral("frmWiz1"));
        child<QPushButton>(wizard, QStringLiteral("cmdCancel"))->click();
        EXPECT_EQ(presented.last(), QStringLiteral("frmNew modal"));
        EXPECT_TRUE(dialog().isVisible());
    }
    // The close box returns modeless.
    choose(Conventional, PanelList::WizardName);
    flow.wizard()->close();
    EXPECT_EQ(presented.last(), QStringLiteral("frmNew"));

    // Cancelling the dialog too leaves the open project usable.
    shell.calls.clear();
    child<QPushButton>(&dialog(), QStringLiteral("cmdCancel"))->click();
    // Opening the wizard switched the project commands off. As a project is still open, leaving
    // the dialog has to switch them on again, and must neither close nor show the main window.
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("enable")});
    EXPECT_EQ(state.panelPartNumber, QStringLiteral("QV-4"));
    EXPECT_TRUE(project.isOpen());
}

TEST_F(NewProjectDialogTest, WizardOkRecommendsBuildsAndClosesEverything)
{
    struct Case {
        bool intelligent;
        QString panel;
        PanelFamily family;
    };
    const Case cases[] = {
        {false, QStringLiteral("QV-2"), PanelFamily::Conventional},
        {true, QStringLiteral("KL-7030RT"), PanelFamily::Intelligent},
    };
    // The second round starts with the first round's project open, so the wizard is also seen
    // replacing a project, here a conventional one by an intelligent one.
    for (const Case &c : cases) {
        flow.show();
        prompts->messages.clear();
        choose(c.intelligent ? Intelligent : Conventional, PanelList::WizardName);
        PanelWizard *wizard = flow.wizard();
        ASSERT_NE(wizard, nullptr);
        // The boxes are not touched, so the expected panels are the recommendations for what the
        // wizard starts with.
        child<QPushButton>(wizard, QStringLiteral("cmdOK"))->click();
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages[0].title, PanelAdvisor::Title);
        EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Information);
        EXPECT_TRUE(prompts->messages[0].text.contains(c.panel));
        EXPECT_EQ(state.panelPartNumber, c.panel);
        EXPECT_EQ(state.panelFamily, c.family);
        EXPECT_TRUE(project.isOpen());
        EXPECT_EQ(shell.calls.last(), QStringLiteral("enable"));
        EXPECT_EQ(flow.dialog(), nullptr);
        // A wizard closed by its close box brings the dialog back modeless, recorded as "frmNew".
        // Closing the wizard after a successful build must not take that road.
        EXPECT_NE(presented.last(), QStringLiteral("frmNew")); // the close did not count as the user's
    }
}

TEST_F(NewProjectDialogTest, WizardReadsTheBoxesOfTheChosenType)
{
    struct Case {
        bool intelligent;
        // Kept as text because it goes into the boxes as typed, so the wizard's own reading of
        // numbers is part of the test.
        QStringList texts; // count, NAC circuits, amperes
        bool dact;
        QString panel;
        QString message;
    };
    // Three of the four messages repeat a number from the boxes, 6.01, 199 or 7, which shows that
    // the value reached the advisor from the right box. The first row depends on the DACT box
    // instead: 2 zones, 1 NAC and 2.5 A without it would give the QV-2.
    const Case cases[] = {
        {false,
         {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2.5")},
         true,
         QStringLiteral("KL-7RT-3"),
         QStringLiteral(
             "Based on your requirement for an Internal DACT the best panel for your needs is the KL-7RT-3")},
        {false,
         {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("6.01")},
         true,
         QStringLiteral("KL-12RT-7"),
         QStringLiteral("Based on your NAC power requirement of 6.01 Amps the best panel for your needs is the "
                        "KL-12RT-7 Control Panel.")},
        {true,
         {QStringLiteral("199"), QStringLiteral("0"), QStringLiteral("0.0")},
         false,
         QStringLiteral("KL-7680"),
         QStringLiteral("Based on your requirement of 199 points the best panel for your needs is the KL-7680 "
                        "Control Panel.")},
        {true,
         {QStringLiteral("40"), QStringLiteral("2"), QStringLiteral("7")},
         false,
         QStringLiteral("KL-7680"),
         QStringLiteral("Based on your NAC power requirement of 7 Amps the best panel for your needs is the KL-7680 "
                        "Control Panel.")},
    };
    for (const Case &c : cases) {
        prompts->messages.clear();
        PanelWizard wizard(roads);
        wizard.setIntelligent(c.intelligent);
        // Each type has three boxes of its own, and only those of the chosen type are filled. If
        // the wizard read the other set, it would see starting values and the message would
        // differ.
        const QStringList boxes = c.intelligent
            ? QStringList{QStringLiteral("txtPoints"), QStringLiteral("txtNAC"), QStringLiteral("txtNACPower")}
            : QStringList{QStringLiteral("txtZones"), QStringLiteral("txtConvNAC"), QStringLiteral("txtConvNACPower")};
        for (int i = 0; i < 3; ++i)
            child<QLineEdit>(&wizard, boxes[i])->setText(c.texts[i]);
        child<QCheckBox>(&wizard, QStringLiteral("chkDACT"))->setChecked(c.dact);
        EXPECT_TRUE(wizard.confirm()) << c.panel.toStdString();
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages[0].text, c.message);
        EXPECT_EQ(state.panelPartNumber, c.panel);
    }
}

// A box that describes no system is refused with a message saying what to
// enter; the wizard stays open, recommends nothing and builds nothing. The
// other boxes hold what they start with.
TEST_F(NewProjectDialogTest, WizardRefusesWhatDescribesNoSystemAndStaysOpen)
{
    struct Case {
        bool intelligent;
        const char *box;
        const char *text;
        const char *message;
    };
    // The text depends on the box and on the kind of refusal: a negative number adds "0 or more",
    // anything else does not. "-0.5" counts as negative although it is not whole either, and
    // "40000", too large for 16 bits, gets the plain request for a whole number.
    const Case cases[] = {
        {false, "txtZones", "many", "Please enter the number of zones as a whole number."},
        {false, "txtZones", "-2", "Please enter the number of zones as a whole number, 0 or more."},
        {false, "txtZones", "2.5", "Please enter the number of zones as a whole number."},
        {false, "txtConvNAC", "-1", "Please enter the number of NAC circuits as a whole number, 0 or more."},
        {false, "txtConvNAC", "1.5", "Please enter the number of NAC circuits as a whole number."},
        {false, "txtConvNACPower", "-1.5", "Please enter the NAC power needed as a number of amps, 0 or more."},
        {false, "txtConvNACPower", "lots", "Please enter the NAC power needed as a number of amps."},
        {true, "txtPoints", "-40", "Please enter the number of points as a whole number, 0 or more."},
        {true, "txtPoints", "-0.5", "Please enter the number of points as a whole number, 0 or more."},
        {true, "txtPoints", "50.5", "Please enter the number of points as a whole number."},
        {true, "txtPoints", "40000", "Please enter the number of points as a whole number."},
        {true, "txtNAC", "2.01", "Please enter the number of NAC circuits as a whole number."},
        {true, "txtNACPower", "-1.5", "Please enter the NAC power needed as a number of amps, 0 or more."},
        {true, "txtNACPower", "", "Please enter the NAC power needed as a number of amps."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " \"" << c.text << "\"");
        choose(c.intelligent ? Intelligent : Conventional, PanelList::WizardName);
        PanelWizard *wizard = flow.wizard();
        ASSERT_NE(wizard, nullptr);
        // Cleared once the wizard is open, so the one message counted below comes from confirm().
        prompts->messages.clear();
        child<QLineEdit>(wizard, QString::fromLatin1(c.box))->setText(QString::fromUtf8(c.text));
        EXPECT_FALSE(wizard->confirm());
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Panel Zoredoduv Wizard"));
        EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Information);
        EXPECT_TRUE(wizard->isVisible());
        // No project has been built in this test, so any part number found here would come from
        // the refused input.
        EXPECT_TRUE(state.panelPartNumber.isEmpty()) << "nothing was recommended";
        EXPECT_FALSE(project.isOpen());
        // Brings the hidden dialog back, from which the next round opens the wizard again.
        child<QPushButton>(wizard, QStringLiteral("cmdCancel"))->click();
    }
}

TEST_F(NewProjectDialogTest, ExistingRoadsOpenRecentOrBrowsedFiles)
{
    const QString path = test::temporaryRoot() + QStringLiteral("/job.bvs");
    QFile file(path);
    // An empty file is enough: it has to exist, but the fixture's loader does not read it. The
    // other path, `gone`, is never created.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString gone = test::temporaryRoot() + QStringLiteral("/gone.bvs");
    // The file added last comes first in the list, so job.bvs is row 0, gone.bvs row 1 and the
    // browsing entry row 2.
    RecentFiles::add(gone);
    RecentFiles::add(path);

    // Recent files are read again when the dialog is shown after closing.
    flow.dialog()->reject();
    flow.show();
    QListWidget *existing = child<QListWidget>(&dialog(), QStringLiteral("lstExisting"));
    ASSERT_EQ(existing->count(), 3);
    dialog().showExistingTab(true);

    // A recent file that is gone: a warning, and the dialog stays.
    existing->setCurrentRow(1);
    dialog().openChosen();
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].text, NewProjectRoads::MissingSaveFileText);
    EXPECT_NE(flow.dialog(), nullptr);

    // Browsing cancelled: nothing.
    existing->setCurrentRow(2);
    // No path has been scripted yet, so the file prompt is recorded but brings back nothing to
    // load.
    dialog().openExisting();
    ASSERT_EQ(prompts->files.size(), 1);
    EXPECT_EQ(prompts->files[0].title, QStringLiteral("Open Brenvale Zoredoduv Tool Save File"));
    EXPECT_TRUE(loaded.isEmpty());

    // Browsing to a file loads it.
    prompts->paths = {path};
    dialog().openExisting();
    EXPECT_EQ(loaded, QStringList{path});
    EXPECT_EQ(state.currentSaveFile, path);
    EXPECT_EQ(flow.dialog(), nullptr);

    // A recent file loads straight away.
    flow.show();
    child<QListWidget>(&dialog(), QStringLiteral("lstExisting"))->setCurrentRow(0);
    dialog().showExistingTab(true);
    dialog().openChosen();
    EXPECT_EQ(loaded, (QStringList{path, path}));
}

TEST_F(NewProjectDialogTest, FailingTemplateKeepsTheDialogAndTheOpenProject)
{
    openQv4Project();
    // The dialog fills its lists here, still from the shipped folder. The override set further
    // down therefore affects what is read after that, such as the template for QV-2.
    flow.show();
    // A QV-2 template in the temporary folder would let the build succeed, so it is removed first.
    QFile::remove(test::temporaryRoot() + QStringLiteral("/Template/QV-2.xml"));
    // A program folder whose panel list offers QV-2 but has no template for it.
    QDir root(test::temporaryRoot());
    root.mkpath(QStringLiteral("Data"));
    QFile::copy(test::shippedDataPath(QStringLiteral("Data/Panels.xml")),
                test::temporaryRoot() + QStringLiteral("/Data/Panels.xml"));
    Folders::setProgramFolderOverride(test::temporaryRoot());
    choose(Conventional, QStringLiteral("QV-2"));
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(state.panelPartNumber, QStringLiteral("QV-4"));
    EXPECT_TRUE(project.isOpen());
    // Not even "close" was called: the open project is given up only once the new one can be
    // built, which is why QV-4 is still there.
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_NE(flow.dialog(), nullptr);
}

// The panel pictures are the program's own: a program folder without any
// picture still shows every panel of both lists with its picture.
TEST_F(NewProjectDialogTest, PanelPicturesComeWithTheProgramNotTheDataFolder)
{
    QDir(test::temporaryRoot()).mkpath(QStringLiteral("Data"));
    ASSERT_TRUE(QFile::copy(test::shippedDataPath(QStringLiteral("Data/Panels.xml")),
                            test::temporaryRoot() + QStringLiteral("/Data/Panels.xml")));
    Folders::setProgramFolderOverride(test::temporaryRoot());
    // The fixture's flow filled its dialog before the folder was changed, so a second flow is
    // needed to load the lists from the folder without pictures.
    NewProjectFlow bare{roads};
    bare.setPresenter([](QDialog &window, bool) { window.show(); });
    bare.show();
    for (const int list : {Intelligent, Conventional}) {
        QTreeWidget *tree = bare.dialog()->panelList(list);
        // With an empty list the loop below would pass without having looked at a single picture.
        ASSERT_GT(tree->topLevelItemCount(), 0);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            EXPECT_FALSE(tree->topLevelItem(i)->icon(0).pixmap(QSize(32, 32)).isNull())
                << tree->topLevelItem(i)->text(0).toStdString();
    }
}

} // namespace
