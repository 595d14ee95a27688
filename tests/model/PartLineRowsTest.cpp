/*
 * Checks how PartLineRows reads, rewrites, adds and deletes part lines and their accessory rows in
 * the project's database. The fixture writes two lines of one part directly into the tables; each
 * test then works on them through a PartLineRows on the same project and reads the outcome back.
 * Lines are reached by PartID, or by RowKey where the caller holds a row it has read. The
 * Accessory rows carry no id of their own, so two rows of one option on one line are told apart by
 * RowKey.
 */
#include "ModelFixture.h"

#include "model/PartLineRows.h"

using namespace bvst;
using namespace bvst::test;

namespace {

using namespace Qt::StringLiterals;

// Two lines of one detector on circuit 2 "NAC 1", the first with two rows of
// one option (as while lines merge) and second-circuit lists of its own.
class PartLineRowsTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need the database it opens.
        ModelTest::SetUp();
        // The 3.0 ends up in Device and matches the quantity of 3; the load rewrite test relies on
        // finding it unchanged.
        insertPart(2, 7, u"QV-PS"_s, u"IDADETECTOR"_s, 3, 3.0, 0.0);
        insertPart(2, 8, u"QV-PS"_s, u"IDADETECTOR"_s, 1);
        db().exec(u"UPDATE Parts SET SecondCircuitID = '10', SecondCircuitDraw = '0.045' WHERE PartID = 7"_s);
        // The row of 2 goes in first, so table order gives quantities 2, 1. A read sorted by
        // quantity would give 1, 2 and fail the first test.
        for (const qint32 units : {2, 1})
            db().exec(u"INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription, SecondCircuitID, "
                      "SecondCircuitDraw) VALUES (7, ?, 'BSB-24', 'Sounder Base', '10', '0.03')"_s,
                      {units});
    }
};

TEST_F(PartLineRowsTest, ReadsTheLineItsRowsInOrderAndAnotherLineOfThePart)
{
    PartLineRows rows(project);
    EXPECT_EQ(rows.line(7).value(u"Quantity"_s).toInt(), 3);
    EXPECT_TRUE(rows.line(99).isEmpty());
    EXPECT_EQ(rows.otherLineOf(2, u"QV-PS"_s, 7).value(u"PartID"_s).toInt(), 8);
    EXPECT_EQ(rows.otherLineOf(2, u"QV-PS"_s, 8).value(u"PartID"_s).toInt(), 7);
    EXPECT_TRUE(rows.otherLineOf(3, u"QV-PS"_s, 7).isEmpty());

    const std::vector<Row> accessories = rows.accessories(7);
    ASSERT_EQ(accessories.size(), 2u);
    EXPECT_EQ(accessories[0].value(u"Quantity"_s).toInt(), 2);
    EXPECT_EQ(accessories[1].value(u"Quantity"_s).toInt(), 1);
    EXPECT_LT(accessories[0].value(u"RowKey"_s).toLongLong(), accessories[1].value(u"RowKey"_s).toLongLong());
    // Two rows match this option; the one with the lower RowKey is returned, here the row of 2.
    EXPECT_EQ(rows.accessory(7, u"BSB-24"_s).value(u"RowKey"_s), accessories[0].value(u"RowKey"_s));
    EXPECT_TRUE(rows.accessory(8, u"BSB-24"_s).isEmpty());
}

TEST_F(PartLineRowsTest, ALoadRewriteKeepsAddressesAndSecondCircuitLists)
{
    PartLineRows rows(project);
    // Moves the line from circuit 2 to 3 and raises it from 3 to 5 units. Device is not among the
    // arguments, so it stays at 3.0 beside a quantity of 5; a caller that must change it needs
    // rewriteLineAt.
    rows.rewriteLineLoad(7, 3, 5, {0.1, 0.2, 0.3, 0.4, 0.5}, 0.2);
    const Row line = rows.line(7);
    EXPECT_EQ(line.value(u"CircuitID"_s).toInt(), 3);
    EXPECT_EQ(line.value(u"Quantity"_s).toInt(), 5);
    EXPECT_EQ(CurrentDrawValues::fromRow(line), (CurrentDrawValues{0.1, 0.2, 0.3, 0.4, 0.5}));
    EXPECT_EQ(line.value(u"CircuitDraw"_s).toDouble(), 0.2);
    EXPECT_EQ(line.value(u"Device"_s).toDouble(), 3.0);
    EXPECT_EQ(line.value(u"SecondCircuitID"_s).toString(), u"10"_s);
    EXPECT_EQ(line.value(u"SecondCircuitDraw"_s).toString(), u"0.045"_s);

    // PartID and option name match two rows, so the rewrite goes by RowKey. The key is that of the
    // first row, the same one accessory() finds, which is why the new values can be read back
    // through it.
    const QVariant key = rows.accessories(7)[0].value(u"RowKey"_s);
    rows.rewriteAccessoryLoad(key, 4, {0.0, 0.015, 0.0, 0.015, 0.0});
    const Row accessory = rows.accessory(7, u"BSB-24"_s);
    EXPECT_EQ(accessory.value(u"Quantity"_s).toInt(), 4);
    EXPECT_EQ(accessory.value(u"C2"_s).toDouble(), 0.015);
    EXPECT_EQ(accessory.value(u"SecondCircuitDraw"_s).toString(), u"0.03"_s);
}

