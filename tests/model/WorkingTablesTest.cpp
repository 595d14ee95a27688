/*
 * Checks that the table definitions, the tables the schema creates from scratch and the tree
 * loaded from them agree on the columns and their positions. Code reaches columns by number, so a
 * column moved in one place only would hand back a neighbour's value without an error. Each test
 * starts with a new database file in its own temporary directory, and SetUp creates the tables
 * before any row is written.
 */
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

    // Declared before db, so it is destroyed after it: the database is closed before its directory
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(WorkingTablesTest, TheSchemaHoldsExactlyTheTablesColumnsInOrder)
{
    // The loop below walks the definitions only, so a table created without a definition would go
    // unnoticed but for this count.
    ASSERT_EQ(WorkingDatabaseSchema::createStatements().size(), static_cast<qsizetype>(WorkingTables::all().size()));
    for (const WorkingTable *table : WorkingTables::all()) {
        // Asks the database itself for the columns. A table that was not created gives an empty
        // record and fails the comparison.
        const QSqlRecord record = db->connection().record(table->tableName());
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
        EXPECT_EQ(columns, table->columnNames()) << table->name;
        // One position past the last column gives an empty name, not a failure, so callers can
        // tell where a table ends.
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
    // A counted line means that source, circuit and line were linked up, so the front() calls on
    // those three lists have an element to return.
    ASSERT_EQ(tree.partCount(), 1);
    const PowerSourceNode &source = tree.powerSources().front();
    const CircuitNode &circuit = source.circuits.front();
    const PartLine &part = circuit.parts.front();
    const AccessoryLine &accessory = part.accessories.front();

    // Generic because the four node types share only value(position). Each position is read from
    // the stored row by column name and from the node by number, and the two must agree.
    const auto expectRowEqualsNode = [&](const WorkingTable &table, const auto &node) {
        const Row row = db->firstRow(table.selectAll(QStringLiteral("rowid")));
        for (int column = 0; column < table.columnCount(); ++column) {
            const QVariant stored = row.value(table.column(column));
            const QVariant shown = node.value(column);
            ASSERT_TRUE(shown.isValid()) << table.name << " " << column;
            // The node's type picks the comparison. Floats get a tolerance, since the table may
            // hold more digits than a float does. A bool is stored as a number, and its text,
            // true, would never equal the stored 1, so both are compared as truth values.
            if (shown.typeId() == QMetaType::Float)
                EXPECT_FLOAT_EQ(shown.toFloat(), stored.toFloat()) << table.name << " " << column;
            else if (shown.typeId() == QMetaType::Bool)
                EXPECT_EQ(shown.toBool(), stored.toInt() != 0) << table.name << " " << column;
            else
                EXPECT_EQ(shown.toString(), stored.toString()) << table.name << " " << column;
        }
        // Past the last column a node gives an invalid value, which matches the empty name its
        // table gives there.
        EXPECT_FALSE(node.value(table.columnCount()).isValid()) << table.name;
    };
    expectRowEqualsNode(WorkingTables::PowerSource, source);
    expectRowEqualsNode(WorkingTables::Circuit, circuit);
    expectRowEqualsNode(WorkingTables::Parts, part);
    expectRowEqualsNode(WorkingTables::Accessory, accessory);
}

TEST_F(WorkingTablesTest, TheNamedColumnPositionsNameTheColumnsThere)
{
    // The readers and the save file reach columns by these positions.
    const struct {
        // A reference, so each entry points at the shared table definition and copies nothing.
        const WorkingTable &table;
        int position;
        const char *name;
    } cases[] = {
        {WorkingTables::PowerSource, PowerSourceColumn::ProgressBar, "ProgressBar"},
        {WorkingTables::PowerSource, PowerSourceColumn::Delete, "Delete"},
        {WorkingTables::Circuit, CircuitColumn::LinkedCircuitID, "LinkedCircuitID"},
        {WorkingTables::Circuit, CircuitColumn::Delete, "Delete"},
        {WorkingTables::Parts, PartsColumn::VType, "VType"},
        {WorkingTables::Parts, PartsColumn::Device, "Device"},
        {WorkingTables::Parts, PartsColumn::SecondCircuitDraw, "SecondCircuitDraw"},
        {WorkingTables::Parts, PartsColumn::RelationID, "RelationID"},
        {WorkingTables::Accessory, AccessoryColumn::SecondCircuitID, "SecondCircuitID"},
        {WorkingTables::Accessory, AccessoryColumn::SecondCircuitDraw, "SecondCircuitDraw"},
        {WorkingTables::BOM, BomColumn::Quantity, "Quantity"},
        {WorkingTables::BOM, BomColumn::DataSheet, "DataSheet"},
        {WorkingTables::BOM, BomColumn::Speaker, "Speaker"},
        {WorkingTables::BOM, BomColumn::Include, "Include"},
        {WorkingTables::JobInfo, JobInfoColumn::Email, "Email"},
        {WorkingTables::JobInfo, JobInfoColumn::Contact, "Contact"},
        {WorkingTables::JobInfo, JobInfoColumn::PONumber, "PONumber"},
        {WorkingTables::JobInfo, JobInfoColumn::bFax, "bFax"},
        {WorkingTables::JobInfo, JobInfoColumn::ImageSize, "ImageSize"},
    };
    // A column put in the middle of a table shifts those behind it; the entries that fail then
    // show which named positions have to move along.
    for (const auto &c : cases)
        EXPECT_EQ(c.table.column(c.position), QString::fromLatin1(c.name)) << c.table.name << " " << c.position;
}

TEST_F(WorkingTablesTest, ARangeOfColumnsIsWrittenAndReadInTableOrder)
{
    // The BOM's columns from "Part Number" to "DataSheet": a name with a blank among them.
    const ColumnRange range{BomColumn::PartNumber, 3};
    EXPECT_EQ(WorkingTables::BOM.insertStatement(range),
              QStringLiteral("INSERT INTO BOM ([Part Number], [Description], [DataSheet]) VALUES (?, ?, ?)"));
    // P-2 goes in before P-1, so reading by rowid gives the order of insertion and cannot be
    // mistaken for sorting by part number.
    db->exec(WorkingTables::BOM.insertStatement(range),
             {QStringLiteral("P-2"), QStringLiteral("Second"), QStringLiteral("p2.pdf")});
    db->exec(WorkingTables::BOM.insertStatement(range), {QStringLiteral("P-1"), QStringLiteral("First"), QString()});
    const std::vector<Row> rows = db->rows(WorkingTables::BOM.selectRange(range, QStringLiteral("rowid")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(QStringLiteral("Part Number")).toString(), QStringLiteral("P-2"));
    EXPECT_EQ(rows[1].value(QStringLiteral("Description")).toString(), QStringLiteral("First"));
    // A range read must not bring along the table's other columns, as a reader that counts from
    // the range's start would then be off.
    EXPECT_EQ(rows[0].size(), 3) << "only the range's columns";
    // The columns outside the range keep their defaults.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT HeaderID FROM BOM ORDER BY rowid LIMIT 1")).toInt(), 1);
}

} // namespace
