/*
 * Checks that BulkInsert, which binds values by chained calls and writes a row at run(), stores
 * the same as the ordinary Database and QString routes. Each test gets a new database file and
 * reads its rows back through lines(). The last test covers failures: they surface as
 * DatabaseError, leave the writer usable, and the surrounding UnitOfWork decides whether the good
 * rows stay.
 */
#include "platform/BulkInsert.h"
#include "TestEnvironment.h"
#include "platform/Database.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

class BulkInsertTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<Database>(test::temporaryRoot() + QStringLiteral("/bulk-%1.db").arg(counter++));
        // UNIQUE (Id) provokes the duplicate in the fault test. The '' defaults apply just to
        // omitted columns, so a bound NULL stays NULL.
        db->exec(QStringLiteral("CREATE TABLE Lines (Id INTEGER DEFAULT 0, Draw REAL DEFAULT 0, Name TEXT DEFAULT '', "
                                "Note TEXT DEFAULT '', UNIQUE (Id))"));
        db->exec(QStringLiteral("CREATE TABLE Plain (Id INTEGER)"));
    }
    // Id is not the primary key, so rowid gives insertion order: the row with the negative Id
    // still comes second.
    std::vector<Row> lines() { return db->rows(QStringLiteral("SELECT * FROM Lines ORDER BY rowid")); }

    std::unique_ptr<Database> db;
    static inline int counter = 0;
};

// The same rows through the bulk writer and through Database::exec read back
// alike, value types and NULLs included.
TEST_F(BulkInsertTest, RowsReadBackAsTheQtDriverStoresThem)
{
    const QString insert = QStringLiteral("INSERT INTO Lines (Id, Draw, Name, Note) VALUES (?, ?, ?, ?)");
    struct Values {
        qint64 id;
        double draw;
        QString name;
        QString note;
    };
    // Values that a careless conversion would change: 0.1 + 0.2 is not exactly 0.3,
    // -9007199254740993 is -(2^53 + 1) and does not fit a double, and the clef needs a surrogate
    // pair in a QString. A null QString must become NULL, an empty one must not.
    const std::vector<Values> rows = {
        {1, 0.1 + 0.2, QStringLiteral("O'Brien \"Smith\" & Sons"), QString()},
        {-9007199254740993, -1e-300, QStringLiteral("Überwachung ✓ 𝄞"), QStringLiteral("")},
        {3, 1e9, QString(), QStringLiteral("x'); DROP TABLE Lines; --")},
    };
    {
        UnitOfWork work(*db);
        BulkInsert bulk(*db, insert);
        for (const Values &row : rows)
            bulk.integer(row.id).real(row.draw).text(row.name).text(row.note).run();
        work.commit();
    }
    const std::vector<Row> bulkRows = lines();
    db->exec(QStringLiteral("DELETE FROM Lines"));
    for (const Values &row : rows)
        db->exec(insert, {row.id, row.draw, row.name, row.note});
    EXPECT_EQ(lines(), bulkRows);
    ASSERT_EQ(bulkRows.size(), 3u);
    EXPECT_TRUE(bulkRows[0].value(QStringLiteral("Note")).isNull());
    EXPECT_EQ(bulkRows[1].value(QStringLiteral("Note")).toString(), QString());
    // The comparison above holds for NULL as well, since a null QString equals an empty one;
    // isNull tells them apart.
    EXPECT_FALSE(bulkRows[1].value(QStringLiteral("Note")).isNull());
    EXPECT_EQ(bulkRows[1].value(QStringLiteral("Id")).toLongLong(), -9007199254740993);
}

// UTF-8 texts are stored as the same texts read into a QString would be:
// characters beyond ASCII alike, bytes that are not UTF-8 as U+FFFD.
TEST_F(BulkInsertTest, Utf8TextsAreStoredAsTheirQStrings)
{
    // The literal is split after \x9c because the b and e that follow are hex digits and would be
    // read into the escape. The last text ends after two bytes of a three-byte character.
    const char *const texts[] = {"plain", "",
                                 "\xc3\x9c"
                                 "berwachung \xe2\x9c\x93",
                                 "bad \xff\xfe bytes", "cut \xe2\x9c"};
    BulkInsert bulk(*db, QStringLiteral("INSERT INTO Lines (Id, Name, Note) VALUES (?, ?, ?)"));
    int id = 0;
    for (const char *text : texts)
        bulk.integer(++id).utf8Text(text).text(QString::fromUtf8(text)).run();
    bulk.integer(++id).utf8Text(nullptr).text(QString()).run();
    for (const Row &row : lines()) {
        EXPECT_EQ(row.value(QStringLiteral("Name")), row.value(QStringLiteral("Note")));
        // Equality alone would let NULL pass for an empty text.
        EXPECT_EQ(row.value(QStringLiteral("Name")).isNull(), row.value(QStringLiteral("Note")).isNull());
    }
    // Index 3 is the fourth text; \xff and \xfe each become one U+FFFD.
    EXPECT_EQ(lines().at(3).value(QStringLiteral("Name")).toString(), QStringLiteral("bad \uFFFD\uFFFD bytes"));
    // The one NULL comes from the nullptr row; the empty text, Id 2, is stored as ''.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Lines WHERE Name IS NULL")).toInt(), 1);
}

TEST_F(BulkInsertTest, FaultsAreDatabaseErrorsAndRollBackWithTheUnitOfWork)
{
    // An unknown table is reported by the constructor, before any value is bound.
    EXPECT_THROW(BulkInsert(*db, QStringLiteral("INSERT INTO Missing VALUES (?)")), DatabaseError);
    {
        UnitOfWork work(*db);
        BulkInsert bulk(*db, QStringLiteral("INSERT INTO Lines (Id, Name) VALUES (?, ?)"));
        bulk.integer(7).text(QStringLiteral("first")).run();
        try {
            bulk.integer(7).text(QStringLiteral("again")).run();
            ADD_FAILURE() << "a second row with the same id was written";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("UNIQUE"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("INSERT INTO Lines"))) << e.message().toStdString();
        }
        EXPECT_THROW(bulk.integer(8).run(), DatabaseError) << "a value short";
        bulk.integer(9).text(QStringLiteral("after the faults")).run();
        // Rows 7 and 9 are there, read inside the still open transaction: a failed run neither
        // undoes earlier rows nor blocks later ones.
        EXPECT_EQ(lines().size(), 2u);
    }
    // The block ended without commit(), so the UnitOfWork took back the two good rows as well.
    EXPECT_TRUE(lines().empty()) << "the unit of work rolled back";
}

} // namespace
