/*
 * Checks how circuits are created, numbered, renamed and looked up, mostly by writing rows
 * straight into the project database, calling the shared Circuits object and reading the rows
 * back. A circuit's number is part of its name, so a renumbering rewrites names and must bring
 * along what refers to them: the counters of SLC loops and the circuit names in pairing records.
 * Expected values lean on the template's seven circuits on power source 1: SLC 1 (id 1), NAC 1 to
 * 4 (ids 2 to 5), Panel Modules (6) and Accessories (8). Id 7 is therefore free, and the next new
 * id is 9.
 */
#include "ModelFixture.h"

#include "model/Circuits.h"

using namespace bvst;
using namespace bvst::test;

namespace {

class CircuitsTest : public ModelTest {
protected:
    // Reads the Circuit table itself, not the names the project holds, so a change shows at once.
    // The sort by power source and then id is the order in which NAC circuits receive their
    // numbers, so a correct run reads 1, 2, 3 from front to back.
    QStringList namesInOrder()
    {
        QStringList names;
        for (const Row &row :
             db().rows(QStringLiteral("SELECT Circuit FROM Circuit ORDER BY PowerSourceID, CircuitID")))
            names << row.value(QStringLiteral("Circuit")).toString();
        return names;
    }
    // Circuits added in one call get consecutive ids, so sorting by id lists them in the order
    // they were made; tests pick entries by that position.
    QStringList namesOf(int powerSourceId)
    {
        QStringList names;
        for (const Row &row : db().rows(QStringLiteral("SELECT Circuit FROM Circuit WHERE PowerSourceID = ? "
                                                       "ORDER BY CircuitID"),
                                        {powerSourceId}))
            names << row.value(QStringLiteral("Circuit")).toString();
        return names;
    }
    // Returns the first child of the root, the Config element. The node is a handle into
    // supplyDoc, which is why the document is a member and not a local: it must outlive the call.
    // Loading another text replaces the document, so a node from an earlier call must not be used
    // afterwards.
    pugi::xml_node supplyConfig(const char *xmlText)
    {
        EXPECT_TRUE(xml::loadString(supplyDoc, QString::fromUtf8(xmlText)));
        return supplyDoc.document_element().first_child();
    }
    Circuits circuits{project};
    pugi::xml_document supplyDoc;
};

// The name is split at blanks and the second word counts if it consists of digits; otherwise the
// result is 1. "Option Modules 3" gives 1 because its second word is "Modules", "NAC " because
// nothing follows the blank, and "NAC x7" because of the letter.
TEST_F(CircuitsTest, CircuitNumberReadsTheSecondWordWhenItIsAllDigits)
{
    const std::pair<const char *, int> table[] = {
        {"SLC 2", 2},          {"IDC 12 (4-Wire/Dry Contact)", 12},
        {"Panel Modules", 1},  {"Option Modules 3", 1},
        {"Accessories", 1},    {"NAC 1 (2-Wire)", 1},
        {"QV-FFT 3 (SLC)", 3}, {"NAC ", 1},
        {"NAC x7", 1},
    };
    for (const auto &[name, number] : table)
        EXPECT_EQ(Circuits::circuitNumber(QString::fromLatin1(name)), number) << name;
}

TEST_F(CircuitsTest, PowerSupplyCircuitsAreNumberedOnFromTheHighestOfEachKind)
{
    // These two IDC circuits carry a different suffix from the supply's "(2-Wire)" ones. They do
    // not push the supply's numbers up, so its first IDC circuit is still "IDC 1 (2-Wire)"; their
    // ids do count, which makes 22 the next free one.
    insertCircuit(1, 20, QStringLiteral("IDC 1 (4-Wire/Dry Contact)"), 0.04);
    insertCircuit(1, 21, QStringLiteral("IDC 2 (4-Wire/Dry Contact)"), 0.04);
    const pugi::xml_node config = supplyConfig(R"(<Supply InitialDraw="0.25">
        <Config Amps="6"><C cMax="2.5">NAC</C><C cMax="2.5">NAC</C><C cMax="50">Speaker</C>
          <C cMax="1">IDC</C><C cMax="0.5">Resettable</C><C cMax="0.5">Option Modules</C></Config></Supply>)");
    // A count of 2 makes two power sources, 2 and 3, with six circuits each. NAC goes on from the
    // template's NAC 4, so the first unit gets 5 and 6 and the second 7 and 8.
    circuits.addPowerSource(QStringLiteral("PS-6"), 2, config);

    EXPECT_EQ(namesOf(2),
              (QStringList{"NAC 5", "NAC 6", "Speaker 1", "IDC 1 (2-Wire)", "Resettable 1", "Option Modules 1"}));
    EXPECT_EQ(namesOf(3),
              (QStringList{"NAC 7", "NAC 8", "Speaker 2", "IDC 2 (2-Wire)", "Resettable 2", "Option Modules 2"}));
    const Row ps = powerSourceRow(3);
    EXPECT_EQ(ps.value(QStringLiteral("PowerSource")).toString(), QStringLiteral("PS-6"));
    EXPECT_EQ(ps.value(QStringLiteral("Max")).toDouble(), 6.0);
    // The starting load comes from InitialDraw on the Supply element, the parent of the node
    // passed in, so the config must still be attached to its document. The progress bar is that
    // load in percent of the maximum: 0.25 / 6 × 100, about 4.17.
    EXPECT_EQ(ps.value(QStringLiteral("Used")).toDouble(), 0.25);
    EXPECT_FLOAT_EQ(ps.value(QStringLiteral("ProgressBar")).toFloat(), static_cast<float>(0.25 / 6.0 * 100.0));
    // New circuit ids continue after the largest (21).
    EXPECT_EQ(circuitRow(22).value(QStringLiteral("Circuit")).toString(), QStringLiteral("NAC 5"));
    EXPECT_EQ(circuitRow(22).value(QStringLiteral("Max")).toDouble(), 2.5);
    // Twelve circuits were made from id 22 on, so the last one has id 33.
    EXPECT_EQ(circuitRow(33).value(QStringLiteral("Circuit")).toString(), QStringLiteral("Option Modules 2"));

    // A later IDC renumbering numbers every IDC circuit together.
    circuits.renumberCircuits(QStringLiteral("IDC"));
    // The first seven names on the panel are the template's, so mid(7) leaves the two inserted IDC
    // circuits. On the supplies IDC is fourth in the config, hence index 3; both suffixes now
    // share one sequence, 1 to 4.
    EXPECT_EQ(namesOf(1).mid(7), (QStringList{"IDC 1 (4-Wire/Dry Contact)", "IDC 2 (4-Wire/Dry Contact)"}));
    EXPECT_EQ(namesOf(2)[3], QStringLiteral("IDC 3 (2-Wire)"));
    EXPECT_EQ(namesOf(3)[3], QStringLiteral("IDC 4 (2-Wire)"));
}

TEST_F(CircuitsTest, NacNamesWithASuffixCountWithTheirNumber)
{
    // Clears the template's NAC 1 to 4, so that the one suffixed circuit inserted next decides
    // where the supply's numbers start.
    db().exec(QStringLiteral("DELETE FROM Circuit WHERE Circuit LIKE 'NAC%'"));
    insertCircuit(1, 2, QStringLiteral("NAC 1 (2-Wire)"), 1.0);
    circuits.addPowerSource(QStringLiteral("PS-6"), 1,
                            supplyConfig(R"(<S><Config A="6"><C cMax="1">NAC</C></Config></S>)"));
    EXPECT_EQ(namesOf(2), QStringList{"NAC 2"});

    // This also removes NAC 2 of power source 2. That power source stays, so the supply added next
    // becomes power source 3.
    db().exec(QStringLiteral("DELETE FROM Circuit WHERE Circuit LIKE 'NAC%'"));
    circuits.addPowerSource(QStringLiteral("PS-6"), 1,
                            supplyConfig(R"(<S><Config A="6"><C cMax="1">NAC</C></Config></S>)"));
    EXPECT_EQ(namesOf(3), QStringList{"NAC 1"}) << "a panel without NAC circuits starts at 1";
}

// The new circuits are first named from 1 and then renumbered together with the existing ones of
// their kind, as one call.
TEST_F(CircuitsTest, AddCircuitsCreatesNamedCircuitsWithConsecutiveIdsAndRenumbers)
{
    circuits.addCircuits(QStringLiteral("IDC"), 10, 1, 0.003, QString(), std::nullopt, QStringLiteral("QV-2713"));
    // Filtering by the module that brought the circuits keeps the template's rows out, so row i
    // must have id 9 + i, from 9 to 18.
    const auto rows = db().rows(QStringLiteral("SELECT * FROM Circuit WHERE ModuleAdd = 'QV-2713' ORDER BY CircuitID"));
    ASSERT_EQ(rows.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const Row &row = rows[static_cast<size_t>(i)];
        EXPECT_EQ(row.value(QStringLiteral("CircuitID")).toInt(), 9 + i);
        EXPECT_EQ(row.value(QStringLiteral("Circuit")).toString(), QStringLiteral("IDC %1").arg(i + 1));
        EXPECT_EQ(row.value(QStringLiteral("Max")).toDouble(), 0.003);
        EXPECT_EQ(row.value(QStringLiteral("PowerSourceID")).toInt(), 1);
        EXPECT_EQ(row.value(QStringLiteral("Locked")).toInt(), 0);
        EXPECT_EQ(row.value(QStringLiteral("LinkedCircuitID")).toInt(), 0);
    }

    // A second module's circuits start at 1 again and are then renumbered behind the first.
    circuits.addCircuits(QStringLiteral("IDC"), 2, 1, 0.04, QStringLiteral("(4-Wire/Dry Contact)"));
    EXPECT_EQ(circuitRow(19).value(QStringLiteral("Circuit")).toString(),
              QStringLiteral("IDC 11 (4-Wire/Dry Contact)"));
    EXPECT_EQ(circuitRow(20).value(QStringLiteral("Circuit")).toString(),
              QStringLiteral("IDC 12 (4-Wire/Dry Contact)"));

    // Linked circuits take their links in order.
    circuits.addCircuits(QStringLiteral("Speaker"), 2, 1, 50.0, QString(), std::vector<int>{2, 3});
    EXPECT_EQ(circuitRow(21).value(QStringLiteral("LinkedCircuitID")).toInt(), 2);
    EXPECT_EQ(circuitRow(22).value(QStringLiteral("LinkedCircuitID")).toInt(), 3);
    EXPECT_EQ(circuitRow(22).value(QStringLiteral("Circuit")).toString(), QStringLiteral("Speaker 2"));
}

// The renumbering does not depend on anything having been added: the row count stays 7, yet the
// gap made by renaming NAC 4 to NAC 7 is closed.
TEST_F(CircuitsTest, AddCircuitsWithCountZeroStillRenumbers)
{
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'NAC 7' WHERE CircuitID = 5"));
    circuits.addCircuits(QStringLiteral("NAC"), 0, 1, 1.0, QString());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt(), 7);
    EXPECT_EQ(circuitRow(5).value(QStringLiteral("Circuit")).toString(), QStringLiteral("NAC 4"));
}

