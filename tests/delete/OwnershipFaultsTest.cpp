#include "DeletionFixture.h"
#include "SavedProject.h"

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "delete/AddedCircuitDeletion.h"
#include "delete/PowerSupplyDeletion.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/ConfigurationFile.h"
#include "model/ProjectState.h"
#include "rules/ModuleCircuits.h"

#include <QTemporaryDir>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Deletions that must take exactly what the deleted lines (and units)
// brought, known by id: the loop of the second-loop option whatever its
// name, the circuits of the modules on it and no others, a telephone's own
// circuits, one unit's second-circuit draw, a Class A line's circuits only.
class OwnershipFaultsTest : public GridDeletionTest {
protected:
    // A picker that ticks what Select Maximum ticks, or the circuits of a
    // chosen unit, and presses OK.
    void tickOnOk(std::function<std::vector<int>(const AddedCircuitDeletion &)> ticks)
    {
        pickers.onAddedCircuits = [this, ticks](const PartRowSnapshot &row, const AddedCircuitPickerInput &input) {
            AddedCircuitDeletion deletion(context, row, input);
            pickerMessage = deletion.load();
            if (pickerMessage)
                return;
            listed.clear();
            for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
                listed << circuit.name;
            committed = deletion.commit(ticks(deletion));
        };
    }
    void saveAndOpen()
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(u"owners.bvs"_s);
        QString error;
        ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
        project.reset();
        ASSERT_TRUE(ConfigurationFile(project).load(path));
        ModuleCircuits::deriveOwnership(project);
    }
    void powerFrom(const QString &circuit, WireStyle style = WireStyle::ClassB, int links = 1)
    {
        interactions.askAdditionalPower = [this, circuit, style, links](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(circuit, style, QStringList(links, circuit));
        };
    }
    std::optional<QString> pickerMessage;
    QStringList listed;
    bool committed = false;
};

// The option's loop is known by its id, whatever renumbering named it.
TEST_F(OwnershipFaultsTest, TheSecondLoopGoesWithItsOptionWhateverItsNumber)
{
    struct Case {
        bool expanderFirst;
        const char *loopName; // what the option's loop is called once both are in
    };
    for (const Case &c : {Case{false, "SLC 2"}, Case{true, "SLC 2"}}) {
        SCOPED_TRACE(c.loopName);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        if (c.expanderFirst) {
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, u"Panel Modules"_s)));
        }
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
        invariants.extendBaseline();
        if (!c.expanderFirst) {
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, u"Panel Modules"_s)));
        }
        invariants.extendBaseline();
        const double panelBefore = powerSourceUsed(1);
        ASSERT_EQ(circuitRow(QLatin1String(c.loopName)).value(u"CircuitID"_s).toInt(), 7);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 2, QLatin1String(c.loopName))));
        invariants.expectAll();

        prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
        prompts->answers.clear();
        EXPECT_EQ(prompts->messages.last().text,
                  u"Warning! Removing the LXM-7 from the Control Panel will delete all devices on %1. Do you wish to "
                  "continue?"_s.arg(QLatin1String(c.loopName)));
        EXPECT_TRUE(circuitRow(u"SLC 3"_s).isEmpty()) << "the loops are numbered 1, 2 again";
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE CircuitID = 7"_s).toInt(), 0);
        EXPECT_EQ(lines(u"QV-PS"_s), 0);
        EXPECT_EQ(lines(u"LXM-7"_s), 0);
        EXPECT_TRUE(bomRow(u"LXM-7"_s).isEmpty());
        EXPECT_TRUE(bomRow(u"QV-PS"_s).isEmpty());
        // The loop's 0.4 A and the option's own draw left the panel supply.
        const double optionDraw = project.catalogue()->currentDraw(u"LXM-7"_s, QString(), QString(), false).c2;
        EXPECT_TRUE(ConfigurationInvariants::sameBits(powerSourceUsed(1),
                                                      subtractCurrents(panelBefore, addCurrents(0.4, optionDraw))));
        invariants.expectAll();
        prompts->messages.clear();
    }
}

