/*
 * Checks the life of a project: creating it from a panel template, reading its rows into the tree,
 * and running operations that either commit or leave no trace. The fixture has already created a
 * project on the RN4460SS template, so tests start from its rows and replace it where they need
 * another. A new project depends on two sources: the panel template, which gives circuits and
 * voltage, and the template database, which is copied to become the working one. Tests that write
 * rows directly must requery before they look at the tree.
 */
#include "ModelFixture.h"

#include "model/CurrentArithmetic.h"
#include "model/PanelTemplate.h"
#include "model/ProjectWork.h"
#include "model/WorkingDatabaseSchema.h"

#include <QFile>
#include <QSqlRecord>

#include <functional>

using namespace bvst;
using namespace bvst::test;

namespace {

using ProjectCreation = ModelTest;

TEST_F(ProjectCreation, WritesThePanelPowerSourceAndTemplateCircuits)
{
    const Row ps = powerSourceRow(1);
    EXPECT_EQ(ps.value(QStringLiteral("PowerSource")).toString(), QStringLiteral("RN4460SS Control Panel"));
    EXPECT_EQ(ps.value(QStringLiteral("Max")).toDouble(), 6.0);
    // Only the positive template loads (0.2 and 0.05, not -0.3) reach the power source.
    const double expectedUsed = addCurrents(0.0, 0.2 + 0.05);
    // The comparison is by bits, so the sum has to go through addCurrents just as the model's
    // does; adding plain doubles could differ in the last place.
    EXPECT_TRUE(sameBits(ps.value(QStringLiteral("Used")).toDouble(), expectedUsed));
    EXPECT_FLOAT_EQ(ps.value(QStringLiteral("ProgressBar")).toFloat(), static_cast<float>(expectedUsed / 6.0 * 100.0));

    struct Expected {
        int id;
        const char *name;
        double max, used, bar;
    };
    // The bar is Used / Max × 100: 0.2 of 0.4 gives 50, and -0.3 of 1.0 gives -30, so a negative
    // load is kept on its circuit. Panel Modules has a Max of 0 and shows 0 instead of dividing by
    // it. The ids come from the template, gap included: there is no circuit 7.
    const Expected circuits[] = {
        {1, "SLC 1", 0.4, 0.2, 50.0},         {2, "NAC 1", 2.5, 0.0, 0.0}, {3, "NAC 2", 2.5, 0.0, 0.0},
        {4, "NAC 3", 2.5, 0.0, 0.0},          {5, "NAC 4", 2.5, 0.0, 0.0}, {6, "Panel Modules", 0.0, 0.05, 0.0},
        {8, "Accessories", 1.0, -0.3, -30.0},
    };
    const auto rows = db().rows(QStringLiteral("SELECT * FROM Circuit ORDER BY CircuitID"));
    // Stops the test on a wrong count, since the loop indexes the expected circuits by row.
    ASSERT_EQ(rows.size(), std::size(circuits));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const Expected &e = circuits[i];
        EXPECT_EQ(row.value(QStringLiteral("CircuitID")).toInt(), e.id);
        EXPECT_EQ(row.value(QStringLiteral("PowerSourceID")).toInt(), 1);
        EXPECT_EQ(row.value(QStringLiteral("Circuit")).toString(), QString::fromLatin1(e.name));
        EXPECT_EQ(row.value(QStringLiteral("Max")).toDouble(), e.max) << e.name;
        EXPECT_EQ(row.value(QStringLiteral("Used")).toDouble(), e.used) << e.name;
        EXPECT_FLOAT_EQ(row.value(QStringLiteral("ProgressBar")).toFloat(), static_cast<float>(e.bar)) << e.name;
        EXPECT_EQ(row.value(QStringLiteral("LinkedCircuitID")).toInt(), 0);
        EXPECT_EQ(row.value(QStringLiteral("ModuleAdd")).toString(), QString());
    }
    EXPECT_EQ(state.systemVoltage, 24);
    EXPECT_EQ(state.powerSupplyType, QStringLiteral("Unfiltered"));
    const SlcCounters::Limits limits = project.slcCounters().limits();
    EXPECT_EQ(limits, (SlcCounters::Limits{636, 159, 159, QStringLiteral("Max 159 / 159 per SLC")}));
    EXPECT_EQ(project.circuitNames().size(), 7);
    EXPECT_EQ(project.circuitNames().name(8), QStringLiteral("Accessories"));
    EXPECT_EQ(project.tree().circuitCount(), 7);
}

