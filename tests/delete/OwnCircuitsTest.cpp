#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "OtherProgram.h"
#include "OwnershipLog.h"
#include "SavedProject.h"
#include "StrippedOwnership.h"

#include "delete/AddedCircuitDeletion.h"
#include "edit/EditButton.h"
#include "edit/EditLoad.h"
#include "edit/EditOperation.h"
#include "model/Circuits.h"
#include "model/ConfigurationDeletion.h"
#include "model/ConfigurationFile.h"
#include "model/ProjectFormState.h"
#include "model/ProjectWork.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Lines tied to what they brought themselves: a module whose later units
// draw their own current from a circuit its first unit brought, and a loop
// expander standing on a module's circuit. Each still deletes; no line is
// moved where it would stand on what hangs from it.
class OwnCircuitsTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    void powerFrom(const QString &circuit)
    {
        interactions.askAdditionalPower = [this, circuit](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(circuit, WireStyle::ClassB, {u"Constant-Power 1"_s});
        };
    }
    // A QV-CONTROL line of two units on SLC 1: the first draws its own
    // current from "Constant-Power 1", the second from the circuit the first brought.
    void addControlDrawingFromItsOwnCircuit()
    {
        powerFrom(u"Constant-Power 1"_s);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        const QString brought = broughtCircuit(u"QV-CONTROL"_s);
        ASSERT_FALSE(brought.isEmpty());
        invariants.extendBaseline();
        powerFrom(brought);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        ASSERT_EQ(lines(u"QV-CONTROL"_s), 1);
        ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
        ownCircuit = brought;
    }
    QString ownCircuit;

    // The first circuit a line of the part brought.
    QString broughtCircuit(const QString &part)
    {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = ? ORDER BY CircuitID LIMIT 1"_s, {part})
            .toString();
    }

    // The first NAC of the power source the newest 2871 line brought.
    QString newestSupplysNac()
    {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE 'NAC %' AND PowerSourceID = "
                    "(SELECT MAX(PowerSourceID) FROM PowerSource WHERE PowerSource = '2871') "
                    "ORDER BY CircuitID LIMIT 1"_s)
            .toString();
    }
    // A QV-CONTROL on `on` drawing its own current from `second`, its
    // circuit powered from `feed`; gives the circuit it brought.
    QString addControl(const QString &second, const QString &feed, const QString &on = u"SLC 1"_s)
    {
        interactions.askAdditionalPower = [this, second, feed](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(second, WireStyle::ClassB, {feed});
        };
        const int newest = db().scalar(u"SELECT MAX(CircuitID) FROM Circuit"_s).toInt();
        expectAdded(request(u"QV-CONTROL"_s, 1, on));
        invariants.extendBaseline();
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE CircuitID > ? AND ModuleAdd = 'QV-CONTROL'"_s, {newest})
            .toString();
    }
    // The Edit dialog on the QV-CONTROL of SLC 1 offers its own circuit, not `circuit`.
    void expectEditNotOffering(const QString &circuit)
    {
        const EditStart start = EditButton(project).start(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s));
        ASSERT_EQ(start.kind, EditStart::Kind::Open);
        const EditState edited = EditLoad(context).load(start.snapshot);
        EXPECT_FALSE(edited.choices.circuits.contains(circuit)) << edited.choices.circuits.join(u", "_s).toStdString();
        EXPECT_TRUE(edited.choices.circuits.contains(u"SLC 1"_s));
    }
    void addSupply(const QString &circuit)
    {
        interactions.askPowerSupply = supplyAsOffered;
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 1, circuit)));
        invariants.extendBaseline();
    }
    // A supply on NAC 1, a module whose circuit that supply's power source
    // feeds, and a second supply standing on that circuit.
    void addSupplyOnAModuleItFeeds()
    {
        ASSERT_NO_FATAL_FAILURE(addSupply(u"NAC 1"_s));
        firstSupply = rowOf(u"2871"_s, u"NAC 1"_s).line.partId;
        firstSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();
        const QString brought = addControl(u"Constant-Power 1"_s, newestSupplysNac());
        ASSERT_FALSE(brought.isEmpty());
        ASSERT_NO_FATAL_FAILURE(addSupply(brought));
        secondSupply = rowOf(u"2871"_s, brought).line.partId;
        secondSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();
    }
    int firstSupply = 0, firstSource = 0, secondSupply = 0, secondSource = 0;
    void addSecondLoop()
    {
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
        invariants.extendBaseline();
    }
    // The Edit dialog's OK with the line moved onto `circuit`.
    void moveLine(const PartRowSnapshot &row, const QString &circuit)
    {
        const EditStart start = EditButton(project).start(row);
        ASSERT_EQ(start.kind, EditStart::Kind::Open);
        EditRequest r;
        r.snapshot = start.snapshot;
        r.edited = EditLoad(context).load(r.snapshot);
        r.initialCircuit = r.edited.circuit;
        r.initialSpeakerCircuit = r.edited.speakerCircuit;
        ASSERT_TRUE(r.edited.choices.circuits.contains(circuit));
        r.edited.circuit = circuit;
        r.quantityText = QString::number(r.edited.quantity);
        const EditOutcome outcome = EditOperation(context).run(r);
        ASSERT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        invariants.extendBaseline();
    }
    QStringList said() const
    {
        QStringList texts;
        for (const MessagePrompt &message : prompts->messages)
            texts << message.text;
        return texts;
    }
};

