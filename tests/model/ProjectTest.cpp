#include "ModelFixture.h"

#include "model/CurrentArithmetic.h"
#include "model/ProjectWork.h"
#include "model/WorkingDatabaseSchema.h"

#include <QFile>
#include <QSqlRecord>

using namespace bvst;
using namespace bvst::test;

namespace {

using ProjectCreation = ModelTest;

TEST_F(ProjectCreation, WritesThePanelPowerSourceAndTemplateCircuits)
{
    const Row ps = powerSourceRow(1);
    EXPECT_EQ(ps.value(QStringLiteral("PowerSource")).toString(), QStringLiteral("RN4460SS Control Panel"));
    EXPECT_EQ(ps.value(QStringLiteral("Max")).toFloat(), 6.0f);
    // Only the positive template loads (0.2 and 0.05, not -0.3) reach the power source.
    const float expectedUsed = addCurrents(0.0f, 0.2f + 0.05f);
    EXPECT_TRUE(sameBits(ps.value(QStringLiteral("Used")).toFloat(), expectedUsed));
    EXPECT_FLOAT_EQ(ps.value(QStringLiteral("ProgressBar")).toFloat(), expectedUsed / 6.0f * 100.0f);

    struct Expected {
        int id;
        const char *name;
        float max, used, bar;
    };
    const Expected circuits[] = {
        {1, "SLC 1", 0.4f, 0.2f, 50.0f}, {2, "NAC 1", 2.5f, 0.0f, 0.0f},        {3, "NAC 2", 2.5f, 0.0f, 0.0f},
        {4, "NAC 3", 2.5f, 0.0f, 0.0f},  {5, "NAC 4", 2.5f, 0.0f, 0.0f},        {6, "Panel Modules", 0.0f, 0.05f, 0.0f},
        {8, "Accessories", 1.0f, -0.3f, -30.0f},
    };
    const auto rows = db().rows(QStringLiteral("SELECT * FROM Circuit ORDER BY CircuitID"));
    ASSERT_EQ(rows.size(), std::size(circuits));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const Expected &e = circuits[i];
        EXPECT_EQ(row.value(QStringLiteral("CircuitID")).toInt(), e.id);
        EXPECT_EQ(row.value(QStringLiteral("PowerSourceID")).toInt(), 1);
        EXPECT_EQ(row.value(QStringLiteral("Circuit")).toString(), QString::fromLatin1(e.name));
        EXPECT_EQ(row.value(QStringLiteral("Max")).toFloat(), e.max) << e.name;
        EXPECT_EQ(row.value(QStringLiteral("Used")).toFloat(), e.used) << e.name;
        EXPECT_FLOAT_EQ(row.value(QStringLiteral("ProgressBar")).toFloat(), e.bar) << e.name;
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
    EXPECT_EQ(ps.value(QStringLiteral("Used")).toFloat(), 0.0f);
    EXPECT_EQ(ps.value(QStringLiteral("ProgressBar")).toFloat(), 0.0f);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt(), 0);
    EXPECT_EQ(state.systemVoltage, 12);
}

TEST_F(ProjectCreation, CreatingTwiceLeavesNothingOfTheFirst)
{
    insertPart(2, 1, QStringLiteral("QV-PHOTO"), QStringLiteral("IDAPHOTODETC"), 1);
    db().exec(QStringLiteral("INSERT INTO BOM (Quantity, \"Part Number\") VALUES (1, 'QV-PHOTO')"));
    project.addSpeakerStrobeRecord({QString(), 1, QStringLiteral("SPK-STR"), QStringLiteral("NAC 1"),
                                    QStringLiteral("15 Candela"), QStringLiteral("Speaker 1"),
                                    QStringLiteral("1 Watt Tap"), 1, 2});
    project.slcCounters().add(QStringLiteral("SLC 1"), 3, 1);

    ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460H")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BOM")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JobInfo")).toInt(), 1);
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
    EXPECT_EQ(project.slcCounters().loop(1), SlcCounters::Loop{});
    EXPECT_EQ(state.powerSupplyType, QStringLiteral("Filtered"));
    EXPECT_EQ(state.nextSpeakerStrobeKey, 1) << "the key counter keeps counting across projects";
}