TEST_F(ProjectCreation, TemplateWithoutCircuitsAndZeroCapacityLeavesAnIdlePowerSource)
{
    ASSERT_TRUE(project.createNewConfig(QStringLiteral("KL-7RT-3")));
    const Row ps = powerSourceRow(1);
    EXPECT_EQ(ps.value(QStringLiteral("Used")).toDouble(), 0.0);
    // A share of zero capacity must come out as 0. A division 0 / 0 would give NaN, which equals
    // nothing and would fail here.
    EXPECT_EQ(ps.value(QStringLiteral("ProgressBar")).toDouble(), 0.0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt(), 0);
    // The fixture's panel had set 24, so this also shows that a new project replaces the voltage.
    EXPECT_EQ(state.systemVoltage, 12);
}

TEST_F(ProjectCreation, CreatingTwiceLeavesNothingOfTheFirst)
{
    // Leaves something in each place the second creation has to empty: the Parts and BOM tables,
    // the speaker strobe records and the loop counters held in memory.
    insertPart(2, 1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 1);
    db().exec(QStringLiteral("INSERT INTO BOM (Quantity, \"Part Number\") VALUES (1, 'QV-PHOTO')"));
    project.addSpeakerStrobeRecord({QString(), 1, QStringLiteral("SPK-STR"), QStringLiteral("NAC 1"),
                                    QStringLiteral("15 Candela"), QStringLiteral("Speaker 1"),
                                    QStringLiteral("1 Watt Tap"), 1, 2});
    project.slcCounters().add(QStringLiteral("SLC 1"), 3, 1);

    ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460H")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM")).toInt(), 0);
    // Two circuits are those of the new panel; the seven of the first are gone.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JobInfo")).toInt(), 1);
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
    EXPECT_EQ(project.slcCounters().loop(1), SlcCounters::Loop{});
    EXPECT_EQ(state.powerSupplyType, QStringLiteral("Filtered"));
    EXPECT_EQ(state.nextSpeakerStrobeKey, 1) << "the key counter keeps counting across projects";
}

TEST_F(ProjectCreation, AFailingTemplateLeavesNoProjectAndKeepsProgramValues)
{
    // Besides missing and broken templates, a name with path parts and an empty name must be
    // refused.
    const QString failing[] = {QStringLiteral("NOSUCHPANEL"), QStringLiteral("BROKEN"), QStringLiteral("NOVOLTAGE"),
                               QStringLiteral("../Template/RN4460SS"), QString()};
    for (const QString &panelName : failing) {
        // Each round starts from a good project, so that the failure has something to remove. Its
        // supply type, Filtered, differs from the fixture's Unfiltered, which shows that the value
        // kept is that of the last successful creation.
        ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460H")));
        QString error;
        EXPECT_FALSE(project.createNewConfig(panelName, &error)) << panelName.toStdString();
        EXPECT_FALSE(error.isEmpty()) << panelName.toStdString();
        // A failure does not bring the previous project back: it is closed, its working file is
        // deleted and database() throws until another creation succeeds. Callers have to check the
        // result before they use the project.
        EXPECT_FALSE(project.isOpen());
        EXPECT_FALSE(QFile::exists(Project::workingDatabasePath()));
        EXPECT_EQ(state.powerSupplyType, QStringLiteral("Filtered")) << "voltage and supply type stay as they were";
        EXPECT_TRUE(project.tree().empty());
        EXPECT_THROW(project.database(), DatabaseError);
    }
    EXPECT_TRUE(prompts->messages.isEmpty()) << "the caller decides how to show the failure";
}