// Ticks the one power source named.
class TickingOne final : public DeletePickers {
public:
    TickingOne(const RuleContext &context, int powerSourceId) : context_(context), powerSourceId_(powerSourceId) { }
    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
    {
        PowerSupplyDeletion deletion(context_, row, input);
        ASSERT_FALSE(deletion.load());
        deletion.setChooser(DeletingUser::answer);
        ASSERT_TRUE(deletion.tickRefusal(powerSourceId_).isEmpty());
        committed = deletion.commit({powerSourceId_});
    }
    void deleteAddedCircuits(const PartRowSnapshot &, const AddedCircuitPickerInput &) override
    {
        ADD_FAILURE() << "no added circuits here";
    }
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &, const QString &) override
    {
        ADD_FAILURE() << "no speaker-strobes here";
        return std::nullopt;
    }
    bool committed = false;

private:
    const RuleContext &context_;
    int powerSourceId_;
};

// Its circuits may all be ticked, whichever unit draws from which: the
// line goes whole, with the draw on its own circuit; before, that circuit
// could never be ticked while the line drew from it, nor the line deleted.
TEST_F(OwnCircuitsTest, AModuleDrawingFromItsOwnCircuitDeletesWhole)
{
    ASSERT_NO_FATAL_FAILURE(addControlDrawingFromItsOwnCircuit());
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "after a file without who brought what was opened" : "as added");
        if (opened) {
            ASSERT_NO_FATAL_FAILURE(addControlDrawingFromItsOwnCircuit());
            ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
        }
        const PartRowSnapshot row = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
        AddedCircuitDeletion deletion(
            context, row, *DeleteRules::addedCircuitPicker(row.line.vType, u"QV-CONTROL"_s, row.line.quantity, 1));
        ASSERT_FALSE(deletion.load());
        EXPECT_EQ(deletion.tickRefusal(circuitId(ownCircuit)), QString());
        const std::vector<int> all = deletion.selectMaximum({});
        ASSERT_EQ(all.size(), 2u);
        ASSERT_TRUE(deletion.commit(all));
        EXPECT_EQ(lines(u"QV-CONTROL"_s), 0);
        invariants.expectAll();
    }
}

// Told again from the rows, a circuit another line of the part draws its own
// current from is the first line's alone, the rest either line's: ticking
// the right count without it is refused, naming it, and nothing goes.
TEST_F(OwnCircuitsTest, ALineDeletedWholeMustTakeTheCircuitOnlyItBrought)
{
    ASSERT_NO_FATAL_FAILURE(addSecondLoop());
    const QString first = addControl(u"Constant-Power 1"_s, u"Constant-Power 1"_s);
    const QString second = addControl(u"Constant-Power 1"_s, u"Constant-Power 1"_s);
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    const QString other = addControl(first, u"Constant-Power 1"_s, u"SLC 2"_s);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    const int line = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId;
    const int drawing = rowOf(u"QV-CONTROL"_s, u"SLC 2"_s).line.partId;
    const Ownership ownership(project);
    ASSERT_EQ(ownership.circuitOwners(circuitId(first)), (std::vector<Ownership::Owner>{{line, 0}}));
    for (const QString &shared : {second, other}) {
        ASSERT_EQ(ownership.circuitOwners(circuitId(shared)), (std::vector<Ownership::Owner>{{line, 0}, {drawing, 0}}))
            << shared.toStdString();
    }
    const QStringList before = tableDump(db());
    const QStringList ownersBefore = ownershipRows(project);

    const PartRowSnapshot row = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    AddedCircuitDeletion deletion(
        context, row, *DeleteRules::addedCircuitPicker(row.line.vType, u"QV-CONTROL"_s, row.line.quantity, 1));
    ASSERT_FALSE(deletion.load());
    prompts->messages.clear();
    EXPECT_FALSE(deletion.commit({circuitId(second), circuitId(other)}));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages.front().title, u"Cannot Delete"_s);
    EXPECT_EQ(
        prompts->messages.front().text,
        u"Only the QV-CONTROL brought %1: select it with the units that go, or select fewer circuits."_s.arg(first));
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(ownershipRows(project), ownersBefore);
    invariants.expectAll();
}

