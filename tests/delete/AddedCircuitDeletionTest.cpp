/*
 * Checks the picker that deletes the circuits a part line brought with it, running real deletions
 * against a project database. Each test adds parts, opens a picker on one line, commits a set of
 * ticked circuit ids and then reads back the line's quantity, the circuits left and the fixture's
 * invariants. Where a commit must be refused or fail, the whole database is dumped before and
 * after and the two dumps must match. A picker works from the row as it stood when it was opened,
 * so a fresh one is opened after every successful commit.
 */
#include "DeletionFixture.h"
#include "WriteFault.h"

#include "delete/AddedCircuitDeletion.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/ConfigurationFile.h"
#include "model/ProjectWork.h"
#include "model/ownership/Ownership.h"
#include "rules/ModuleCircuits.h"

#include <QTemporaryDir>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

class AddedCircuitDeletionTest : public GridDeletionTest {
protected:
    // The picker as the Delete button opens it for the line, loaded.
    std::unique_ptr<AddedCircuitDeletion> picker(const QString &part, const QString &circuit)
    {
        const PartRowSnapshot row = rowOf(part, circuit);
        const auto input = DeleteRules::addedCircuitPicker(row.line.vType, part, row.line.quantity,
                                                           Circuits(project).circuitPowerSourceId(row.line.circuitId));
        EXPECT_TRUE(input.has_value());
        auto deletion = std::make_unique<AddedCircuitDeletion>(context, row, *input);
        // Each call overwrites loadMessage, so a test checks it before opening the next picker.
        // Empty means the load raised no objection.
        loadMessage = deletion->load();
        return deletion;
    }
    // Takes ids in the order the picker lists them, and fewer than n when the list is shorter.
    static std::vector<int> first(const AddedCircuitDeletion &deletion, int n)
    {
        std::vector<int> ids;
        for (int i = 0; i < n && i < static_cast<int>(deletion.circuits().size()); ++i)
            ids.push_back(deletion.circuits()[static_cast<size_t>(i)].circuitId);
        return ids;
    }
    // The answer stays in force until the next call, so it has to be set before the part that will
    // ask for power is added. The style is captured by value because the lambda outlives this
    // call.
    void wireZones(WireStyle style)
    {
        interactions.askAdditionalPower = [this, style](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(u"Resettable 1"_s, style, {u"Resettable 1"_s});
        };
    }
    std::optional<QString> loadMessage;
};