TEST_F(CircuitsTest, RenumberingClosesGapsInPowerSourceThenIdOrder)
{
    // The NAC names now run 1, 3, 4 on the panel, with 9 on the second power source; they must
    // come out as 1, 2, 3 and 4.
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'NAC 3' WHERE CircuitID = 3"));
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'NAC 4' WHERE CircuitID = 4"));
    db().exec(QStringLiteral("DELETE FROM Circuit WHERE CircuitID = 5"));
    insertPowerSource(2, QStringLiteral("PS-6"), 6.0);
    insertCircuit(2, 9, QStringLiteral("NAC 9"), 2.5);
    // An id lower than the panel's circuits, but on a later power source.
    db().exec(QStringLiteral("UPDATE Circuit SET CircuitID = 0 WHERE CircuitID = 9"));
    circuits.renumberCircuits(QStringLiteral("NAC"));
    EXPECT_EQ(namesInOrder(),
              (QStringList{"SLC 1", "NAC 1", "NAC 2", "NAC 3", "Panel Modules", "Accessories", "NAC 4"}));
}

// Several kinds numbered in one go come out as each numbered after the
// other: a kind finds its names in either case of letters, as the table's
// LIKE does, and a name one kind changed is found by the next as changed.
TEST_F(CircuitsTest, KindsNumberedTogetherComeOutAsNumberedOneAfterTheOther)
{
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'nac 7' WHERE CircuitID = 3"));
    insertPowerSource(2, QStringLiteral("PS-6"), 6.0);
    insertCircuit(2, 9, QStringLiteral("IDC-X 4"), 1.0);
    insertCircuit(2, 10, QStringLiteral("IDC 6 (2-Wire)"), 1.0);
    insertCircuit(2, 11, QStringLiteral("Speaker 3"), 50.0);
    insertCircuit(2, 12, QStringLiteral("idc-x 9"), 1.0);
    const QStringList kinds{"IDC", "NAC", "IDC-X", "Speaker"};
    QStringList oneAfterTheOther;
    {
        // Both ways have to start from the same rows, so the first is undone before the second
        // runs. The names are read inside the block, because they are gone once the unit of work
        // ends.
        UnitOfWork work(db()); // rolled back
        for (const QString &kind : kinds)
            circuits.renumberCircuits(kind);
        oneAfterTheOther = namesInOrder();
    }
    circuits.renumberCircuits(kinds);
    EXPECT_EQ(namesInOrder(), oneAfterTheOther);
    // "IDC 6 (2-Wire)" becomes number 2 because IDC also matches "IDC-X 4" ahead of it and counts
    // that as 1. The later IDC-X pass then numbers its own two circuits 1 and 2, and "nac 7" comes
    // out in capitals as NAC 2.
    EXPECT_EQ(namesInOrder(),
              (QStringList{"SLC 1", "NAC 1", "NAC 2", "NAC 3", "NAC 4", "Panel Modules", "Accessories", "IDC-X 1",
                           "IDC 2 (2-Wire)", "Speaker 1", "IDC-X 2"}));
}

