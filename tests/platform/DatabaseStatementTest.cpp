// The kept statements of a connection and the row reader: a statement
// prepared once and run again with new values gives what a fresh one would,
// lets go of its locks after every call, copes with being asked for again
// while it is still being stepped, and recovers from failures.

#include "TestEnvironment.h"
#include "platform/Database.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>

using namespace bvst;

namespace {

class DatabaseStatementTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = test::temporaryRoot() + QStringLiteral("/statements-%1.db").arg(counter++);
        db = std::make_unique<Database>(path);
        db->exec(QStringLiteral("CREATE TABLE Parts (PartID INTEGER, PartNumber TEXT, Draw REAL, Note TEXT)"));
        for (int id = 1; id <= 3; ++id)
            db->exec(QStringLiteral("INSERT INTO Parts VALUES (?, ?, ?, ?)"),
                     {id, QStringLiteral("PN-%1").arg(id), id * 0.5, id == 2 ? QVariant() : QStringLiteral("n")});
    }

    // True when another connection can write to the file at once, which it
    // cannot while any statement of `db` still holds a read lock.
    bool otherConnectionCanWrite()
    {
        Database other(path);
        other.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        try {
            other.exec(QStringLiteral("BEGIN IMMEDIATE"));
            other.exec(QStringLiteral("UPDATE Parts SET Draw = Draw WHERE PartID = 1"));
            other.exec(QStringLiteral("COMMIT"));
            return true;
        } catch (const DatabaseError &) {
            return false;
        }
    }

    // The values of a query's one row as the Qt driver gives them, by position.
    using QSqlRecordLike = QVariantList;
    QSqlRecordLike recordOf(const QString &sql, const QVariantList &params)
    {
        QSqlQuery query(db->connection());
        EXPECT_TRUE(query.prepare(sql));
        for (int i = 0; i < params.size(); ++i)
            query.bindValue(i, params.at(i));
        EXPECT_TRUE(query.exec());
        EXPECT_TRUE(query.next());
        QVariantList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i);
        return values;
    }

    QString path;
    std::unique_ptr<Database> db;
    static inline int counter = 0;
};

TEST_F(DatabaseStatementTest, RowReaderGivesColumnsByPositionAndTypedValues)
{
    std::vector<std::tuple<qint64, QString, double, QString, bool>> read;
    db->forEachRow(QStringLiteral("SELECT PartID, PartNumber, Draw, Note FROM Parts WHERE PartID >= ? ORDER BY PartID"),
                   {2}, [&read](const RowReader &row) {
                       EXPECT_EQ(row.columnCount(), 4);
                       EXPECT_EQ(row.value(1), QVariant(row.text(1)));
                       read.emplace_back(row.integer(0), row.text(1), row.real(2), row.text(3), row.isNull(3));
                   });
    using Read = std::tuple<qint64, QString, double, QString, bool>;
    const std::vector<Read> expected = {{2, QStringLiteral("PN-2"), 1.0, QString(), true},
                                        {3, QStringLiteral("PN-3"), 1.5, QStringLiteral("n"), false}};
    EXPECT_EQ(read, expected);

    // NULL reads as 0, 0.0 and "" through the typed readers.
    db->forEachRow(QStringLiteral("SELECT NULL, NULL, NULL"), {}, [](const RowReader &row) {
        EXPECT_EQ(row.integer(0), 0);
        EXPECT_EQ(row.real(1), 0.0);
        EXPECT_EQ(row.text(2), QString());
    });
}

// The reader steps SQLite itself: every kind of stored value, and every kind
// of bound value, reads back as through the Qt driver's rows, typed readers
// converting as QVariant does.
TEST_F(DatabaseStatementTest, RowReaderGivesWhatTheQtDriverGives)
{
    const QString stored =
        QStringLiteral("SELECT 42, -7.5, 2.5, 'abc', '12abc', '3.25', '', NULL, X'0102', 9223372036854775807, 1e300, "
                       "'\u00e9\u4e2d\u6587', ' 17 '");
    const QString bound = QStringLiteral("SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    const QVariantList values = {3,
                                 qint64(1) << 40,
                                 0.1,
                                 true,
                                 QStringLiteral("O'Brien"),
                                 QString(),
                                 QVariant(),
                                 QDateTime(),
                                 QByteArray("\0x", 3),
                                 QDateTime(QDate(2026, 12, 14), QTime(9, 30, 1, 5)),
                                 QStringLiteral("\u00e9\u4e2d")};
    for (const auto &[sql, params] : {std::pair{stored, QVariantList()}, std::pair{bound, values}}) {
        const QSqlRecordLike expected = recordOf(sql, params);
        int rows = 0;
        db->forEachRow(sql, params, [&](const RowReader &row) {
            ++rows;
            ASSERT_EQ(row.columnCount(), expected.size());
            for (int i = 0; i < row.columnCount(); ++i) {
                SCOPED_TRACE(i);
                const QVariant &want = expected.at(i);
                EXPECT_EQ(row.value(i).typeId(), want.typeId());
                EXPECT_EQ(row.value(i), want);
                EXPECT_EQ(row.isNull(i), want.isNull());
                EXPECT_EQ(row.integer(i), want.toLongLong());
                EXPECT_EQ(row.real(i), want.toDouble());
                EXPECT_EQ(row.text(i), want.toString());
            }
        });
        EXPECT_EQ(rows, 1);
    }
    EXPECT_THROW(db->forEachRow(bound, {1}, [](const RowReader &) {}), DatabaseError);
}