TEST_F(PartLineRowsTest, RowsWithoutSecondCircuitsHoldEmptyTextAsTheTableDoes)
{
    PartLineRows rows(project);
    const int added = rows.insertEmptyLine(3, u"QV-PS"_s, u"Detector"_s, u"IDADETECTOR"_s, 8);
    EXPECT_GT(added, 8);
    rows.insertAccessory(added, u"VN-TR"_s, u"Trim"_s, {2, {0.0, 0.001, 0.0, 0.001, 0.0}});
    for (const QString &table : {u"Parts"_s, u"Accessory"_s}) {
        // typeof tells stored empty text from NULL, which SQLite reports as 'null'. The joined
        // value could not do so alone: NULL joined to anything is NULL, and that also reads as an
        // empty QString.
        const Row lists = db().firstRow(u"SELECT typeof(SecondCircuitID) AS Ids, typeof(SecondCircuitDraw) AS Draws, "
                                        "SecondCircuitID || SecondCircuitDraw AS Both FROM "_s
                                            + table + u" WHERE PartID = ?"_s,
                                        {added});
        EXPECT_EQ(lists.value(u"Ids"_s).toString(), u"text"_s) << table.toStdString();
        EXPECT_EQ(lists.value(u"Draws"_s).toString(), u"text"_s) << table.toStdString();
        EXPECT_EQ(lists.value(u"Both"_s).toString(), u""_s) << table.toStdString();
    }
    EXPECT_EQ(rows.line(added).value(u"RelationID"_s).toInt(), 8);

    // Both deletions go by PartID, so the accessory of the line added above must survive them.
    rows.deleteAccessories(7);
    rows.deleteLine(7);
    EXPECT_TRUE(rows.line(7).isEmpty());
    EXPECT_TRUE(rows.accessories(7).empty());
    EXPECT_EQ(rows.accessories(added).size(), 1u);
}

TEST_F(PartLineRowsTest, RaisesTheFirstLineOfThePartAndPairsTwoNewLines)
{
    PartLineRows rows(project);
    EXPECT_EQ(rows.nextPartId(), 9);
    const Row first = rows.firstLineOf(2, u"QV-PS"_s);
    EXPECT_EQ(first.value(u"PartID"_s).toInt(), 7);
    EXPECT_TRUE(rows.firstLineOf(3, u"QV-PS"_s).isEmpty());

    PartLineRows::LineValues raised;
    raised.quantity = 4;
    raised.values = {0.0, 0.004, 0.0, 0.004, 0.0};
    raised.devices = 4.0;
    raised.circuitDraw = 0.004;
    raised.secondCircuitIds = u"10,12"_s;
    raised.secondCircuitDraws = u"0.045,0.01"_s;
    // Unlike rewriteLineLoad, this also overwrites Device and both second-circuit lists, so a
    // caller has to carry over what it wants to keep. The circuit is not part of the values: the
    // line stays on circuit 2.
    rows.rewriteLineAt(first.value(u"RowKey"_s), raised);
    const Row line = rows.line(7);
    EXPECT_EQ(line.value(u"CircuitID"_s).toInt(), 2);
    EXPECT_EQ(line.value(u"Quantity"_s).toInt(), 4);
    EXPECT_EQ(CurrentDrawValues::fromRow(line), (CurrentDrawValues{0.0, 0.004, 0.0, 0.004, 0.0}));
    EXPECT_EQ(line.value(u"Device"_s).toDouble(), 4.0);
    EXPECT_EQ(line.value(u"CircuitDraw"_s).toDouble(), 0.004);
    EXPECT_EQ(line.value(u"SecondCircuitID"_s).toString(), u"10,12"_s);
    EXPECT_EQ(line.value(u"SecondCircuitDraw"_s).toString(), u"0.045,0.01"_s);
    EXPECT_EQ(rows.line(8).value(u"Quantity"_s).toInt(), 1); // the other line of the part stays

    PartLineRows::LineValues fresh;
    fresh.quantity = 2;
    fresh.values = {0.0, 0.124, 0.0, 0.124, 1.0};
    fresh.circuitDraw = 0.124;
    // The caller supplies the PartID; 9 and 10 continue from the nextPartId read above.
    rows.insertLine(3, 9, u"VN-SPS-W"_s, u"Speaker Strobe"_s, u"SPKRSTROBE"_s, fresh);
    rows.insertLine(4, 10, u"VN-SPS-W"_s, u"Speaker Strobe"_s, u"SPKRSTROBE"_s, fresh);
    EXPECT_EQ(rows.line(9).value(u"RelationID"_s).toInt(), 0);
    // A new line starts with RelationID 0. Each direction of the pair gets its own call, so a
    // caller that pairs lines makes both.
    rows.setPartner(9, 10);
    rows.setPartner(10, 9);
    EXPECT_EQ(rows.line(9).value(u"RelationID"_s).toInt(), 10);
    EXPECT_EQ(rows.line(10).value(u"RelationID"_s).toInt(), 9);
    EXPECT_EQ(rows.line(10).value(u"CircuitID"_s).toInt(), 4);
    EXPECT_EQ(rows.line(10).value(u"PartDescription"_s).toString(), u"Speaker Strobe"_s);
    EXPECT_EQ(CurrentDrawValues::fromRow(rows.line(10)), (CurrentDrawValues{0.0, 0.124, 0.0, 0.124, 1.0}));
    EXPECT_EQ(rows.nextPartId(), 11);
}

} // namespace
