/*
 * Checks how adding and removing parts changes the lines of the BOM table and the five current
 * values kept on each. Changes go through BomLines and are mostly read back with plain SQL, so the
 * tests see what was stored. Callers pass amounts already multiplied by the quantity, and negate
 * them for a removal. The fixture also counts the project's change signals, which tell views to
 * refresh.
 */
#include "ModelFixture.h"

#include "model/BomLines.h"
#include "model/CurrentArithmetic.h"

using namespace bvst;
using namespace bvst::test;

namespace {

class BomLinesTest : public ModelTest {
protected:
    Row line(const QString &partNumber)
    {
        // Gives an empty Row when the part has no line, which the removal test relies on.
        return db().firstRow(QStringLiteral("SELECT * FROM BOM WHERE \"Part Number\" = ?"), {partNumber});
    }
    CurrentDrawValues valuesOf(const Row &row)
    {
        // The order must match the members c1 to c4 and speaker, since the braces fill them by
        // position.
        return {row.value(QStringLiteral("C1")).toDouble(), row.value(QStringLiteral("C2")).toDouble(),
                row.value(QStringLiteral("C3")).toDouble(), row.value(QStringLiteral("C4")).toDouble(),
                row.value(QStringLiteral("Speaker")).toDouble()};
    }
    int lineCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM")).toInt(); }

    // How often the bill-of-materials view was told to show the lines again.
    int rebindCount() { return rebinds; }
    void SetUp() override
    {
        ModelTest::SetUp();
        // Connected after the base set-up, so signals sent during that set-up are not counted.
        QObject::connect(&project, &Project::bomChanged, [this] { ++rebinds; });
    }

