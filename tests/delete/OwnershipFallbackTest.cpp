#include "DeletionFixture.h"
#include "SavedProject.h"

#include "add/AdditionalPowerSetup.h"
#include "delete/AddedCircuitDeletion.h"
#include "delete/OwnershipQuestions.h"
#include "model/BomLines.h"
#include "model/CatalogueLookup.h"
#include "model/Circuits.h"
#include "model/ConfigurationFile.h"
#include "model/CurrentArithmetic.h"
#include "model/ProjectState.h"
#include "model/ownership/Ownership.h"
#include "rules/ModuleCircuits.h"

#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Projects saved and opened again, the file saying nothing of who brought
// what: where the rows cannot tell it, the deletions ask the user (the
// picker lists the circuits the part's rules give, a chooser asks the
// rest) and go through instead of refusing.
class OwnershipFallbackTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    // `otherProgram` changes the rows as another program's file would have them.
    void saveAndOpen(const std::function<void()> &otherProgram = {})
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(u"fallback.bvs"_s);
        QString error;
        ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
        project.reset();
        ASSERT_TRUE(ConfigurationFile(project).load(path));
        if (otherProgram)
            otherProgram();
        ModuleCircuits::deriveOwnership(project);
        project.requery();
    }
    // The picker ticks what `ticks` gives and presses OK; the chooser it
    // asks is the one the grid's pickers answer.
    void tickOnOk(std::function<std::vector<int>(const AddedCircuitDeletion &)> ticks)
    {
        pickers.onAddedCircuits = [this, ticks](const PartRowSnapshot &row, const AddedCircuitPickerInput &input) {
            AddedCircuitDeletion deletion(context, row, input);
            deletion.setChooser([this](const QStringList &circuits, const QString &prompt) {
                return pickers.chooseSpeakerStrobeCircuits(circuits, prompt);
            });
            pickerMessage = deletion.load();
            if (pickerMessage)
                return;
            listed.clear();
            for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
                listed << circuit.name;
            committed = deletion.commit(ticks(deletion));
        };
    }
    static std::vector<int> firstTicks(const AddedCircuitDeletion &deletion, size_t count)
    {
        std::vector<int> ids;
        for (size_t i = 0; i < count && i < deletion.circuits().size(); ++i)
            ids.push_back(deletion.circuits()[i].circuitId);
        return ids;
    }
    // Each added circuit of a module fed by `link`, the module's own power drawn from `second`.
    void powerFrom(const QString &second, const QString &link)
    {
        interactions.askAdditionalPower = [this, second, link](const AdditionalPowerRequest &r) {
            const AdditionalPowerSetup setup(project, r);
            return setup.confirm(second, WireStyle::ClassB,
                                 QStringList(setup.rowCount(WireStyle::ClassB) * r.quantity, link));
        };
    }
    // The circuit the part's one line stands on.
    QString lineCircuit(const QString &part)
    {
        return db()
            .scalar(u"SELECT Circuit.Circuit FROM Parts INNER JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID "
                    "WHERE Parts.PartNumber = ?"_s,
                    {part})
            .toString();
    }
    int circuitsLike(const QString &pattern)
    {
        return db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE ?"_s, {pattern}).toInt();
    }
    std::optional<QString> pickerMessage;
    QStringList listed;
    bool committed = false;
};

// Two lines of one part whose circuits look alike: either line's picker
// offers all of them, the user ticks which go, and both lines can go.
TEST_F(OwnershipFallbackTest, TwoLinesOfOnePartCanEachBeDeletedAfterOpen)
{
    for (const TwoLinesOfOnePart &c : twoLinesOfOnePart()) {
        SCOPED_TRACE(c.part);
        ASSERT_NO_FATAL_FAILURE(addTwoLinesOfOnePart(c));
        const QString part = QLatin1String(c.part);
        const QString pattern = QLatin1String(c.circuits);
        ASSERT_NO_FATAL_FAILURE(saveAndOpen());
        invariants.expectAll();

        // The line of two: its picker lists all the circuits, two units' worth go.
        tickOnOk([&c](const AddedCircuitDeletion &deletion) {
            return firstTicks(deletion, static_cast<size_t>(2 * c.perUnit));
        });
        deleteLine(part, QLatin1String(c.second));
        ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
        EXPECT_EQ(listed.size(), 3 * c.perUnit);
        EXPECT_TRUE(committed);
        EXPECT_EQ(lines(part), 1);
        EXPECT_EQ(circuitsLike(pattern), c.perUnit);
        invariants.expectAll();

        // Then the other line with the rest (the loops may have been numbered again).
        tickOnOk([](const AddedCircuitDeletion &deletion) { return deletion.selectMaximum({}); });
        deleteLine(part, lineCircuit(part));
        ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
        EXPECT_TRUE(committed);
        EXPECT_EQ(lines(part), 0);
        EXPECT_EQ(circuitsLike(pattern), 0);
        EXPECT_TRUE(bomRow(part).isEmpty());
        invariants.expectAll();
    }
}