// A circuit deleted from a long run of one kind renames every circuit after
// it, however many (one, dozens, hundreds: the new names are written
// together); the others keep their names.
TEST_F(CircuitsTest, ADeletionInALongRunRenamesEveryCircuitAfterIt)
{
    struct Case {
        int circuits;
        int deleted; // its place in the run, from 1
    };
    // The circuits to rename are the run's length less the deleted place: 1, 64, 65, 298 and 128
    // in these cases.
    for (const Case c : {Case{70, 69}, Case{130, 66}, Case{130, 65}, Case{300, 2}, Case{129, 1}}) {
        SCOPED_TRACE(testing::Message() << c.circuits << " circuits, number " << c.deleted << " deleted");
        // Undoing each case lets the next one use power source 2 and the ids from 101 on again.
        UnitOfWork work(db()); // rolled back
        const QStringList panelCircuits = namesOf(1);
        insertPowerSource(2, QStringLiteral("PS-6"), 6.0);
        for (int n = 1; n <= c.circuits; ++n)
            insertCircuit(2, 100 + n, QStringLiteral("IDC %1 (2-Wire)").arg(n), 1.0);
        db().exec(QStringLiteral("DELETE FROM Circuit WHERE CircuitID = ?"), {100 + c.deleted});
        circuits.renumberCircuits(QStringLiteral("IDC"));
        QStringList expected;
        // One circuit fewer remains, and its names must run without a gap from 1 to circuits - 1.
        for (int n = 1; n < c.circuits; ++n)
            expected << QStringLiteral("IDC %1 (2-Wire)").arg(n);
        EXPECT_EQ(namesOf(2), expected);
        EXPECT_EQ(namesOf(1), panelCircuits);
    }
}

