#include "ConfigurationBuilder.h"
#include "TableDump.h"

#include "model/Circuits.h"
#include "model/LoadBook.h"
#include "model/ProjectWork.h"
#include "model/ownership/DeletionOrder.h"
#include "model/ownership/Ownership.h"

#include <functional>
#include <vector>

using namespace bvst;
using namespace bvst::test;

namespace {

const CurrentDrawValues ModuleDraw{0.001, 0.05, 0.001, 0.05, 0.0};
const CurrentDrawValues PhotoDraw{0.0003, 0.01, 0.00025, 0.0003, 0.0};

// The panel (power source 1) with room to spare, a supply PS-6 (power
// source 2) with "NAC 5" (10), "Speaker 1" (11, supplied by the panel's
// NAC 1) and "NAC 6" (12), and lines on them:
//  - a module line on NAC 5 with an option and a setting row, also drawing from NAC 6;
//  - a detector on NAC 1 that draws from NAC 5 and NAC 6 as second circuits;
//  - a speaker-strobe: strobe half on NAC 6, speaker half on Speaker 1, one pairing record.
class CascadeTest : public ConfigurationTestBase {
protected:
    void SetUp() override
    {
        ConfigurationTestBase::SetUp();
        build();
    }
    void build()
    {
        db().exec(QStringLiteral("UPDATE PowerSource SET Max = 100"));
        db().exec(QStringLiteral("UPDATE Circuit SET Max = 10 WHERE Circuit LIKE 'NAC%'"));
        insertPowerSource(2, QStringLiteral("PS-6"), 10.0, 0.1);
        insertCircuit(2, 10, QStringLiteral("NAC 5"), 5.0);
        insertCircuit(2, 11, QStringLiteral("Speaker 1"), 50.0, 0.0, 2);
        insertCircuit(2, 12, QStringLiteral("NAC 6"), 5.0);
        takeBaseline();
        moduleLine = addLine(10, QStringLiteral("QV-MOD"), QStringLiteral("NAMODULEXXXX"), 2, ModuleDraw,
                             {{QStringLiteral("QV-OPT"), 2, {0, 0.02, 0, 0.02, 0}, QString(), QString()},
                              {QStringLiteral("@ 15 Candela"), 2, {}, QString(), QString()}},
                             QStringLiteral("12"), QStringLiteral("0.1"));
        detectorLine = addLine(2, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 1, PhotoDraw, {},
                               QStringLiteral("10,12"), QStringLiteral("0.05,0.02"));
        const CurrentDrawValues strobe =
            catalogue.currentDraw(QStringLiteral("SPK-STR"), QStringLiteral("15"), QStringLiteral("1"), false);
        strobeLine = addLine(12, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 3,
                             {strobe.c1, strobe.c2, strobe.c3, strobe.c4, 0.0},
                             {{QStringLiteral("@ 15 Candela"), 3, {}, QString(), QString()}});
        speakerLine =
            addLine(11, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 3, {0, 0, 0, 0, 1.0},
                    {{QStringLiteral("@ 1 Watt Tap"), 3, {}, QString(), QString()}}, QString(), QString(), 3.0, false);
        project.addSpeakerStrobeRecord({QString(), 3, QStringLiteral("SPK-STR"), QStringLiteral("NAC 6"),
                                        QStringLiteral("15 Candela"), QStringLiteral("Speaker 1"),
                                        QStringLiteral("1 Watt Tap"), strobeLine, speakerLine});
        expectLoadsMatchBookings();
        expectBomMatchesLinesAndRecordsPointAtLines();
    }
    bool partExists(int partId)
    {
        return !db().firstRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartID = ?"), {partId}).isEmpty();
    }
    bool circuitExists(int circuitId) { return !circuitRow(circuitId).isEmpty(); }