TEST_F(ProjectCreation, SeedsTheTemplateDatabaseWithTheSchemaInColumnOrder)
{
    ASSERT_TRUE(QFile::exists(Project::templateDatabasePath()));
    // Lists the columns in the order the table declares them, so a column added in the middle or
    // moved fails the comparison as surely as a missing one.
    const auto columnsOf = [this](const QString &table) {
        QStringList names;
        const QSqlRecord record = db().connection().record(table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names.join(QLatin1Char(','));
    };
    EXPECT_EQ(columnsOf(QStringLiteral("PowerSource")),
              QStringLiteral("PowerSourceID,PowerSource,Max,Used,ProgressBar,Delete"));
    EXPECT_EQ(
        columnsOf(QStringLiteral("Circuit")),
        QStringLiteral("PowerSourceID,CircuitID,Circuit,Max,Used,ProgressBar,LinkedCircuitID,Locked,ModuleAdd,Delete"));
    EXPECT_EQ(columnsOf(QStringLiteral("Parts")),
              QStringLiteral("CircuitID,PartID,Quantity,PartNumber,PartDescription,VType,CircuitDraw,C1,C2,C3,C4,"
                             "Speaker,Device,Module,SecondCircuitID,SecondCircuitDraw,RelationID"));
    EXPECT_EQ(columnsOf(QStringLiteral("Accessory")),
              QStringLiteral("PartID,Quantity,Accessory,AccessoryDescription,C1,C2,C3,C4,Speaker,SecondCircuitID,"
                             "SecondCircuitDraw"));
    EXPECT_EQ(columnsOf(QStringLiteral("BOM")),
              QStringLiteral("HeaderID,Quantity,Part Number,Description,DataSheet,C1,C2,C3,C4,Speaker,Include"));
    // Billing and JobInfo start with one row each, so later code can update that row without
    // inserting it first.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Billing")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT HeaderID FROM JobInfo")).toInt(), 1);
}

TEST_F(ProjectCreation, AChangedTemplateDatabaseIsCopiedAsItIs)
{
    // The options dialog stores the report picture in the template's JobInfo
    // row; every new working database starts with it.
    project.reset();
    {
        // The inner block destroys templateDb before createNewConfig copies the file, so the
        // connection is not held open during the copy.
        Database templateDb(Project::templateDatabasePath());
        templateDb.exec(QStringLiteral("UPDATE JobInfo SET PictureID = 3"));
    }
    ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT PictureID FROM JobInfo")).toInt(), 3);
}

TEST_F(ProjectCreation, IdsAreTheLargestPlusOneAndReusedAfterDeletingTheLargest)
{
    EXPECT_EQ(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")), 1);
    // The largest circuit id is 8 and 7 is free, yet the next is 9: gaps are not filled.
    EXPECT_EQ(db().nextId(QStringLiteral("Circuit"), QStringLiteral("CircuitID")), 9);
    EXPECT_EQ(db().nextId(QStringLiteral("PowerSource"), QStringLiteral("PowerSourceID")), 2);
    insertPart(2, 1, QStringLiteral("A"), QString(), 1);
    insertPart(2, 5, QStringLiteral("B"), QString(), 1);
    EXPECT_EQ(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")), 6);
    db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 5"));
    // With 5 deleted the largest is 1, so 2 comes next, and 5 will be given out again later. A
    // reference kept to a deleted row can therefore come to point at a new one.
    EXPECT_EQ(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")), 2);
}

TEST_F(ProjectCreation, TreeNestsRowsInKeyOrderAndDropsOrphans)
{
    insertPowerSource(2, QStringLiteral("PS-6"), 6.0);
    insertCircuit(2, 9, QStringLiteral("NAC 5"), 2.5);
    // Part 4 is written before part 3, so finding A first below shows that parts are ordered by id
    // and not by insertion.
    insertPart(9, 4, QStringLiteral("B"), QString(), 1);
    insertPart(9, 3, QStringLiteral("A"), QString(), 2);
    insertPart(77, 5, QStringLiteral("ORPHAN"), QString(), 1); // circuit 77 does not exist
    // Part 3 gets Z before Y to show that accessories keep table order and are not sorted by name.
    // The row for part 99 has no part to hang from.
    db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory) VALUES (3, 1, 'Z'), (3, 1, 'Y'), "
                             "(4, 1, '@ 15 Candela'), (99, 1, 'LOST')"));
    // The rows above were written straight to the tables, so the tree has to be read again to show
    // them.
    project.requery();
    const ConfigurationTree &tree = project.tree();
    ASSERT_EQ(tree.powerSources().size(), 2u);
    const PowerSourceNode &ps2 = tree.powerSources()[1];
    ASSERT_EQ(ps2.circuits.size(), 1u);
    ASSERT_EQ(ps2.circuits[0].parts.size(), 2u);
    EXPECT_EQ(ps2.circuits[0].parts[0].partNumber, QStringLiteral("A"));
    ASSERT_EQ(ps2.circuits[0].parts[0].accessories.size(), 2u);
    EXPECT_EQ(ps2.circuits[0].parts[0].accessories[0].accessory, QStringLiteral("Z")) << "accessories in table order";
    // An accessory such as '@ 15 Candela' counts as a setting of its part.
    EXPECT_TRUE(ps2.circuits[0].parts[1].accessories[0].isSetting());
    EXPECT_EQ(tree.partCount(), 2);
    EXPECT_EQ(tree.findPart(4)->partNumber, QStringLiteral("B"));
    EXPECT_EQ(tree.findCircuit(9)->name, QStringLiteral("NAC 5"));
    // The orphan is still in the Parts table; it is the tree that leaves it out, so findPart
    // returns null for a row that exists.
    EXPECT_EQ(tree.findPart(5), nullptr);
}

TEST_F(ProjectCreation, AFailedOperationRestoresDatabaseAndInMemoryState)
{
    // Gives the counters a value other than zero, so that restoring them can be told from clearing
    // them.
    project.slcCounters().add(QStringLiteral("SLC 1"), 2, 1);
    const auto namesBefore = project.circuitNames();
    const int keyBefore = state.nextSpeakerStrobeKey;
    QString failure;
    // The work changes the table, the names, the counters and the strobe records first and throws
    // last, so each of these changes has been made when the rollback begins. The exception does
    // not leave runProjectOperation: it returns false and puts the reason into failure.
    const bool done = runProjectOperation(
        project,
        [&] {
            db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'renamed' WHERE CircuitID = 2"));
            project.loadCircuitNames();
            project.slcCounters().add(QStringLiteral("SLC 1"), 5, 5);
            project.addSpeakerStrobeRecord({QString(), 1, QStringLiteral("SPK-STR"), QStringLiteral("renamed"),
                                            QStringLiteral("15 Candela"), QStringLiteral("Speaker 1"),
                                            QStringLiteral("1 Watt Tap"), 1, 2});
            addCurrents(1.0e13f, 0.0); // overflows
        },
        &failure);
    EXPECT_FALSE(done);
    EXPECT_EQ(circuitRow(2).value(QStringLiteral("Circuit")).toString(), QStringLiteral("NAC 1"));
    EXPECT_EQ(project.circuitNames(), namesBefore);
    EXPECT_EQ(project.tree().findCircuit(2)->name, QStringLiteral("NAC 1"));
    // Back to 2 and 1, not the 7 and 6 reached inside the work.
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{2, 1}));
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
    // The rollback takes the key back too, whereas creating a new project lets it count on.
    EXPECT_EQ(state.nextSpeakerStrobeKey, keyBefore);
    // The reason comes back to the caller, who shows it; the model shows nothing.
    EXPECT_EQ(failure, QStringLiteral("Overflow"));
    EXPECT_TRUE(prompts->messages.isEmpty());
}