TEST_F(ProjectCreation, AFailingTemplateLeavesNoProjectAndKeepsProgramValues)
{
    const QString failing[] = {QStringLiteral("NOSUCHPANEL"), QStringLiteral("BROKEN"), QStringLiteral("NOVOLTAGE"),
                               QStringLiteral("../Template/RN4460SS"), QString()};
    for (const QString &panelName : failing) {
        ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460H")));
        QString error;
        EXPECT_FALSE(project.createNewConfig(panelName, &error)) << panelName.toStdString();
        EXPECT_FALSE(error.isEmpty()) << panelName.toStdString();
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
    const auto columnsOf = [this](const QString &table) {
        QStringList names;
        const QSqlRecord record = db().connection().record(table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names.join(QLatin1Char(','));
    };
    EXPECT_EQ(columnsOf(QStringLiteral("PowerSource")), QStringLiteral("PowerSourceID,PowerSource,Max,Used,ProgressBar,Delete"));
    EXPECT_EQ(columnsOf(QStringLiteral("Circuit")),
              QStringLiteral("PowerSourceID,CircuitID,Circuit,Max,Used,ProgressBar,LinkedCircuitID,Locked,ModuleAdd,Delete"));
    EXPECT_EQ(columnsOf(QStringLiteral("Parts")),
              QStringLiteral("CircuitID,PartID,Quantity,PartNumber,PartDescription,VType,CircuitDraw,C1,C2,C3,C4,"
                             "Speaker,Device,Module,SecondCircuitID,SecondCircuitDraw,RelationID"));
    EXPECT_EQ(columnsOf(QStringLiteral("Accessory")),
              QStringLiteral("PartID,Quantity,Accessory,AccessoryDescription,C1,C2,C3,C4,Speaker,SecondCircuitID,"
                             "SecondCircuitDraw"));
    EXPECT_EQ(columnsOf(QStringLiteral("BOM")),
              QStringLiteral("HeaderID,Quantity,Part Number,Description,DataSheet,C1,C2,C3,C4,Speaker,Include"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Billing")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT HeaderID FROM JobInfo")).toInt(), 1);
}

TEST_F(ProjectCreation, AChangedTemplateDatabaseIsCopiedAsItIs)
{
    // The options dialog stores the report picture in the template's JobInfo
    // row; every new working database starts with it.
    project.reset();
    {
        Database templateDb(Project::templateDatabasePath());
        templateDb.exec(QStringLiteral("UPDATE JobInfo SET PictureID = 3"));
    }
    ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT PictureID FROM JobInfo")).toInt(), 3);
}

TEST_F(ProjectCreation, IdsAreTheLargestPlusOneAndReusedAfterDeletingTheLargest)
{
    EXPECT_EQ(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")), 1);
    EXPECT_EQ(db().nextId(QStringLiteral("Circuit"), QStringLiteral("CircuitID")), 9);
    EXPECT_EQ(db().nextId(QStringLiteral("PowerSource"), QStringLiteral("PowerSourceID")), 2);
    insertPart(2, 1, QStringLiteral("A"), QString(), 1);
    insertPart(2, 5, QStringLiteral("B"), QString(), 1);
    EXPECT_EQ(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")), 6);
    db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 5"));
    EXPECT_EQ(db().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")), 2);
}

TEST_F(ProjectCreation, TreeNestsRowsInKeyOrderAndDropsOrphans)
{
    insertPowerSource(2, QStringLiteral("PS-6"), 6.0f);
    insertCircuit(2, 9, QStringLiteral("NAC 5"), 2.5f);
    insertPart(9, 4, QStringLiteral("B"), QString(), 1);
    insertPart(9, 3, QStringLiteral("A"), QString(), 2);
    insertPart(77, 5, QStringLiteral("ORPHAN"), QString(), 1);   // circuit 77 does not exist
    db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory) VALUES (3, 1, 'Z'), (3, 1, 'Y'), "
                             "(4, 1, '@ 15 Candela'), (99, 1, 'LOST')"));
    project.requery();
    const ConfigurationTree &tree = project.tree();
    ASSERT_EQ(tree.powerSources().size(), 2u);
    const PowerSourceNode &ps2 = tree.powerSources()[1];
    ASSERT_EQ(ps2.circuits.size(), 1u);
    ASSERT_EQ(ps2.circuits[0].parts.size(), 2u);
    EXPECT_EQ(ps2.circuits[0].parts[0].partNumber, QStringLiteral("A"));
    ASSERT_EQ(ps2.circuits[0].parts[0].accessories.size(), 2u);
    EXPECT_EQ(ps2.circuits[0].parts[0].accessories[0].accessory, QStringLiteral("Z")) << "accessories in table order";
    EXPECT_TRUE(ps2.circuits[0].parts[1].accessories[0].isSetting());
    EXPECT_EQ(tree.partCount(), 2);
    EXPECT_EQ(tree.findPart(4)->partNumber, QStringLiteral("B"));
    EXPECT_EQ(tree.findCircuit(9)->name, QStringLiteral("NAC 5"));
    EXPECT_EQ(tree.findPart(5), nullptr);
}

TEST_F(ProjectCreation, AFailedOperationRestoresDatabaseAndInMemoryState)
{
    project.slcCounters().add(QStringLiteral("SLC 1"), 2, 1);
    const auto namesBefore = project.circuitNames();
    const int keyBefore = state.nextSpeakerStrobeKey;
    const bool done = runProjectOperation(project, [&] {
        db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'renamed' WHERE CircuitID = 2"));
        project.loadCircuitNames();
        project.slcCounters().add(QStringLiteral("SLC 1"), 5, 5);
        project.addSpeakerStrobeRecord({QString(), 1, QStringLiteral("SPK-STR"), QStringLiteral("renamed"),
                                        QStringLiteral("15 Candela"), QStringLiteral("Speaker 1"),
                                        QStringLiteral("1 Watt Tap"), 1, 2});
        addCurrents(1.0e13f, 0.0f);   // overflows
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(circuitRow(2).value(QStringLiteral("Circuit")).toString(), QStringLiteral("NAC 1"));
    EXPECT_EQ(project.circuitNames(), namesBefore);
    EXPECT_EQ(project.tree().findCircuit(2)->name, QStringLiteral("NAC 1"));
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{2, 1}));
    EXPECT_TRUE(project.speakerStrobeEntries().empty());
    EXPECT_EQ(state.nextSpeakerStrobeKey, keyBefore);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
}

TEST_F(ProjectCreation, ASuccessfulOperationCommitsAndShowsNothing)
{
    EXPECT_TRUE(runProjectOperation(project, [&] {
        db().exec(QStringLiteral("UPDATE Circuit SET Max = 3 WHERE CircuitID = 2"));
    }));
    EXPECT_EQ(circuitRow(2).value(QStringLiteral("Max")).toFloat(), 3.0f);
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_FALSE(db().inTransaction());
}

} // namespace