// A loop expander on a module's circuit brings a loop the module may not
// move onto: the Edit dialog does not offer it, nor any circuit hanging
// from the module's own.
TEST_F(OwnCircuitsTest, ALineIsNotOfferedACircuitThatHangsFromWhatItBrought)
{
    powerFrom(u"Constant-Power 1"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    const QString brought = broughtCircuit(u"QV-CONTROL"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, brought)));
    invariants.extendBaseline();
    const QString loop = broughtCircuit(u"4457"_s);
    ASSERT_FALSE(loop.isEmpty());

    expectEditNotOffering(loop);

    // Every line of it still deletes.
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// Told again from the rows, a module's circuit on which a loop expander
// stands is not given to a module of the same part on that expander's loop:
// it would stand on what hangs from its own circuit, and neither the
// module nor the expander could then be deleted first.
TEST_F(OwnCircuitsTest, NoLineIsToldToHaveBroughtWhatItStandsOn)
{
    powerFrom(u"Constant-Power 1"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    const int first = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId;
    const int hosting = db().scalar(u"SELECT CircuitID FROM Circuit WHERE ModuleAdd = 'QV-CONTROL'"_s).toInt();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, Circuits(project).circuitName(hosting))));
    invariants.extendBaseline();
    const QString loop = broughtCircuit(u"4457"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, loop)));
    invariants.extendBaseline();

    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    const std::vector<Ownership::Owner> owners = Ownership(project).circuitOwners(hosting);
    ASSERT_EQ(owners.size(), 1u) << "only the module it does not hang from may have brought it";
    EXPECT_EQ(owners.front().partId, first);
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// A module another module draws its own current from may not move onto a
// loop standing on that other module's circuit: each would wait for the
// other to be deleted first. The Edit dialog does not offer the loop.
TEST_F(OwnCircuitsTest, AModuleIsNotOfferedALoopHangingFromAModuleDrawingFromIt)
{
    const QString first = addControl(u"Constant-Power 1"_s, u"Constant-Power 1"_s);
    ASSERT_FALSE(first.isEmpty());
    const int drawnFrom = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId;
    const QString second = addControl(first, u"Constant-Power 1"_s, u"Resettable 1"_s);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_EQ(
        db().scalar(u"SELECT SecondCircuitID FROM Parts WHERE PartID <> ? AND PartNumber = 'QV-CONTROL'"_s, {drawnFrom})
            .toString(),
        QString::number(circuitId(first)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, second)));
    invariants.extendBaseline();
    const QString loop = broughtCircuit(u"4457"_s);
    ASSERT_FALSE(loop.isEmpty());

    expectEditNotOffering(loop);
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// Told again from the rows, a supply standing on a module's circuit that
// another supply's circuit powers did not bring that other power source:
// each supply is told its own, and every line deletes as a user answers.
TEST_F(OwnCircuitsTest, ASupplyIsNotToldToHaveBroughtThePowerSourceItsCircuitHangsFrom)
{
    ASSERT_NO_FATAL_FAILURE(addSupplyOnAModuleItFeeds());

    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    const Ownership ownership(project);
    EXPECT_EQ(ownership.powerSourceOwners(firstSource), (std::vector<Ownership::Owner>{{firstSupply, 1}}));
    EXPECT_EQ(ownership.powerSourceOwners(secondSource), (std::vector<Ownership::Owner>{{secondSupply, 1}}));
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// Told again from the rows, a module whose units draw their own current
// from two circuits does not say which unit draws from which. A deletion
// that would take one of those circuits while the module stays does not
// offer it: asked which circuit a module on the second loop brought, the
// user is not shown the one the other module draws from, and the module
// keeps both draws. Before, the circuit went and the unit drawing from it
// had no power at all.
TEST_F(OwnCircuitsTest, AModuleIsNotLeftWithoutTheSecondCircuitOfSomeOfItsUnits)
{
    ASSERT_NO_FATAL_FAILURE(addSecondLoop());
    const QString other = addControl(u"Constant-Power 1"_s, u"Constant-Power 1"_s, u"SLC 2"_s);
    ASSERT_FALSE(other.isEmpty());
    const int otherId = circuitId(other);
    ASSERT_FALSE(addControl(u"Constant-Power 1"_s, u"Resettable 1"_s).isEmpty());
    ASSERT_FALSE(addControl(other, u"Resettable 1"_s).isEmpty());
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    const PartRowSnapshot drawing = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    ASSERT_TRUE(Ownership(project).unitSecondCircuits(drawing.line.partId).empty());

    // The second loop goes with the module on it; asked which circuit that
    // module brought, the user names the one the other module draws from
    // where it is listed, or else the first one.
    class NamingUser final : public DeletePickers {
    public:
        NamingUser(const RuleContext &context, QString brought) : user_(context), brought_(std::move(brought)) { }
        QStringList offered;
        void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
        {
            user_.deletePowerSupply(row, input);
        }
        void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
        {
            user_.deleteAddedCircuits(row, input);
        }
        std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits, const QString &) override
        {
            offered << circuits;
            return circuits.contains(brought_) ? QStringList{brought_} : circuits.mid(0, 1);
        }

    private:
        DeletingUser user_;
        QString brought_;
    } user(context, Circuits(project).circuitName(otherId));
    prompts->messages.clear();
    const QString otherName = Circuits(project).circuitName(otherId);
    RowDeletion(context, user).run(rowOf(u"LXM-7"_s, u"Panel Modules"_s));
    EXPECT_FALSE(user.offered.isEmpty());
    EXPECT_FALSE(user.offered.contains(otherName)) << user.offered.join(u", "_s).toStdString();
    EXPECT_EQ(lines(u"LXM-7"_s), 0) << said().join(u'\n').toStdString();
    EXPECT_EQ(lines(u"QV-CONTROL"_s), 1);
    EXPECT_EQ(Circuits(project).circuitId(otherName), otherId);
    EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.secondCircuitId.split(u',').size(), 2);
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// A line that cannot say which second circuit each of its units draws from
// takes in a moved line that can: the merged line says it for none of them,
// rather than for some.
TEST_F(OwnCircuitsTest, AMergedModuleSaysWhichSecondCircuitItsUnitsDrawFromForAllOrNone)
{
    ASSERT_NO_FATAL_FAILURE(addSecondLoop());
    ASSERT_FALSE(addControl(u"Constant-Power 1"_s, u"Resettable 1"_s, u"SLC 2"_s).isEmpty());
    ASSERT_FALSE(addControl(u"Resettable 1"_s, u"Constant-Power 1"_s, u"SLC 2"_s).isEmpty());
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    const int unclear = rowOf(u"QV-CONTROL"_s, u"SLC 2"_s).line.partId;
    ASSERT_TRUE(Ownership(project).unitSecondCircuits(unclear).empty());
    ASSERT_FALSE(addControl(u"Constant-Power 1"_s, u"Constant-Power 1"_s).isEmpty());
    const int told = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId;
    ASSERT_EQ(Ownership(project).unitSecondCircuits(told).size(), 1u);

    ASSERT_NO_FATAL_FAILURE(moveLine(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s), u"SLC 2"_s));
    ASSERT_EQ(lines(u"QV-CONTROL"_s), 1);
    EXPECT_TRUE(Ownership(project).unitSecondCircuits(unclear).empty());
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// A unit that goes is asked which second circuit it drew from; the answer
// may not leave a unit that stays drawing from a circuit that hangs from its
// own (here the power source of a supply standing on it): neither the
// module nor the supply could then be deleted first.
TEST_F(OwnCircuitsTest, AUnitIsOnlyOfferedSecondCircuitsThatLeaveTheOthersDeletable)
{
    const QString first = addControl(u"Constant-Power 1"_s, u"Constant-Power 1"_s);
    ASSERT_FALSE(first.isEmpty());
    const int firstId = circuitId(first);
    ASSERT_NO_FATAL_FAILURE(addSupply(first));
    const int suppliedId = circuitId(newestSupplysNac());
    const QString second = addControl(newestSupplysNac(), u"Constant-Power 1"_s);
    ASSERT_FALSE(second.isEmpty());
    const int secondId = circuitId(second);
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    const PartRowSnapshot row = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    ASSERT_TRUE(Ownership(project).unitSecondCircuits(row.line.partId).empty());

    AddedCircuitDeletion deletion(
        context, row, *DeleteRules::addedCircuitPicker(row.line.vType, u"QV-CONTROL"_s, row.line.quantity, 1));
    ASSERT_FALSE(deletion.load());
    std::vector<QStringList> offered;
    deletion.setChooser([&offered](const QStringList &circuits, const QString &prompt) {
        offered.push_back(circuits);
        return DeletingUser::answer(circuits, prompt);
    });
    EXPECT_FALSE(deletion.tickRefusal(firstId).isEmpty());
    const QString suppliedName = Circuits(project).circuitName(suppliedId);
    ASSERT_TRUE(deletion.commit({secondId}));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front(), QStringList{suppliedName});
    const std::map<qint32, int> left = Ownership(project).unitSecondCircuits(row.line.partId);
    EXPECT_EQ(left, (std::map<qint32, int>{{1, circuitId(u"Constant-Power 1"_s)}}));
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// A QV-ZONE's units each draw their own current from the circuit feeding
// their IDC: here the second unit's from Constant-Power 1, the others' from
// Resettable 1. Where the line does not say which circuit each unit draws
// from (those rows lost), the unit whose IDC is ticked is asked and offered
// only the circuit feeding it, and the units that stay are given the
// circuits feeding theirs; what is saved then is a record the program
// takes back. Before, both circuits were offered, and the first taken left
// units drawing from circuits that do not feed their IDCs, a record the
// program's own check on Open then passed over.
TEST_F(OwnCircuitsTest, AUnitIsOnlyOfferedTheSecondCircuitFeedingItsOwnCircuits)
{
    const QString resettableName = u"Resettable 1"_s;
    const QString constantName = u"Constant-Power 1"_s;
    for (const auto &[from, quantity] :
         {std::pair{resettableName, 1}, std::pair{constantName, 1}, std::pair{resettableName, 2}}) {
        interactions.askAdditionalPower = [this, from](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(from, WireStyle::ClassB, {from});
        };
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, quantity, u"SLC 1"_s)));
        invariants.extendBaseline();
    }
    const int zone = rowOf(u"QV-ZONE"_s, u"SLC 1"_s).line.partId;
    const int resettable = circuitId(resettableName);
    const int constant = circuitId(constantName);
    ASSERT_EQ(Ownership(project).unitSecondCircuits(zone),
              (std::map<qint32, int>{{1, resettable}, {2, constant}, {3, resettable}, {4, resettable}}));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"zone.bvs"_s));

    const struct {
        qint32 unit;
        QString offered;
        std::map<qint32, int> staying;
    } cases[] = {
        {2, constantName, {{1, resettable}, {2, resettable}, {3, resettable}}},
        {4, resettableName, {{1, resettable}, {2, constant}, {3, resettable}}},
    };
    for (const auto &[unit, offered, staying] : cases) {
        const QString idc = u"IDC %1 (2-Wire)"_s.arg(unit);
        SCOPED_TRACE(idc.toStdString());
        project.reset();
        ASSERT_TRUE(openAsTheProgramDoes(project, path));
        db().exec(u"DELETE FROM UnitSecondCircuit WHERE PartID = ?"_s, {zone});
        const PartRowSnapshot row = rowOf(u"QV-ZONE"_s, u"SLC 1"_s);
        AddedCircuitDeletion deletion(
            context, row, *DeleteRules::addedCircuitPicker(row.line.vType, u"QV-ZONE"_s, row.line.quantity, 1));
        ASSERT_FALSE(deletion.load());
        QStringList asked;
        deletion.setChooser([&asked](const QStringList &circuits, const QString &prompt) {
            asked << prompt + u" Offered: "_s + circuits.join(u", "_s);
            return DeletingUser::answer(circuits, prompt);
        });
        ASSERT_TRUE(deletion.commit({circuitId(idc)}));
        EXPECT_EQ(
            asked,
            QStringList(u"It cannot be told which circuit each unit of the QV-ZONE on SLC 1 draws its "
                        "power from. Select the circuit the unit with %1 draws from. Offered: %2"_s.arg(idc, offered)));
        EXPECT_EQ(Ownership(project).unitSecondCircuits(zone), staying);
        invariants.expectAll();
        // What is saved then is a record the program's own check on Open believes.
        OwnershipLog log;
        const QString after = saveAsTheProgramDoes(project, folder.filePath(u"after.bvs"_s));
        project.reset();
        bool taken = false;
        ASSERT_TRUE(openAsTheProgramDoes(project, after, &taken));
        EXPECT_TRUE(taken);
        EXPECT_EQ(log.take(), QStringList());
        EXPECT_EQ(Ownership(project).unitSecondCircuits(zone), staying);
    }
}