TEST_F(AddedCircuitDeletionTest, TicksOfWholeUnitsTakeTheirCircuitsAndUnitsAndTheLastTakesTheLine)
{
    expectAdded(request(u"QV-MON-10"_s, 2, u"SLC 1"_s));
    auto deletion = picker(u"QV-MON-10"_s, u"SLC 1"_s);
    ASSERT_FALSE(loadMessage) << loadMessage->toStdString();
    ASSERT_EQ(deletion->circuits().size(), 20u);
    // Two units with 10 circuits each: ticks go in steps of 10, up to 20.
    EXPECT_EQ(deletion->wiring(), (PickerCount::Wiring{10, 20, false, 0}));
    EXPECT_FALSE(deletion->ticksValid(first(*deletion, 5)));
    EXPECT_TRUE(deletion->ticksValid(first(*deletion, 10)));

    // A count that is no whole unit is refused and changes nothing.
    const QStringList before = tableDump(db());
    EXPECT_FALSE(deletion->commit(first(*deletion, 5)));
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(prompts->messages.last().text,
              u"The circuits selected do not stand for whole units of this part line. Select circuits in multiples of "
              "10 that belong to its units."_s);

    ASSERT_TRUE(deletion->commit(first(*deletion, 10)));
    EXPECT_EQ(rowOf(u"QV-MON-10"_s, u"SLC 1"_s).line.quantity, 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE ModuleAdd = 'QV-MON-10'"_s).toInt(), 10);
    // The kind is numbered afresh from 1.
    EXPECT_GE(project.circuitNames().key(u"IDC 1 (4-Wire/Dry Contact)"_s), 1);
    // The ten circuits that stay take the numbers 1 to 10, although it was the first ten that
    // went, so no name with 11 may remain.
    EXPECT_EQ(project.circuitNames().key(u"IDC 11 (4-Wire/Dry Contact)"_s), -1);
    invariants.expectAll();

    auto rest = picker(u"QV-MON-10"_s, u"SLC 1"_s);
    EXPECT_EQ(rest->wiring().maximum, 10);
    // With one unit left the maximum is all 10 circuits. Taking them removes the line too, which
    // brings the tables back to their state before anything was added.
    ASSERT_TRUE(rest->commit(rest->selectMaximum({})));
    EXPECT_EQ(tableDump(db()), atCreation);
}

TEST_F(AddedCircuitDeletionTest, MixedClassAAndClassBUnitsFollowTheCircuitsTheyBrought)
{
    wireZones(WireStyle::ClassA);
    expectAdded(request(u"QV-ZONE-6"_s, 1, u"SLC 1"_s));
    wireZones(WireStyle::ClassB);
    expectAdded(request(u"QV-ZONE-6"_s, 1, u"SLC 1"_s));
    auto deletion = picker(u"QV-ZONE-6"_s, u"SLC 1"_s);
    ASSERT_FALSE(loadMessage) << loadMessage->toStdString();
    ASSERT_EQ(rowOf(u"QV-ZONE-6"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_EQ(deletion->circuits().size(), 9u);
    // The first three circuits are the Class A unit's.
    EXPECT_EQ(deletion->wiring(), (PickerCount::Wiring{3, 9, false, 0}));
    // Six is a multiple of 3 but still no set of whole units: it is the Class A unit's 3 circuits
    // plus 3 of the 6 that the Class B unit brought.
    EXPECT_FALSE(deletion->ticksValid(first(*deletion, 6)));
    ASSERT_TRUE(deletion->commit(first(*deletion, 3)));
    EXPECT_EQ(rowOf(u"QV-ZONE-6"_s, u"SLC 1"_s).line.quantity, 1);
    invariants.expectAll();
}

TEST_F(AddedCircuitDeletionTest, CircuitsOfUnknownOriginAreNotGuessed)
{
    expectAdded(request(u"QV-MON-10"_s, 1, u"SLC 1"_s));
    expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s));
    // As read from a file: the circuits of either may be the other's.
    Ownership ownership(project);
    const int monitors = rowOf(u"QV-MON-10"_s, u"SLC 1"_s).line.partId;
    const int monitor = rowOf(u"QV-MONITOR"_s, u"SLC 1"_s).line.partId;
    // Naming both lines with unit 0 records that either may have brought the circuit, without
    // saying for which unit.
    for (const Ownership::Owned &circuit : ownership.circuits())
        ownership.setCircuitOwners(circuit.id, {{monitors, 0}, {monitor, 0}});
    // The part named on the circuit row would also give its origin away, so it is blanked as well.
    db().exec(u"UPDATE Circuit SET ModuleAdd = ''"_s);
    const QStringList before = tableDump(db());
    auto deletion = picker(u"QV-MON-10"_s, u"SLC 1"_s);
    // Every circuit either may have brought is offered: the user ticks which go.
    ASSERT_FALSE(loadMessage) << loadMessage->toStdString();
    EXPECT_EQ(deletion->circuits().size(), 11u);
    // All 10 + 1 circuits are offered, yet the line has one unit, so no more than 10 can be
    // ticked.
    EXPECT_EQ(deletion->wiring(), (PickerCount::Wiring{10, 10, false, 0}));
    EXPECT_EQ(tableDump(db()), before);
}

TEST_F(AddedCircuitDeletionTest, AfterOpeningTheFileTheCircuitsAreTakenByThePartThatBroughtThem)
{
    expectAdded(request(u"QV-MON-10"_s, 2, u"SLC 1"_s));
    wireZones(WireStyle::ClassB);
    expectAdded(request(u"QV-ZONE"_s, 2, u"SLC 1"_s));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"opened.bvs"_s);
    QString error;
    ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
    project.reset();
    ASSERT_TRUE(ConfigurationFile(project).load(path));
    // Runs after the load and before any picker, since the pickers depend on knowing who brought
    // what. An empty list means it had nothing to report.
    EXPECT_EQ(ModuleCircuits::deriveOwnership(project), QStringList());

    auto deletion = picker(u"QV-MON-10"_s, u"SLC 1"_s);
    ASSERT_FALSE(loadMessage) << loadMessage->toStdString();
    ASSERT_EQ(deletion->circuits().size(), 20u);
    ASSERT_TRUE(deletion->commit(first(*deletion, 10)));
    EXPECT_EQ(rowOf(u"QV-MON-10"_s, u"SLC 1"_s).line.quantity, 1);
    auto zones = picker(u"QV-ZONE"_s, u"SLC 1"_s);
    ASSERT_FALSE(loadMessage) << loadMessage->toStdString();
    // Two Class B units with one circuit each, untouched by the deletion from the other line on
    // the same loop.
    EXPECT_EQ(zones->circuits().size(), 2u);
    invariants.expectAll();
}

TEST_F(AddedCircuitDeletionTest, AForcedFailureAtEachWriteOfOkChangesNothing)
{
    expectAdded(request(u"QV-MON-10"_s, 2, u"SLC 1"_s));
    expectAdded(request(u"QV-PS"_s, 2, u"SLC 1"_s));
    state.configurationChanged = false;
    WriteFault fault(db());
    const QStringList before = tableDump(db());
    const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
    int writes = 0;
    {
        // Zero makes no write fail and only counts them. The fault is armed before the picker is
        // opened, here and in the loop below, so that the write numbers of both runs line up.
        fault.failAt(0);
        // Undoes the trial deletion when the block ends, so the loop starts from the same rows;
        // the dump compared after the block confirms it.
        ProjectWork probe(project);
        auto deletion = picker(u"QV-MON-10"_s, u"SLC 1"_s);
        ASSERT_TRUE(deletion->commit(first(*deletion, 10)));
        writes = fault.writesSinceArmedWithoutFailure();
    }
    // With a count of zero the loop below would never run and the test would pass without trying a
    // single failure.
    ASSERT_GT(writes, 0);
    ASSERT_EQ(tableDump(db()), before);
    for (int write = 1; write <= writes; ++write) {
        fault.failAt(write);
        auto deletion = picker(u"QV-MON-10"_s, u"SLC 1"_s);
        EXPECT_FALSE(deletion->commit(first(*deletion, 10)));
        EXPECT_EQ(tableDump(db()), before) << write;
        // The counters are held by the project and compared separately, because matching tables
        // alone would not show that they were put back too.
        EXPECT_EQ(project.slcCounters().snapshot(), counters) << write;
        EXPECT_FALSE(state.configurationChanged) << write;
        EXPECT_EQ(prompts->messages.last().title, u"Error"_s) << write;
    }
    fault.failAt(0);
    auto deletion = picker(u"QV-MON-10"_s, u"SLC 1"_s);
    // The same ticks succeed once no write fails, so the failed attempts left nothing behind that
    // blocks a later one.
    EXPECT_TRUE(deletion->commit(first(*deletion, 10)));
    invariants.expectAll();
}

} // namespace