TEST_F(CircuitsTest, RenumberingSlcLoopsTakesEachLoopsCountersAlongUpOrDown)
{
    // With no SLC 2 present, the circuit named SLC 3 moves down one number, and the counts 12 and
    // 4 must move from loop 3 to loop 2 with it.
    insertCircuit(1, 7, QStringLiteral("SLC 3"), 0.15);
    project.slcCounters().setLoop(3, {12, 4});
    circuits.renumberCircuits(QStringLiteral("SLC"));
    EXPECT_EQ(circuitRow(7).value(QStringLiteral("Circuit")).toString(), QStringLiteral("SLC 2"));
    EXPECT_EQ(project.slcCounters().loop(2), (SlcCounters::Loop{12, 4}));
    EXPECT_EQ(project.slcCounters().loop(3), (SlcCounters::Loop{})) << "no loop is numbered 3 any more";

    // Numbers that rise and fall in one renumbering: every loop's counters
    // go with its circuit. The panel's own loop (the template's circuit 1)
    // comes first and the second loop (circuit 7) next; an expander's loop
    // follows them, though its id is the lowest.
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'SLC 3' WHERE CircuitID = 1"));
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'SLC 1' WHERE CircuitID = 7"));
    // The pair stored for each loop repeats its old number, so the checks below show where it came
    // from. The moves form a cycle, 3 to 1, 1 to 2 and 2 to 3; copying loop by loop in place would
    // overwrite counts still to be moved.
    project.slcCounters().setLoop(1, {1, 1});
    project.slcCounters().setLoop(2, {2, 2});
    project.slcCounters().setLoop(3, {3, 3});
    insertCircuit(1, 9, QStringLiteral("SLC 2"), 0.15);
    db().exec(QStringLiteral("UPDATE Circuit SET CircuitID = 0, ModuleAdd = '4457' WHERE CircuitID = 9"));
    circuits.renumberCircuits(QStringLiteral("SLC"));
    for (const auto &[id, name] : {std::pair{1, "SLC 1"}, {7, "SLC 2"}, {0, "SLC 3"}})
        EXPECT_EQ(circuitRow(id).value(QStringLiteral("Circuit")).toString().toStdString(), name) << id;
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{3, 3}));
    EXPECT_EQ(project.slcCounters().loop(2), (SlcCounters::Loop{1, 1}));
    EXPECT_EQ(project.slcCounters().loop(3), (SlcCounters::Loop{2, 2}));
}