// Supplies deleted by count keep the unit of a line that alone brought a
// power source that stays: the line of the supply whose power source feeds
// the module another supply stands on keeps it, and that other supply, which
// could not have brought it, gives up its unit instead. Before, the clicked
// line went whole and the power source was told to the other supply, which
// stood on what hung from it: neither could be deleted.
TEST_F(OwnCircuitsTest, SuppliesDeletedByCountKeepTheUnitThatAloneBroughtAPowerSourceLeft)
{
    ASSERT_NO_FATAL_FAILURE(addSupplyOnAModuleItFeeds());
    ASSERT_NO_FATAL_FAILURE(addSupply(u"NAC 1"_s));
    ASSERT_EQ(rowOf(u"2871"_s, u"NAC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    ASSERT_EQ(Ownership(project).powerSourceOwners(firstSource).size(), 1u);

    DeletingUser user(context);
    RowDeletion(context, user).run(rowOf(u"2871"_s, u"NAC 1"_s));
    ASSERT_EQ(lines(u"2871"_s), 1);
    EXPECT_EQ(rowOf(u"2871"_s, u"NAC 1"_s).line.quantity, 1);
    const std::vector<Ownership::Owner> owners = Ownership(project).powerSourceOwners(firstSource);
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners.front().partId, firstSupply);
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// Supplies deleted by count leave no supply standing on what hangs from the
// power source it keeps: the first unit of a QV-CONTROL draws its own
// current from the first supply's NAC, the second from "Constant-Power 1",
// and the second supply stands on the circuit the first unit brought. A
// file made elsewhere says either supply may have brought either power
// source; the first supply's Delete ticks the one power source it may, the
// second supply's. The second supply gives up its unit and the first keeps
// the power source the QV-CONTROL draws from. Before, the clicked line gave
// up its unit and the second supply was left that power source: it stood on
// what drew from it, and neither it nor the QV-CONTROL could be deleted.
TEST_F(OwnCircuitsTest, SuppliesDeletedByCountLeaveNoSupplyOnWhatDrawsFromItsPowerSource)
{
    ASSERT_NO_FATAL_FAILURE(addSupply(u"NAC 1"_s));
    firstSupply = rowOf(u"2871"_s, u"NAC 1"_s).line.partId;
    firstSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();
    const QString brought = addControl(newestSupplysNac(), u"Constant-Power 1"_s);
    ASSERT_FALSE(brought.isEmpty());
    ASSERT_FALSE(addControl(u"Constant-Power 1"_s, u"Constant-Power 1"_s).isEmpty());
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(addSupply(brought));
    secondSupply = rowOf(u"2871"_s, brought).line.partId;
    secondSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"made.bvs"_s));
    ASSERT_FALSE(HasFailure());
    const QString either = u"%1:0,%2:0"_s.arg(firstSupply).arg(secondSupply);
    otherprogram::change(path, [&](pugi::xml_node save) {
        for (pugi::xml_node record : save.child("PowerSource").children("PSObj")) {
            const int id = otherprogram::valueAt(record, 0).text().as_int();
            if (id == firstSource || id == secondSource) {
                record.remove_attribute("BroughtBy");
                record.append_attribute("BroughtBy").set_value(either.toUtf8().constData());
            }
        }
        SaveFileOwnership::seal(save);
    });
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
    invariants.extendBaseline();

    DeletingUser user(context);
    RowDeletion(context, user).run(rowOf(u"2871"_s, u"NAC 1"_s));
    ASSERT_EQ(lines(u"2871"_s), 1);
    EXPECT_EQ(rowOf(u"2871"_s, u"NAC 1"_s).line.partId, firstSupply);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PowerSource WHERE PowerSourceID = ?"_s, {firstSource}).toInt(), 1);
    EXPECT_EQ(Ownership(project).powerSourceOwners(firstSource), (std::vector<Ownership::Owner>{{firstSupply, 1}}));
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// Which power sources a deletion by count may leave to which supply: never
// one the line hangs from, whether it stands on its circuits, directly or on
// a circuit one of them feeds, or hangs from it through a part drawing from
// it. Its power source would power it round a ring, a file Open refuses.
// Two supplies of one part number, the second standing on what hangs from
// the first's power source, read from a file that does not say who brought
// what.
TEST_F(OwnCircuitsTest, ADeletionByCountLeavesNoSupplyAPowerSourceItHangsFrom)
{
    struct Case {
        const char *name;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"on the first supply's NAC",
         [&] {
             ASSERT_NO_FATAL_FAILURE(addSupply(u"NAC 1"_s));
             const QString nac = newestSupplysNac();
             ASSERT_NO_FATAL_FAILURE(addSupply(nac));
         }},
        {"on a module's circuit the first supply's power source feeds",
         [&] { ASSERT_NO_FATAL_FAILURE(addSupplyOnAModuleItFeeds()); }},
        {"on a module's circuit, the module drawing from the first supply's NAC",
         [&] {
             ASSERT_NO_FATAL_FAILURE(addSupply(u"NAC 1"_s));
             const QString brought = addControl(newestSupplysNac(), u"Constant-Power 1"_s);
             ASSERT_FALSE(brought.isEmpty());
             ASSERT_NO_FATAL_FAILURE(addSupply(brought));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(c.build());
        ASSERT_EQ(lines(u"2871"_s), 2);
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));

        const ProjectWork work(project); // not committed: the owners forgotten come back
        const OwnershipDerivation::SupplyCount count = OwnershipDerivation::forgetSupplies(project, u"2871"_s);
        ASSERT_EQ(count.lines.size(), 2u);
        ASSERT_EQ(count.sources.size(), 2u);
        // The lines by PartID: the first supply added, then the second.
        EXPECT_TRUE(count.lines[0].above.empty());
        EXPECT_EQ(count.lines[1].above, std::vector<int>{count.sources[0]});
        struct Keeping {
            std::vector<qint32> quantities;
            bool ringFree;
        };
        const Keeping keeping[] = {
            {{2, 0}, true},
            {{1, 1}, true},
            {{0, 2}, false},
        };
        for (const Keeping &k : keeping)
            EXPECT_EQ(OwnershipDerivation::ringFree(count, k.quantities), k.ringFree)
                << "the first keeping " << k.quantities[0] << ", the second " << k.quantities[1];
    }
}