// Only the circuits that lines on the deleted loop brought.
TEST_F(OwnershipFaultsTest, TheSecondLoopTakesOnlyTheCircuitsOfTheModulesOnIt)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"VT-4WPS"_s, 1, u"IDC 2 (4-Wire/Dry Contact)"_s)));
    invariants.expectAll();

    prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
    deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
    // The SLC 1 module keeps its circuit (numbered 1 now) with the detectors on it.
    EXPECT_EQ(rowOf(u"QV-MONITOR"_s, u"SLC 1"_s).line.quantity, 1);
    EXPECT_EQ(rowOf(u"VT-4WPS"_s, u"IDC 1 (4-Wire/Dry Contact)"_s).line.quantity, 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE 'IDC %'"_s).toInt(), 1);
    EXPECT_EQ(lines(u"LXM-7"_s), 0);
    invariants.expectAll();
}

// After Open, circuits that cannot be told apart are not guessed at: the
// user is asked which the module on the loop brought; closing the chooser
// deletes nothing, nothing silently kept.
TEST_F(OwnershipFaultsTest, LookAlikeCircuitsAfterOpenRefuseTheSecondLoopWithTheirNames)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MON-10"_s, 1, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
    ASSERT_NO_FATAL_FAILURE(saveAndOpen());
    const QStringList before = tableDump(db());
    prompts->messages.clear();
    prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
    deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
    EXPECT_EQ(tableDump(db()), before);
    ASSERT_EQ(prompts->messages.size(), 2);
    ASSERT_EQ(pickers.circuitChoices.size(), 1u);
    EXPECT_EQ(pickers.circuitChoices.front().first.size(), 11);
    EXPECT_EQ(pickers.circuitChoices.front().second,
              u"It cannot be told which circuits the QV-MONITOR on SLC 2 brought. Select the 1 circuit(s) that go "
              "with it."_s);
}

// The telephone's picker lists the circuits it brought.
TEST_F(OwnershipFaultsTest, TheTelephoneModuleTakesItsOwnCircuits)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-FFT"_s, 1, u"Panel Modules"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 1, u"QV-FFT 1 (SLC)"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 2, u"SLC 1"_s)));
    tickOnOk([](const AddedCircuitDeletion &deletion) { return deletion.selectMaximum({}); });
    deleteLine(u"QV-FFT"_s, u"Panel Modules"_s);
    ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
    EXPECT_EQ(listed, QStringList{u"QV-FFT 1 (SLC)"_s});
    EXPECT_TRUE(committed);
    EXPECT_EQ(lines(u"QV-FFT"_s), 0);
    EXPECT_TRUE(circuitRow(u"QV-FFT 1 (SLC)"_s).isEmpty());
    EXPECT_EQ(lines(u"QV-PS"_s), 1);
    invariants.expectAll();
}

// A picker offers and ticks only the circuits the clicked line's units brought.
TEST_F(OwnershipFaultsTest, SelectMaximumTicksOnlyTheClickedLinesCircuits)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    powerFrom(u"Constant-Power 1"_s, WireStyle::ClassB, 6);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"SLC 2"_s)));
    powerFrom(u"Constant-Power 1"_s, WireStyle::ClassA, 3);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"SLC 1"_s)));
    // Two strobes on the Class B line's first circuit.
    ASSERT_NO_FATAL_FAILURE(
        expectAdded(withCandela(request(u"VN-ST-W"_s, 2, u"NAC 7 (QV-CONTROL-6)"_s), u"15/75 Candela"_s, u"1575"_s)));
    invariants.expectAll();

    tickOnOk([](const AddedCircuitDeletion &deletion) { return deletion.selectMaximum({}); });
    deleteLine(u"QV-CONTROL-6"_s, u"SLC 1"_s);
    ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
    EXPECT_EQ(listed,
              (QStringList{u"NAC 13 (QV-CONTROL-6)"_s, u"NAC 14 (QV-CONTROL-6)"_s, u"NAC 15 (QV-CONTROL-6)"_s}));
    EXPECT_TRUE(committed);
    EXPECT_EQ(lines(u"QV-CONTROL-6"_s), 1);
    EXPECT_EQ(rowOf(u"VN-ST-W"_s, u"NAC 7 (QV-CONTROL-6)"_s).line.quantity, 2);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE '%(QV-CONTROL-6)'"_s).toInt(), 6);
    invariants.expectAll();
}