    int moduleLine = 0, detectorLine = 0, strobeLine = 0, speakerLine = 0;
};

TEST_F(CascadeTest, DeletingACircuitTakesItsLinesAndAccessoriesAndStopsOthersDrawingFromIt)
{
    deletion.deleteCircuit(10);
    EXPECT_FALSE(circuitExists(10));
    EXPECT_FALSE(partExists(moduleLine));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Accessory WHERE PartID = ?"), {moduleLine}).toInt(), 0);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-MOD")), 0);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-OPT")), 0);
    const Row detector = db().firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {detectorLine});
    EXPECT_EQ(detector.value(QStringLiteral("SecondCircuitID")).toString(), QStringLiteral("12"));
    EXPECT_EQ(detector.value(QStringLiteral("SecondCircuitDraw")).toString(), QStringLiteral("0.02"));
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
}

TEST_F(CascadeTest, EachCircuitDeletionKeepsLoadsBillAndRecordsConsistent)
{
    struct Case {
        int circuitId;
        std::vector<int> circuitsGone;
        bool recordKept;
    };
    const Case cases[] = {
        {10, {10}, true},    {11, {11}, false}, // the speaker half goes, its strobe partner with it
        {12, {12}, false},                      // the strobe half goes, its speaker partner with it
        {2, {2, 11}, false},                    // NAC 1 supplies Speaker 1, which cannot stay
        {1, {1}, true},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
        build();
        deletion.deleteCircuit(c.circuitId);
        for (int gone : c.circuitsGone)
            EXPECT_FALSE(circuitExists(gone)) << c.circuitId;
        EXPECT_EQ(project.speakerStrobeEntries().count(), c.recordKept ? 1 : 0) << c.circuitId;
        SCOPED_TRACE(c.circuitId);
        expectLoadsMatchBookings();
        expectBomMatchesLinesAndRecordsPointAtLines();
    }
}

TEST_F(CascadeTest, ALinkedSpeakerCircuitReleasesItsWattsAsAmperesFromItsSupplier)
{
    const double nac1 = circuitUsed(2);
    const double panel = powerSourceUsed(1);
    const double supply = powerSourceUsed(2);
    deletion.deleteCircuit(11);
    // 3 W on Speaker 1 cost 3 × 0.0515 A on NAC 1 and the panel.
    EXPECT_TRUE(sameBits(circuitUsed(2), subtractCurrents(nac1, speakerWattsToAmps(3.0))));
    EXPECT_TRUE(sameBits(powerSourceUsed(1), subtractCurrents(panel, speakerWattsToAmps(3.0))));
    // The strobe partner (3 units on NAC 6) went as well, from its own chain.
    EXPECT_FALSE(partExists(strobeLine));
    EXPECT_TRUE(sameBits(powerSourceUsed(2), subtractCurrents(supply, multiplyCurrent(0.045, 3))));
}

TEST_F(CascadeTest, EiaCircuitsGoHighestIdFirst)
{
    insertCircuit(1, 15, QStringLiteral("EIA-232 2"), 0.0);
    insertCircuit(1, 18, QStringLiteral("EIA-232 3"), 0.0);
    insertCircuit(1, 14, QStringLiteral("EIA-232 1"), 0.0);
    deletion.removeEia232Circuits(2);
    EXPECT_TRUE(circuitExists(14));
    EXPECT_FALSE(circuitExists(15));
    EXPECT_FALSE(circuitExists(18));
    deletion.removeEia232Circuits(0);
    EXPECT_TRUE(circuitExists(14));
    deletion.removeEia232Circuits(5);
    EXPECT_FALSE(circuitExists(14));
    expectLoadsMatchBookings();
}

