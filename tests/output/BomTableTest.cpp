/*
 * Checks how BomTable reads, finds, appends and ticks lines in the working database. table() makes
 * a new object at each call, so what one call wrote is read back by another object and not from
 * the first one's memory. Rows come from add(), from append() where a test needs particular field
 * values, or from plain SQL for a row with a NULL data sheet.
 */
#include "BomFixture.h"

#include "model/BomTable.h"

using namespace bvst;
using namespace bvst::test;

namespace {

class BomTableTest : public BomTest {
protected:
    QStringList partNumbers()
    {
        QStringList result;
        for (const BomLine &line : table().lines())
            result << line.partNumber;
        return result;
    }

    // Opened on the working database once the test has created it.
    BomTable table() { return BomTable(db()); }
};

TEST_F(BomTableTest, LinesComeInTheOrderTheyWereAddedWithTheirStoredValues)
{
    EXPECT_TRUE(table().isEmpty());
    EXPECT_TRUE(table().lines().empty());
    add(QStringLiteral("QV-PHOTO"), 3);
    add(QStringLiteral("HORN-1"), 2);
    add(QStringLiteral("QV-MOD"), 1);
    add(QStringLiteral("HORN-1"), 1); // a later addition keeps the line where it is
    EXPECT_FALSE(table().isEmpty());
    EXPECT_EQ(partNumbers(), (QStringList{"QV-PHOTO", "HORN-1", "QV-MOD"}));

    const BomLine horn = table().lines().at(1);
    // The two additions make one line of 2 + 1 = 3.
    EXPECT_EQ(horn.quantity, 3);
    EXPECT_EQ(horn.description, QStringLiteral("Horn"));
    EXPECT_EQ(horn.dataSheet, QStringLiteral("horn_sheet"));
    EXPECT_TRUE(horn.include);
    // The stored draws have to be those of one horn times the final quantity, so the second
    // addition must have raised them along with the count.
    EXPECT_EQ(horn.draws, catalogue.currentDraw(QStringLiteral("HORN-1"), {}, {}, false).times(3));
    EXPECT_FALSE(table().lines().at(2).hasDataSheet());
}

TEST_F(BomTableTest, FindTakesThePartNumberAsAValue)
{
    BomLine quoted;
    quoted.quantity = 2;
    // Pasted into an SQL text literal, the apostrophe would end it early. The line is found only
    // if the part number is handled as a value, both when stored and when looked up.
    quoted.partNumber = QStringLiteral("O'NEIL-7");
    table().append(quoted);
    add(QStringLiteral("QV-PHOTO"), 1);

    const std::optional<BomLine> found = table().find(QStringLiteral("O'NEIL-7"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->quantity, 2);
    // Text that would widen a pasted criterion matches nothing.
    EXPECT_FALSE(table().find(QStringLiteral("x' OR '1'='1")));
    EXPECT_FALSE(table().find(QStringLiteral("qv-photo"))); // exact comparison
    // A null part number is a valid question with no match as its answer.
    EXPECT_FALSE(table().find(QString()));
}

TEST_F(BomTableTest, AppendGivesTheRowKeyAndLeavesHeaderIdToTheTable)
{
    // A line is already present, so the appended one can be seen to come last.
    add(QStringLiteral("QV-MOD"), 1);
    BomLine line;
    line.quantity = 4;
    line.partNumber = QStringLiteral("EXTRA");
    line.description = QStringLiteral("Extra part");
    line.dataSheet = QStringLiteral("extra");
    line.include = true;
    // Five different numbers, so that two draws stored in each other's columns would fail the
    // comparison.
    line.draws = {0.1f, 0.2f, 0.3f, 0.4f, 2.0f};
    const qint64 key = table().append(line);

    const std::optional<BomLine> stored = table().lineAt(key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->partNumber, QStringLiteral("EXTRA"));
    EXPECT_EQ(stored->description, QStringLiteral("Extra part"));
    EXPECT_EQ(stored->dataSheet, QStringLiteral("extra"));
    EXPECT_TRUE(stored->include);
    EXPECT_EQ(stored->draws, line.draws);
    // The line handed to append() was given no header ID here, and the stored row has 1.
    EXPECT_EQ(stored->headerId, 1);
    EXPECT_EQ(bomRow(QStringLiteral("EXTRA")).value(QStringLiteral("HeaderID")).toInt(), 1);
    EXPECT_EQ(partNumbers().last(), QStringLiteral("EXTRA"));
    // An unknown key gives an empty optional. The offset puts the key past the last row.
    EXPECT_FALSE(table().lineAt(key + 100));
}

TEST_F(BomTableTest, TicksAreStoredPerLineAndAllAtOnceOnlyOnLinesWithADataSheet)
{
    add(QStringLiteral("QV-PHOTO"), 1);
    add(QStringLiteral("QV-MOD"), 1);
    add(QStringLiteral("HORN-1"), 1);
    // A line without a data sheet keeps whatever tick it has, even a stray one.
    storeInclude(QStringLiteral("QV-MOD"), true);
    // A NULL data sheet is not the same as empty text in SQL, where comparing NULL yields neither
    // true nor false. It must still count as having no sheet.
    db().exec(QStringLiteral(
        "INSERT INTO BOM (Quantity, \"Part Number\", DataSheet, Include) VALUES (1, 'NULLSHEET', NULL, 0)"));

    table().setInclude(table().find(QStringLiteral("QV-PHOTO"))->rowKey, false);
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_TRUE(storedInclude(QStringLiteral("HORN-1")));

    // The result counts the lines with a data sheet, not the ticks that changed: QV-PHOTO was
    // already unticked, yet the answer is 2.
    EXPECT_EQ(table().setIncludeOnDataSheetLines(false), 2);
    EXPECT_FALSE(storedInclude(QStringLiteral("HORN-1")));
    EXPECT_TRUE(storedInclude(QStringLiteral("QV-MOD")));

    EXPECT_EQ(table().setIncludeOnDataSheetLines(true), 2);
    EXPECT_TRUE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_TRUE(storedInclude(QStringLiteral("HORN-1")));
    // This row started unticked, so a selection that reached it would show here.
    EXPECT_FALSE(storedInclude(QStringLiteral("NULLSHEET")));
    EXPECT_FALSE(table().find(QStringLiteral("NULLSHEET"))->hasDataSheet());
}

TEST_F(BomTableTest, AnEmptyBillOfMaterialsIsWalkedAsNoLines)
{
    EXPECT_EQ(table().setIncludeOnDataSheetLines(true), 0);
    EXPECT_EQ(table().setIncludeOnDataSheetLines(false), 0);
    // Setting ticks on an empty table must not create a row either.
    EXPECT_TRUE(table().isEmpty());
}

} // namespace
