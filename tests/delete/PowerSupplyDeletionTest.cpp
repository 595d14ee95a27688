/*
 * Builds configurations through the add, opens a picker on a clicked supply line, commits chosen
 * power source ids and compares what is left. Tables, used currents, bill of materials and prompts
 * are the evidence, and a refused or failed commit must leave the tables as they were. The fixture
 * holds the project, prompts, invariants and the answers to the add's questions, so an answer has
 * to be set before the add that needs it. Expected currents come from the catalogue's figures for
 * one unit, put through the program's own current arithmetic.
 */
#include "DeletionFixture.h"
#include "WriteFault.h"

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "delete/PowerSupplyDeletion.h"
#include "model/BomLines.h"
#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/ProjectWork.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// The tests rely on each unit bringing one power source with at least four circuits, as they ask
// for circuits 0 to 3.
const QString Supply = u"GRPS-24QS6"_s;

// Power supplies added through the add on a new project; the picker as the
// Delete button opens it for a clicked supply line.
class PowerSupplyDeletionTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        // Set after the base SetUp, so that nothing assigned there can replace this answer.
        interactions.askPowerSupply = addpart::supplyAsOffered;
    }
    // A fatal failure returns from this helper alone, before the baseline is extended; a test that
    // must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
    void addSupply(const QString &part, qint32 quantity, const QString &circuit)
    {
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, quantity, circuit)));
        invariants.extendBaseline();
    }
    // Tests index this list by order of adding: after 2 units on NAC 1 and 1 on NAC 2, entries 0
    // and 1 belong to the first line and entry 2 to the second.
    std::vector<int> sourcesOf(const QString &part)
    {
        std::vector<int> ids;
        for (const Row &row :
             db().rows(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ? ORDER BY rowid"_s, {part}))
            ids.push_back(row.value(u"PowerSourceID"_s).toInt());
        return ids;
    }
    // The n-th circuit (from 0) of a power source.
    QString circuitOf(int powerSourceId, int n = 0)
    {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? ORDER BY CircuitID LIMIT 1 OFFSET ?"_s,
                    {powerSourceId, n})
            .toString();
    }
    // Reads the row afresh and loads at once. The load's message goes to loadMessage, which the
    // next call overwrites, so check it before opening another picker.
    std::unique_ptr<PowerSupplyDeletion> picker(const QString &part, const QString &circuit)
    {
        const PartRowSnapshot row = rowOf(part, circuit);
        auto deletion = std::make_unique<PowerSupplyDeletion>(context, row,
                                                              DeleteRules::powerSupplyPicker(part, row.line.quantity));
        loadMessage = deletion->load();
        return deletion;
    }
    // Modules' circuits and options' second-circuit power from a circuit of a supply.
    void powerFrom(const QString &circuit, bool linkCircuits)
    {
        // Nothing is powered yet: this installs the answer for later adds, and it stays until
        // replaced. The circuit name is captured by value because the answer outlives this call.
        interactions.askAdditionalPower = [this, circuit, linkCircuits](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r)
                .confirm(circuit, WireStyle::ClassB, linkCircuits ? QStringList{circuit} : QStringList{});
        };
    }
    // Empty after a load that found power supplies to list; otherwise the text saying why there
    // are none.
    std::optional<QString> loadMessage;
};

// One unit of the supply, and the loads the line books for it.
CurrentDrawValues unitOf(const AddPartTest &test, const QString &part)
{
    // Taken from the catalogue rather than from the line, so the expected figures do not depend on
    // what the add wrote.
    return test.project.catalogue()->currentDraw(part, QString(), QString(), false);
}

