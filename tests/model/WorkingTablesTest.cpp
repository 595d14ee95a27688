#include "model/ConfigurationTree.h"
#include "model/WorkingDatabaseSchema.h"
#include "platform/Database.h"

#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

class WorkingTablesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<Database>(dir.filePath(QStringLiteral("work.db")));
        WorkingDatabaseSchema::create(*db);
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(WorkingTablesTest, TheSchemaHoldsExactlyTheTablesColumnsInOrder)
{
    ASSERT_EQ(WorkingDatabaseSchema::createStatements().size(), static_cast<qsizetype>(WorkingTables::all().size()));
    for (const WorkingTable *table : WorkingTables::all()) {
        const QSqlRecord record = db->connection().record(table->tableName());
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        EXPECT_EQ(columns, table->columnNames()) << table->name;
        EXPECT_EQ(table->column(table->columnCount()), QString()) << table->name;
    }
}

TEST_F(WorkingTablesTest, TheTreeGivesEveryColumnBackAtItsPosition)
{
    // One row per level, linked by their ids.
    db->exec(QStringLiteral("INSERT INTO PowerSource VALUES (1, 'Panel', 6, 1.25, 20.5, 1)"));
    db->exec(QStringLiteral("INSERT INTO Circuit VALUES (1, 7, 'NAC 1', 2.5, 0.75, 30, 3, 1, 'M1', 0)"));
    db->exec(QStringLiteral("INSERT INTO Parts VALUES (7, 9, 4, 'P-1', 'Part', 'NASTROBE', 0.5, 0.125, 0.25, 0.375, "
                            "0.5, 0.625, 2, 1, '3', '0.1', 11)"));
    db->exec(QStringLiteral("INSERT INTO Accessory VALUES (9, 2, 'A-1', 'Acc', 0.25, 0.5, 0.75, 1, 1.25, '4', '0.2')"));
    const ConfigurationTree tree = ConfigurationTree::load(*db);
    ASSERT_EQ(tree.partCount(), 1);
    const PowerSourceNode &source = tree.powerSources().front();
    const CircuitNode &circuit = source.circuits.front();
    const PartLine &part = circuit.parts.front();
    const AccessoryLine &accessory = part.accessories.front();

    const auto expectRowEqualsNode = [&](const WorkingTable &table, const auto &node) {
        const Row row = db->firstRow(table.selectAll(QStringLiteral("rowid")));
        for (int column = 0; column < table.columnCount(); ++column) {
            const QVariant stored = row.value(table.column(column));
            const QVariant shown = node.value(column);
            ASSERT_TRUE(shown.isValid()) << table.name << " " << column;
            if (shown.typeId() == QMetaType::Float)
                EXPECT_FLOAT_EQ(shown.toFloat(), stored.toFloat()) << table.name << " " << column;
            else if (shown.typeId() == QMetaType::Bool)
                EXPECT_EQ(shown.toBool(), stored.toInt() != 0) << table.name << " " << column;
            else
                EXPECT_EQ(shown.toString(), stored.toString()) << table.name << " " << column;
        }
        EXPECT_FALSE(node.value(table.columnCount()).isValid()) << table.name;
    };
    expectRowEqualsNode(WorkingTables::PowerSource, source);
    expectRowEqualsNode(WorkingTables::Circuit, circuit);
    expectRowEqualsNode(WorkingTables::Parts, part);
    expectRowEqualsNode(WorkingTables::Accessory, accessory);
}

} // namespace