// Rows keep their name-keyed form: names in any column order, and of two
// columns with one name the later one.
TEST_F(DatabaseStatementTest, RowsAreKeyedByColumnNameWithTheLaterOfTwoNamesWinning)
{
    const std::vector<Row> rows = db->rows(QStringLiteral("SELECT Note AS z, PartNumber AS a, PartID AS m, Draw AS a "
                                                          "FROM Parts WHERE PartID <= ? ORDER BY PartID"),
                                           {2});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].keys(), (QStringList{QStringLiteral("a"), QStringLiteral("m"), QStringLiteral("z")}));
    EXPECT_EQ(rows[0].value(QStringLiteral("a")).toDouble(), 0.5);
    EXPECT_EQ(rows[1].value(QStringLiteral("m")).toInt(), 2);
    EXPECT_TRUE(rows[1].value(QStringLiteral("z")).isNull());
}

// Every way of reading, run twice so the second run meets the kept statement:
// each ends with the statement reset, so another connection can write and
// this one can commit, roll back and drop the table read.
TEST_F(DatabaseStatementTest, EveryReadLetsGoOfItsLockEvenWhenStoppedEarly)
{
    const QString many = QStringLiteral("SELECT * FROM Parts WHERE PartID >= ? ORDER BY PartID");
    const std::vector<std::pair<const char *, std::function<void()>>> reads = {
        {"firstRow", [&] { db->firstRow(many, {1}); }},
        {"scalar", [&] { db->scalar(many, {1}); }},
        {"rows", [&] { db->rows(many, {1}); }},
        {"exec of a query", [&] { db->exec(many, {1}); }},
        {"forEachRow", [&] { db->forEachRow(many, {1}, [](const Row &) {}); }},
        {"reader", [&] { db->forEachRow(many, {1}, [](const RowReader &) {}); }},
        {"visitor that throws",
         [&] {
             EXPECT_THROW(db->forEachRow(many, {1}, [](const RowReader &) { throw std::runtime_error("stop"); }),
                          std::runtime_error);
         }},
    };
    for (const auto &[name, read] : reads) {
        SCOPED_TRACE(name);
        for (int run = 0; run < 2; ++run) {
            read();
            EXPECT_TRUE(otherConnectionCanWrite());
        }
        {
            UnitOfWork work(*db);
            read();
            db->exec(QStringLiteral("UPDATE Parts SET Draw = Draw + 0"));
            EXPECT_NO_THROW(work.commit());
        }
        {
            UnitOfWork work(*db);
            read();
        } // rolled back
        EXPECT_FALSE(db->inTransaction());
    }
    db->firstRow(many, {1});
    EXPECT_NO_THROW(db->exec(QStringLiteral("DROP TABLE Parts")));
}

// A kept "SELECT *" follows the table as it is now: a column added or a
// table made again with other columns.
TEST_F(DatabaseStatementTest, KeptStatementsFollowChangedTables)
{
    const QString all = QStringLiteral("SELECT * FROM Parts WHERE PartID = ?");
    EXPECT_EQ(db->firstRow(all, {1}).size(), 4);
    db->exec(QStringLiteral("ALTER TABLE Parts ADD COLUMN Extra INTEGER DEFAULT 7"));
    EXPECT_EQ(db->firstRow(all, {1}).value(QStringLiteral("Extra")).toInt(), 7);

    db->exec(QStringLiteral("DROP TABLE Parts"));
    EXPECT_THROW(db->firstRow(all, {1}), DatabaseError);
    db->exec(QStringLiteral("CREATE TABLE Parts (PartID INTEGER, Only TEXT)"));
    db->exec(QStringLiteral("INSERT INTO Parts VALUES (1, 'x')"));
    EXPECT_EQ(db->firstRow(all, {1}).keys(), (QStringList{QStringLiteral("Only"), QStringLiteral("PartID")}));

    // Undone inside a transaction: the statement follows the table back.
    {
        UnitOfWork work(*db);
        db->exec(QStringLiteral("ALTER TABLE Parts ADD COLUMN Gone TEXT"));
        EXPECT_EQ(db->firstRow(all, {1}).size(), 3);
    }
    EXPECT_EQ(db->firstRow(all, {1}).size(), 2);
}