TEST_F(CascadeTest, ALinkedDeviceShrinksByTheRecordsUnits)
{
    // A strobe line of 5 with an option of 5 (C2 0.5 in all) loses 2 units.
    const CurrentDrawValues strobe =
        catalogue.currentDraw(QStringLiteral("SPK-STR"), QStringLiteral("15"), QString(), false);
    const int five = addLine(3, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 5,
                             {strobe.c1, strobe.c2, strobe.c3, strobe.c4, 0.0},
                             {{QStringLiteral("QV-OPT"), 5, {0, 0.5, 0, 0, 0}, QString(), QString()},
                              {QStringLiteral("@ 15 Candela"), 5, {}, QString(), QString()}});
    SpeakerStrobeRecord two{QStringLiteral("90"),
                            2,
                            QStringLiteral("SPK-STR"),
                            QStringLiteral("NAC 2"),
                            QStringLiteral("15 Candela"),
                            QStringLiteral("Speaker 1"),
                            QStringLiteral("1 Watt Tap"),
                            five,
                            0};
    two.options = {{QStringLiteral("QV-OPT"), 2}}; // each unit carries one
    deletion.removeLinkedDevice(two, five, true);
    const Row line = db().firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {five});
    EXPECT_EQ(line.value(QStringLiteral("Quantity")).toInt(), 3);
    EXPECT_TRUE(sameBits(line.value(QStringLiteral("C2")).toDouble(), multiplyCurrent(strobe.c2, 3)));
    const Row option =
        db().firstRow(QStringLiteral("SELECT * FROM Accessory WHERE PartID = ? AND Accessory = 'QV-OPT'"), {five});
    EXPECT_EQ(option.value(QStringLiteral("Quantity")).toInt(), 3);
    EXPECT_TRUE(sameBits(option.value(QStringLiteral("C2")).toDouble(), 0.3));
    const Row setting =
        db().firstRow(QStringLiteral("SELECT * FROM Accessory WHERE PartID = ? AND Accessory LIKE '@%'"), {five});
    EXPECT_EQ(setting.value(QStringLiteral("Quantity")).toInt(), 3);
    expectLoadsMatchBookings();

    // The rest of the units take the line, its setting row and its option.
    SpeakerStrobeRecord three = two;
    three.qty = 3;
    three.options = {{QStringLiteral("QV-OPT"), 3}};
    deletion.removeLinkedDevice(three, five, true);
    EXPECT_FALSE(partExists(five));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Accessory WHERE PartID = ?"), {five}).toInt(), 0);
    expectLoadsMatchBookings();
}

TEST_F(CascadeTest, TheSecondLoopOptionGoesWithItsDraw)
{
    db().exec(QStringLiteral("UPDATE PowerSource SET Used = 2.5 WHERE PowerSourceID = 1"));
    db().exec(QStringLiteral("UPDATE Circuit SET Used = 0.085 WHERE CircuitID = 6"));
    insertPart(6, 50, QStringLiteral("LXM-7"), QStringLiteral("IDAOPTIONMOD"), 1);
    db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory) VALUES (50, 1, 'X')"));
    BomLines(project).addToBom(QStringLiteral("LXM-7"), 1, QStringLiteral("Second loop"), {});
    deletion.removeSecondLoopModule();
    EXPECT_TRUE(sameBits(powerSourceUsed(1), 2.415));
    EXPECT_EQ(circuitUsed(6), 0.0);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("LXM-7")), 0);
    EXPECT_FALSE(partExists(50));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Accessory WHERE PartID = 50")).toInt(), 0);
}

