#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "SavedProject.h"

#include "delete/AddedCircuitDeletion.h"
#include "edit/EditButton.h"
#include "edit/EditLoad.h"
#include "model/Circuits.h"
#include "model/Ownership.h"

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
        const QString brought = db().scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = 'QV-CONTROL'"_s).toString();
        ASSERT_FALSE(brought.isEmpty());
        invariants.extendBaseline();
        powerFrom(brought);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        ASSERT_EQ(lines(u"QV-CONTROL"_s), 1);
        ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
        ownCircuit = brought;
    }
    QString ownCircuit;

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

// A loop expander on a module's circuit brings a loop the module may not
// move onto: the Edit dialog does not offer it, nor any circuit hanging
// from the module's own.
TEST_F(OwnCircuitsTest, ALineIsNotOfferedACircuitThatHangsFromWhatItBrought)
{
    powerFrom(u"Constant-Power 1"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    const QString brought = db().scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = 'QV-CONTROL'"_s).toString();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, brought)));
    invariants.extendBaseline();
    const QString loop = db().scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = '4457'"_s).toString();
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
    const QString loop = db().scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = '4457'"_s).toString();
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
    const QString loop = db().scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = '4457'"_s).toString();
    ASSERT_FALSE(loop.isEmpty());

    expectEditNotOffering(loop);
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// Told again from the rows, a supply standing on a module's circuit that
// another supply's circuit powers did not bring that other power source:
// each supply is told its own, and every line deletes as a user answers.
TEST_F(OwnCircuitsTest, ASupplyIsNotToldToHaveBroughtThePowerSourceItsCircuitHangsFrom)
{
    ASSERT_NO_FATAL_FAILURE(addSupply(u"NAC 1"_s));
    const int first = rowOf(u"2871"_s, u"NAC 1"_s).line.partId;
    const int firstSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();
    const QString brought = addControl(u"Constant-Power 1"_s, newestSupplysNac());
    ASSERT_FALSE(brought.isEmpty());
    ASSERT_NO_FATAL_FAILURE(addSupply(brought));
    const int second = rowOf(u"2871"_s, brought).line.partId;
    const int secondSource = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();

    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    const Ownership ownership(project);
    EXPECT_EQ(ownership.powerSourceOwners(firstSource), (std::vector<Ownership::Owner>{{first, 1}}));
    EXPECT_EQ(ownership.powerSourceOwners(secondSource), (std::vector<Ownership::Owner>{{second, 1}}));
    invariants.expectAll();
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

} // namespace