// The second loop goes with the modules on it: the chooser asks which of
// the circuits that look alike the module on the loop brought.
TEST_F(OwnershipFallbackTest, TheSecondLoopAsksWhichCircuitsItsModulesBrought)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 2, u"SLC 2"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"VT-4WPS"_s, 1, u"IDC 1 (4-Wire/Dry Contact)"_s)));
    ASSERT_NO_FATAL_FAILURE(saveAndOpen());

    // The user ticks the last two: the detectors on IDC 1 stay with the SLC 1 module.
    pickers.onChooseCircuits = [](const QStringList &circuits) { return circuits.mid(1); };
    prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
    deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
    ASSERT_EQ(pickers.circuitChoices.size(), 1u);
    EXPECT_EQ(pickers.circuitChoices.front().first,
              (QStringList{u"IDC 1 (4-Wire/Dry Contact)"_s, u"IDC 2 (4-Wire/Dry Contact)"_s,
                           u"IDC 3 (4-Wire/Dry Contact)"_s}));
    EXPECT_EQ(pickers.circuitChoices.front().second,
              u"It cannot be told which circuits the QV-MONITOR on SLC 2 brought. Select the 2 circuit(s) that go "
              "with it."_s);
    EXPECT_EQ(lines(u"LXM-7"_s), 0);
    EXPECT_EQ(rowOf(u"QV-MONITOR"_s, u"SLC 1"_s).line.quantity, 1);
    EXPECT_EQ(rowOf(u"VT-4WPS"_s, u"IDC 1 (4-Wire/Dry Contact)"_s).line.quantity, 1);
    EXPECT_EQ(circuitsLike(u"IDC %"_s), 1);
    invariants.expectAll();

    // The remaining module keeps its circuit and can go with it.
    tickOnOk([](const AddedCircuitDeletion &deletion) { return deletion.selectMaximum({}); });
    deleteLine(u"QV-MONITOR"_s, u"SLC 1"_s);
    ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
    EXPECT_EQ(listed, QStringList{u"IDC 1 (4-Wire/Dry Contact)"_s});
    EXPECT_EQ(lines(u"VT-4WPS"_s), 0);
    invariants.expectAll();
}

// A unit whose second circuit the file does not tell: the chooser asks which
// circuit it draws from, and that draw goes with it.
TEST_F(OwnershipFallbackTest, AUnitAsksWhichSecondCircuitItDrawsFrom)
{
    powerFrom(u"Constant-Power 1"_s, u"NAC 2"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    powerFrom(u"NAC 3"_s, u"NAC 3"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(saveAndOpen());
    const double unitDraw = project.catalogue()->currentDraw(u"QV-CONTROL"_s, QString(), QString(), true).c2;
    const double constantPower = circuitUsed(u"Constant-Power 1"_s);
    const double nac3 = circuitUsed(u"NAC 3"_s);

    // Anything but one circuit ticked: the user is told so, and nothing goes.
    const QStringList before = tableDump(db());
    const QStringList ownersBefore = ownershipRows(project);
    const std::vector<QStringList> notOne = {{u"Constant-Power 1"_s, u"NAC 3"_s}, {}};
    for (const QStringList &answer : notOne) {
        SCOPED_TRACE(answer.join(u", "_s).toStdString());
        pickers.onChooseCircuits = [answer](const QStringList &) { return answer; };
        prompts->messages.clear();
        committed = false;
        tickOnOk([](const AddedCircuitDeletion &deletion) { return firstTicks(deletion, 1); });
        deleteLine(u"QV-CONTROL"_s, u"SLC 1"_s);
        ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
        EXPECT_FALSE(committed);
        std::vector<std::pair<QString, QString>> said;
        for (const MessagePrompt &message : prompts->messages)
            said.emplace_back(message.title, message.text);
        EXPECT_EQ(said,
                  (std::vector<std::pair<QString, QString>>{
                      {u"Delete Part"_s, u"Do you wish to delete QV-CONTROL from SLC 1?"_s},
                      {u"Cannot Delete"_s,
                       u"Select the one circuit the unit draws its power from. Nothing was deleted."_s}}));
        EXPECT_EQ(tableDump(db()), before);
        EXPECT_EQ(ownershipRows(project), ownersBefore);
    }
    pickers.circuitChoices.clear();
    prompts->messages.clear();

    pickers.onChooseCircuits = [](const QStringList &) { return QStringList{u"Constant-Power 1"_s}; };
    tickOnOk([](const AddedCircuitDeletion &deletion) { return firstTicks(deletion, 1); });
    deleteLine(u"QV-CONTROL"_s, u"SLC 1"_s);
    ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
    ASSERT_EQ(pickers.circuitChoices.size(), 1u);
    EXPECT_EQ(pickers.circuitChoices.front().first, (QStringList{u"Constant-Power 1"_s, u"NAC 3"_s}));
    EXPECT_EQ(pickers.circuitChoices.front().second,
              u"It cannot be told which circuit each unit of the QV-CONTROL on SLC 1 draws its power from. Select "
              "the circuit the unit with NAC 7 (QV-CONTROL) draws from."_s);
    EXPECT_TRUE(committed);
    EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 1);
    EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"Constant-Power 1"_s),
                                                  subtractCurrents(constantPower, unitDraw)));
    EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"NAC 3"_s), nac3));
    EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.secondCircuitId, QString::number(circuitId(u"NAC 3"_s)));
    invariants.expectAll();
}