// A loop that addCircuits makes starts with no counts, even where its first
// name is that of an existing loop.
TEST_F(CircuitsTest, AnAddedLoopStartsEmptyAndTheOthersKeepTheirCounters)
{
    insertCircuit(1, 7, QStringLiteral("SLC 2"), 0.4);
    project.slcCounters().setLoop(1, {10, 0});
    project.slcCounters().setLoop(2, {3, 0});
    // Named "SLC 1" until the renumbering.
    const std::vector<int> added = circuits.addCircuits(QStringLiteral("SLC"), 1, 1, 0.15, QString());
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(circuitRow(added.front()).value(QStringLiteral("Circuit")).toString(), QStringLiteral("SLC 3"));
    EXPECT_EQ(namesInOrder().filter(QStringLiteral("SLC")), (QStringList{"SLC 1", "SLC 2", "SLC 3"}));
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{10, 0}));
    EXPECT_EQ(project.slcCounters().loop(2), (SlcCounters::Loop{3, 0}));
    EXPECT_EQ(project.slcCounters().loop(3), (SlcCounters::Loop{}));
}

// Pairing records refer to circuits by name, so a renumbering that left them alone would make them
// point at a different circuit or at none.
TEST_F(CircuitsTest, RenumberingRenamesThePairingRecordsThatNameTheCircuits)
{
    insertCircuit(1, 9, QStringLiteral("Speaker 2"), 50.0);
    db().exec(QStringLiteral("DELETE FROM Circuit WHERE CircuitID = 2")); // NAC 1 goes
    project.addSpeakerStrobeRecord({QString(), 2, QStringLiteral("SPK-STR"), QStringLiteral("NAC 2"),
                                    QStringLiteral("15 Candela"), QStringLiteral("Speaker 2"),
                                    QStringLiteral("1 Watt Tap"), 1, 2});
    project.addSpeakerStrobeRecord({QString(), 1, QStringLiteral("SPK-STR"), QStringLiteral("NAC 4"),
                                    QStringLiteral("15 Candela"), QStringLiteral("Speaker 2"),
                                    QStringLiteral("1 Watt Tap"), 3, 4});
    // Each call handles its own kind: the first turns NAC 2 into NAC 1 and NAC 4 into NAC 3 in the
    // records, the second Speaker 2 into Speaker 1.
    circuits.renumberCircuits(QStringLiteral("NAC"));
    circuits.renumberCircuits(QStringLiteral("Speaker"));
    const auto &records = project.speakerStrobeEntries();
    EXPECT_EQ(records.item(1).nac, QStringLiteral("NAC 1"));
    EXPECT_EQ(records.item(2).nac, QStringLiteral("NAC 3"));
    EXPECT_EQ(records.item(1).speaker, QStringLiteral("Speaker 1"));
    EXPECT_EQ(records.item(2).speaker, QStringLiteral("Speaker 1"));
}

