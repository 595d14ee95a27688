/*
 * Checks how PowerSupplyDialog turns a supply's template into available options, and the user's
 * options into a SupplyConfiguration. The template is read while the dialog is constructed, so the
 * fixture points the program folder at the shipped data first. Tests then click radio buttons by
 * name and press cmdOK: a match accepts the dialog and fills configuration(), choices without a
 * match keep it open, and a missing template ends it rejected. Messages go to a scripted prompter,
 * whose log the tests read.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "add/ui/PowerSupplyDialog.h"
#include "platform/Folders.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace bvst;
using namespace bvst::test;

namespace {

class SupplyDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The override is global to the process, so TearDown clears it again for the tests that
        // follow. It has to be set before a dialog is built, because the constructor already looks
        // for the template.
        Folders::setProgramFolderOverride(shippedDataPath(QString()));
        prompts = ScriptedPrompter::install();
    }
    void TearDown() override { Folders::setProgramFolderOverride(QString()); }

    // T defaults to QWidget for the checks that only ask whether a frame or label is hidden,
    // whatever its class.
    template <typename T = QWidget> T *child(const QDialog &dialog, const QString &name)
    {
        T *widget = dialog.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QRadioButton *option(const QDialog &dialog, const QString &name) { return child<QRadioButton>(dialog, name); }
    void click(const QDialog &dialog, const QString &name) { child<QAbstractButton>(dialog, name)->click(); }
    // Reduces a configuration to the kind of each circuit, in order, so one list comparison covers
    // count, order and kinds.
    QStringList kinds(const SupplyConfiguration &configuration)
    {
        QStringList texts;
        for (const TemplateCircuit &circuit : configuration.circuits)
            texts << circuit.kindText;
        return texts;
    }

    // Shared with the installed prompter, which adds an entry for each message the dialog shows.
    std::shared_ptr<ScriptedPrompter::Log> prompts;
};

TEST_F(SupplyDialogTest, A2879OffersTheNacExpanderAndItsDoorHolderOutput)
{
    PowerSupplyDialog dialog(QStringLiteral("2879"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add 2879"));
    EXPECT_TRUE(option(dialog, "optMode(0)")->isChecked());
    EXPECT_FALSE(option(dialog, "optMode(1)")->isEnabled());
    EXPECT_FALSE(child(dialog, "fraAux")->isHidden());
    EXPECT_FALSE(child(dialog, "lblNote")->isHidden());
    EXPECT_TRUE(child<QLabel>(dialog, "lblNote")
                    ->text()
                    .endsWith(QStringLiteral("See 2879 installation manual P/N 260527 for more information.")));
    EXPECT_FALSE(child(dialog, "fraCircuitConfig(0)")->isHidden());
    EXPECT_TRUE(child(dialog, "fraCircuitConfig(1)")->isHidden());

    click(dialog, "optNAC(1)");
    click(dialog, "optAuxCircuit(1)");
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.configuration().has_value());
    EXPECT_EQ(dialog.configuration()->modeId, QStringLiteral("0"));
    // The ids are the index of the selected option as text: optNAC(1) gives "1".
    EXPECT_EQ(dialog.configuration()->circuitConfigId, QStringLiteral("1"));
    EXPECT_EQ(dialog.configuration()->auxCircuitId, QStringLiteral("1"));
    // The two NACs come from the chosen arrangement, the Door-Holder from the auxiliary circuit
    // option.
    EXPECT_EQ(kinds(*dialog.configuration()), (QStringList{"NAC", "NAC", "Door-Holder"}));
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(SupplyDialogTest, ACustomOnlySupplyOpensOnItsCustomCircuitsWithTheKindsItAllows)
{
    // 2872: OptionStyle 2, three custom circuits, NAC and Resettable not available.
    PowerSupplyDialog dialog(QStringLiteral("2872"));
    EXPECT_FALSE(option(dialog, "optMode(0)")->isEnabled());
    EXPECT_TRUE(option(dialog, "optMode(1)")->isChecked());
    EXPECT_TRUE(child(dialog, "fraCircuitConfig(0)")->isHidden());
    EXPECT_FALSE(child(dialog, "fraCircuitConfig(1)")->isHidden());
    EXPECT_TRUE(child(dialog, "fraAux")->isHidden());
    EXPECT_TRUE(child(dialog, "lblNote")->isHidden());
    // The frames count from 0 while the option names count from 1: fraCustom(2) is the last one
    // shown and belongs to optCircuit3.
    for (int circuit = 0; circuit < 6; ++circuit)
        EXPECT_EQ(child(dialog, QStringLiteral("fraCustom(%1)").arg(circuit))->isHidden(), circuit >= 3) << circuit;
    // The hidden circuits are checked too, since they also start on kind 2 and can end up in the
    // configuration.
    for (int circuit = 1; circuit <= 6; ++circuit) {
        const QString prefix = QStringLiteral("optCircuit%1").arg(circuit);
        EXPECT_FALSE(option(dialog, prefix + "(0)")->isEnabled());
        EXPECT_FALSE(option(dialog, prefix + "(1)")->isEnabled());
        EXPECT_TRUE(option(dialog, prefix + "(2)")->isChecked()) << circuit;
        EXPECT_TRUE(option(dialog, prefix + "(5)")->isEnabled());
    }
    // Kind 5 becomes Sounder-Sync and kind 4 IDC in the list below; the third circuit keeps its
    // starting kind 2, Constant-Power.
    click(dialog, "optCircuit1(5)");
    click(dialog, "optCircuit2(4)");
    click(dialog, "cmdOK");
    ASSERT_TRUE(dialog.configuration().has_value());
    // The hidden fourth circuit is written with the kind every circuit started on.
    EXPECT_EQ(kinds(*dialog.configuration()), (QStringList{"Sounder-Sync", "IDC", "Constant-Power", "Constant-Power"}));
}

TEST_F(SupplyDialogTest, SwitchingToCustomModeShowsTheCustomFrameAndIgnoresTheNacArrangement)
{
    PowerSupplyDialog dialog(QStringLiteral("3135XL"));
    EXPECT_TRUE(child(dialog, "fraAux")->isHidden());
    // Picked before the mode changes, so that a leftover arrangement would show: the configuration
    // must report "0", not "2".
    click(dialog, "optNAC(2)");
    click(dialog, "optMode(1)");
    EXPECT_TRUE(child(dialog, "fraCircuitConfig(0)")->isHidden());
    EXPECT_FALSE(child(dialog, "fraCircuitConfig(1)")->isHidden());
    for (int circuit = 0; circuit < 6; ++circuit)
        EXPECT_FALSE(child(dialog, QStringLiteral("fraCustom(%1)").arg(circuit))->isHidden());
    click(dialog, "optCircuit6(3)");
    click(dialog, "cmdOK");
    ASSERT_TRUE(dialog.configuration().has_value());
    EXPECT_EQ(dialog.configuration()->modeId, QStringLiteral("1"));
    EXPECT_EQ(dialog.configuration()->circuitConfigId, QStringLiteral("0"));
    // Six frames yield seven circuits. The first five keep kind 0, NAC, the sixth was set to kind
    // 3, Door-Holder, and the SBUS comes from the template without an option of its own.
    EXPECT_EQ(kinds(*dialog.configuration()), (QStringList{"NAC", "NAC", "NAC", "NAC", "NAC", "Door-Holder", "SBUS"}));

    click(dialog, "optMode(0)");
    EXPECT_FALSE(child(dialog, "fraCircuitConfig(0)")->isHidden());
    EXPECT_TRUE(child(dialog, "fraCircuitConfig(1)")->isHidden());
}

TEST_F(SupplyDialogTest, AStyleWithoutConstantPowerAndDoorHolderLeavesTheOtherKinds)
{
    // GRPS-24QS8: OptionStyle 1, five custom circuits, style 110101.
    PowerSupplyDialog dialog(QStringLiteral("GRPS-24QS8"));
    EXPECT_TRUE(option(dialog, "optMode(0)")->isEnabled());
    EXPECT_TRUE(option(dialog, "optMode(1)")->isEnabled());
    // Five circuits occupy frames 0 to 4, so frame 5 is the first hidden one.
    EXPECT_TRUE(child(dialog, "fraCustom(5)")->isHidden());
    EXPECT_FALSE(child(dialog, "fraCustom(4)")->isHidden());
    // One digit of the style per kind, read from the left: 110101 leaves kinds 0, 1, 3 and 5
    // enabled and switches 2 and 4 off.
    const bool enabled[] = {true, true, false, true, false, true};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(option(dialog, QStringLiteral("optCircuit3(%1)").arg(kind))->isEnabled(), enabled[kind]) << kind;
    // Kind 0 is available here and is the starting kind; the 2872, where 0 and 1 are off, starts
    // on 2 instead.
    EXPECT_TRUE(option(dialog, "optCircuit3(0)")->isChecked());
}

TEST_F(SupplyDialogTest, ChoicesThatNoConfigurationMatchesAreRefusedAndTheDialogStaysOpen)
{
    PowerSupplyDialog dialog(QStringLiteral("2871"));
    // No arrangement selected reads as 3, which the template does not have.
    QButtonGroup *group = option(dialog, "optNAC(0)")->group();
    // An exclusive button group does not let its checked button be unchecked, so exclusivity is
    // lifted for that one step. It is restored at once, because the click on optNAC(2) further
    // down relies on normal radio behaviour.
    group->setExclusive(false);
    option(dialog, "optNAC(0)")->setChecked(false);
    group->setExclusive(true);
    click(dialog, "cmdOK");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.configuration().has_value());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Exclamation);

    // The same dialog goes on after the refusal, which shows that it is still usable and that a
    // valid choice is then accepted.
    click(dialog, "optNAC(2)");
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.configuration().has_value());
    // No auxiliary option was clicked, so the first one counts.
    EXPECT_EQ(dialog.configuration()->auxCircuitId, QStringLiteral("0"));
}

TEST_F(SupplyDialogTest, ClosingTheWindowAppliesTheChoicesAsOkDoes)
{
    PowerSupplyDialog dialog(QStringLiteral("2871"));
    // The window is shown first so that close() acts on an open window, as it does for a user.
    dialog.show();
    click(dialog, "optNAC(1)");
    dialog.close();
    // A plain QDialog would be rejected by closing its window; this one treats closing like OK.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.configuration().has_value());
    EXPECT_EQ(dialog.configuration()->circuitConfigId, QStringLiteral("1"));
}

TEST_F(SupplyDialogTest, AMissingTemplateOffersTheDefaultsAndOkEndsWithoutAConfiguration)
{
    PowerSupplyDialog dialog(QStringLiteral("NO-SUCH-SUPPLY"));
    // The message is logged before any click, so it comes from the constructor. The dialog still
    // opens, with both modes and all six custom circuits on offer.
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].title.isEmpty()); // the program's title
    EXPECT_EQ(prompts->messages[0].buttons, PromptButtons::Ok);
    EXPECT_TRUE(prompts->messages[0].text.contains(QStringLiteral("NO-SUCH-SUPPLY")));
    EXPECT_TRUE(option(dialog, "optMode(0)")->isEnabled());
    EXPECT_TRUE(option(dialog, "optMode(1)")->isEnabled());
    for (int circuit = 0; circuit < 6; ++circuit)
        EXPECT_FALSE(child(dialog, QStringLiteral("fraCustom(%1)").arg(circuit))->isHidden());

    click(dialog, "cmdOK");
    // OK reports the problem a second time and then ends the dialog, unlike a choice that merely
    // matches nothing, which keeps it open.
    EXPECT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.configuration().has_value());
}

} // namespace
