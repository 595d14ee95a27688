/*
 * Runs a SQLite wrapper against real files to check bound values, new ids, units of work, failed
 * commits, full-disk errors and file permissions. Fixture tests start from an empty Parts table in
 * a file of their own; the plain tests open their own databases. A unit of work is a scope on a
 * Database: statements still run through that Database, and leaving the scope without a commit
 * undoes them. Tests of rollback look at the stored rows, and those of failures also at
 * inTransaction, since a transaction left open would swallow the next work.
 */
#include "platform/Database.h"
#include "SmallDisk.h"
#include "TestEnvironment.h"
#include "platform/BulkInsert.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace bvst;

namespace {

class DatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<Database>(test::temporaryRoot() + QStringLiteral("/db-%1.db").arg(counter++));
        db->exec(QStringLiteral("CREATE TABLE Parts (PartID INTEGER, \"Part Number\" TEXT, Qty INTEGER)"));
    }
    std::unique_ptr<Database> db;
    // Static because gtest builds a new fixture object for each test: a member of the object would
    // restart at 0, and the second test would find Parts already in db-0.db.
    static inline int counter = 0;
};

TEST_F(DatabaseTest, BoundValuesStoreAndFindQuotesAndPercentsUnchanged)
{
    const QStringList awkward = {QStringLiteral("O'Brien's"), QStringLiteral("100%"), QStringLiteral("a_b%'--"),
                                 QStringLiteral("x'); DROP TABLE Parts; --")};
    // nextId is asked again before each insert, so the rows get 1, 2, 3 and 4, and the last check
    // of the test expects 5.
    for (const QString &value : awkward)
        db->exec(QStringLiteral("INSERT INTO Parts VALUES (?, ?, 1)"), {db->nextId("Parts", "PartID"), value});
    for (const QString &value : awkward) {
        const Row row = db->firstRow(QStringLiteral("SELECT * FROM Parts WHERE \"Part Number\" = ?"), {value});
        EXPECT_EQ(row.value(QStringLiteral("Part Number")).toString(), value);
    }
    // Shows that the DROP TABLE text was stored as a value: the table is still there with one row
    // for each string.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), awkward.size());
    EXPECT_EQ(db->nextId(QStringLiteral("Parts"), QStringLiteral("PartID")), awkward.size() + 1);
}

TEST_F(DatabaseTest, NextIdIsOneForAnEmptyTable)
{
    EXPECT_EQ(db->nextId(QStringLiteral("Parts"), QStringLiteral("PartID")), 1);
}

TEST_F(DatabaseTest, FailureInsideUnitOfWorkLeavesEverythingAsItWas)
{
    // Inserted outside the unit, so this row with Qty 1 is the state the rollback has to return
    // to.
    db->exec(QStringLiteral("INSERT INTO Parts VALUES (1, 'A', 1)"));
    int counterInMemory = 5;
    try {
        UnitOfWork work(*db);
        db->exec(QStringLiteral("UPDATE Parts SET Qty = 9"));
        const int before = counterInMemory;
        counterInMemory = 6;
        // The old value is captured by copy because `before` is declared after `work` and
        // destroyed ahead of it while the exception unwinds; a reference would dangle when the
        // undo step runs.
        work.onRollback([&counterInMemory, before] { counterInMemory = before; });
        // Throws, so the commit below is not reached and the unit ends during unwinding, before
        // the catch block runs.
        db->exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
        work.commit();
        FAIL() << "the statement should have failed";
    } catch (const DatabaseError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Qty FROM Parts")).toInt(), 1);
    EXPECT_EQ(counterInMemory, 5);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(DatabaseTest, NestedUnitsCommitTogetherAndInnerRollbackKeepsOuterWork)
{
    {
        UnitOfWork outer(*db);
        db->exec(QStringLiteral("INSERT INTO Parts VALUES (1, 'outer', 1)"));
        {
            UnitOfWork inner(*db);
            db->exec(QStringLiteral("INSERT INTO Parts VALUES (2, 'inner', 1)"));
        } // not committed: rolled back to the savepoint
        outer.commit();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 1);
    // The count alone would also be 1 if the wrong row had survived, so the row's text is checked
    // too.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT \"Part Number\" FROM Parts")).toString(), QStringLiteral("outer"));
}

// A reader on a second connection keeps the file locked, so COMMIT fails as
// on a locked or full disk: the work is rolled back, its undo steps run, the
// work-ended listener hears of a rollback, and the connection takes the next
// unit of work.
TEST_F(DatabaseTest, FailedCommitRollsBackAndTheNextWorkGoesThrough)
{
    // Without a wait SQLite reports the lock at once. Waiting could not help: the reader lives in
    // this same thread and cannot let go while the commit waits.
    db->exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    std::vector<bool> ended;
    db->setWorkEndedListener([&ended](bool committed) { ended.push_back(committed); });
    Database reader(db->path());
    reader.exec(QStringLiteral("BEGIN"));
    // A plain BEGIN takes no lock in SQLite; this first read does, and the open transaction holds
    // it until the reader's COMMIT.
    ASSERT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 0);
    bool undone = false;
    {
        UnitOfWork work(*db);
        work.onRollback([&undone] { undone = true; });
        db->exec(QStringLiteral("INSERT INTO Parts VALUES (1, 'QV-PS', 4)"));
        EXPECT_THROW(work.commit(), DatabaseError);
    }
    EXPECT_TRUE(undone);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(ended, std::vector<bool>{false});
    // The reader has to let go first, or the second unit's commit would fail as the first did.
    reader.exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 0);
    {
        UnitOfWork work(*db);
        db->exec(QStringLiteral("INSERT INTO Parts VALUES (2, 'QV-PS', 1)"));
        EXPECT_NO_THROW(work.commit());
    }
    // One entry for each unit, in order. The extra parentheses keep the macro from splitting its
    // arguments at the comma in the braces.
    EXPECT_EQ(ended, (std::vector<bool>{false, true}));
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 1);
}