TEST_F(CircuitsTest, SwappedNumbersRenameEachRecordOnce)
{
    // NAC 2 comes before NAC 1 in power-source order: they swap numbers.
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'NAC 9' WHERE CircuitID IN (3, 4, 5)"));
    db().exec(QStringLiteral("DELETE FROM Circuit WHERE CircuitID IN (3, 4, 5)"));
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'NAC 2' WHERE CircuitID = 2"));
    insertPowerSource(2, QStringLiteral("PS-6"), 6.0);
    insertCircuit(2, 9, QStringLiteral("NAC 1"), 2.5);
    project.addSpeakerStrobeRecord({QString(), 1, QStringLiteral("SPK-STR"), QStringLiteral("NAC 2"),
                                    QStringLiteral("15 Candela"), QStringLiteral("Speaker 1"),
                                    QStringLiteral("1 Watt Tap"), 1, 2});
    circuits.renumberCircuits(QStringLiteral("NAC"));
    EXPECT_EQ(circuitRow(2).value(QStringLiteral("Circuit")).toString(), QStringLiteral("NAC 1"));
    EXPECT_EQ(circuitRow(9).value(QStringLiteral("Circuit")).toString(), QStringLiteral("NAC 2"));
    // The record must follow circuit 2 to its new name. Applying the renames one after the other
    // would turn NAC 2 into NAC 1 and then back into NAC 2, leaving the record on the wrong
    // circuit.
    EXPECT_EQ(project.speakerStrobeEntries().item(1).nac, QStringLiteral("NAC 1"));
}

TEST_F(CircuitsTest, LookupsOfNamesAndIds)
{
    insertCircuit(1, 9, QStringLiteral("Speaker 1"), 50.0, 0.0, 2);
    insertPart(9, 4, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 1);
    db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory) VALUES (4, 1, 'ONLY-ACCESSORY')"));
    // The names held by the project do not follow the inserted row by themselves, so they are
    // reloaded before the lookups.
    project.loadCircuitNames();
    EXPECT_EQ(circuits.circuitKey(QStringLiteral("Speaker 1")), 9);
    // circuitKey distinguishes upper and lower case. It reports an unknown name as -1, while
    // circuitId and linkedCircuitId report 0, so callers must not mix up the two results.
    EXPECT_EQ(circuits.circuitKey(QStringLiteral("speaker 1")), -1);
    EXPECT_EQ(circuits.circuitKey(QStringLiteral("NAC 9")), -1);
    EXPECT_EQ(circuits.circuitId(QStringLiteral("Speaker 1")), 9);
    EXPECT_EQ(circuits.circuitId(QStringLiteral("NAC 9")), 0);
    EXPECT_EQ(circuits.linkedCircuitId(QStringLiteral("Speaker 1")), 2);
    EXPECT_EQ(circuits.linkedCircuitId(QStringLiteral("NAC 9")), 0);
    EXPECT_EQ(circuits.circuitName(9), QStringLiteral("Speaker 1"));
    EXPECT_EQ(circuits.circuitName(99), QString());
    EXPECT_EQ(circuits.circuitPowerSourceId(9), 1);
    EXPECT_EQ(circuits.partPowerSourceId(4), 1);
    EXPECT_EQ(circuits.powerSourceName(1), QStringLiteral("RN4460SS Control Panel"));
    EXPECT_TRUE(circuits.partExists(QStringLiteral("SPK-STR")));
    // An accessory row does not make a part exist; the name has to be on a part line.
    EXPECT_FALSE(circuits.partExists(QStringLiteral("ONLY-ACCESSORY")));
    EXPECT_EQ(circuits.nextCircuitId(), 10);
    db().exec(QStringLiteral("DELETE FROM Circuit"));
    // The next id is the largest plus one, and 1 when the table is empty.
    EXPECT_EQ(circuits.nextCircuitId(), 1);
}

TEST_F(CircuitsTest, NamesAreTakenFromTheTreeInPowerSourceThenCircuitOrder)
{
    insertPowerSource(2, QStringLiteral("PS-6"), 6.0);
    // Id 0 is the lowest in the table but sits on the later power source, so it must come last in
    // the names.
    insertCircuit(2, 0, QStringLiteral("NAC 5"), 2.5);
    circuits.addCircuits(QStringLiteral("SLC"), 1, 1, 0.15, QString());
    EXPECT_EQ(project.circuitNames().size(), 7) << "changing circuits leaves the names until they are reloaded";
    project.loadCircuitNames();
    const auto &entries = project.circuitNames().entries();
    // Stops the test here on a wrong size, since the next lines index entries 7 and 8. The added
    // loop is the eighth and last on the panel.
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[7], (CircuitNames::Entry{9, QStringLiteral("SLC 2")}));
    EXPECT_EQ(entries[8], (CircuitNames::Entry{0, QStringLiteral("NAC 5")}));
}

} // namespace