TEST_F(PowerSupplyDeletionTest, EachTickedPowerSourceTakesTheUnitThatBroughtItWhicheverLineWasClicked)
{
    struct Case {
        const char *clicked;
        qint32 nac1Left; // 0: the line is gone
        qint32 nac2Left;
    };
    // Two of three supplies ticked, one of each line's: each line loses the
    // unit whose power source went.
    for (const Case &c : {Case{"NAC 2", 1, 0}, Case{"NAC 1", 1, 0}}) {
        SCOPED_TRACE(c.clicked);
        // A new configuration for each case, with the baseline taken again, keeps the first case's
        // deletions out of the second.
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(addSupply(Supply, 2, u"NAC 1"_s));
        ASSERT_NO_FATAL_FAILURE(addSupply(Supply, 1, u"NAC 2"_s));
        const CurrentDrawValues u = unitOf(*this, Supply);
        // With a zero alarm current the subtractions below would hold even if nothing had been
        // taken off.
        ASSERT_GT(u.c2, 0.0);
        const double nac1 = circuitUsed(u"NAC 1"_s);
        const double nac2 = circuitUsed(u"NAC 2"_s);
        const double panelSupply = powerSourceUsed(1);
        const std::vector<int> sources = sourcesOf(Supply);
        ASSERT_EQ(sources.size(), 3u);

        auto deletion = picker(Supply, QLatin1String(c.clicked));
        ASSERT_FALSE(loadMessage);
        // The picker lists the power sources of both lines, 2 + 1 = 3, not just those of the
        // clicked line.
        EXPECT_EQ(deletion->maximum(), 3);
        ASSERT_TRUE(deletion->commit({sources[0], sources[2]}));

        EXPECT_EQ(sourcesOf(Supply), std::vector<int>{sources[1]});
        for (const auto &[circuit, left, before] :
             {std::tuple{u"NAC 1"_s, c.nac1Left, nac1}, {u"NAC 2"_s, c.nac2Left, nac2}}) {
            // Finds the line by circuit alone, which works because nothing else stands on these
            // circuits. When the line is gone no row matches, and the missing Quantity reads as 0.
            const Row line = db().firstRow(u"SELECT * FROM Parts WHERE CircuitID = ?"_s, {circuitId(circuit)});
            EXPECT_EQ(line.value(u"Quantity"_s).toInt(), left) << circuit.toStdString();
            if (left > 0) {
                // The units that stay keep one unit's draws each.
                EXPECT_TRUE(ConfigurationInvariants::sameBits(line.value(u"C1"_s).toDouble(), u.times(left).c1));
                EXPECT_TRUE(ConfigurationInvariants::sameBits(line.value(u"C3"_s).toDouble(), u.times(left).c3));
                EXPECT_TRUE(ConfigurationInvariants::sameBits(line.value(u"C4"_s).toDouble(), u.times(left).c4));
            }
        }
        // Each circuit and the panel supply lose one unit's alarm current per unit taken off.
        EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"NAC 1"_s),
                                                      subtractCurrents(nac1, multiplyCurrent(u.c2, 2 - c.nac1Left))));
        // NAC 1 loses 2 - 1 = 1 unit and NAC 2 loses 1 - 0 = 1. The comparison allows no rounding
        // tolerance, so the expected value has to go through the same current helpers, not plain
        // arithmetic.
        EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"NAC 2"_s),
                                                      subtractCurrents(nac2, multiplyCurrent(u.c2, 1 - c.nac2Left))));
        // Both circuits draw on power source 1, so it loses the two units together.
        EXPECT_TRUE(ConfigurationInvariants::sameBits(powerSourceUsed(1),
                                                      subtractCurrents(panelSupply, multiplyCurrent(u.c2, 2))));
        EXPECT_EQ(BomLines(project).quantityOf(Supply), 1);
        invariants.expectAll();
    }
}

TEST_F(PowerSupplyDeletionTest, UnitsOfASupplyFedByADeletedOneGoBackOntoTheLowestCircuit)
{
    addSupply(Supply, 1, u"NAC 1"_s);
    // Read before the next add, while this is the single power source of the part.
    const int first = sourcesOf(Supply).front();
    // Three more, fed from the first one's circuit.
    addSupply(Supply, 3, circuitOf(first));
    const CurrentDrawValues u = unitOf(*this, Supply);
    const double nac1 = circuitUsed(u"NAC 1"_s);
    auto deletion = picker(Supply, u"NAC 1"_s);
    // A supply of its own part number on its circuits does not refuse the tick.
    EXPECT_EQ(deletion->tickRefusal(first), QString());
    // Deleting the first power source removes the circuit the other three stand on, so they have
    // to move to NAC 1.
    ASSERT_TRUE(deletion->commit({first}));
    EXPECT_EQ(sourcesOf(Supply).size(), 3u);
    EXPECT_EQ(rowOf(Supply, u"NAC 1"_s).line.quantity, 3);
    // NAC 1 carried one unit; that one goes and three arrive, a net gain of two.
    EXPECT_TRUE(
        ConfigurationInvariants::sameBits(circuitUsed(u"NAC 1"_s), addCurrents(nac1, multiplyCurrent(u.c2, 2))));
    EXPECT_EQ(BomLines(project).quantityOf(Supply), 3);
    invariants.expectAll();
}

