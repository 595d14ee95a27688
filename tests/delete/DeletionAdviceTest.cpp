#include "DeletingUser.h"
#include "DeletionFixture.h"

#include "delete/AddedCircuitDeletion.h"
#include "delete/PowerSupplyDeletion.h"
#include "model/ownership/Ownership.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// What a refused deletion tells the user to do: a step that can be taken,
// naming each line so that it cannot be taken for another of its part
// number, and never the line being deleted.
class DeletionAdviceTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    // Deletes the line as a user who ticks all that may be ticked; gives whether it went.
    bool deletes(const QString &part, const QString &circuit)
    {
        DeletingUser user(context);
        RowDeletion(context, user).run(rowOf(part, circuit));
        invariants.expectAll();
        return !findPartRow(project, part, circuit).has_value();
    }
};

// A deletion that would cut off a line that cannot itself go whole names
// the way there, from the first line that can go. The chain of a file
// another program wrote, behind a module that draws its own current from
// the circuit of a module on the second loop: the NAC it brought powers a
// circuit of a QV-CONTROL-6, another of whose circuits a second QV-CONTROL
// draws from, and a 4457 stands on that one's NAC. The panel's own loop
// stays SLC 1 and the option's SLC 2 once the expander's loop is in.
TEST_F(DeletionAdviceTest, ACutOffLineThatWaitsForOthersIsNamedAfterThem)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 2"_s)));
    powerModulesFrom(u"NAC 7 (QV-CONTROL)"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassA,
                     {u"NAC 8 (QV-CONTROL)"_s, u"Constant-Power 1"_s, u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"Resettable 1"_s)));
    powerModulesFrom(u"NAC 10 (QV-CONTROL-6)"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"4457"_s, 1, u"NAC 12 (QV-CONTROL)"_s)));
    invariants.expectAll();

    ASSERT_NO_FATAL_FAILURE(expectLoopOptionRefused(
        u"The QV-CONTROL on SLC 1 draws its own current from NAC 7 (QV-CONTROL), which this deletion would "
        "take with it. Delete the 4457 on NAC 12 (QV-CONTROL) first, then the QV-CONTROL on Resettable 1, then "
        "the QV-CONTROL-6 on Resettable 1, then the QV-CONTROL on SLC 1. Nothing was deleted."_s));

    // Each step as named, then the deletion that was refused.
    EXPECT_TRUE(deletes(u"4457"_s, u"NAC 12 (QV-CONTROL)"_s));
    EXPECT_TRUE(deletes(u"QV-CONTROL"_s, u"Resettable 1"_s));
    EXPECT_TRUE(deletes(u"QV-CONTROL-6"_s, u"Resettable 1"_s));
    EXPECT_TRUE(deletes(u"QV-CONTROL"_s, u"SLC 1"_s));
    prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
    EXPECT_TRUE(deletes(u"LXM-7"_s, u"Panel Modules"_s));
    EXPECT_EQ(lines(u"QV-CONTROL"_s), 0);
}

// The refusal of a tick names the line in the way by its circuit too
// where another line of its part number (here the one being deleted) stands
// in the configuration; removing that line lets the tick through.
TEST_F(DeletionAdviceTest, ATickRefusalTellsTheLineInTheWayFromTheOneBeingDeleted)
{
    struct Case {
        const char *name;
        const char *second;  // the second QV-CONTROL's second circuit
        const char *circuit; // where it stands
        const char *message;
    };
    const Case cases[] = {
        {"it draws its own current from the circuit", "NAC 7 (QV-CONTROL)", "Resettable 1",
         "Cannot Delete Circuit! This circuit currently has parts or accessories drawing power from it. You will "
         "have to remove the QV-CONTROL on Resettable 1 in order to delete it."},
        {"it stands on the circuit", "Constant-Power 1", "NAC 7 (QV-CONTROL)",
         "Cannot Delete Circuit! This circuit currently has parts that add additional circuits to the configuration "
         "connected to it. You will have to remove the QV-CONTROL on NAC 7 (QV-CONTROL) from this circuit in order "
         "to delete it."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
        powerModulesFrom(QLatin1String(c.second), WireStyle::ClassB, {u"Constant-Power 1"_s});
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, QLatin1String(c.circuit))));
        invariants.expectAll();

        QStringList refusals;
        pickers.onAddedCircuits = [&](const PartRowSnapshot &row, const AddedCircuitPickerInput &input) {
            AddedCircuitDeletion deletion(context, row, input);
            ASSERT_FALSE(deletion.load());
            for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
                refusals << deletion.tickRefusal(circuit.circuitId);
        };
        deleteLine(u"QV-CONTROL"_s, u"SLC 1"_s);
        pickers.onAddedCircuits = nullptr;
        EXPECT_EQ(refusals, QStringList{QLatin1String(c.message)});

        EXPECT_TRUE(deletes(u"QV-CONTROL"_s, QLatin1String(c.circuit)));
        EXPECT_TRUE(deletes(u"QV-CONTROL"_s, u"SLC 1"_s));
        EXPECT_EQ(lines(u"QV-CONTROL"_s), 0);
    }
}

// The same for a supply's tick: another supply of one part number stands on
// its circuit, a second line of that part number elsewhere.
TEST_F(DeletionAdviceTest, ASupplyTickRefusalTellsTheSupplyInTheWayFromOthersOfItsPart)
{
    interactions.askPowerSupply = addpart::supplyAsOffered;
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"GRPS-24QS6"_s, 1, u"NAC 1"_s)));
    invariants.extendBaseline();
    const int source = db().scalar(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = 'GRPS-24QS6'"_s).toInt();
    const QString fed =
        db().scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? ORDER BY CircuitID LIMIT 1"_s, {source})
            .toString();
    ASSERT_FALSE(fed.isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"GRPS-24QS8"_s, 1, fed)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"GRPS-24QS8"_s, 1, u"NAC 2"_s)));
    invariants.extendBaseline();

    const PartRowSnapshot row = rowOf(u"GRPS-24QS6"_s, u"NAC 1"_s);
    PowerSupplyDeletion deletion(context, row, DeleteRules::powerSupplyPicker(u"GRPS-24QS6"_s, 1));
    ASSERT_FALSE(deletion.load());
    EXPECT_EQ(deletion.tickRefusal(source),
              u"Cannot Delete Power Supply! This power supply currently has other power supplies connected to it. "
              "You will have to remove the GRPS-24QS8 on %1 in order to delete this power supply."_s.arg(fed));

    // The named supply goes: its own power source ticked in its picker.
    const PartRowSnapshot inTheWay = rowOf(u"GRPS-24QS8"_s, fed);
    const std::vector<Ownership::Owned> itsSources = Ownership(project).powerSourcesOf(inTheWay.line.partId);
    ASSERT_EQ(itsSources.size(), 1u);
    PowerSupplyDeletion step(context, inTheWay, DeleteRules::powerSupplyPicker(u"GRPS-24QS8"_s, 1));
    ASSERT_FALSE(step.load());
    EXPECT_TRUE(step.commit({itsSources.front().id}));
    invariants.expectAll();
    EXPECT_FALSE(findPartRow(project, u"GRPS-24QS8"_s, fed).has_value());
    EXPECT_EQ(lines(u"GRPS-24QS8"_s), 1);
    EXPECT_TRUE(deletes(u"GRPS-24QS6"_s, u"NAC 1"_s));
}

} // namespace
