/*
 * Checks how the open or closed state of grid rows is remembered by key and handed back, and which
 * rows a plan for levels 1 to 4 opens. No view is involved: a set of open keys plays the grid
 * while recording, and a hash takes what a restore hands out. Both work on the project's tree, so
 * a change to the tables counts only after a requery.
 */
#include "GridFixture.h"

#include "grid/GridExpansionMemory.h"
#include "grid/GridLevelPlan.h"

#include <QSet>

using namespace bvst;
using namespace bvst::test;

namespace {

using Key = GridRowKey;
constexpr auto PS = GridBandLevel::PowerSource;
constexpr auto CI = GridBandLevel::Circuit;
constexpr auto PA = GridBandLevel::Part;

class GridExpansion : public GridFixture {
protected:
    GridExpansionMemory::IsExpanded openIn(const QSet<Key> &open)
    {
        // The set is captured by copy, so the predicate stays valid after the temporary set a
        // caller passes is gone.
        return [open](const Key &key) { return open.contains(key); };
    }
    // Restores into a fresh "grid" where every row starts closed.
    QHash<Key, bool> restored(const GridExpansionMemory &memory)
    {
        // A key missing here means the memory left that row alone. value() would read it as false,
        // so such rows are checked with contains().
        QHash<Key, bool> states;
        memory.restore(project.tree(), [&](const Key &key, bool open) { states.insert(key, open); });
        return states;
    }
};

TEST_F(GridExpansion, RecordsOnlyRowsWithChildRowsWhateverTheirParentsState)
{
    GridExpansionMemory memory;
    // Circuit 1 open under a closed power source 1; part 4 open under closed rows.
    memory.record(project.tree(), openIn({Key{CI, 1}, Key{PA, 4}, Key{CI, 3}}));

    EXPECT_EQ(memory.recorded(Key{PS, 1}), false);
    EXPECT_EQ(memory.recorded(Key{PS, 2}), false);
    EXPECT_EQ(memory.recorded(Key{CI, 1}), true);
    EXPECT_EQ(memory.recorded(Key{CI, 2}), false);
    EXPECT_EQ(memory.recorded(Key{CI, 20}), false);
    EXPECT_EQ(memory.recorded(Key{PA, 1}), false);
    EXPECT_EQ(memory.recorded(Key{PA, 4}), true);
    // No children, nothing to open: circuits 3 and 21, parts 2 and 3.
    for (const Key key : {Key{CI, 3}, Key{CI, 21}, Key{CI, 8}, Key{PA, 2}, Key{PA, 3}})
        EXPECT_FALSE(memory.recorded(key).has_value()) << key.id;
    // Seven entries: power sources 1 and 2, circuits 1, 2 and 20, parts 1 and 4.
    EXPECT_EQ(memory.size(), 7);
}

TEST_F(GridExpansion, RestoreKeepsStatesByKeyAndLeavesNewRowsAlone)
{
    GridExpansionMemory memory;
    memory.record(project.tree(), openIn({Key{PS, 1}, Key{CI, 1}, Key{PA, 1}}));

    // A first part on the empty circuit 21 and an accessory on part 3.
    addPartAndRequery(21, 5, 1);
    insertAccessory(3, QStringLiteral("QV-OPT"), QStringLiteral("Relay base"), 1);
    // insertAccessory() does not requery by itself, so without this the tree would still show part
    // 3 without children.
    project.requery();

    const QHash<Key, bool> states = restored(memory);
    EXPECT_EQ(states.value(Key{PS, 1}), true);
    EXPECT_EQ(states.value(Key{CI, 1}), true);
    EXPECT_EQ(states.value(Key{PA, 1}), true);
    EXPECT_EQ(states.value(Key{PS, 2}), false);
    // Rows that had no children at the recording keep the grid's own state.
    EXPECT_FALSE(states.contains(Key{CI, 21}));
    EXPECT_FALSE(states.contains(Key{PA, 3}));
}

TEST_F(GridExpansion, ADeletedLinesEntryStaysUntilTheNextRecording)
{
    GridExpansionMemory memory;
    memory.record(project.tree(), openIn({Key{PA, 4}}));
    db().exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = 4"));
    db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 4"));
    project.requery();

    EXPECT_EQ(memory.recorded(Key{PA, 4}), true);
    EXPECT_FALSE(restored(memory).contains(Key{PA, 4}));
    // A recording replaces the former entries instead of adding to them, which is what drops part
    // 4.
    memory.record(project.tree(), openIn({}));
    EXPECT_FALSE(memory.recorded(Key{PA, 4}).has_value());
    EXPECT_FALSE(memory.recorded(Key{CI, 20}).has_value()); // circuit 20 lost its only line
}

TEST_F(GridExpansion, LevelPlansOpenPowerSourcesThenCircuits)
{
    // Levels run from 1 to 4; a number on either side gives no plan.
    EXPECT_FALSE(GridLevelPlan::forLevel(project.tree(), 0).has_value());
    EXPECT_FALSE(GridLevelPlan::forLevel(project.tree(), 5).has_value());

    const auto one = GridLevelPlan::forLevel(project.tree(), 1);
    ASSERT_TRUE(one);
    EXPECT_FALSE(one->expandAll);
    EXPECT_TRUE(one->expand.empty());

    const auto two = GridLevelPlan::forLevel(project.tree(), 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->expand, (std::vector<Key>{Key{PS, 1}, Key{PS, 2}}));

    const auto three = GridLevelPlan::forLevel(project.tree(), 3);
    ASSERT_TRUE(three);
    // Depth first, each power source ahead of its circuits. Circuits without lines, such as 3 and
    // 21, are listed too, unlike in the memory.
    const std::vector<Key> expected = {Key{PS, 1}, Key{CI, 1}, Key{CI, 2}, Key{CI, 3},  Key{CI, 4}, Key{CI, 5},
                                       Key{CI, 6}, Key{CI, 8}, Key{PS, 2}, Key{CI, 20}, Key{CI, 21}};
    EXPECT_EQ(three->expand, expected);

    const auto four = GridLevelPlan::forLevel(project.tree(), 4);
    ASSERT_TRUE(four);
    // The deepest level is told by the flag and not by a list of keys.
    EXPECT_TRUE(four->expandAll);
}

} // namespace