TEST_F(CascadeTest, AFailureInTheMiddleOfACascadeLeavesEverythingAsItWas)
{
    // A line on NAC 5 names a second circuit that does not exist: the release
    // fails after lines, bill of materials and partners have been touched.
    addLine(12, QStringLiteral("QV-PHOTO"), QStringLiteral("NADEVICEXXXX"), 1, PhotoDraw);
    db().exec(QStringLiteral("UPDATE Parts SET SecondCircuitID = '999', SecondCircuitDraw = '0.1' WHERE PartID = ?"),
              {db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")) - 1});
    project.slcCounters().setLoop(2, {1, 1});
    const Everything before = everything();
    QString failure;
    EXPECT_FALSE(runProjectOperation(
        project, [&] { deletion.deleteCircuit(12); }, &failure));
    EXPECT_TRUE(everything() == before);
    // The reason comes back to the caller, who shows it; the model shows nothing.
    EXPECT_EQ(failure, QStringLiteral("Circuit 999 does not exist"));
    EXPECT_TRUE(prompts->messages.isEmpty());
    // The same failure through the operation's own unit of work.
    EXPECT_THROW(deletion.deleteCircuit(12), DatabaseError);
    EXPECT_TRUE(everything() == before);
}

// Rows no program writes, put in the working tables directly: circuits
// that power each other round a ring, and a supply standing on a circuit
// of the power source it brought. Deleting one takes them all, once each,
// and what else the project holds stays.
TEST_F(CascadeTest, ThingsPoweringEachOtherRoundARingGoTogether)
{
    struct Ring {
        const char *name;
        std::function<void()> rows;
        int deleted;
        std::vector<int> going;
    };
    const std::vector<Ring> rings{
        {"two circuits",
         [this] {
             insertCircuit(2, 20, QStringLiteral("NAC 7"), 5.0, 0.0, 21);
             insertCircuit(2, 21, QStringLiteral("NAC 8"), 5.0, 0.0, 20);
         },
         20,
         {20, 21}},
        {"three circuits, one with a line on it",
         [this] {
             insertCircuit(2, 20, QStringLiteral("NAC 7"), 5.0, 0.0, 22);
             insertCircuit(2, 21, QStringLiteral("NAC 8"), 5.0, 0.0, 20);
             insertCircuit(2, 22, QStringLiteral("NAC 9"), 5.0, 0.0, 21);
             insertPart(21, 90, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), 1);
         },
         21,
         {20, 21, 22}},
        {"a circuit powered from itself",
         [this] { insertCircuit(2, 20, QStringLiteral("NAC 7"), 5.0, 0.0, 20); },
         20,
         {20}},
        {"a supply on a circuit of its own power source",
         [this] {
             insertPowerSource(7, QStringLiteral("PS-6"), 10.0);
             insertCircuit(7, 20, QStringLiteral("NAC 7"), 5.0);
             insertCircuit(7, 21, QStringLiteral("NAC 8"), 5.0);
             insertPart(20, 90, QStringLiteral("PS-6"), QStringLiteral("PSMAINPWRSPY"), 1);
             Ownership(project).bringPowerSources(90, 1, {7});
         },
         20,
         {20, 21}},
    };
    for (const Ring &ring : rings) {
        SCOPED_TRACE(ring.name);
        ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
        build();
        const QStringList before = everyWorkingTable(db());
        ring.rows();
        deletion.deleteCircuit(ring.deleted);
        for (const int circuit : ring.going)
            EXPECT_FALSE(circuitExists(circuit)) << circuit;
        EXPECT_FALSE(partExists(90));
        EXPECT_TRUE(powerSourceRow(7).isEmpty());
        EXPECT_EQ(everyWorkingTable(db()), before);
    }
}

// A file's chain of circuits, each powered from the one before, goes with
// the first; the chain is longer than the call stack would hold, deleted a
// circuit a call.
TEST_F(CascadeTest, ALongChainOfCircuitsGoesWithTheFirst)
{
    constexpr int Chain = 25000;
    {
        UnitOfWork work(db());
        for (int i = 0; i < Chain; ++i)
            insertCircuit(2, 100 + i, QStringLiteral("NAC %1").arg(100 + i), 5.0, 0.0, i == 0 ? 10 : 99 + i);
        work.commit();
    }
    deletion.deleteCircuit(10);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit WHERE CircuitID >= 100")).toInt(), 0);
    EXPECT_FALSE(circuitExists(10));
    EXPECT_FALSE(partExists(moduleLine));
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
}

// The supply's picker takes no power source whose circuits a line that
// stays draws power from, nor does the deletion it makes: the refusal says
// which line to delete first, and nothing changes.
TEST_F(CascadeTest, APowerSourceALineElsewhereDrawsFromIsNotDeleted)
{
    const QStringList before = everyWorkingTable(db());
    try {
        deletion.deletePowerSources({2}, QStringLiteral("PS-6"), moduleLine);
        ADD_FAILURE() << "the deletion went through";
    } catch (const DeletionCutOff &refusal) {
        EXPECT_EQ(refusal.message(),
                  QStringLiteral("The QV-PHOTO on NAC 1 draws power from NAC 5, which this deletion "
                                 "would take with it. Delete the QV-PHOTO on NAC 1 first. Nothing "
                                 "was deleted."));
    }
    EXPECT_EQ(everyWorkingTable(db()), before);
}

// Two units of PS-6: power source 2 fed from the panel's NAC 1, power
// source 3 fed from NAC 5 of power source 2.
class PowerSourceDeletionTest : public CascadeTest {
protected:
    void SetUp() override
    {
        CascadeTest::SetUp();
        // The detector draws from no circuit of the supply's (see above).
        LoadBook(project).releaseSecondCircuitDraw(QStringLiteral("10,12"), QStringLiteral("0.05,0.02"));
        db().exec(QStringLiteral("UPDATE Parts SET SecondCircuitID = '', SecondCircuitDraw = '' WHERE PartID = ?"),
                  {detectorLine});
        insertPowerSource(3, QStringLiteral("PS-6"), 10.0);
        insertCircuit(3, 13, QStringLiteral("NAC 7"), 5.0);
        insertPowerSource(4, QStringLiteral("PS-9"), 10.0);
        insertCircuit(4, 20, QStringLiteral("NAC 8"), 5.0);
        takeBaseline();
        // The baseline keeps what the earlier lines booked; book them again in the checker's eyes.
        rebaseline();
        supplyLineId =
            addLine(2, QStringLiteral("PS-6"), QStringLiteral("PSMAINPWRSPY"), 1, {},
                    {{QStringLiteral("QV-MOD"), 3,
                      catalogue.currentDraw(QStringLiteral("QV-MOD"), {}, {}, false).times(3), QString(), QString()}});
        addLine(10, QStringLiteral("PS-6"), QStringLiteral("PSMAINPWRSPY"), 1, {});
        bomExtras << QStringLiteral("PS-6") << QStringLiteral("QV-MOD");
        project.requery();
    }
    // Takes the loads of the lines already booked out of the baseline.
    void rebaseline()
    {
        for (const Row &row : db().rows(QStringLiteral("SELECT CircuitID, Used FROM Circuit")))
            baseCircuits[row.value(QStringLiteral("CircuitID")).toInt()] = 0.0;
        for (auto &[id, used] : basePowerSources)
            used = 0.0;
        baseCircuits[1] = 0.2;
        baseCircuits[6] = 0.05;
        baseCircuits[8] = -0.3;
        basePowerSources[1] = addCurrents(0.0, 0.25);
        basePowerSources[2] = 0.1;
    }
    Row partRow(int partId) { return db().firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {partId}); }
    int supplyLineId = 0;
};