// A deletion by count leaves no two supplies each standing on what the other
// is told to have brought: a chain of supplies, each on the first NAC of
// the one before, the first on the panel's NAC, read from a file that does
// not say who brought what. The first supply's Delete ticks the last power
// source. A unit of the last supply goes, not the clicked one: of three,
// without the first supply the second could only be told the third's power
// source and the third the second's, each standing on the other's; of four,
// every way of sharing them out among the last three would leave them
// waiting for each other in a ring. Before, the clicked line went, and the
// supplies left could only be deleted together.
TEST_F(OwnCircuitsTest, ADeletionByCountOfChainedSuppliesLeavesNoTwoStandingOnEachOthersPowerSource)
{
    for (const int chain : {3, 4}) {
        SCOPED_TRACE(std::to_string(chain) + " supplies");
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        std::vector<int> supplies;
        std::vector<int> sources;
        QString on = u"NAC 1"_s;
        for (int s = 0; s < chain; ++s) {
            ASSERT_NO_FATAL_FAILURE(addSupply(on));
            supplies.push_back(rowOf(u"2871"_s, on).line.partId);
            sources.push_back(db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt());
            on = newestSupplysNac();
        }
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
        invariants.extendBaseline();

        prompts->messages.clear();
        TickingOne user(context, sources.back());
        RowDeletion(context, user).run(rowOf(u"2871"_s, u"NAC 1"_s));
        ASSERT_TRUE(user.committed) << said().join(u'\n').toStdString();
        // The last supply and its power source went; the others stay.
        std::vector<int> linesLeft;
        for (const Row &row : db().rows(u"SELECT PartID FROM Parts WHERE PartNumber = '2871' ORDER BY PartID"_s))
            linesLeft.push_back(row.value(u"PartID"_s).toInt());
        EXPECT_EQ(linesLeft, std::vector<int>(supplies.begin(), supplies.end() - 1));
        std::vector<int> sourcesLeft;
        for (const Row &row :
             db().rows(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = '2871' ORDER BY PowerSourceID"_s))
            sourcesLeft.push_back(row.value(u"PowerSourceID"_s).toInt());
        EXPECT_EQ(sourcesLeft, std::vector<int>(sources.begin(), sources.end() - 1));
        if (chain == 3) {
            // Each of the two left can only have brought the power source it
            // did, and neither hangs from itself.
            const HangingRelation hanging(project);
            for (size_t s = 0; s < 2; ++s) {
                EXPECT_EQ(Ownership(project).powerSourceOwners(sources[s]),
                          (std::vector<Ownership::Owner>{{supplies[s], 1}}));
                EXPECT_TRUE(hanging.ringOf(supplies[s]).empty()) << supplies[s];
            }
        }
        invariants.expectAll();
        expectEveryLineDeletes(project, context, invariants, *prompts);
        EXPECT_EQ(lines(u"2871"_s), 0);
    }
}

// A deletion by count that leaves more power sources than units puts the
// units back on the first line, by circuit, that can keep them with no line
// told a power source it hangs from through another line. A supply on
// NAC 1; a supply of two units on its NAC; a 4457 on the NAC of the first
// of those two power sources, and on its loop a QV-CONTROL drawing its own
// current from a NAC of the second; a supply on the QV-CONTROL's circuit,
// and one on that supply's NAC. Another program numbered NAC 1 last and did
// not say who brought what. The first supply's Delete ticks its power
// source: the supply of two units goes with it, its power sources stay, and
// a unit comes back. The supply on the QV-CONTROL, now on the lowest
// circuit, hangs from both of them and cannot take it; the supply on its NAC
// takes it and keeps them. Before, the supply on the QV-CONTROL took the
// unit and the power source of its NAC with it, the supply on that NAC was
// told the power source the QV-CONTROL draws from, and the three could only
// be deleted together.
TEST_F(OwnCircuitsTest, ADeletionByCountPutsUnitsBackOnALineThatLeavesNoRing)
{
    ASSERT_NO_FATAL_FAILURE(addSupply(u"NAC 1"_s));
    firstSupply = rowOf(u"2871"_s, u"NAC 1"_s).line.partId;
    firstSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 2, newestSupplysNac())));
    invariants.extendBaseline();
    std::vector<int> twoUnits;
    for (const Row &row : db().rows(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSourceID > ? "
                                    "ORDER BY PowerSourceID"_s,
                                    {firstSource}))
        twoUnits.push_back(row.value(u"PowerSourceID"_s).toInt());
    ASSERT_EQ(twoUnits.size(), 2u);
    const auto nacOf = [this](int powerSourceId) {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE 'NAC %' AND PowerSourceID = ? "
                    "ORDER BY CircuitID LIMIT 1"_s,
                    {powerSourceId})
            .toString();
    };
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, nacOf(twoUnits[0]))));
    invariants.extendBaseline();
    const QString control = addControl(nacOf(twoUnits[1]), u"Constant-Power 1"_s, broughtCircuit(u"4457"_s));
    ASSERT_FALSE(control.isEmpty());
    ASSERT_NO_FATAL_FAILURE(addSupply(control));
    const int onControl = rowOf(u"2871"_s, control).line.partId;
    const int onControlSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();
    const QString onControlNac = newestSupplysNac();
    ASSERT_NO_FATAL_FAILURE(addSupply(onControlNac));
    const int onItsNac = rowOf(u"2871"_s, onControlNac).line.partId;
    const int onItsNacSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"made.bvs"_s));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(stripOwnership(path));
    const int nac1 = circuitId(u"NAC 1"_s);
    const int last = db().scalar(u"SELECT MAX(CircuitID) FROM Circuit"_s).toInt();
    const std::map<int, int> renumbered{{nac1, last}, {last, nac1}};
    otherprogram::change(path, [&](pugi::xml_node save) { otherprogram::renumberCircuits(save, renumbered); });
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
    invariants.renumberCircuits(renumbered);
    ASSERT_LT(rowOf(u"2871"_s, control).line.circuitId, rowOf(u"2871"_s, onControlNac).line.circuitId);
    ASSERT_LT(rowOf(u"2871"_s, onControlNac).line.circuitId, rowOf(u"2871"_s, u"NAC 1"_s).line.circuitId);

    prompts->messages.clear();
    TickingOne user(context, firstSource);
    RowDeletion(context, user).run(rowOf(u"2871"_s, u"NAC 1"_s));
    ASSERT_TRUE(user.committed) << said().join(u'\n').toStdString();
    std::map<int, int> units;
    for (const Row &row : db().rows(u"SELECT PartID, Quantity FROM Parts WHERE PartNumber = '2871'"_s))
        units[row.value(u"PartID"_s).toInt()] = row.value(u"Quantity"_s).toInt();
    EXPECT_EQ(units, (std::map<int, int>{{firstSupply, 1}, {onControl, 1}, {onItsNac, 2}}));
    std::vector<int> sourcesLeft;
    for (const Row &row :
         db().rows(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = '2871' ORDER BY PowerSourceID"_s))
        sourcesLeft.push_back(row.value(u"PowerSourceID"_s).toInt());
    EXPECT_EQ(sourcesLeft, (std::vector<int>{twoUnits[0], twoUnits[1], onControlSource, onItsNacSource}));
    const HangingRelation hanging(project);
    for (const auto &[line, quantity] : units)
        EXPECT_TRUE(hanging.ringOf(line).empty()) << line;
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
    EXPECT_EQ(lines(u"2871"_s), 0);
}

// A refusal never tells the user to delete first the line they are deleting:
// a made file says the first unit of a QV-CONTROL brought the circuit its
// second unit's circuit gets its power from, the other way round from how
// they were added. Deleting the last unit would leave the first unit's
// circuit without power; the refusal says so and names the first unit,
// which can go first, never the whole line. Before, it told the user to
// delete that same QV-CONTROL first.
TEST_F(OwnCircuitsTest, ARefusalNamesNotTheLineBeingDeletedAsTheOneToDeleteFirst)
{
    const QString first = addControl(u"Constant-Power 1"_s, u"Constant-Power 1"_s);
    ASSERT_FALSE(first.isEmpty());
    const QString second = addControl(u"Constant-Power 1"_s, first);
    ASSERT_FALSE(second.isEmpty());
    const PartRowSnapshot added = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    ASSERT_EQ(added.line.quantity, 2);
    const int firstId = circuitId(first);
    const int secondId = circuitId(second);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"made.bvs"_s));
    ASSERT_FALSE(HasFailure());
    otherprogram::change(path, [&](pugi::xml_node save) {
        for (pugi::xml_node record : save.child("Circuit").children("CircuitObj")) {
            const int id = otherprogram::valueAt(record, 1).text().as_int();
            if (id == firstId || id == secondId) {
                record.remove_attribute("BroughtBy");
                record.append_attribute("BroughtBy")
                    .set_value(u"%1:%2"_s.arg(added.line.partId).arg(id == firstId ? 2 : 1).toUtf8().constData());
            }
        }
        SaveFileOwnership::seal(save);
    });
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
    ASSERT_EQ(Ownership(project).circuitOwners(firstId), (std::vector<Ownership::Owner>{{added.line.partId, 2}}));

    const PartRowSnapshot row = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    QString failure;
    EXPECT_FALSE(runProjectDeletion(
        project, [&] { ConfigurationDeletion(project).deletePartLine(row.line, row.line.partNumber, 1); },
        ReadAfterWrites::TreeAndCircuitNames, &failure));
    EXPECT_EQ(failure.toStdString(),
              u"%1, which the QV-CONTROL on SLC 1 brought, gets its power from %2, which this deletion would take "
              "with it. Delete the unit of the QV-CONTROL on SLC 1 that brought %1 first. Nothing was deleted."_s
                  .arg(second, first)
                  .toStdString());
    EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
}

} // namespace
