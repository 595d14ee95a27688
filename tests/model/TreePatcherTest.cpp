// The tree patched from the rows written since the last one is the tree a
// whole read gives, whatever the writes did to the rows' places; the lists
// no write touched are shared with the last tree, and what a patch cannot
// place by ids alone is read whole.

#include "ModelFixture.h"
#include "TreeDifference.h"

#include "model/TreePatcher.h"

#include <functional>

using namespace bvst;
using namespace bvst::test;

namespace {

// Each test changes rows through the followed connection and then calls next(), which takes the
// patcher's tree, compares it with a separate load of the same tables and reports how it came
// about. The two results are independent: a wrong tree fails inside next(), while the return value
// says only whether the tables had to be read whole.
class TreePatcherTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Power sources 1 (the panel's, circuits 1..) and 2 (circuits 20, 21);
        // lines on circuits 1, 2 and 20, two with accessory rows.
        insertPowerSource(2, QStringLiteral("QV-PS6"), 6.0);
        insertCircuit(2, 20, QStringLiteral("NAC 5"), 3.0);
        insertCircuit(2, 21, QStringLiteral("NAC 6"), 3.0);
        insertPart(1, 1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 2);
        insertAccessory(1, QStringLiteral("QV-OPT"));
        insertAccessory(1, QStringLiteral("@ 15 cd"));
        insertPart(1, 2, QStringLiteral("QV-MOD"), QStringLiteral("IDAMONITORMD"), 1);
        insertPart(2, 3, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), 4);
        insertPart(20, 4, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 3);
        insertAccessory(4, QStringLiteral("@ 15/75 cd"));
        // Followed only once the rows are in; the tree taken right after is the base that later
        // patches start from. Without it the first next() of a test would have no tree to patch.
        patcher.follow(db());
        tree = patcher.current(db());
    }
    void insertAccessory(int partId, const QString &accessory)
    {
        db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory) VALUES (?, 1, ?)"),
                  {partId, accessory});
    }
    // Takes the next tree; expects it to be a whole read's, and tells whether it was patched.
    bool next()
    {
        // The count moves when the patcher itself reads everything. The load used for the
        // comparison goes straight to the tables and leaves it alone, so an equal count means a
        // patch or, when nothing was written, the same tree again.
        const quint64 reads = patcher.wholeReads();
        tree = patcher.current(db());
        const std::string difference = treeDifference(*tree, ConfigurationTree::load(db()));
        EXPECT_TRUE(difference.empty()) << difference;
        return patcher.wholeReads() == reads;
    }

    TreePatcher patcher;
    std::shared_ptr<const ConfigurationTree> tree;
};

