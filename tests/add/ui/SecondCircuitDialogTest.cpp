/*
 * Drives AdditionalPowerDialog through its widgets, found by object name, and checks what the
 * dialog hands back. Each test builds a request with requestFor, opens the dialog on the fixture's
 * project, sets combo boxes or wire styles, clicks cmdOK and then reads choice(), which holds a
 * value only after an accepted OK. Refusals show up as entries in the fixture's prompt log while
 * the dialog stays open. Choices made in the grid depend on the wire style, so a test that
 * switches style has to do so before it fills the rows.
 */
#include "../SupplyFixture.h"

#include "add/ui/AdditionalPowerDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::supply;

namespace {

class SecondCircuitDialogTest : public SupplyProjectTest {
protected:
    // Looks a widget up by both type and object name. A miss is reported with EXPECT, because
    // gtest's ASSERT macros need a function returning void, so the null pointer still goes back to
    // the caller.
    template <typename T> T *child(const AdditionalPowerDialog &dialog, const QString &name)
    {
        T *widget = dialog.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QStringList items(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Row 0 gives the name "cmbPowerWith(0)". The lookup is repeated on each call, so no pointer
    // is held across a change of wire style that starts the rows afresh.
    QComboBox *powerWith(const AdditionalPowerDialog &dialog, int row)
    {
        return child<QComboBox>(dialog, QStringLiteral("cmbPowerWith(%1)").arg(row));
    }
    void click(const AdditionalPowerDialog &dialog, const char *name)
    {
        child<QAbstractButton>(dialog, QString::fromLatin1(name))->click();
    }
};

TEST_F(SecondCircuitDialogTest, APartThatBringsNoCircuitsAsksOnlyForTheSecondCircuit)
{
    AdditionalPowerDialog dialog(project, requestFor({"QV-DH-PSA", "BSB-24"}, 4));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Additional Power..."));
    // The dialog is not shown in these tests, so isVisible() would be false for every child.
    // isHidden() reports the widget's own state, whatever its parent's.
    EXPECT_TRUE(child<QGroupBox>(dialog, "fraCircuitConfig")->isHidden());
    EXPECT_TRUE(child<QLabel>(dialog, "lblAdditional")->isHidden());
    EXPECT_EQ(dialog.height(), 150);
    auto *circuit = child<QComboBox>(dialog, "cmbCircuit");
    EXPECT_EQ(items(circuit), QStringList{"Constant-Power 1"});
    EXPECT_EQ(circuit->currentText(), QStringLiteral("Constant-Power 1"));

    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.choice().has_value());
    // 0.06 has no exact float form, so the computed draw is compared with a small tolerance.
    EXPECT_FLOAT_EQ(dialog.choice()->accessorySecondCircuitDraw(), 0.06f);
    EXPECT_FALSE(dialog.choice()->bringsCircuits);
    // The dialog only chooses; the add books.
    EXPECT_EQ(circuitUsed("Constant-Power 1"), 0.0f);
}

TEST_F(SecondCircuitDialogTest, TheGridOffersOneRowPerCircuitOfTheWireStyle)
{
    AdditionalPowerDialog dialog(project, requestFor({"QV-CONTROL-6"}, 1));
    auto *grid = child<QTableWidget>(dialog, "gridPower");
    EXPECT_FALSE(child<QGroupBox>(dialog, "fraCircuitConfig")->isHidden());
    EXPECT_TRUE(child<QRadioButton>(dialog, "optWireStyle(0)")->isChecked());
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("NAC (QV-CONTROL-6)"));
    EXPECT_FALSE(grid->isColumnHidden(3));
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_FALSE(child<QLabel>(dialog, "lblMsg(2)")->isHidden());
    EXPECT_EQ(child<QLabel>(dialog, "gridPowerCaption")->text(), QStringLiteral("Configure Added Circuit(s)"));
    // The second circuits fragment by fragment, the power sources circuit by circuit.
    EXPECT_EQ(items(child<QComboBox>(dialog, "cmbCircuit")),
              (QStringList{"Constant-Power 1", "NAC 1", "NAC 2", "NAC 3", "NAC 4", "NAC 5", "NAC 6"}));
    // The grid's list starts with an empty entry, which stands for no source chosen yet, and puts
    // Constant-Power 1 last, where the second-circuit list has it first.
    EXPECT_EQ(items(powerWith(dialog, 0)),
              (QStringList{"", "NAC 1", "NAC 2", "NAC 3", "NAC 4", "NAC 5", "NAC 6", "Constant-Power 1"}));

    // Chosen under the six-row style on purpose: if the switch to three rows kept old choices, row
    // 0 would still read NAC 2 below.
    powerWith(dialog, 0)->setCurrentText(QStringLiteral("NAC 2"));
    click(dialog, "optWireStyle(1)");
    EXPECT_EQ(grid->rowCount(), 3);
    // A new row count starts the choices afresh.
    EXPECT_EQ(powerWith(dialog, 0)->currentText(), QString());

