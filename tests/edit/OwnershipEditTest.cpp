#include "EditCommitFixture.h"

#include "model/BomLines.h"
#include "model/ConfigurationFile.h"
#include "model/ProjectState.h"
#include "model/RatingLabels.h"
#include "model/ownership/Ownership.h"
#include "rules/ModuleCircuits.h"

#include <QTemporaryDir>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

using namespace Qt::StringLiterals;

const QString C15 = u"15 Candela"_s;
const QString W1 = u"1 Watt Tap"_s;
const QString Lamp = u"VN-RIL"_s;

// What a line brought stays what its units brought, and a pairing group's
// options are its own, through the Edit dialog's OK.
class OwnershipEditTest : public EditCommitTest {
protected:
    std::pair<qint32, qint32> pairs(qint32 quantity, const QString &nac, const QString &speaker,
                                    const QStringList &options = {})
    {
        return addSpeakerStrobes(quantity, nac, C15, candelaKey(C15), speaker, W1, options);
    }
    qint32 optionShown(const EditState &shown, const QString &option)
    {
        for (const OptionRow &row : shown.options)
            if (row.partNumber == option)
                return row.quantity;
        ADD_FAILURE() << "no option " << option.toStdString();
        return -1;
    }
    qint32 lineOption(qint32 partId, const QString &option)
    {
        return accessoryRow(partId, option).value(u"Quantity"_s).toInt();
    }
};

class AmplifierEditTest : public OwnershipEditTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
};