// An amplifier whose speaker circuit another program left linked to another
// circuit: its picker offers the speaker circuits of its power source.
TEST_F(OwnershipFallbackTest, AnAmplifierWhoseSpeakerCircuitIsLinkedElsewhereCanBeDeleted)
{
    struct Case {
        const char *name;
        qint32 quantity;
        const char *relinked; // the speaker circuit another program linked to Resettable 1
        qint32 left;
    };
    for (const Case &c : {Case{"one amplifier", 1, "Speaker 1", 0}, Case{"a line of two", 2, "Speaker 2", 1}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"EVS-INT45W"_s, c.quantity, u"Constant-Power 1"_s)));
        invariants.extendBaseline();
        ASSERT_NO_FATAL_FAILURE(saveAndOpen([this, &c] {
            db().exec(u"UPDATE Circuit SET LinkedCircuitID = ? WHERE Circuit = ?"_s,
                      {circuitId(u"Resettable 1"_s), QLatin1String(c.relinked)});
        }));

        const int relinked = circuitId(QLatin1String(c.relinked));
        tickOnOk([relinked](const AddedCircuitDeletion &) { return std::vector<int>{relinked}; });
        deleteLine(u"EVS-INT45W"_s, u"Constant-Power 1"_s);
        ASSERT_FALSE(pickerMessage) << pickerMessage->toStdString();
        EXPECT_EQ(listed.size(), c.quantity);
        EXPECT_TRUE(listed.contains(QLatin1String(c.relinked)));
        EXPECT_TRUE(committed);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE CircuitID = ?"_s, {relinked}).toInt(), 0);
        EXPECT_EQ(BomLines(project).quantityOf(u"EVS-INT45W"_s), c.left);
        EXPECT_EQ(circuitsLike(u"Speaker %"_s), c.left);
        invariants.expectAll();
    }
}

// The units of a speaker-strobe line paired with one speaker circuit go with
// the options their lines tell for them together, though each pairing
// group's own cannot be told.
TEST_F(OwnershipFallbackTest, TheUnitsPairedWithOneSpeakerCircuitGoWithTheirOptions)
{
    addVoiceSystemWithTwoSpeakerCircuits();
    ASSERT_NO_FATAL_FAILURE(
        addSpeakerStrobes(3, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s, {u"VN-RIL"_s}));
    ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(2, u"NAC 2"_s, u"75 Candela"_s, u"Speaker 1"_s, u"1 Watt Tap"_s));
    ASSERT_NO_FATAL_FAILURE(addSpeakerStrobes(2, u"NAC 2"_s, u"15 Candela"_s, u"Speaker 2"_s, u"1 Watt Tap"_s));
    ASSERT_NO_FATAL_FAILURE(saveAndOpen());
    const int strobes = rowOf(u"VN-SPS-W"_s, u"NAC 2"_s).line.partId;
    const double nac2 = circuitUsed(u"NAC 2"_s);
    const CatalogueLookup &draws = *project.catalogue();
    const double gone = addCurrents(multiplyCurrent(draws.currentDraw(u"VN-SPS-W"_s, u"15"_s, {}, false).c2, 3),
                                    multiplyCurrent(draws.currentDraw(u"VN-SPS-W"_s, u"75"_s, {}, false).c2, 2),
                                    multiplyCurrent(draws.currentDraw(u"VN-RIL"_s, {}, {}, false).c2, 3));

    pickers.onChooseCircuits = [](const QStringList &) { return QStringList{u"Speaker 1"_s}; };
    deleteLine(u"VN-SPS-W"_s, u"NAC 2"_s);
    EXPECT_EQ(rowOf(u"VN-SPS-W"_s, u"NAC 2"_s).line.quantity, 2);
    EXPECT_TRUE(accessoryRow(strobes, u"VN-RIL"_s).isEmpty());
    EXPECT_EQ(BomLines(project).quantityOf(u"VN-RIL"_s), 0);
    EXPECT_EQ(BomLines(project).quantityOf(u"VN-SPS-W"_s), 2);
    EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"NAC 2"_s), subtractCurrents(nac2, gone)));
    invariants.expectAll();
}

} // namespace