// An operation that rebuilds the tree and names inside its work: the views
// hear of the tree once after the work, and a rollback reads the tables once
// more to put the tree back, not twice.
TEST_F(ProjectCreation, AnOperationReadsTheTreeOnceAndARollbackOnceMore)
{
    int told = 0;
    QObject::connect(&project, &Project::treeRequeried, [&told] { ++told; });
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "rolled back" : "committed");
        // Both passes share the one connection made above, so the count has to start again for
        // each.
        told = 0;
        const quint64 reads = project.requeryCount();
        runProjectOperation(project, [&] {
            db().exec(QStringLiteral("UPDATE Circuit SET Max = Max + 1 WHERE CircuitID = 2"));
            project.loadCircuitNames();
            if (fails)
                throw DatabaseError(QStringLiteral("disk full"));
        });
        // The rolled back pass reads once for the work and once to put the tree back, but the
        // views are still told once.
        EXPECT_EQ(project.requeryCount() - reads, fails ? 2u : 1u);
        EXPECT_EQ(told, 1);
        // Holds for both passes: the first raises Max from 2.5 to 3.5, the second reaches 4.5 and
        // returns to 3.5, and the tree has to agree with the table each time.
        EXPECT_EQ(project.tree().findCircuit(2)->max, circuitRow(2).value(QStringLiteral("Max")).toDouble());
    }
}