// A write that found the disk full was told as SQLite tells it, "database or
// disk is full", followed by the statement's text: it said neither where
// room was wanting nor anything a user could act on. It names the database's
// file now, with the system's reason, however the statement was run.
TEST(Database, AFullDiskNamesTheDatabasesFileAndNoStatement)
{
    const QString folder = test::temporaryRoot() + QStringLiteral("/full-database");
    QDir(folder).removeRecursively();
    test::SmallDisk disk(folder);
    if (!disk.mounted())
        GTEST_SKIP() << "full-disk test skipped: " << disk.reason();
    const QString insert = QStringLiteral("INSERT INTO Parts VALUES (?)");
    // Longer than SQLite's largest page of 65536 bytes, so the row cannot fit into a page the file
    // already has and the file must grow.
    const QString description(100000, QLatin1Char('d'));
    struct Case {
        const char *name;
        std::function<void(Database &)> write;
    };
    const Case cases[] = {
        {"a statement", [&](Database &db) { db.exec(insert, {description}); }},
        {"a row written in bulk", [&](Database &db) { BulkInsert(db, insert).text(description).run(); }},
        {"the commit of a unit of work",
         [&](Database &db) {
             UnitOfWork work(db);
             db.exec(insert, {description});
             work.commit();
         }},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QStringLiteral("/full-%1.db").arg(++file);
        Database db(path);
        // As the working database is kept: the writes reach the file only at the commit.
        db.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        db.exec(QStringLiteral("CREATE TABLE Parts (PartDescription TEXT)"));
        // Filled only after the table exists, as creating the database needs room itself; the
        // failure then belongs to the write under test.
        disk.fill();
        try {
            c.write(db);
            ADD_FAILURE() << "the write went through";
        } catch (const DatabaseError &e) {
            // The whole message is compared, so statement text added to it would fail the test as
            // well.
            EXPECT_EQ(e.message().toStdString(), (path + QStringLiteral(": No space left on device")).toStdString());
        }
        EXPECT_FALSE(db.inTransaction());
        // Gives the room back, so that the next case can create its own database.
        QFile::remove(folder + QStringLiteral("/filler"));
    }
}

TEST(Database, OpeningAnImpossiblePathThrows)
{
    // The kernel lets nobody create folders under /proc, so this fails even for root.
    EXPECT_THROW(Database(QStringLiteral("/proc/no/such/folder/x.db")), DatabaseError);
}

} // namespace

namespace {
TEST(Database, NewFilesAreReadableByTheOwnerOnly)
{
    const QString path = test::temporaryRoot() + QStringLiteral("/private.db");
    Database db(path);
    // SQLite may put off writing a new database until the first change, so a table is created
    // before the permissions are read.
    db.exec(QStringLiteral("CREATE TABLE T (A)"));
    const auto permissions = QFileInfo(path).permissions();
    EXPECT_TRUE(permissions & QFile::ReadOwner);
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}
} // namespace
