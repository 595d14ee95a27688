/*
 * Clicks the radio buttons of a pane that offers circuit types for a panel, then compares three
 * things that must agree: the pane's own choices, the circuit names and parts in the project's
 * database, and the prompts that a scripted prompter logged. A test calls open() first, because
 * the pane does not exist until a panel has been chosen. Prompts take their answers from a queue
 * in the shared log, so an answer has to be queued before the click that asks for it.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "setup/ui/PanelOptionsPane.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

using namespace bvst;

namespace {

// A project of a shipped panel and the pane over it.
class PanelOptionsPaneTest : public testing::Test {
protected:
    // The folder override is static state that outlives the fixture, so TearDown has to undo it.
    // It is set before a test can create a project.
    void SetUp() override
    {
        Folders::setProgramFolderOverride(test::shippedDataPath(QString()));
        prompts = test::ScriptedPrompter::install();
    }
    void TearDown() override
    {
        // The pane was built on the project, so it goes before the project is reset under it.
        pane.reset();
        project.reset();
        Folders::setProgramFolderOverride(QString());
    }

    // Can be called again within a test to start over with another panel. If the configuration
    // cannot be created, the assertion leaves this method only, with pane still null.
    void open(const QString &panel, PanelFamily family)
    {
        // Drops the old pane before the configuration it displays is replaced.
        pane.reset();
        state.panelPartNumber = panel;
        state.panelFamily = family;
        QString error;
        ASSERT_TRUE(project.createNewConfig(panel, &error)) << error.toStdString();
        pane = std::make_unique<PanelOptionsPane>(project);
        // Clears what the setup may have set, so a later true value comes from the test's own
        // action.
        state.configurationChanged = false;
    }
    // Row opt4460_2 with index 4 looks up the object name "opt4460_2(4)". The check is EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    QRadioButton *option(const QString &row, int index)
    {
        auto *button = pane->findChild<QRadioButton *>(QStringLiteral("%1(%2)").arg(row).arg(index));
        EXPECT_NE(button, nullptr) << row.toStdString() << index;
        return button;
    }
    // Reads the stored name, so a test sees the effect on the database and not just on the
    // buttons.
    QString circuitName(int circuitId)
    {
        return project.database()
            .scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE CircuitID = ?"), {circuitId})
            .toString();
    }
    // Only the VType matters to the tests: it decides whether a type change is refused outright or
    // merely asks for confirmation.
    void putPartOn(int circuitId, const QString &vType)
    {
        const int partId =
            static_cast<int>(project.database().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")));
        project.database().exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, VType, "
                                               "CircuitDraw, C1, C2, C3, C4, Speaker) "
                                               "VALUES (?, ?, 1, 'PS-6', ?, 0, 0, 0, 0, 0, 0)"),
                                {circuitId, partId, vType});
    }

    // Declared first because state refers into it and pane is built on it; members are destroyed
    // in reverse order.
    Project project;
    ProjectState &state = project.state();
    std::unique_ptr<PanelOptionsPane> pane;
    std::shared_ptr<test::ScriptedPrompter::Log> prompts;
};

TEST_F(PanelOptionsPaneTest, ShowsThePanelAndTheFrameOfItsCircuits)
{
    open(QStringLiteral("RN4460-EVSSS"), PanelFamily::Intelligent);
    EXPECT_EQ(pane->findChild<QLabel *>(QStringLiteral("lblPanel"))->text(),
              QStringLiteral("4460-EVS (QV Device Protocol) Intelligent Fire Alarm Control Panel"));
    EXPECT_FALSE(pane->findChild<QTextBrowser *>(QStringLiteral("rtxtPanel"))->toPlainText().isEmpty());
    auto *frame = pane->findChild<QGroupBox *>(QStringLiteral("fraCircuitOptions(0)"));
    // The pane is never shown here, so isVisible() would be false for every child. isHidden()
    // tells whether the frame itself was hidden.
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(frame->title(), QStringLiteral("Circuit Options (4460-EVS)"));
    EXPECT_TRUE(pane->findChild<QGroupBox *>(QStringLiteral("fraCircuitOptions(2)"))->isHidden());
    for (int circuit = 1; circuit <= 6; ++circuit)
        EXPECT_TRUE(option(QStringLiteral("opt4460_%1").arg(circuit), 0)->isChecked());

    open(QStringLiteral("QV-4"), PanelFamily::Conventional);
    EXPECT_EQ(pane->findChild<QLabel *>(QStringLiteral("lblPanel"))->text(),
              QStringLiteral("QV-4 Conventional Fire Alarm Control Panel"));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pane->findChild<QGroupBox *>(QStringLiteral("fraCircuitOptions(%1)").arg(i))->isHidden());
    EXPECT_TRUE(pane->savedOptions().empty());
    // The 4340 rows offer no IDC.
    open(QStringLiteral("RN4340H"), PanelFamily::Intelligent);
    // Looks the button up directly, since option() would record a failure for a missing one.
    EXPECT_EQ(pane->findChild<QRadioButton *>(QStringLiteral("opt4340_1(4)")), nullptr);
}

// Numbers count within a type: once circuit 1 becomes "Resettable 1", circuit 2 is the first NAC
// left and is named "NAC 1". No prompt appears, as no parts were placed.
TEST_F(PanelOptionsPaneTest, ChoosingAnOptionRenamesAndRenumbersTheCircuits)
{
    open(QStringLiteral("RN4448SS"), PanelFamily::Intelligent);
    option(QStringLiteral("opt4448_1"), 1)->click();
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(circuitName(1), QStringLiteral("Resettable 1"));
    EXPECT_EQ(circuitName(2), QStringLiteral("NAC 1"));
    EXPECT_EQ(pane->choices().selected(1), 1);
    EXPECT_TRUE(state.configurationChanged);
}

TEST_F(PanelOptionsPaneTest, RefusedOrCancelledChangeSelectsThePreviousOptionAgain)
{
    open(QStringLiteral("RN3180"), PanelFamily::Intelligent);
    putPartOn(1, QStringLiteral("PSMAINPWRSPY"));
    // The click itself checks button 2, so after the refusal the pane has to check button 0 again.
    option(QStringLiteral("opt7030_1"), 2)->click();
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Cannot Change Circuit Type"));
    EXPECT_TRUE(option(QStringLiteral("opt7030_1"), 0)->isChecked());
    EXPECT_EQ(pane->choices().selected(1), 0);
    EXPECT_EQ(circuitName(1), QStringLiteral("NAC 1"));

    // The removal checks are the pane's hook.
    prompts->messages.clear();
    // A non-empty text from the check refuses the change; here that happens for circuit 2 only.
    pane->typeChange().setSecondCircuitUseCheck(
        [](Project &, int id) { return id == 2 ? QStringLiteral("X") : QString(); });
    option(QStringLiteral("opt7030_2"), 3)->click();
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(option(QStringLiteral("opt7030_2"), 0)->isChecked());
    // An empty result lets every circuit pass, so the next clicks get as far as the confirmation.
    pane->typeChange().setSecondCircuitUseCheck([](Project &, int) { return QString(); });

    // Cancel at the confirmation, then a later click is a normal change.
    prompts->messages.clear();
    putPartOn(2, QStringLiteral("NADEVICEXXXX"));
    // The first click uses up this single answer. The second finds the queue empty and is answered
    // OK.
    prompts->answers = {PromptAnswer::Cancel};
    option(QStringLiteral("opt7030_2"), 3)->click();
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(option(QStringLiteral("opt7030_2"), 0)->isChecked());
    EXPECT_EQ(circuitName(2), QStringLiteral("NAC 2"));
    // None of the abandoned changes may mark the project as changed.
    EXPECT_FALSE(state.configurationChanged);
    option(QStringLiteral("opt7030_2"), 3)->click(); // answered OK
    EXPECT_EQ(circuitName(2), QStringLiteral("Door-Holder 1"));
    EXPECT_EQ(project.database().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE CircuitID = 2")).toInt(), 0);
    EXPECT_TRUE(option(QStringLiteral("opt7030_2"), 3)->isChecked());
}

TEST_F(PanelOptionsPaneTest, SavedOptionsSelectedAgainGiveTheSameCircuits)
{
    open(QStringLiteral("RN4460SS"), PanelFamily::Intelligent);
    // Changing circuits 2, 5 and 6 leaves 1, 3 and 4 as NACs, which are renumbered NAC 1, NAC 2
    // and NAC 3.
    pane->selectOption(2, 4);
    pane->selectOption(5, 5);
    pane->selectOption(6, 2);
    const std::vector<SavedCircuitOption> saved = pane->savedOptions();
    QStringList names;
    for (int id = 1; id <= 6; ++id)
        names << circuitName(id);
    EXPECT_EQ(
        names,
        (QStringList{QStringLiteral("NAC 1"), QStringLiteral("IDC 1 (2-Wire)"), QStringLiteral("NAC 2"),
                     QStringLiteral("NAC 3"), QStringLiteral("Sounder-Sync 1"), QStringLiteral("Constant-Power 1")}));

    // A second project with the same panel starts every row at NAC.
    open(QStringLiteral("RN4460SS"), PanelFamily::Intelligent);
    EXPECT_EQ(pane->choices().selected(2), 0);
    pane->applySavedOptions(saved);
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(pane->savedOptions(), saved);
    QStringList again;
    for (int id = 1; id <= 6; ++id)
        again << circuitName(id);
    EXPECT_EQ(again, names);

    // A loader that restores the circuits itself only has the options shown.
    open(QStringLiteral("RN4460SS"), PanelFamily::Intelligent);
    // With a part on the circuit, a real type change would prompt, so an empty log shows that only
    // the buttons moved.
    putPartOn(2, QStringLiteral("NADEVICEXXXX"));
    pane->showSavedOptions(saved);
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(pane->savedOptions(), saved);
    EXPECT_TRUE(option(QStringLiteral("opt4460_2"), 4)->isChecked());
    EXPECT_EQ(circuitName(2), QStringLiteral("NAC 2"));
    EXPECT_FALSE(state.configurationChanged);
    // The shown option is the one a later change starts from.
    option(QStringLiteral("opt4460_2"), 0)->click();
    // Going from option 4 to 0 counts as a change, so it prompts and removes the part. The name is
    // "NAC 2" before and after, which leaves the part count as the evidence.
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(circuitName(2), QStringLiteral("NAC 2"));
    EXPECT_EQ(project.database().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE CircuitID = 2")).toInt(), 0);
}

} // namespace