TEST_F(ProjectCreation, ASuccessfulOperationCommitsAndShowsNothing)
{
    // No place for a reason is passed; the argument may be left out.
    EXPECT_TRUE(runProjectOperation(
        project, [&] { db().exec(QStringLiteral("UPDATE Circuit SET Max = 3 WHERE CircuitID = 2")); }));
    EXPECT_EQ(circuitRow(2).value(QStringLiteral("Max")).toDouble(), 3.0);
    EXPECT_TRUE(prompts->messages.isEmpty());
    // A transaction left open would hold back the change from the file and take later writes into
    // it.
    EXPECT_FALSE(db().inTransaction());
}

// A damaged template database used to block every new project and every load
// until the user found and deleted it by hand.
TEST_F(ProjectCreation, ADamagedOrOutdatedTemplateDatabaseIsMadeAgain)
{
    // An ASSERT inside these lambdas returns from the lambda alone; the test goes on after it.
    const auto damage = [](const QByteArray &bytes) {
        QFile file(Project::templateDatabasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // A sound database with the wrong columns: it opens without error, so a check that it can be
    // opened would not find it. The old file goes first because create builds the tables anew.
    const auto outdated = [] {
        QFile::remove(Project::templateDatabasePath());
        Database old(Project::templateDatabasePath());
        WorkingDatabaseSchema::create(old);
        old.exec(QStringLiteral("DROP TABLE Parts"));
        old.exec(QStringLiteral("CREATE TABLE Parts (CircuitID INTEGER, PartID INTEGER)"));
    };
    // Keeps the first 1024 bytes, which include SQLite's 100-byte header, so the file still looks
    // like a database while the pages after them are gone.
    const auto truncated = [&] {
        QFile file(Project::templateDatabasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray head = file.read(1024);
        file.resize(0);
        file.seek(0);
        file.write(head);
    };
    // Each case fails in a different way. Garbage lacks SQLite's header, an empty file opens as a
    // valid database without tables, the truncated one breaks when its pages are read, and the
    // older one differs in its columns.
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"garbage", [&] { damage(QByteArray(5000, '\x5a')); }},
        {"empty", [&] { damage(QByteArray()); }},
        {"truncated", truncated},
        {"older tables", outdated},
    };
    // Taken from the good project before anything is spoiled, as the measure for each one created
    // later.
    const int circuits = db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt();
    for (const auto &[name, spoil] : cases) {
        // Closes the current project before the template file is changed underneath it.
        project.reset();
        spoil();
        QString error;
        ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS"), &error)) << name << ": " << error.toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt(), circuits) << name;
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JobInfo")).toInt(), 1) << name;
        // Opens the template itself and not the working copy: it has to be repaired on disk, or
        // the next new project would meet the same damage.
        Database again(Project::templateDatabasePath());
        EXPECT_TRUE(WorkingDatabaseSchema::matches(again)) << name;
    }
}

// A template with 100,000 circuits took 31 s to read.
TEST_F(ProjectCreation, APanelTemplateBeyondTheCircuitLimitIsRefused)
{
    const QString path = temporaryRoot() + QStringLiteral("/huge-template.xml");
    QByteArray content = "<Panel Voltage=\"24\" PSType=\"Filtered\" PowerSourceID=\"1\" Max=\"6\">";
    // 1001 circuits are one more than the limit named in the error, so a limit that is off by one
    // would let this file through.
    for (int i = 1; i <= 1001; ++i)
        content += "<C CircuitID=\"" + QByteArray::number(i) + "\" Max=\"1\">NAC " + QByteArray::number(i) + "</C>";
    content += "</Panel>";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out what is still buffered, so that loadFile sees the whole template.
    file.close();
    QString error;
    // The refusal is an empty result with a reason, not an exception.
    EXPECT_FALSE(PanelTemplate::loadFile(path, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("more than 1000 circuits"))) << error.toStdString();
}

} // namespace