    for (int row = 0; row < 3; ++row)
        powerWith(dialog, row)->setCurrentText(QStringLiteral("NAC %1").arg(row + 1));
    click(dialog, "cmdOK");
    ASSERT_TRUE(dialog.choice().has_value());
    // Each row got a different circuit, so this checks the order as well: links[0] belongs to row
    // 0, and so on.
    EXPECT_EQ(dialog.choice()->links, (std::vector<int>{circuitId("NAC 1"), circuitId("NAC 2"), circuitId("NAC 3")}));
    // The second circuit was not touched, so this is the entry the dialog had selected when it
    // opened.
    EXPECT_EQ(dialog.choice()->secondCircuitId, circuitId("Constant-Power 1"));
}

TEST_F(SecondCircuitDialogTest, EqualCountsKeepTheRowsAndChoicesButTheCapacityFollowsTheStyle)
{
    AdditionalPowerRequest request = requestFor({"QV-CONTROL"}, 1);
    // With two circuits in either style the switch leaves the row count at 2, so nothing is reset.
    // Only the class A capacity of 3.0 tells the styles apart, and it must reach the choice once
    // optWireStyle(1) is picked.
    request.classACount = request.classBCount = 2;
    request.classACapacity = 3.0f;
    AdditionalPowerDialog dialog(project, request);
    powerWith(dialog, 0)->setCurrentText(QStringLiteral("NAC 4"));
    powerWith(dialog, 1)->setCurrentText(QStringLiteral("NAC 5"));
    click(dialog, "optWireStyle(1)");
    EXPECT_EQ(powerWith(dialog, 0)->currentText(), QStringLiteral("NAC 4"));
    click(dialog, "cmdOK");
    ASSERT_TRUE(dialog.choice().has_value());
    EXPECT_EQ(dialog.choice()->circuitCapacity, 3.0f);
    EXPECT_EQ(dialog.choice()->links, (std::vector<int>{circuitId("NAC 4"), circuitId("NAC 5")}));
}

TEST_F(SecondCircuitDialogTest, WithoutConfiguringThePowerColumnAndItsStepAreHidden)
{
    AdditionalPowerDialog dialog(project, requestFor({"QV-ZONE-6"}, 1));
    EXPECT_TRUE(child<QTableWidget>(dialog, "gridPower")->isColumnHidden(3));
    EXPECT_TRUE(child<QLabel>(dialog, "lblMsg(2)")->isHidden());
    EXPECT_EQ(child<QLabel>(dialog, "gridPowerCaption")->text(), QStringLiteral("Added Circuit(s)"));
    EXPECT_EQ(items(child<QComboBox>(dialog, "cmbCircuit")), QStringList{"Resettable 1"});
    click(dialog, "cmdOK");
    ASSERT_TRUE(dialog.choice().has_value());
    // With no power column to fill, the circuit selected in cmbCircuit feeds all the added
    // circuits: six links, each holding the id of Resettable 1.
    EXPECT_EQ(dialog.choice()->links, std::vector<int>(6, circuitId("Resettable 1")));
}

TEST_F(SecondCircuitDialogTest, AMissingPowerSourceKeepsTheDialogOpenWithTheChoicesMade)
{
    AdditionalPowerDialog dialog(project, requestFor({"QV-CONTROL-6"}, 1));
    powerWith(dialog, 0)->setCurrentText(QStringLiteral("NAC 1"));
    click(dialog, "cmdOK");
    // A QDialog's result starts at 0, which equals Rejected, so "not Accepted" is all the result
    // can show for an open dialog. The empty choice and the logged message prove the refusal.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.choice().has_value());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].text.startsWith(QStringLiteral("You must select a power source")));
    EXPECT_EQ(powerWith(dialog, 0)->currentText(), QStringLiteral("NAC 1"));

    // Cancel abandons the add.
    click(dialog, "cmdCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The result was Rejected before the click too, so cancelled() is the check that shows Cancel
    // had an effect.
    EXPECT_TRUE(dialog.cancelled());
}

TEST_F(SecondCircuitDialogTest, NoMatchingCircuitLeavesTheListEmptyAndOkRefuses)
{
    AdditionalPowerRequest request = requestFor({"QV-CONTROL"}, 1);
    // No circuit of the fixture's project matches this text, which leaves cmbCircuit without an
    // entry for OK to use.
    request.powerCircuitText = QStringLiteral("Speaker");
    AdditionalPowerDialog dialog(project, request);
    EXPECT_EQ(child<QComboBox>(dialog, "cmbCircuit")->count(), 0);
    click(dialog, "cmdOK");
    EXPECT_FALSE(dialog.choice().has_value());
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Program Error"));
}

} // namespace