// A part that brought circuits, told by its category code and not
// by a lock in its catalogue entry, keeps its quantity and its circuit.
TEST_F(AmplifierEditTest, PartsThatBroughtCircuitsKeepTheirQuantityAndTheirCircuit)
{
    // A catalogue from another source: the amplifier does not lock its quantity.
    pugi::xml_node amplifier = catalogue.firstEntry(u"EVS-INT45W"_s).node();
    ASSERT_TRUE(amplifier.remove_attribute("LockEditQty"));
    const qint32 line = added(request(u"EVS-INT45W"_s, 1, u"Constant-Power 1"_s));
    invariants.extendBaseline();
    EXPECT_TRUE(loaded(line).quantityLocked);
    expectRefused(
        line, [](EditState &s) { s.quantity = 2; },
        u"Cannot change the Quantity of EVS-INT45W: the circuits and power sources it brought stand for "
        "its units. To add more use the Add button, and to delete some use the Delete button on the "
        "Configuration Grid."_s);
    expectRefused(
        line, [](EditState &s) { s.circuit = u"Resettable 1"_s; },
        u"Cannot move EVS-INT45W to another circuit: Speaker 1, which it brought, stays powered from "
        "Constant-Power 1, where it stands. Delete it and add it again on the other circuit."_s);

    // The second-loop option: its loop is its own, by id.
    const qint32 option = added(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
    invariants.extendBaseline();
    EXPECT_TRUE(loaded(option).quantityLocked);
    expectRefused(
        option, [](EditState &s) { s.circuit = u"Constant-Power 1"_s; },
        u"Cannot move LXM-7 to another circuit: SLC 2, which it brought, stays powered from Panel Modules, "
        "where it stands. Delete it and add it again on the other circuit."_s);
    invariants.expectAll();
}

// A part whose brought circuits hang from where it stands shows its
// circuit as the locked quantity is shown: its own, and disabled.
TEST_F(AmplifierEditTest, APartThatCannotMoveShowsOnlyItsOwnCircuitDisabled)
{
    const qint32 amplifier = added(request(u"EVS-INT45W"_s, 1, u"Constant-Power 1"_s));
    const qint32 option = added(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
    const qint32 monitor = added(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s));
    struct Case {
        qint32 line;
        const char *circuit;
    };
    for (const Case &c : {Case{amplifier, "Constant-Power 1"}, Case{option, "Panel Modules"}}) {
        SCOPED_TRACE(c.circuit);
        const EditState shown = loaded(c.line);
        EXPECT_EQ(shown.choices.circuits, QStringList{QLatin1String(c.circuit)});
        EXPECT_EQ(shown.circuit, QLatin1String(c.circuit));
        EXPECT_EQ(shown.choices.circuitListEnabled, std::optional<bool>(false));
    }
    // A monitor module's circuits belong to the panel: its box offers the loops.
    const EditState shown = loaded(monitor);
    EXPECT_TRUE(shown.choices.circuits.contains(u"SLC 2"_s));
    EXPECT_NE(shown.choices.circuitListEnabled, std::optional<bool>(false));
}

// A monitor module moves to another loop and keeps its circuits; moved
// onto a line of its part there, its units follow that line's.
TEST_F(AmplifierEditTest, AMonitorModuleMovesToAnotherLoopWithItsCircuits)
{
    added(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
    invariants.extendBaseline();
    for (const char *part : {"QV-MONITOR", "QV-MON-10"}) {
        SCOPED_TRACE(part);
        const QString number = QLatin1String(part);
        const qint32 line = added(request(number, 1, u"SLC 1"_s));
        const std::vector<Ownership::Owned> before = Ownership(project).circuitsOf(line);
        ASSERT_FALSE(before.empty());
        expectEdited(line, [](EditState &s) { s.circuit = u"SLC 2"_s; });
        project.requery();
        const PartLine *moved = project.tree().findPart(line);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(project.circuitNames().name(moved->circuitId), u"SLC 2"_s);
        EXPECT_EQ(Ownership(project).circuitsOf(line), before);
    }
    // Onto the line of its part on SLC 2: the merged line owns both units' circuits.
    const qint32 second = added(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s));
    expectEdited(second, [](EditState &s) { s.circuit = u"SLC 2"_s; });
    project.requery();
    const int merged = db().scalar(u"SELECT PartID FROM Parts WHERE PartNumber = 'QV-MONITOR'"_s).toInt();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts WHERE PartNumber = 'QV-MONITOR'"_s).toInt(), 1);
    std::vector<qint32> units;
    for (const Ownership::Owned &circuit : Ownership(project).circuitsOf(merged)) {
        ASSERT_TRUE(circuit.isClear());
        units.push_back(circuit.owners.front().unit);
    }
    EXPECT_EQ(units, (std::vector<qint32>{1, 2}));
    invariants.expectAll();
}

class SpeakerStrobeOptionsTest : public OwnershipEditTest {
protected:
    void SetUp() override
    {
        OwnershipEditTest::SetUp();
        addVoice();
    }
};

// Options beyond the units move and merge with their group.
TEST_F(SpeakerStrobeOptionsTest, OptionsBeyondTheUnitsMoveAndMergeWithTheirGroup)
{
    const auto a = pairs(3, u"NAC 2"_s, u"Speaker 1"_s, {Lamp});
    // Five lamps for three units.
    expectEdited(a.first, [](EditState &s) { setOption(s, Lamp, true, 5); });
    EXPECT_EQ(lineOption(a.first, Lamp), 5);
    const auto b = pairs(1, u"NAC 4"_s, u"Speaker 1"_s, {Lamp});
    ASSERT_EQ(BomLines(project).quantityOf(Lamp), 6);

    // The group moves to NAC 4 and joins the line there with all its lamps.
    expectEdited(a.first, [](EditState &s) { s.circuit = u"NAC 4"_s; });
    EXPECT_EQ(circuitUsed(u"NAC 2"_s), 0.0);
    EXPECT_EQ(lineOption(b.first, Lamp), 6);
    EXPECT_EQ(BomLines(project).quantityOf(Lamp), 6);
    // The line holds both groups: the dialog shows their six lamps.
    EXPECT_EQ(optionShown(loaded(b.first, u"Speaker 1"_s), Lamp), 6);
}

// A group sharing its speaker line with another changes
// nothing of the other's options, and an OK that changes nothing writes nothing.
TEST_F(SpeakerStrobeOptionsTest, AnEditOfOneGroupLeavesTheOtherGroupsOptionsAlone)
{
    const auto a = pairs(2, u"NAC 1"_s, u"Speaker 1"_s);
    const auto b = pairs(1, u"NAC 2"_s, u"Speaker 1"_s, {Lamp});
    ASSERT_EQ(a.second, b.second); // one speaker line for both groups
    ASSERT_EQ(lineOption(a.second, Lamp), 1);
    const QStringList before = addpart::tableDump(db());
    const PairingCollection records = project.speakerStrobeEntries();

    EXPECT_TRUE(edit(a.first).closesDialog());
    EXPECT_EQ(addpart::tableDump(db()), before);
    EXPECT_TRUE(edit(a.second, {}, u"NAC 1"_s).closesDialog());
    EXPECT_EQ(addpart::tableDump(db()), before);
    EXPECT_EQ(project.speakerStrobeEntries(), records);

    // A real change of the group's own options touches only its own lines.
    expectEdited(a.first, [](EditState &s) { setOption(s, Lamp, true, 2); });
    EXPECT_EQ(lineOption(a.first, Lamp), 2);
    EXPECT_EQ(lineOption(a.second, Lamp), 3);
    EXPECT_EQ(lineOption(b.first, Lamp), 1);
    EXPECT_EQ(BomLines(project).quantityOf(Lamp), 3);
}

// After Open, where the file does not say which pairing group carries the
// options: units edited together take what their lines tell for all of
// them together, as in the session.
class OpenedSpeakerStrobeTest : public SpeakerStrobeOptionsTest {
protected:
    void saveAndOpen()
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(u"pairs.bvs"_s);
        QString error;
        ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
        project.reset();
        ASSERT_TRUE(ConfigurationFile(project).load(path));
        ModuleCircuits::deriveOwnership(project);
        project.requery();
    }
    qint32 lineOn(const QString &circuit)
    {
        return db()
            .scalar(u"SELECT PartID FROM Parts WHERE PartNumber = 'VN-SPS-W' AND CircuitID = ?"_s,
                    {project.circuitNames().key(circuit)})
            .toInt();
    }
    void secondSpeakerCircuit()
    {
        const Row speaker = db().firstRow(u"SELECT PowerSourceID FROM Circuit WHERE Circuit = 'Speaker 1'"_s);
        db().exec(u"INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                  "VALUES (?, ?, 'Speaker 2', 60, 0, 0)"_s,
                  {speaker.value(u"PowerSourceID"_s), db().nextId(u"Circuit"_s, u"CircuitID"_s)});
        project.loadCircuitNames();
        invariants.extendBaseline();
    }
};