TEST_F(PowerSourceDeletionTest, ChainedSuppliesGoInEitherOrderAndTheLinesFollowThePowerSourcesLeft)
{
    bomExtras.clear();
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
    // The first supply takes the second one's line (on its NAC 5) with it;
    // the clicked line stands for the second supply from now on.
    deletion.deletePowerSources({2}, QStringLiteral("PS-6"), supplyLineId);
    EXPECT_TRUE(powerSourceRow(2).isEmpty());
    EXPECT_FALSE(powerSourceRow(3).isEmpty());
    EXPECT_EQ(partRow(supplyLineId).value(QStringLiteral("Quantity")).toInt(), 1);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("PS-6")), 1);
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
    deletion.deletePowerSources({3}, QStringLiteral("PS-6"), supplyLineId);
    EXPECT_TRUE(powerSourceRow(3).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNumber = 'PS-6'")).toInt(), 0);
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
    const Everything oneByOne = everything();

    ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
    SetUp();
    bomExtras.clear();
    // The second supply first: the surplus unit comes off the line on the
    // first supply's NAC 5, which could not keep the power source it stands
    // on (it would power itself round a ring); the clicked line keeps it.
    deletion.deletePowerSources({3}, QStringLiteral("PS-6"), supplyLineId);
    EXPECT_FALSE(partRow(supplyLineId).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNumber = 'PS-6'")).toInt(), 1);
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
    const int other = db().scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = 'PS-6'")).toInt();
    deletion.deletePowerSources({2}, QStringLiteral("PS-6"), other);
    expectLoadsMatchBookings();
    EXPECT_EQ(everything().tables, oneByOne.tables);

    ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
    SetUp();
    deletion.deletePowerSources({3, 2}, QStringLiteral("PS-6"), supplyLineId);
    EXPECT_EQ(everything().tables, oneByOne.tables);
}

TEST_F(PowerSourceDeletionTest, TheClickedLineAtItsLastUnitGoesWithItsAccessoriesAndTheirBillShare)
{
    bomExtras.clear();
    // A third line of the supply, on the panel, with a power source of its
    // own: the power sources left can be kept without the clicked line,
    // none by a line standing on it.
    insertPowerSource(5, QStringLiteral("PS-6"), 10.0);
    invariants.extendBaseline();
    addLine(2, QStringLiteral("PS-6"), QStringLiteral("PSMAINPWRSPY"), 1, {});
    project.requery();
    const qint32 optionsBilled = BomLines(project).quantityOf(QStringLiteral("QV-MOD"));
    deletion.deletePowerSources({3}, QStringLiteral("PS-6"), supplyLineId);
    EXPECT_TRUE(partRow(supplyLineId).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Accessory WHERE PartID = ?"), {supplyLineId}).toInt(),
              0);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("PS-6")), 2);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-MOD")), optionsBilled - 3);
    // The other lines of the supply keep their units.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(Quantity) FROM Parts WHERE PartNumber = 'PS-6'")).toInt(), 2);
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
}