TEST_F(PowerSupplyDeletionTest, TicksThatWouldStrandOtherPartsAreRefusedInOrder)
{
    // Each cause alone gives its own text; all together, the first.
    enum Cause { Chain = 1, Linked = 2, Second = 4 };
    // The single causes are converted to int so that the list has one element type, as the
    // combined masks are already int.
    for (const int causes : {int{Chain}, int{Linked}, int{Second}, Chain | Linked | Second, Linked | Second}) {
        SCOPED_TRACE(causes);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(addSupply(Supply, 1, u"NAC 1"_s));
        const int source = sourcesOf(Supply).front();
        // Causes are built in reverse order of precedence, each overwriting the text before it.
        // For Linked | Second, the Second text is set first and the Linked text replaces it.
        QString expected;
        if (causes & Second) {
            // Each cause uses a different circuit of the supply (1, 2 and 3), so they can be
            // combined without sharing one.
            powerFrom(circuitOf(source, 1), false);
            expectAdded(request(u"QV-DH-PSA"_s, 1, u"SLC 1"_s, {u"BSB-24"_s}));
            expected = u"Cannot Delete Power Supply! This power supply currently has parts or accessories from "
                       "another power source drawing power from this power supplies circuits. You will have to "
                       "remove QV-DH-PSA in order to delete this power supply."_s;
        }
        if (causes & Linked) {
            powerFrom(circuitOf(source, 2), true);
            expectAdded(request(u"QV-ZONE"_s, 1, u"SLC 1"_s));
            // This text names the module's circuit instead of its part, so the name is read back
            // once the add has created it.
            expected = u"Cannot Delete Power Supply! This power supply currently has other circuits from intelligent "
                       "devices getting power from this power supply. You will have to remove %1 in order to delete "
                       "this power supply."_s.arg(
                           db().scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = 'QV-ZONE'"_s).toString());
        }
        if (causes & Chain) {
            // Needs another part number: a fed supply of the same part number does not refuse the
            // tick.
            ASSERT_NO_FATAL_FAILURE(addSupply(u"GRPS-24QS8"_s, 1, circuitOf(source, 3)));
            expected = u"Cannot Delete Power Supply! This power supply currently has other power supplies connected "
                       "to it. You will have to remove GRPS-24QS8 in order to delete this power supply."_s;
        }
        const QStringList before = tableDump(db());
        auto deletion = picker(Supply, u"NAC 1"_s);
        EXPECT_EQ(deletion->tickRefusal(source).toStdString(), expected.toStdString());
        // OK checks the ticks again against the configuration as it is.
        prompts->messages.clear();
        EXPECT_FALSE(deletion->commit({source}));
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages[0].text, expected);
        EXPECT_EQ(prompts->messages[0].title, u"Cannot Delete"_s);
        EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Exclamation);
        EXPECT_EQ(tableDump(db()), before);
    }
}

// A line whose units draw their second-circuit power from two of the
// supply's circuits stands in the way once, and is named once.
TEST_F(PowerSupplyDeletionTest, ALineDrawingFromTwoOfItsCircuitsIsNamedOnce)
{
    ASSERT_NO_FATAL_FAILURE(addSupply(Supply, 1, u"NAC 1"_s));
    const int source = sourcesOf(Supply).front();
    for (const int circuit : {1, 2}) {
        powerFrom(circuitOf(source, circuit), false);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-DH-PSA"_s, 1, u"SLC 1"_s, {u"BSB-24"_s})));
    }
    // Both adds must have joined one line of quantity 2; two separate lines would not test that a
    // line is named once.
    ASSERT_EQ(lines(u"QV-DH-PSA"_s), 1);
    const PartRowSnapshot line = rowOf(u"QV-DH-PSA"_s, u"SLC 1"_s);
    ASSERT_EQ(line.line.quantity, 2);
    auto deletion = picker(Supply, u"NAC 1"_s);
    EXPECT_EQ(deletion->tickRefusal(source).toStdString(),
              "Cannot Delete Power Supply! This power supply currently has parts or accessories from another power "
              "source drawing power from this power supplies circuits. You will have to remove QV-DH-PSA in order to "
              "delete this power supply.");
}

