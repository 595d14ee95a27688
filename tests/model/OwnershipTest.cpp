/*
 * Tells Ownership which lines may have brought circuits and power sources, changes or forgets some
 * of those records, and reads back what is left. An owner is a line with a unit number, and a
 * thing holds either its own list of owners or the id of a group whose lines it shares with other
 * things. The fixture fills the project's database before each test. Checks go through Ownership's
 * readers, and where leftover rows matter, straight to the tables through groupLines and count.
 */
#include "ModelFixture.h"

#include "model/ownership/Ownership.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace bvst;
using namespace bvst::test;

namespace {

using namespace Qt::StringLiterals;

using Owner = Ownership::Owner;
using Owned = Ownership::Owned;

// The records of who brought which power source, read and forgotten many
// at once as a supply's power sources are told again by count.
class OwnershipTest : public ModelTest {
protected:
    static constexpr int Supply = 201;
    static constexpr int OtherSupply = 202;
    static constexpr int Module = 203;
    // An arbitrary group id. It is passed to Owners::group and looked up again as GroupID in the
    // OwnerGroup table.
    static constexpr int Group = 7;

    // The base SetUp comes first, so the fixture is ready before rows are inserted. The ownership
    // member is older than these rows, as it is built together with the fixture object.
    void SetUp() override
    {
        ModelTest::SetUp();
        for (const int source : {51, 52, 53, 54, 55, 56})
            insertPowerSource(source, u"PN-SUPPLY"_s, 6.0);
        insertCircuit(51, 151, u"NAC 20"_s, 2.5);
        insertPart(1, Supply, u"PN-SUPPLY"_s, u"PSMAINPWRSPY"_s, 3);
        insertPart(1, OtherSupply, u"PN-SUPPLY"_s, u"PSMAINPWRSPY"_s, 2);
        insertPart(1, Module, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
    }
    // Sorted by PartID so that a plain vector comparison does not hang on row order. A group that
    // is gone gives an empty vector.
    std::vector<int> groupLines(int group)
    {
        std::vector<int> lines;
        db().forEachRow(u"SELECT PartID FROM OwnerGroup WHERE GroupID = ? ORDER BY PartID"_s, {group},
                        [&lines](const RowReader &row) { lines.push_back(static_cast<int>(row.integer(0))); });
        return lines;
    }
    // A table name cannot be bound as a query parameter, so it is put into the statement's text.
    // Pass only fixed names, as the tests here do.
    qint64 count(const QString &table) { return db().scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table)).toLongLong(); }

    Ownership ownership{project};
};

// Unit 0 means the unit cannot be told, and it sorts behind the told ones although it is the
// smallest number: 54 (unit 1), 55 (unit 2), then 52 (unit 0). Sources 53 and 51 have two possible
// owners each and so count for neither supply.
TEST_F(OwnershipTest, PowerSourcesTheLineAloneBroughtComeInItsUnitOrder)
{
    // Units 2 and 1 told, one power source whose unit cannot be told, one
    // that the other supply may have brought as well, and a group's.
    const auto lines = std::make_shared<const std::vector<Owner>>(std::vector<Owner>{{Supply, 0}, {OtherSupply, 0}});
    // Told in neither id order nor unit order, so the expected result can only come from sorting
    // by unit.
    ownership.tellAll({},
                      {{55, {{Supply, 2}}},
                       {52, {{Supply, 0}}},
                       {53, {{Supply, 0}, {OtherSupply, 0}}},
                       {54, {{Supply, 1}}},
                       {51, Ownership::Owners::group(Group, lines)},
                       {56, {{OtherSupply, 1}}}},
                      {});

    EXPECT_EQ(ownership.powerSourcesAlone(Supply), (std::vector<int>{54, 55, 52}));
    EXPECT_EQ(ownership.powerSourcesAlone(OtherSupply), (std::vector<int>{56}));
    EXPECT_TRUE(ownership.powerSourcesAlone(Module).empty());
}

// Runs the same forgetting twice from the same start, once source by source and once in a single
// call, and compares everything that records gathers.
TEST_F(OwnershipTest, ForgettingPowerSourcesAtOnceLeavesWhatForgettingEachLeaves)
{
    const auto lines = std::make_shared<const std::vector<Owner>>(std::vector<Owner>{{Supply, 0}, {OtherSupply, 0}});
    const auto tell = [&] {
        // tell runs twice, and the second round must not build on what the first one left behind.
        ownership.clear();
        ownership.tellAll({{151, Ownership::Owners::group(Group, lines)}},
                          {{51, Ownership::Owners::group(Group, lines)},
                           {52, Ownership::Owners::group(Group, lines)},
                           {53, {{Supply, 1}}},
                           {54, {{Supply, 0}, {OtherSupply, 0}}},
                           {55, {{OtherSupply, 2}}}},
                          {});
    };
    // The row counts and group lines are compared too, because a stale row naming a group need not
    // show in what the readers return.
    const auto records = [&] {
        return std::make_tuple(ownership.circuits(), ownership.powerSources(), groupLines(Group),
                               count(u"PowerSourceOwnerGroup"_s), count(u"CircuitOwnerGroup"_s));
    };
    // The group stays while the circuit names it, and its power sources go.
    tell();
    // 51 and 52 name the group while 54 lists its two owners itself, so both ways of storing
    // owners are forgotten. 53 and 55 must survive.
    for (const int source : {51, 52, 54})
        ownership.forget(Ownership::Kind::PowerSource, {source});
    const auto eachForgotten = records();
    tell();
    ownership.forget(Ownership::Kind::PowerSource, {51, 52, 54});
    EXPECT_EQ(records(), eachForgotten);
    EXPECT_EQ(ownership.powerSources(), (std::vector<Owned>{{53, {{Supply, 1}}}, {55, {{OtherSupply, 2}}}}));
    EXPECT_EQ(groupLines(Group), (std::vector<int>{Supply, OtherSupply}));

    // The group goes with the last thing naming it.
    ownership.forget(Ownership::Kind::PowerSource, {});
    // An empty list forgets nothing; it must not be read as all power sources.
    EXPECT_EQ(records(), eachForgotten);
    // Circuit 151 is by now the last thing naming group 7, so emptying its owners has to remove
    // the group's lines as well.
    ownership.setCircuitOwners(151, {});
    EXPECT_TRUE(groupLines(Group).empty());
    EXPECT_EQ(count(u"CircuitOwnerGroup"_s), 0);
}