TEST_F(PowerSourceDeletionTest, UnitsOfDeletedCircuitsGoBackOntoTheLineOnTheLowestCircuit)
{
    bomExtras.clear();
    // The line on NAC 5 holds three units: power sources 3, 5 and 6.
    insertPowerSource(5, QStringLiteral("PS-6"), 10.0);
    insertPowerSource(6, QStringLiteral("PS-6"), 10.0);
    invariants.extendBaseline();
    const int chained =
        db().scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = 'PS-6' AND CircuitID = 10")).toInt();
    db().exec(QStringLiteral("UPDATE Parts SET Quantity = 3 WHERE PartID = ?"), {chained});
    BomLines(project).addToBom(QStringLiteral("PS-6"), 2, QString(), {});
    expectBomMatchesLinesAndRecordsPointAtLines();
    deletion.deletePowerSources({2}, QStringLiteral("PS-6"), chained);
    EXPECT_EQ(partRow(supplyLineId).value(QStringLiteral("Quantity")).toInt(), 3);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("PS-6")), 3);
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
}

TEST_F(PowerSourceDeletionTest, LaterPowerSourcesCircuitsCloseTheNumberGap)
{
    deletion.deletePowerSources({2}, QStringLiteral("PS-6"), supplyLineId);
    // NAC 5 and NAC 6 went; the next supplies' NAC 7 and NAC 8 close the gap.
    EXPECT_EQ(circuitRow(13).value(QStringLiteral("Circuit")).toString(), QStringLiteral("NAC 5"));
    EXPECT_EQ(circuitRow(20).value(QStringLiteral("Circuit")).toString(), QStringLiteral("NAC 6"));
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
    EXPECT_TRUE(state.configurationChanged);
}

TEST_F(PowerSourceDeletionTest, AFailureLeavesEverythingAsItWas)
{
    db().exec(QStringLiteral("UPDATE Parts SET SecondCircuitID = '999', SecondCircuitDraw = '0.5' WHERE PartID = ?"),
              {moduleLine});
    const Everything before = everything();
    EXPECT_THROW(deletion.deletePowerSources({2}, QStringLiteral("PS-6"), supplyLineId), DatabaseError);
    EXPECT_TRUE(everything() == before);
    // A power source of another supply is not taken for this one.
    EXPECT_THROW(deletion.deletePowerSources({4}, QStringLiteral("PS-6"), supplyLineId), DatabaseError);
    EXPECT_TRUE(everything() == before);
}

class PartLineDeletionTest : public ConfigurationTestBase {
protected:
    void SetUp() override
    {
        ConfigurationTestBase::SetUp();
        db().exec(QStringLiteral("UPDATE PowerSource SET Max = 100"));
        db().exec(QStringLiteral("UPDATE Circuit SET Max = 10"));
        insertCircuit(1, 9, QStringLiteral("QV-FFT 1 (SLC)"), 10.0);
        takeBaseline();
    }
    PartLine snapshot(int partId)
    {
        project.requery();
        return *project.tree().findPart(partId);
    }
};