TEST_F(TreePatcherTest, APatchPutsEveryChangedRowWhereAWholeReadDoes)
{
    struct Case {
        const char *change;
        // A function rather than one statement, since a case may take several writes and may call
        // next() between them to have a half-finished state patched too.
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"a line's values", [&] { db().exec(QStringLiteral("UPDATE Parts SET Quantity = 9 WHERE PartID = 3")); }},
        {"a circuit's and a source's values",
         [&] {
             db().exec(QStringLiteral("UPDATE Circuit SET Used = 1.5, Circuit = 'NAC 9' WHERE CircuitID = 20"));
             db().exec(QStringLiteral("UPDATE PowerSource SET Used = 2.5 WHERE PowerSourceID = 2"));
         }},
        {"a line on an empty circuit",
         [&] { insertPart(21, 5, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), 1); }},
        {"a line before the others", [&] { insertPart(1, 0, QStringLiteral("NOADDR"), QStringLiteral("X"), 1); }},
        {"a line deleted with its rows",
         [&] {
             db().exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = 1"));
             db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 1"));
         }},
        {"a line deleted, its rows left behind",
         [&] { db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 4")); }},
        {"a line moved", [&] { db().exec(QStringLiteral("UPDATE Parts SET CircuitID = 21 WHERE PartID = 1")); }},
        {"a line given another id", [&] { db().exec(QStringLiteral("UPDATE Parts SET PartID = 7 WHERE PartID = 1")); }},
        {"accessory rows added, changed, moved and deleted",
         [&] {
             insertAccessory(3, QStringLiteral("X"));
             db().exec(QStringLiteral("UPDATE Accessory SET Quantity = 5 WHERE Accessory = 'QV-OPT'"));
             db().exec(QStringLiteral("UPDATE Accessory SET PartID = 2 WHERE Accessory = '@ 15 cd'"));
             db().exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = 4"));
         }},
        {"a table emptied at once", [&] { db().exec(QStringLiteral("DELETE FROM Accessory")); }},
        {"rows whose circuit comes later, then the circuit",
         [&] {
             insertPart(30, 8, QStringLiteral("NOADDR"), QStringLiteral("X"), 1);
             insertAccessory(8, QStringLiteral("Y"));
             EXPECT_TRUE(next());
             insertCircuit(2, 30, QStringLiteral("NAC 8"), 3.0);
         }},
        {"a circuit deleted, its lines left behind",
         [&] { db().exec(QStringLiteral("DELETE FROM Circuit WHERE CircuitID = 20")); }},
        {"a circuit moved to another source",
         [&] { db().exec(QStringLiteral("UPDATE Circuit SET PowerSourceID = 1 WHERE CircuitID = 20")); }},
        {"a circuit given another id, its lines left behind",
         [&] { db().exec(QStringLiteral("UPDATE Circuit SET CircuitID = 25 WHERE CircuitID = 1")); }},
        {"a source with circuits that waited for it",
         [&] {
             // The same wait one level higher: circuit 40 and its line are written, and a tree is
             // taken, before source 3 exists to hold them.
             insertCircuit(3, 40, QStringLiteral("NAC 40"), 3.0);
             insertPart(40, 9, QStringLiteral("NOADDR"), QStringLiteral("X"), 1);
             EXPECT_TRUE(next());
             insertPowerSource(3, QStringLiteral("QV-PS8"), 8.0);
         }},
        {"a source deleted with everything on it",
         [&] {
             db().exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = 4"));
             db().exec(QStringLiteral("DELETE FROM Parts WHERE CircuitID IN (20, 21)"));
             db().exec(QStringLiteral("DELETE FROM Circuit WHERE PowerSourceID = 2"));
             db().exec(QStringLiteral("DELETE FROM PowerSource WHERE PowerSourceID = 2"));
         }},
        {"a source deleted alone",
         [&] { db().exec(QStringLiteral("DELETE FROM PowerSource WHERE PowerSourceID = 2")); }},
        {"two lines swapping ids",
         [&] {
             // Goes through the unused id 100. Renaming 3 to 2 at once would leave two lines with
             // id 2, and no later statement could pick one of them by its id.
             db().exec(QStringLiteral("UPDATE Parts SET PartID = 100 WHERE PartID = 2"));
             db().exec(QStringLiteral("UPDATE Parts SET PartID = 2 WHERE PartID = 3"));
             db().exec(QStringLiteral("UPDATE Parts SET PartID = 3 WHERE PartID = 100"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        {
            // Never committed, so leaving the block undoes the case and the next one starts from
            // the rows of SetUp. It also puts the way back to the test: the undone rows must be
            // patched as well, without a whole read.
            UnitOfWork work(db());
            c.apply();
            EXPECT_TRUE(next()) << "patched";
            // the work rolls back: the rows it wrote are read again
        }
        EXPECT_TRUE(next()) << "patched back";
    }
}

TEST_F(TreePatcherTest, ListsNoWriteTouchedAreSharedWithTheLastTree)
{
    const std::shared_ptr<const ConfigurationTree> before = tree;
    EXPECT_TRUE(next());
    EXPECT_EQ(tree, before) << "nothing written: the same tree";

    db().exec(QStringLiteral("UPDATE Parts SET Quantity = 9 WHERE PartID = 1"));
    EXPECT_TRUE(next());
    const CircuitNode &slc = tree->powerSources()[0].circuits[0];
    // Ends the test if the first circuit is not the one whose line was changed, as the sharing
    // checks below would then look at the wrong lists.
    ASSERT_EQ(slc.circuitId, 1);
    // The changed line needs a list of its own, because the last tree still has to show the old
    // quantity of 2.
    EXPECT_FALSE(slc.parts.shares(before->powerSources()[0].circuits[0].parts));
    // The other line's accessory rows, the other circuits' lines and the other source's circuits are shared.
    EXPECT_TRUE(slc.parts[1].accessories.shares(before->powerSources()[0].circuits[0].parts[1].accessories));
    EXPECT_TRUE(tree->powerSources()[0].circuits[1].parts.shares(before->powerSources()[0].circuits[1].parts));
    EXPECT_TRUE(tree->powerSources()[1].circuits.shares(before->powerSources()[1].circuits));
}

TEST_F(TreePatcherTest, IdsThatDoNotDecideARowsPlaceAreReadWhole)
{
    struct Case {
        const char *change;
        const char *sql;
    };
    const Case cases[] = {
        {"a line id held twice", "UPDATE Parts SET PartID = 2 WHERE PartID = 3"},
        {"a circuit id held twice", "UPDATE Circuit SET CircuitID = 20 WHERE CircuitID = 21"},
        {"a source id held twice", "INSERT INTO PowerSource (PowerSourceID, PowerSource) VALUES (2, 'X')"},
        {"a line id that is no number", "UPDATE Parts SET PartID = 'x' WHERE PartID = 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        {
            UnitOfWork work(db());
            db().exec(QString::fromLatin1(c.sql));
            EXPECT_FALSE(next()) << "read whole";
            // Read whole as long as the tables hold it so.
            db().exec(QStringLiteral("UPDATE Parts SET Quantity = Quantity + 1 WHERE PartID = 1"));
            EXPECT_FALSE(next()) << "read whole";
        }
        // The rollback makes the ids sound again, but the last tree was made while they were not,
        // so one more whole read comes before patching resumes.
        EXPECT_FALSE(next()) << "read whole";
        // Gives the patcher real work, since next() also returns true when nothing was written.
        // This write is outside the unit of work and stays for the following cases, which does not
        // matter because each tree is compared with the tables as they are.
        db().exec(QStringLiteral("UPDATE Parts SET Quantity = Quantity + 1 WHERE PartID = 1"));
        EXPECT_TRUE(next()) << "patched again";
    }
}

TEST_F(TreePatcherTest, TablesReplacedBehindTheConnectionAreReadWhole)
{
    // No table is replaced here; forget() alone makes the patcher give up its tree. The first
    // next() therefore reads whole, and the second can go on from that result.
    patcher.forget();
    EXPECT_FALSE(next());
    EXPECT_TRUE(next());
}

} // namespace