// The unit that goes takes its own second-circuit draw with it, also after
// Save and Open: the file says which second circuit each unit draws from.
TEST_F(OwnershipFaultsTest, AUnitThatGoesTakesItsOwnSecondCircuitDraw)
{
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after Save and Open" : "in the session");
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        powerFrom(u"Constant-Power 1"_s);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        powerFrom(u"NAC 3"_s);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
        const double unitDraw = project.catalogue()->currentDraw(u"QV-CONTROL"_s, QString(), QString(), true).c2;
        const double constantPower = circuitUsed(u"Constant-Power 1"_s);
        const double nac3 = circuitUsed(u"NAC 3"_s);
        invariants.expectAll();
        if (reopened) {
            ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));
        }

        // The first unit's circuit: the unit drawing from Constant-Power 1.
        tickOnOk([](const AddedCircuitDeletion &deletion) {
            return std::vector<int>{deletion.circuits().front().circuitId};
        });
        deleteLine(u"QV-CONTROL"_s, u"SLC 1"_s);
        ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
        EXPECT_TRUE(committed);
        EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 1);
        EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"Constant-Power 1"_s),
                                                      subtractCurrents(constantPower, unitDraw)));
        EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"NAC 3"_s), nac3));
        EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.secondCircuitId, QString::number(circuitId(u"NAC 3"_s)));
        invariants.expectAll();
    }
}

// Supplies on a panel whose supplies stand on module circuits and host loop expanders.
class SupplyOwnershipTest : public OwnershipFaultsTest {
protected:
    QString panel() const override { return u"KL-7680"_s; }
    void SetUp() override
    {
        OwnershipFaultsTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
    }
    QString circuitOfSupply(int n = 0)
    {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = (SELECT MAX(PowerSourceID) FROM PowerSource) "
                    "ORDER BY CircuitID LIMIT 1 OFFSET ?"_s,
                    {n})
            .toString();
    }
};

// A module's circuit that holds a supply cannot be ticked.
TEST_F(SupplyOwnershipTest, AModuleCircuitHostingASupplyCannotBeTicked)
{
    powerFrom(u"Constant-Power 1"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    const QString moduleCircuit = u"NAC 7 (QV-CONTROL)"_s;
    ASSERT_FALSE(circuitRow(moduleCircuit).isEmpty());
    invariants.extendBaseline(); // the module's circuit starts empty
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"GRPS-24QS6"_s, 1, moduleCircuit)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(
        expectAdded(withCandela(request(u"VN-ST-W"_s, 4, circuitOfSupply()), u"15/75 Candela"_s, u"1575"_s)));
    invariants.expectAll();
    const QStringList before = tableDump(db());

    QString refusal;
    tickOnOk([&refusal, moduleCircuit, this](const AddedCircuitDeletion &deletion) {
        refusal = deletion.tickRefusal(circuitId(moduleCircuit));
        return std::vector<int>{circuitId(moduleCircuit)};
    });
    deleteLine(u"QV-CONTROL"_s, u"SLC 1"_s);
    EXPECT_EQ(refusal,
              u"Cannot Delete Circuit! This circuit currently has parts that add additional circuits to the "
              "configuration connected to it. You will have to remove GRPS-24QS6 from this circuit in order to "
              "delete it."_s);
    EXPECT_FALSE(committed);
    EXPECT_EQ(tableDump(db()), before);
    invariants.expectAll();
}