// Only 51 leaves Module out, which makes one exception row. Forgetting 51 drops that row, but the
// group keeps its three lines because 52 still names it in full.
TEST_F(OwnershipTest, AForgottenPowerSourceTakesTheLinesItLeftOutWithIt)
{
    const auto lines =
        std::make_shared<const std::vector<Owner>>(std::vector<Owner>{{Supply, 0}, {OtherSupply, 0}, {Module, 0}});
    ownership.tellAll(
        {},
        {{51,
          Ownership::Owners::group(Group, lines, std::make_shared<const std::vector<int>>(std::vector<int>{Module}))},
         {52, Ownership::Owners::group(Group, lines)}},
        {});
    // Without this row to begin with, the zero checked after forgetting would prove nothing.
    ASSERT_EQ(count(u"PowerSourceOwnerGroupExcept"_s), 1);
    ownership.forget(Ownership::Kind::PowerSource, {51});
    EXPECT_EQ(count(u"PowerSourceOwnerGroupExcept"_s), 0);
    EXPECT_EQ(ownership.powerSourceOwners(52), (std::vector<Owner>{{Supply, 0}, {OtherSupply, 0}, {Module, 0}}));
}

// With units 2 and 5 gone, units 1, 3, 4 and 6 become 1, 2, 3 and 4. Circuits, power sources and
// second circuits have to move together.
TEST_F(OwnershipTest, UnitsBehindThoseThatWentCloseUpInTheirOrder)
{
    // A line of six units, two circuits and one second circuit each, and a
    // circuit whose unit cannot be told; the other module's record stays.
    constexpr int Line = 204;
    constexpr qint32 Units = 6;
    // Gaps in the middle, the first unit, the last unit, a run at the start, and everything but
    // the first unit.
    const std::set<qint32> cases[] = {{2, 5}, {1}, {6}, {1, 2, 3}, {2, 3, 4, 5, 6}};
    for (const std::set<qint32> &gone : cases) {
        SCOPED_TRACE(testing::PrintToString(gone));
        ownership.clear();
        std::vector<int> brought;
        for (int id = 301; id <= 300 + 2 * Units; ++id)
            brought.push_back(id);
        // Circuits 301 to 312 are dealt out two to a unit from unit 1, so unit u has 299 + 2u and
        // 300 + 2u; unit 6 has 311 and 312.
        ownership.bringCircuits(Line, 1, 2, brought);
        ownership.setCircuitOwners(399, {{Line, 0}});
        ownership.bringCircuits(Module, 1, 1, {320});
        for (qint32 unit = 1; unit <= Units; ++unit)
            ownership.setUnitSecondCircuit(Line, unit, 1, 400 + unit);
        ownership.bringPowerSources(Line, 1, {51, 52, 53, 54, 55, 56});

        ownership.closeUpUnits(Line, gone);

        // Each unit kept moves up by the units that went before it.
        std::vector<Owned> circuits;
        std::vector<Owned> powerSources;
        std::map<qint32, int> seconds;
        for (qint32 unit = 1; unit <= Units; ++unit) {
            if (gone.count(unit))
                continue;
            // Only removed units with a smaller number count. With 2 and 5 gone, unit 3 becomes 2
            // and unit 6 becomes 4.
            const auto now =
                unit - static_cast<qint32>(std::ranges::count_if(gone, [unit](qint32 g) { return g < unit; }));
            circuits.push_back({299 + 2 * unit, {{Line, now}}});
            circuits.push_back({300 + 2 * unit, {{Line, now}}});
            powerSources.push_back({50 + unit, {{Line, now}}});
            // The key is the new unit number while the circuit id still tells the old one: with 2
            // and 5 gone, unit 6 gives seconds[4] = 406.
            seconds[now] = 400 + unit;
        }
        // Unit 0 is no place in the line, so it stays 0 whichever units go. Its id is the highest,
        // which puts it last.
        circuits.push_back({399, {{Line, 0}}});
        EXPECT_EQ(ownership.circuitsOf(Line), circuits);
        EXPECT_EQ(ownership.powerSourcesOf(Line), powerSources);
        EXPECT_EQ(ownership.unitSecondCircuits(Line), seconds);
        EXPECT_EQ(ownership.circuitsOf(Module), (std::vector<Owned>{{320, {{Module, 1}}}}));
    }
}

} // namespace