TEST_F(PartLineDeletionTest, TheWholeLineTakesItsLoadsAddressesAndBillOfMaterialsWithIt)
{
    const int detector =
        addLine(1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 4, PhotoDraw,
                {{QStringLiteral("QV-OPT"), 4, {0, 0.004, 0, 0, 0}, QStringLiteral("3"), QStringLiteral("0.01")}},
                QStringLiteral("2"), QStringLiteral("0.1"));
    db().exec(QStringLiteral("UPDATE Parts SET Device = 4, Module = 4 WHERE PartID = ?"), {detector});
    project.slcCounters().add(QStringLiteral("SLC 1"), 4, 4);
    deletion.deletePartLine(snapshot(detector), QStringLiteral("QV-PHOTO"), 4);
    EXPECT_TRUE(db().firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {detector}).isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Accessory")).toInt(), 0);
    EXPECT_EQ(project.slcCounters().loop(1), SlcCounters::Loop{});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM")).toInt(), 0);
    EXPECT_TRUE(state.configurationChanged);
    expectLoadsMatchBookings();
}

TEST_F(PartLineDeletionTest, AReductionRewritesTheLineFromTheCatalogue)
{
    const CurrentDrawValues module = catalogue.currentDraw(QStringLiteral("QV-MOD"), {}, {}, false);
    const int line = addLine(
        2, QStringLiteral("QV-MOD"), QStringLiteral("NAMODULEXXXX"), 5, module.times(1),
        {{QStringLiteral("QV-OPT"), 5, {}, QString(), QString()},
         {QStringLiteral("QV-PHOTO"), 2, catalogue.currentDraw(QStringLiteral("QV-PHOTO"), {}, {}, false).times(2),
          QStringLiteral("3"), QStringLiteral("0.02")},
         {QStringLiteral("@ 15 Candela"), 5, {}, QString(), QString()}});
    deletion.deletePartLine(snapshot(line), QStringLiteral("QV-MOD"), 3);
    const Row row = db().firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {line});
    EXPECT_EQ(row.value(QStringLiteral("Quantity")).toInt(), 2);
    EXPECT_TRUE(sameBits(row.value(QStringLiteral("C2")).toDouble(), multiplyCurrent(module.c2, 2)));
    EXPECT_EQ(row.value(QStringLiteral("Speaker")).toDouble(), 0.0);
    const auto accessories =
        db().rows(QStringLiteral("SELECT Accessory, Quantity FROM Accessory WHERE PartID = ? ORDER BY rowid"), {line});
    ASSERT_EQ(accessories.size(), 3u);
    EXPECT_EQ(accessories[0].value(QStringLiteral("Quantity")).toInt(), 2);
    // The option on 2 of 5 units loses its share of 3 units, 1.2, rounded.
    EXPECT_EQ(accessories[1].value(QStringLiteral("Quantity")).toInt(), 1);
    EXPECT_EQ(accessories[2].value(QStringLiteral("Accessory")).toString(), QStringLiteral("@ 15 Candela"));
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-MOD")), 2);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-OPT")), 2);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-PHOTO")), 1);
    expectLoadsMatchBookings();
    expectBomMatchesLinesAndRecordsPointAtLines();
}