TEST_F(PowerSupplyDeletionTest, CountsAListWithNothingAndTicksNoLongerListed)
{
    addSupply(Supply, 2, u"NAC 1"_s);
    const std::vector<int> sources = sourcesOf(Supply);
    auto deletion = picker(Supply, u"NAC 1"_s);
    // The maximum is the number listed, whatever the line's quantity.
    EXPECT_EQ(deletion->maximum(), 2);
    // Valid counts run from 0 to the maximum, both included: with 2 listed, 2 passes and 3 does
    // not.
    for (const auto &[count, valid] : {std::pair{0, true}, {1, true}, {2, true}, {3, false}})
        EXPECT_EQ(deletion->countValid(count), valid) << count;

    const QStringList before = tableDump(db());
    // OK with nothing ticked changes nothing.
    EXPECT_TRUE(deletion->commit({}));
    EXPECT_EQ(tableDump(db()), before);
    // A tick twice over, or of a power source not listed, is refused.
    for (const std::vector<int> &ticks : {std::vector<int>{sources[0], sources[0]}, std::vector<int>{1}}) {
        // Power source 1 does exist, as the panel's own, but the picker never listed it.
        EXPECT_FALSE(deletion->commit(ticks));
        EXPECT_EQ(prompts->messages.last().text,
                  u"A power supply selected is no longer in the configuration as it was "
                  "listed. Nothing was deleted."_s);
        EXPECT_EQ(tableDump(db()), before);
    }

    // A supply line whose power sources are gone lists nothing and says so.
    db().exec(u"UPDATE PowerSource SET PowerSource = 'elsewhere' WHERE PowerSource = ?"_s, {Supply});
    // The returned picker is dropped at once; the message stays in the fixture. The supply's line
    // is still there for rowOf to find, since the update touched only PowerSource.
    picker(Supply, u"NAC 1"_s);
    ASSERT_TRUE(loadMessage);
    EXPECT_EQ(*loadMessage,
              u"No power supplies can be deleted. In order to delete any GRPS-24QS6 power supplies you must remove "
              "connections to other power supplies that are on the GRPS-24QS6 power supplies in the configuration."_s);
}

TEST_F(PowerSupplyDeletionTest, AForcedFailureAtEachWriteOfOkChangesNothing)
{
    addSupply(Supply, 2, u"NAC 1"_s);
    addSupply(Supply, 1, u"NAC 2"_s);
    const int fed = sourcesOf(Supply)[1];
    // Puts loads on a circuit of a ticked power source, so the commit has more than the supply
    // itself to deal with.
    expectAdded(withCandela(request(u"VN-ST-W"_s, 2, circuitOf(fed), {u"VN-TR"_s}), u"15 Candela"_s, u"15"_s));
    expectAdded(request(u"QV-PS"_s, 2, u"SLC 1"_s));
    state.configurationChanged = false;
    // Both ticks belong to the NAC 1 line while the picker is opened from NAC 2.
    const std::vector<int> ticks{sourcesOf(Supply)[0], fed};
    WriteFault fault(db());
    const QStringList before = tableDump(db());
    // These live in the project's memory, where the table dump cannot show whether a failed commit
    // put them back.
    const CircuitNames names = project.circuitNames();
    const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
    const PairingCollection records = project.speakerStrobeEntries();
    int writes = 0;
    {
        // A trial run with no failure armed counts the writes. The surrounding ProjectWork is
        // never kept, so leaving the scope undoes the commit; the count is read before that.
        fault.failAt(0);
        ProjectWork probe(project);
        ASSERT_TRUE(picker(Supply, u"NAC 2"_s)->commit(ticks));
        writes = fault.writesSinceArmedWithoutFailure();
    }
    // Undoing the tables does not restore the names in memory or the changed flag, so both are put
    // back by hand.
    project.loadCircuitNames();
    state.configurationChanged = false;
    // With no writes counted, the loop below would pass without testing anything.
    ASSERT_GT(writes, 0);
    ASSERT_EQ(tableDump(db()), before);
    // Write numbers start at 1, because 0 means no failure.
    for (int write = 1; write <= writes; ++write) {
        fault.failAt(write);
        EXPECT_FALSE(picker(Supply, u"NAC 2"_s)->commit(ticks));
        EXPECT_EQ(tableDump(db()), before) << write;
        EXPECT_TRUE(project.circuitNames() == names) << write;
        EXPECT_EQ(project.slcCounters().snapshot(), counters) << write;
        EXPECT_TRUE(project.speakerStrobeEntries() == records) << write;
        EXPECT_FALSE(state.configurationChanged) << write;
        EXPECT_EQ(prompts->messages.last().title, u"Error"_s) << write;
    }
    fault.failAt(0);
    // The same ticks still go through after all those failures, so none of them left anything
    // behind that blocks the deletion.
    EXPECT_TRUE(picker(Supply, u"NAC 2"_s)->commit(ticks));
    invariants.expectAll();
}

} // namespace