TEST_F(OpenedSpeakerStrobeTest, AWholeLineMovesWithItsOptions)
{
    const auto lit = pairs(3, u"NAC 2"_s, u"Speaker 1"_s, {Lamp});
    addSpeakerStrobes(2, u"NAC 2"_s, u"75 Candela"_s, candelaKey(u"75 Candela"_s), u"Speaker 1"_s, W1);
    ASSERT_EQ(lineOption(lit.first, Lamp), 3);
    ASSERT_NO_FATAL_FAILURE(saveAndOpen());

    expectEdited(lineOn(u"NAC 2"_s), [](EditState &s) { s.circuit = u"NAC 4"_s; });
    EXPECT_EQ(lineOn(u"NAC 2"_s), 0);
    EXPECT_EQ(circuitUsed(u"NAC 2"_s), 0.0);
    EXPECT_EQ(accessoryRow(lineOn(u"NAC 4"_s), ratingRowName(C15)).value(u"Quantity"_s).toInt(), 3);
    EXPECT_EQ(lineOption(lineOn(u"NAC 4"_s), Lamp), 3);
    EXPECT_EQ(BomLines(project).quantityOf(Lamp), 3);
}

TEST_F(OpenedSpeakerStrobeTest, TheUnitsOfOneSpeakerCircuitMoveWithTheOptionsTheirLinesTell)
{
    secondSpeakerCircuit();
    pairs(3, u"NAC 2"_s, u"Speaker 1"_s, {Lamp});
    addSpeakerStrobes(2, u"NAC 2"_s, u"75 Candela"_s, candelaKey(u"75 Candela"_s), u"Speaker 1"_s, W1);
    pairs(2, u"NAC 2"_s, u"Speaker 2"_s);
    ASSERT_NO_FATAL_FAILURE(saveAndOpen());

    // The "Speaker 1" units carry the three lamps of the "Speaker 1" line: they go with them.
    expectEdited(
        lineOn(u"NAC 2"_s), [](EditState &s) { s.circuit = u"NAC 4"_s; }, u"Speaker 1"_s);
    const qint32 moved = lineOn(u"NAC 4"_s);
    EXPECT_EQ(db().scalar(u"SELECT Quantity FROM Parts WHERE PartID = ?"_s, {moved}).toInt(), 5);
    EXPECT_EQ(lineOption(moved, Lamp), 3);
    EXPECT_EQ(lineOption(lineOn(u"NAC 2"_s), Lamp), 0);
    EXPECT_EQ(db().scalar(u"SELECT Quantity FROM Parts WHERE PartID = ?"_s, {lineOn(u"NAC 2"_s)}).toInt(), 2);
    EXPECT_EQ(BomLines(project).quantityOf(Lamp), 3);
}

TEST_F(OpenedSpeakerStrobeTest, MoreOptionsThanUnitsAreToldAgainOnOpen)
{
    const auto a = pairs(3, u"NAC 2"_s, u"Speaker 1"_s, {Lamp});
    expectEdited(a.first, [](EditState &s) { setOption(s, Lamp, true, 5); });
    ASSERT_EQ(lineOption(a.first, Lamp), 5);
    ASSERT_NO_FATAL_FAILURE(saveAndOpen());
    ASSERT_EQ(project.speakerStrobeEntries().count(), 1);
    EXPECT_TRUE(project.speakerStrobeEntries().item(1).optionsKnown);
    EXPECT_EQ(project.speakerStrobeEntries().item(1).optionQuantity(Lamp), 5);

    expectEdited(lineOn(u"NAC 2"_s), [](EditState &s) { s.circuit = u"NAC 4"_s; });
    EXPECT_EQ(lineOption(lineOn(u"NAC 4"_s), Lamp), 5);
    EXPECT_EQ(BomLines(project).quantityOf(Lamp), 5);
}

} // namespace