TEST_F(PartLineDeletionTest, AnOptionLosesItsOwnShareOfTheUnitsThatGo)
{
    struct Case {
        qint32 line, option, units, optionLeft;
    };
    // Two options per unit, one on some units only, options on a line deleted whole.
    for (const Case &c : {Case{3, 6, 1, 4}, Case{3, 6, 2, 2}, Case{4, 2, 1, 2}, Case{4, 2, 2, 1}, Case{4, 3, 2, 1},
                          Case{2, 5, 2, 0}, Case{1, 3, 1, 0}, Case{5, 5, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << c.line << " units, " << c.option << " options, " << c.units << " go");
        const CurrentDrawValues option = catalogue.currentDraw(QStringLiteral("QV-PHOTO"), {}, {}, false);
        const int line =
            addLine(2, QStringLiteral("QV-MOD"), QStringLiteral("NAMODULEXXXX"), c.line, ModuleDraw,
                    {{QStringLiteral("QV-PHOTO"), c.option, option.times(c.option), QString(), QString()}});
        const double nacBefore = circuitUsed(2);
        deletion.deletePartLine(snapshot(line), QStringLiteral("QV-MOD"), c.units);
        const Row left = db().firstRow(QStringLiteral("SELECT * FROM Accessory WHERE PartID = ?"), {line});
        EXPECT_EQ(left.value(QStringLiteral("Quantity")).toInt(), c.optionLeft);
        if (c.optionLeft > 0) {
            EXPECT_TRUE(sameBits(left.value(QStringLiteral("C2")).toDouble(), option.times(c.optionLeft).c2));
        }
        EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-PHOTO")), c.optionLeft);
        EXPECT_LE(circuitUsed(2), nacBefore);
        expectLoadsMatchBookings();
        expectBomMatchesLinesAndRecordsPointAtLines();
        if (c.units < c.line)
            deletion.deletePartLine(snapshot(line), QStringLiteral("QV-MOD"), c.line - c.units);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM")).toInt(), 0);
        expectLoadsMatchBookings();
    }
}

TEST_F(PartLineDeletionTest, ExemptLinesReleaseNoLoadButLeaveTheBillOfMaterials)
{
    const int onAccessories = addLine(8, QStringLiteral("QV-MOD"), QStringLiteral("NAMODULEXXXX"), 2, ModuleDraw);
    const int onModuleLoop = addLine(9, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 2, PhotoDraw);
    db().exec(QStringLiteral("UPDATE Parts SET Device = 2 WHERE PartID = ?"), {onModuleLoop});
    project.slcCounters().setLoop(1, {5, 0});
    const double accessoriesUsed = circuitUsed(8);
    const double moduleLoopUsed = circuitUsed(9);
    deletion.deletePartLine(snapshot(onAccessories), QStringLiteral("QV-MOD"), 2);
    deletion.deletePartLine(snapshot(onModuleLoop), QStringLiteral("QV-PHOTO"), 1);
    EXPECT_EQ(circuitUsed(8), accessoriesUsed);
    EXPECT_EQ(circuitUsed(9), moduleLoopUsed);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-MOD")), 0);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-PHOTO")), 1);
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{5, 0})) << "only loops named \"SLC n\" count";
    expectLoadsMatchBookings();
}

TEST_F(PartLineDeletionTest, UnitsOutsideTheLineAreRefused)
{
    const int line = addLine(2, QStringLiteral("QV-MOD"), QStringLiteral("NAMODULEXXXX"), 2, ModuleDraw);
    EXPECT_THROW(deletion.deletePartLine(snapshot(line), QStringLiteral("QV-MOD"), 0), std::invalid_argument);
    EXPECT_THROW(deletion.deletePartLine(snapshot(line), QStringLiteral("QV-MOD"), 3), std::invalid_argument);
}

} // namespace

namespace {

TEST_F(PartLineDeletionTest, AFailureInTheMiddleLeavesEverythingAsItWas)
{
    const int line = addLine(1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 4, PhotoDraw,
                             {{QStringLiteral("QV-OPT"), 4, {}, QString(), QString()}});
    db().exec(QStringLiteral("UPDATE Parts SET Device = 4 WHERE PartID = ?"), {line});
    // The option draws from a circuit that is gone: its release fails after
    // the bill of materials and the counters have changed.
    db().exec(
        QStringLiteral("UPDATE Accessory SET SecondCircuitID = '999', SecondCircuitDraw = '0.1' WHERE PartID = ?"),
        {line});
    project.slcCounters().setLoop(1, {4, 0});
    const Everything before = everything();
    EXPECT_THROW(deletion.deletePartLine(snapshot(line), QStringLiteral("QV-PHOTO"), 4), DatabaseError);
    EXPECT_TRUE(everything() == before);
}

} // namespace