// A visitor that runs the query it is being handed rows of (directly or
// through a call that does) gets every row, and so does the outer visit.
TEST_F(DatabaseStatementTest, TheSameQueryRunsAgainInsideItsOwnVisit)
{
    const QString sql = QStringLiteral("SELECT PartID FROM Parts WHERE PartID >= ? ORDER BY PartID");
    std::vector<qint64> outer;
    std::vector<qint64> inner;
    std::vector<qint64> innerRead;
    db->forEachRow(sql, {1}, [&](const RowReader &row) {
        outer.push_back(row.integer(0));
        db->forEachRow(sql, {row.integer(0)}, [&](const Row &nested) {
            inner.push_back(nested.value(QStringLiteral("PartID")).toLongLong());
            db->forEachRow(sql, {3}, [&](const RowReader &read) { innerRead.push_back(read.integer(0)); });
        });
        EXPECT_EQ(db->scalar(sql, {3}).toInt(), 3);
    });
    EXPECT_EQ(outer, (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(inner, (std::vector<qint64>{1, 2, 3, 2, 3, 3}));
    EXPECT_EQ(innerRead, std::vector<qint64>(6, 3));
    EXPECT_TRUE(otherConnectionCanWrite());
    // The kept statements are free again.
    EXPECT_EQ(db->rows(sql, {2}).size(), 2u);
    int read = 0;
    db->forEachRow(sql, {2}, [&read](const RowReader &) { ++read; });
    EXPECT_EQ(read, 2);
}

// A failing statement throws with its text and leaves the connection's kept
// statements working: a bad statement, one that fails part way through its
// rows, and a kept one called with the wrong number of values.
TEST_F(DatabaseStatementTest, FailuresThrowWithTheStatementAndLeaveTheConnectionWorking)
{
    const QString good = QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartID >= ?");
    EXPECT_EQ(db->scalar(good, {1}).toInt(), 3);

    const QString bad = QStringLiteral("SELECT NoSuchColumn FROM Parts");
    for (int run = 0; run < 2; ++run) {
        try {
            db->rows(bad);
            FAIL() << "the statement should have failed";
        } catch (const DatabaseError &error) {
            EXPECT_TRUE(error.message().contains(bad));
        }
    }

    // The second row (in table order) overflows: the rows before it were
    // visited, then the failure is told.
    const QString partWay =
        QStringLiteral("SELECT CASE WHEN PartID >= ? THEN abs(-9223372036854775807 - 1) ELSE PartID "
                       "END FROM Parts");
    for (int run = 0; run < 2; ++run) {
        std::vector<qint64> seen;
        try {
            db->forEachRow(partWay, {2}, [&seen](const RowReader &row) { seen.push_back(row.integer(0)); });
            FAIL() << "stepping should have failed";
        } catch (const DatabaseError &error) {
            EXPECT_TRUE(error.message().contains(partWay));
        }
        EXPECT_EQ(seen, std::vector<qint64>{1});
        EXPECT_TRUE(otherConnectionCanWrite());
    }
    EXPECT_EQ(db->rows(partWay, {9}).size(), 3u);

    // A kept statement never runs with values left from an earlier call.
    EXPECT_THROW(db->scalar(good), DatabaseError);
    EXPECT_THROW(db->scalar(good, {1, 2}), DatabaseError);
    EXPECT_EQ(db->scalar(good, {3}).toInt(), 1);
    EXPECT_TRUE(otherConnectionCanWrite());
}

// Closing and moving a connection let go of its kept statements: Qt warns
// when a connection is removed while statements still use it.
TEST_F(DatabaseStatementTest, CloseAndMoveLetGoOfKeptStatements)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { warnings << text; });
    const QString sql = QStringLiteral("SELECT PartNumber FROM Parts WHERE PartID = ?");
    EXPECT_EQ(db->scalar(sql, {1}).toString(), QStringLiteral("PN-1"));

    Database moved(std::move(*db));
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(moved.scalar(sql, {2}).toString(), QStringLiteral("PN-2"));
    Database assigned(test::temporaryRoot() + QStringLiteral("/statements-other.db"));
    assigned.exec(QStringLiteral("CREATE TABLE T (A)"));
    assigned.scalar(QStringLiteral("SELECT COUNT(*) FROM T"));
    assigned = std::move(moved);
    EXPECT_EQ(assigned.scalar(sql, {3}).toString(), QStringLiteral("PN-3"));
    assigned.close();
    EXPECT_FALSE(assigned.isOpen());
    db.reset();

    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // The file is free for a new connection.
    Database reopened(path);
    EXPECT_EQ(reopened.scalar(sql, {1}).toString(), QStringLiteral("PN-1"));
}

} // namespace