// A supply goes with the whole chain it hosts: a loop expander,
// the modules on its loop and the circuits they brought.
TEST_F(SupplyOwnershipTest, ASupplyTakesTheWholeChainItHosts)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"GRPS-24QS6"_s, 1, u"NAC 1"_s)));
    invariants.extendBaseline();
    const QString supplyCircuit = circuitOfSupply();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, supplyCircuit)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"VT-4WPS"_s, 1, u"IDC 1 (4-Wire/Dry Contact)"_s)));
    invariants.expectAll();

    pickers.onAddedCircuits = {};
    struct Deleting final : public DeletePickers {
        explicit Deleting(const RuleContext &c) : context(c) { }
        void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
        {
            PowerSupplyDeletion deletion(context, row, input);
            ASSERT_FALSE(deletion.load());
            std::vector<int> all;
            for (const PowerSupplyDeletion::Source &source : deletion.sources())
                all.push_back(source.powerSourceId);
            EXPECT_TRUE(deletion.commit(all));
        }
        void deleteAddedCircuits(const PartRowSnapshot &, const AddedCircuitPickerInput &) override { }
        std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &, const QString &) override
        {
            return std::nullopt;
        }
        const RuleContext &context;
    } deleting(context);
    RowDeletion(context, deleting).run(rowOf(u"GRPS-24QS6"_s, u"NAC 1"_s));
    EXPECT_EQ(lines(u"4457"_s), 0);
    EXPECT_EQ(lines(u"QV-MONITOR"_s), 0);
    EXPECT_EQ(lines(u"VT-4WPS"_s), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE 'IDC %'"_s).toInt(), 0);
    EXPECT_EQ(tableDump(db()), atCreation);
    invariants.expectAll();
}

// An add never renames what the existing pairing records name.
class AmplifierOwnershipTest : public OwnershipFaultsTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
};

TEST_F(AmplifierOwnershipTest, AnAmplifierAddedAfterPairsLeavesTheirRecordsOnTheirCircuits)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"EVS-INT45W"_s, 1, u"Constant-Power 1"_s)));
    ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(2, u"NAC 1"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s));
    ASSERT_NO_FATAL_FAILURE(saveAndOpen());
    invariants.takeBaseline();
    // The second amplifier raises the first one's line; its circuit is made as "Speaker 1" and numbered 2.
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"EVS-INT45W"_s, 1, u"Constant-Power 1"_s)));
    ASSERT_FALSE(circuitRow(u"Speaker 2"_s).isEmpty());
    ASSERT_EQ(project.speakerStrobeEntries().count(), 1);
    EXPECT_EQ(project.speakerStrobeEntries().item(1).speaker, u"Speaker 1"_s);
    invariants.expectRecordsPointAtLines();

    // Its speaker half can be deleted, from its own circuit.
    deleteLine(u"VN-SPS-W"_s, u"Speaker 1"_s);
    EXPECT_EQ(lines(u"VN-SPS-W"_s), 0);
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
    invariants.expectOwnershipHolds();
}

// The units of a speaker-strobe take exactly the options their records carry.
TEST_F(OwnershipFaultsTest, SpeakerStrobeUnitsTakeExactlyTheirOwnOptions)
{
    addVoiceSystemWithTwoSpeakerCircuits();
    ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(3, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s));
    ASSERT_NO_FATAL_FAILURE(
        addSpeakerStrobes(2, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 2"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s}));
    invariants.expectAll();
    const int strobes = rowOf(u"VN-SPS-W"_s, u"NAC 2"_s).line.partId;
    const double nac2 = circuitUsed(u"NAC 2"_s);
    const double unit = project.catalogue()->currentDraw(u"VN-SPS-W"_s, u"15"_s, QString(), false).c2;

    pickers.onChooseCircuits = [](const QStringList &) { return QStringList{u"Speaker 1"_s}; };
    deleteLine(u"VN-SPS-W"_s, u"NAC 2"_s);
    EXPECT_EQ(rowOf(u"VN-SPS-W"_s, u"NAC 2"_s).line.quantity, 2);
    EXPECT_EQ(BomLines(project).quantityOf(u"VN-RIL"_s), 2);
    EXPECT_EQ(accessoryRow(strobes, u"VN-RIL"_s).value(u"Quantity"_s).toInt(), 2);
    EXPECT_TRUE(
        ConfigurationInvariants::sameBits(circuitUsed(u"NAC 2"_s), subtractCurrents(nac2, multiplyCurrent(unit, 3))));
    invariants.expectAll();
}

} // namespace
