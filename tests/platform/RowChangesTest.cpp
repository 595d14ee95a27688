// What a connection reports of the rows written on it: each inserted,
// updated and deleted row by rowid, whichever statement wrote it (a DELETE
// without WHERE included), the rows a rolled-back transaction or savepoint
// put back, and everything when the rows cannot be named.

#include "platform/RowChanges.h"
#include "TestEnvironment.h"
#include "platform/Database.h"

#include <gtest/gtest.h>

#include <set>

using namespace bvst;

namespace {

class RowChangesTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<Database>(test::temporaryRoot() + QStringLiteral("/rows-%1.db").arg(counter++));
        db->exec(QStringLiteral("CREATE TABLE Parts (PartID INTEGER, Quantity INTEGER)"));
        db->exec(QStringLiteral("CREATE TABLE Other (Value INTEGER)"));
        for (int id = 1; id <= 4; ++id)
            db->exec(QStringLiteral("INSERT INTO Parts VALUES (?, 1)"), {id});
        watch = db->watchRows({QByteArrayLiteral("Parts")}, 100);
        ASSERT_TRUE(watch->everything()); // a new watch knows nothing yet
        watch->clear();
    }

    std::set<qint64> reported() const { return {watch->rows(0).begin(), watch->rows(0).end()}; }

    static inline int counter = 0;
    std::unique_ptr<Database> db;
    std::shared_ptr<RowWatch> watch;
};

TEST_F(RowChangesTest, EveryStatementReportsTheRowsItWrites)
{
    struct Case {
        const char *sql;
        std::set<qint64> rows;
    };
    const Case cases[] = {
        {"UPDATE Parts SET Quantity = 2 WHERE PartID IN (2, 3)", {2, 3}},
        {"INSERT INTO Parts VALUES (5, 1)", {5}},
        {"DELETE FROM Parts WHERE PartID = 1", {1}},
        {"DELETE FROM Parts", {1, 2, 3, 4}}, // at once, were it not for the log
        {"UPDATE Other SET Value = 1", {}},  // a table nobody watches
        {"INSERT INTO Other VALUES (1)", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        {
            UnitOfWork work(*db);
            db->exec(QString::fromLatin1(c.sql));
            EXPECT_EQ(reported(), c.rows);
            EXPECT_FALSE(watch->everything());
            watch->clear();
        } // rolled back: the same rows come back, reported again
        EXPECT_EQ(reported(), c.rows);
        watch->clear();
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 4);
}

TEST_F(RowChangesTest, ASavepointRolledBackReportsItsRowsAndACommittedOneLeavesThemToTheOuterWork)
{
    {
        UnitOfWork outer(*db);
        db->exec(QStringLiteral("UPDATE Parts SET Quantity = 2 WHERE PartID = 1"));
        {
            UnitOfWork inner(*db);
            db->exec(QStringLiteral("UPDATE Parts SET Quantity = 3 WHERE PartID = 2"));
            watch->clear();
        } // the savepoint rolls back: only its own row
        EXPECT_EQ(reported(), (std::set<qint64>{2}));
        watch->clear();
        {
            UnitOfWork inner(*db);
            db->exec(QStringLiteral("UPDATE Parts SET Quantity = 4 WHERE PartID = 3"));
            inner.commit();
        }
        watch->clear();
    } // the whole work rolls back: its row and the committed savepoint's
    EXPECT_EQ(reported(), (std::set<qint64>{1, 3}));
    watch->clear();

    {
        UnitOfWork work(*db);
        db->exec(QStringLiteral("UPDATE Parts SET Quantity = 5 WHERE PartID = 4"));
        work.commit();
    }
    watch->clear();
    EXPECT_TRUE(watch->empty()); // a committed work has nothing to put back
}

TEST_F(RowChangesTest, WhatCannotBeNamedAsksForEverything)
{
    struct Case {
        const char *what;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"more rows than the limit",
         [&] {
             for (int i = 0; i < 101; ++i)
                 db->exec(QStringLiteral("INSERT INTO Parts VALUES (?, 1)"), {100 + i});
         }},
        {"the table altered", [&] { db->exec(QStringLiteral("ALTER TABLE Parts ADD COLUMN Extra TEXT")); }},
        {"the table dropped and made again",
         [&] {
             db->exec(QStringLiteral("DROP TABLE Parts"));
             db->exec(QStringLiteral("CREATE TABLE Parts (PartID INTEGER, Quantity INTEGER)"));
         }},
        {"the connection closed", [&] { db->close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        watch->clear();
        c.apply();
        EXPECT_TRUE(watch->everything());
    }
}

TEST_F(RowChangesTest, AWatchMadeInsideAWorkAsksForEverythingWhenTheWorkRollsBack)
{
    auto late = std::make_unique<Database>(test::temporaryRoot() + QStringLiteral("/rows-late.db"));
    late->exec(QStringLiteral("CREATE TABLE Parts (PartID INTEGER)"));
    {
        UnitOfWork work(*late);
        late->exec(QStringLiteral("INSERT INTO Parts VALUES (1)")); // before anyone watched
        const std::shared_ptr<RowWatch> lateWatch = late->watchRows({QByteArrayLiteral("Parts")}, 100);
        lateWatch->clear();
        watch = lateWatch;
    }
    EXPECT_TRUE(watch->everything());
}

} // namespace