    int rebinds = 0;
    BomLines bom{project};
    // C3 differs from its neighbours, so a mix-up with another column would show.
    const CurrentDrawValues perUnit{0.0003, 0.0003, 0.00025, 0.0003, 0.0};
};

TEST_F(BomLinesTest, ANewLineCarriesTheCatalogueDataSheetAndIncludeFollowsIt)
{
    bom.addToBom(QStringLiteral("QV-PHOTO"), 5, QStringLiteral("Photo detector"), perUnit.times(5));
    // With an empty description the line takes the catalogue's text, and without a data sheet
    // Include stays 0.
    bom.addToBom(QStringLiteral("QV-MOD"), 1, QString(), perUnit);
    const Row photo = line(QStringLiteral("QV-PHOTO"));
    EXPECT_EQ(photo.value(QStringLiteral("Quantity")).toInt(), 5);
    EXPECT_EQ(photo.value(QStringLiteral("Description")).toString(), QStringLiteral("Photo detector"));
    EXPECT_EQ(photo.value(QStringLiteral("DataSheet")).toString(), QStringLiteral("photo.pdf"));
    EXPECT_EQ(photo.value(QStringLiteral("Include")).toInt(), 1);
    EXPECT_EQ(photo.value(QStringLiteral("HeaderID")).toInt(), 1);
    EXPECT_EQ(valuesOf(photo), perUnit.times(5));
    const Row module = line(QStringLiteral("QV-MOD"));
    EXPECT_EQ(module.value(QStringLiteral("Description")).toString(), QStringLiteral("Monitor module"));
    EXPECT_EQ(module.value(QStringLiteral("DataSheet")).toString(), QString());
    EXPECT_EQ(module.value(QStringLiteral("Include")).toInt(), 0);
    EXPECT_EQ(rebindCount(), 2);
}

TEST_F(BomLinesTest, AddingToAnExistingLineKeepsItsDescriptionAndDataSheet)
{
    bom.addToBom(QStringLiteral("QV-PHOTO"), 2, QStringLiteral("Photo detector"), perUnit.times(2));
    // Makes the stored data sheet differ from the catalogue's photo.pdf, so a second add that
    // fetched it again would be noticed.
    db().exec(QStringLiteral("UPDATE BOM SET DataSheet = 'own.pdf'"));
    bom.addToBom(QStringLiteral("QV-PHOTO"), 1, QStringLiteral("ignored"), perUnit);
    const Row photo = line(QStringLiteral("QV-PHOTO"));
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(photo.value(QStringLiteral("Quantity")).toInt(), 3);
    EXPECT_EQ(photo.value(QStringLiteral("Description")).toString(), QStringLiteral("Photo detector"));
    EXPECT_EQ(photo.value(QStringLiteral("DataSheet")).toString(), QStringLiteral("own.pdf"));
    const CurrentDrawValues sum = valuesOf(photo);
    // 0.0003 times 2 is 0.0006, and one more unit gives 0.0009. The result must be the very double
    // that the literal 0.0009 denotes, which plain binary addition does not guarantee.
    EXPECT_TRUE(sameBits(sum.c2, addCurrents(multiplyCurrent(0.0003, 2), 0.0003)));
    EXPECT_TRUE(sameBits(sum.c2, 0.0009));
}

TEST_F(BomLinesTest, RemovingTakesQuantityAndValuesOffOrDeletesTheLine)
{
    // Starting from 5, removing 2 leaves 3; removing 7 deletes the line instead of leaving a
    // quantity of -2.
    struct Case {
        const char *name;
        qint32 remove;
        qint32 left; // 0: the line is gone
    };
    const Case cases[] = {{"part of the line", 2, 3}, {"exactly the line", 5, 0}, {"more than the line", 7, 0}};
    for (const Case &c : cases) {
        db().exec(QStringLiteral("DELETE FROM BOM"));
        bom.addToBom(QStringLiteral("QV-PHOTO"), 5, QString(), perUnit.times(5));
        // The quantity is passed as a positive number while the amounts are negated. For the first
        // case C1 goes from 0.0015 to 0.0009, the value of three units.
        bom.removeFromBom(QStringLiteral("QV-PHOTO"), c.remove, perUnit.times(c.remove).negated());
        const Row photo = line(QStringLiteral("QV-PHOTO"));
        if (c.left == 0) {
            EXPECT_TRUE(photo.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(photo.value(QStringLiteral("Quantity")).toInt(), c.left) << c.name;
            EXPECT_EQ(valuesOf(photo), perUnit.times(c.left)) << c.name;
        }
    }
}

TEST_F(BomLinesTest, RemovingAMissingPartChangesNothingButStillRebinds)
{
    bom.removeFromBom(QStringLiteral("QV-PHOTO"), 1, perUnit.negated()); // empty bill of materials
    bom.addToBom(QStringLiteral("QV-MOD"), 1, QString(), perUnit);
    const auto before = db().rows(QStringLiteral("SELECT * FROM BOM"));
    // Repeated with another part's line present, which must stay exactly as it was.
    bom.removeFromBom(QStringLiteral("QV-PHOTO"), 1, perUnit.negated());
    EXPECT_EQ(db().rows(QStringLiteral("SELECT * FROM BOM")), before);
    // One signal for the add and one for each of the two removals that found nothing.
    EXPECT_EQ(rebindCount(), 3);
}

TEST_F(BomLinesTest, AddThenRemoveTheSameQuantityRestoresTheValuesBitForBit)
{
    const CurrentDrawValues start{0.123457, 1.5, 0.000001, 7.999999, 15.0};
    // Inserted directly so the starting values do not pass through the arithmetic being tested.
    db().exec(QStringLiteral("INSERT INTO BOM (Quantity, \"Part Number\", C1, C2, C3, C4, Speaker) "
                             "VALUES (4, 'SPK-STR', ?, ?, ?, ?, ?)"),
              {start.c1, start.c2, start.c3, start.c4, start.speaker});
    // Chosen to carry across digits: three times 0.333333 added to C3's 0.000001 gives exactly 1,
    // and C4 goes from 7.999999 to 8.299999 and back.
    const CurrentDrawValues added{0.0751, 0.0003, 0.333333, 0.1, 0.25};
    bom.addToBom(QStringLiteral("SPK-STR"), 3, QString(), added.times(3));
    bom.removeFromBom(QStringLiteral("SPK-STR"), 3, added.times(3).negated());
    const Row back = line(QStringLiteral("SPK-STR"));
    EXPECT_EQ(back.value(QStringLiteral("Quantity")).toInt(), 4);
    const CurrentDrawValues values = valuesOf(back);
    // Compared by bits, because a tolerance would hide small errors that build up over repeated
    // adds and removals.
    EXPECT_TRUE(sameBits(values.c1, start.c1));
    EXPECT_TRUE(sameBits(values.c2, start.c2));
    EXPECT_TRUE(sameBits(values.c3, start.c3));
    EXPECT_TRUE(sameBits(values.c4, start.c4));
    EXPECT_TRUE(sameBits(values.speaker, start.speaker));
}

TEST_F(BomLinesTest, PartNumbersAreComparedAsValues)
{
    // The apostrophe would end a string pasted into SQL, and % and _ are wildcards to LIKE, so
    // this name only works when bound and compared for equality.
    const QString awkward = QStringLiteral("O'Neil %_\"part");
    bom.addToBom(awkward, 1, QStringLiteral("d"), perUnit);
    bom.addToBom(QStringLiteral("O'Neil x"), 1, QStringLiteral("d"), perUnit);
    bom.addToBom(awkward, 1, QStringLiteral("d"), perUnit);
    // The two adds of the awkward name met on one line; an unknown part counts as 0.
    EXPECT_EQ(bom.quantityOf(awkward), 2);
    EXPECT_EQ(bom.quantityOf(QStringLiteral("O'Neil x")), 1);
    EXPECT_EQ(bom.quantityOf(QStringLiteral("nothing")), 0);
}

} // namespace
