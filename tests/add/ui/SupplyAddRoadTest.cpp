/*
 * Follows additions from the clicks in a dialog to the stored circuits and power sources. Each
 * dialog yields a configuration or choice, a ProjectWork applies and commits it, and
 * loadCircuitNames then renews the names that the checks look up. The additions in one test build
 * on each other: power source ids and the numbers in circuit names continue from those already in
 * the project, so reordering steps changes the expected values.
 */
#include "../SupplyFixture.h"

#include "add/AdditionalPowerSetup.h"
#include "add/BroughtCircuits.h"
#include "add/ui/AdditionalPowerDialog.h"
#include "add/ui/PowerSupplyDialog.h"
#include "add/ui/VoiceSystemDialog.h"
#include "model/LoadBook.h"
#include "model/ProjectWork.h"

#include <QAbstractButton>
#include <QComboBox>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::supply;

namespace {

// The road of the add through each dialog: the dialog chooses, the add
// applies the choice in its unit of work and rebuilds the circuit names.
class SupplyAddRoadTest : public SupplyProjectTest {
protected:
    void click(const QDialog &dialog, const char *name)
    {
        auto *button = dialog.findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // The dialog types have no common configuration() to call, so the caller passes the result
    // alongside the dialog. A failed ASSERT leaves this helper only; the calling test goes on.
    void addSupply(const QString &part, int units, const QDialog &dialog,
                   const std::optional<SupplyConfiguration> &configuration)
    {
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(configuration.has_value());
        ProjectWork work(project);
        addSupplyPowerSources(project, part, units, *configuration);
        work.commit();
        project.loadCircuitNames();
    }
};

TEST_F(SupplyAddRoadTest, SuppliesAndVoiceSystemsThroughTheirDialogs)
{
    PowerSupplyDialog model2871(QStringLiteral("2871"));
    click(model2871, "optNAC(1)");
    click(model2871, "optAuxCircuit(1)");
    click(model2871, "cmdOK");
    addSupply(QStringLiteral("2871"), 1, model2871, model2871.configuration());
    // The project already has NAC 1 to 6 on its first power source, so the new source gets id 2
    // and its circuits start at NAC 7.
    EXPECT_EQ(circuitNamesOf(2), (QStringList{"NAC 7", "NAC 8", "Door-Holder 1"}));

    PowerSupplyDialog model3135(QStringLiteral("3135XL"));
    click(model3135, "optMode(1)");
    click(model3135, "optCircuit1(1)");
    click(model3135, "optCircuit2(3)");
    click(model3135, "optCircuit3(4)");
    click(model3135, "cmdOK");
    addSupply(QStringLiteral("3135XL"), 1, model3135, model3135.configuration());
    // Circuits 1 to 3 were set to kinds 1, 3 and 4, giving Resettable, Door-Holder and IDC; the
    // three left alone stay NAC, and the SBUS follows as a seventh. Door-Holder is number 2
    // because the 2871 above took number 1.
    EXPECT_EQ(circuitNamesOf(3),
              (QStringList{"Resettable 2", "Door-Holder 2", "IDC 1 (2-Wire)", "NAC 9", "NAC 10", "NAC 11", "SBUS 1"}));
    EXPECT_FLOAT_EQ(powerSourceUsed(3), 0.08f);

    VoiceSystemDialog fifty(QStringLiteral("EVS-90W"), {"EVS-90W"});
    click(fifty, "optWireStyle(0)");
    click(fifty, "cmdOK");
    // Two units become two power sources, 4 and 5, each with its own pair of speaker circuits and
    // its own maximum of 50.
    addSupply(QStringLiteral("EVS-90W"), 2, fifty, fifty.configuration());
    EXPECT_EQ(circuitNamesOf(4), (QStringList{"Speaker 1", "Speaker 2"}));
    EXPECT_EQ(circuitNamesOf(5), (QStringList{"Speaker 3", "Speaker 4"}));
    EXPECT_EQ(powerSourceRow(5).value(QStringLiteral("Max")).toFloat(), 50.0f);

    // The same part with the backup amplifier in the parts list is added in its 100 watt mode,
    // without a click on a mode option.
    VoiceSystemDialog hundred(QStringLiteral("EVS-90W"), {"EVS-90W", "EVS-90WBU"});
    click(hundred, "optWireStyle(1)");
    click(hundred, "cmdOK");
    addSupply(QStringLiteral("EVS-90W"), 1, hundred, hundred.configuration());
    EXPECT_EQ(circuitNamesOf(6), (QStringList{"Speaker 5", "Speaker 6"}));
    EXPECT_EQ(powerSourceRow(6).value(QStringLiteral("Max")).toFloat(), 100.0f);
}

TEST_F(SupplyAddRoadTest, TheSecondCircuitDialogsChoiceIsAppliedByTheAdd)
{
    AdditionalPowerDialog dialog(project, requestFor({"QV-CONTROL-6"}, 1));
    dialog.findChild<QComboBox *>(QStringLiteral("cmbCircuit"))->setCurrentText(QStringLiteral("NAC 3"));
    // The style comes before the rows, since going from six rows to three would clear any sources
    // already picked.
    click(dialog, "optWireStyle(1)");
    for (int row = 0; row < 3; ++row)
        dialog.findChild<QComboBox *>(QStringLiteral("cmbPowerWith(%1)").arg(row))
            ->setCurrentText(QStringLiteral("Constant-Power 1"));
    click(dialog, "cmdOK");
    ASSERT_TRUE(dialog.choice().has_value());
    EXPECT_FLOAT_EQ(dialog.choice()->partSecondCircuitDraw(), 0.095f);
    {
        // The block ends the unit of work before the circuit names are reloaded.
        ProjectWork add(project);
        ASSERT_TRUE(applyAdditionalPower(project, *dialog.choice()));
        add.commit();
    }
    project.loadCircuitNames();
    EXPECT_FLOAT_EQ(circuitUsed("NAC 3"), 0.095f);
    // The source carried 0.15 before the add; the part's draw on NAC 3 is passed up to it.
    EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f + 0.095f);
    const int constantPower = circuitId("Constant-Power 1");
    // The three added circuits follow the existing NAC 1 to 6, and their names carry the part in
    // brackets.
    for (int n = 7; n <= 9; ++n) {
        const Row row = circuitRow(QStringLiteral("NAC %1 (QV-CONTROL-6)").arg(n));
        ASSERT_FALSE(row.isEmpty()) << n;
        EXPECT_EQ(row.value(QStringLiteral("LinkedCircuitID")).toInt(), constantPower);
        EXPECT_EQ(row.value(QStringLiteral("Max")).toFloat(), 2.0f);
    }
    // A load on an added circuit is carried by the circuit that powers it.
    ASSERT_TRUE(LoadBook(project).checkAndAddDraw(0.5f, circuitId("NAC 8 (QV-CONTROL-6)")));
    EXPECT_FLOAT_EQ(circuitUsed("Constant-Power 1"), 0.5f);
    // The 0.5 on NAC 8 is counted once on its way up, through Constant-Power 1 to source 1: 0.15 +
    // 0.095 + 0.5 = 0.745.
    EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f + 0.095f + 0.5f);
}

} // namespace
