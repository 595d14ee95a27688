/*
 * Supplies the SQL that reads the four tables behind the configuration tree, and turns each row
 * read into a node or line. Both halves lean on one column order: the queries come from a
 * WorkingTable, and the readers look values up by the matching column enums, with the rowid last.
 * A caller therefore pairs a reader with a query on the same table, such as circuit() with
 * circuitsOfSource(). Nothing here runs a query or links a node to its parent.
 */
#include "model/TreeRows.h"

#include "model/WorkingDatabaseSchema.h"
#include "platform/Database.h"

namespace bvst {

namespace {

// Reads a row of a working table by column position: the queries list every
// column of the table in table order, so the positions are the table's own;
// the rowid comes after them.
class TableRow {
public:
    // The rowid follows the last column, so its position equals the column count: 6 for
    // PowerSource, 10 for Circuit, 17 for Parts and 11 for Accessory.
    TableRow(const RowReader &row, const WorkingTable &table) : row_(row), rowIdColumn_(table.columnCount()) { }

    double single(int column) const { return row_.real(column); }
    // Ids and quantities are narrowed to int here, while rowId() keeps the full 64 bits.
    int whole(int column) const { return static_cast<int>(row_.integer(column)); }
    QString text(int column) const { return row_.text(column); }
    bool flag(int column) const { return row_.integer(column) != 0; }
    qint64 rowId() const { return row_.integer(rowIdColumn_); }

    // The five draw columns, which follow each other from `c1` on.
    CurrentDrawValues draw(int c1) const
    {
        // Starting from C1 at position 7, a Parts row gives positions 7 to 11; an Accessory row
        // starts at 4 and gives 4 to 8.
        return {single(c1), single(c1 + 1), single(c1 + 2), single(c1 + 3), single(c1 + 4)};
    }

private:
    // Held by reference, so a TableRow must not outlive the reader it was made from.
    const RowReader &row_;
    int rowIdColumn_;
};

// An empty condition or order leaves out its whole clause, so callers pass "" for a query without
// WHERE or ORDER BY.
QString select(const WorkingTable &table, const char *condition, const char *order)
{
    return table.selectWithRowId(QString::fromLatin1(condition), QString::fromLatin1(order));
}

// draw() counts on from C1 without naming the other columns, so Speaker has to stay four places
// after it in both tables.
static_assert(PartsColumn::Speaker == PartsColumn::C1 + 4 && AccessoryColumn::Speaker == AccessoryColumn::C1 + 4);

} // namespace

namespace TreeRows {

// The reader must stand on a row from one of the PowerSource queries; a row of another table would
// be read by the wrong positions.
PowerSourceNode powerSource(const RowReader &values)
{
    const TableRow row(values, WorkingTables::PowerSource);
    PowerSourceNode node;
    node.powerSourceId = row.whole(PowerSourceColumn::PowerSourceID);
    node.name = row.text(PowerSourceColumn::PowerSource);
    node.max = row.single(PowerSourceColumn::Max);
    node.used = row.single(PowerSourceColumn::Used);
    node.progressBar = row.single(PowerSourceColumn::ProgressBar);
    node.deleteTick = row.flag(PowerSourceColumn::Delete);
    node.rowId = row.rowId();
    return node;
}

// Carries both its own id and its parent's PowerSourceID, so the caller can hang the circuit in
// the tree without another query.
CircuitNode circuit(const RowReader &values)
{
    const TableRow row(values, WorkingTables::Circuit);
    CircuitNode node;
    node.powerSourceId = row.whole(CircuitColumn::PowerSourceID);
    node.circuitId = row.whole(CircuitColumn::CircuitID);
    node.name = row.text(CircuitColumn::Circuit);
    node.max = row.single(CircuitColumn::Max);
    node.used = row.single(CircuitColumn::Used);
    node.progressBar = row.single(CircuitColumn::ProgressBar);
    node.linkedCircuitId = row.whole(CircuitColumn::LinkedCircuitID);
    node.locked = row.flag(CircuitColumn::Locked);
    node.moduleAdd = row.text(CircuitColumn::ModuleAdd);
    node.deleteTick = row.flag(CircuitColumn::Delete);
    node.rowId = row.rowId();
    return node;
}

PartLine part(const RowReader &values)
{
    const TableRow row(values, WorkingTables::Parts);
    PartLine line;
    line.circuitId = row.whole(PartsColumn::CircuitID);
    line.partId = row.whole(PartsColumn::PartID);
    line.quantity = row.whole(PartsColumn::Quantity);
    line.partNumber = row.text(PartsColumn::PartNumber);
    line.description = row.text(PartsColumn::PartDescription);
    line.vType = row.text(PartsColumn::VType);
    line.circuitDraw = row.single(PartsColumn::CircuitDraw);
    line.draw = row.draw(PartsColumn::C1);
    line.device = row.single(PartsColumn::Device);
    line.module = row.single(PartsColumn::Module);
    // The second circuit's id and draw are TEXT columns, unlike CircuitID, and are passed on as
    // text without conversion.
    line.secondCircuitId = row.text(PartsColumn::SecondCircuitID);
    line.secondCircuitDraw = row.text(PartsColumn::SecondCircuitDraw);
    line.relationId = row.whole(PartsColumn::RelationID);
    line.rowId = row.rowId();
    return line;
}

// An accessory has no id column of its own: partId names the part line it belongs to, and only the
// rowid tells two accessories of one part apart.
AccessoryLine accessory(const RowReader &values)
{
    const TableRow row(values, WorkingTables::Accessory);
    AccessoryLine line;
    line.partId = row.whole(AccessoryColumn::PartID);
    line.quantity = row.whole(AccessoryColumn::Quantity);
    line.accessory = row.text(AccessoryColumn::Accessory);
    line.description = row.text(AccessoryColumn::AccessoryDescription);
    line.draw = row.draw(AccessoryColumn::C1);
    line.secondCircuitId = row.text(AccessoryColumn::SecondCircuitID);
    line.secondCircuitDraw = row.text(AccessoryColumn::SecondCircuitDraw);
    line.rowId = row.rowId();
    return line;
}

// SQLite's INTEGER column type does not stop a text or a fraction from being stored, so the kind
// of value has to be asked of each row.
bool powerSourceIdWhole(const RowReader &row) { return row.isInteger(PowerSourceColumn::PowerSourceID); }
bool circuitIdWhole(const RowReader &row) { return row.isInteger(CircuitColumn::CircuitID); }
bool partIdWhole(const RowReader &row) { return row.isInteger(PartsColumn::PartID); }

// Each query text is built on the first call and kept in a static, so the returned reference stays
// valid for later calls. The rowid in the order settles ties between equal ids, which the schema
// does not forbid.
const QString &allPowerSources()
{
    static const QString sql = select(WorkingTables::PowerSource, "", "PowerSourceID, rowid");
    return sql;
}

const QString &allCircuits()
{
    static const QString sql = select(WorkingTables::Circuit, "", "CircuitID, rowid");
    return sql;
}

const QString &allParts()
{
    static const QString sql = select(WorkingTables::Parts, "", "PartID, rowid");
    return sql;
}

const QString &allAccessories()
{
    static const QString sql = select(WorkingTables::Accessory, "", "rowid");
    return sql;
}

// The single placeholder takes a rowid, which is unique within a table, so at most one row comes
// back and no order is needed.
const QString &powerSourceAt()
{
    static const QString sql = select(WorkingTables::PowerSource, "rowid = ?", "");
    return sql;
}

const QString &circuitAt()
{
    static const QString sql = select(WorkingTables::Circuit, "rowid = ?", "");
    return sql;
}

const QString &partAt()
{
    static const QString sql = select(WorkingTables::Parts, "rowid = ?", "");
    return sql;
}

const QString &accessoryAt()
{
    static const QString sql = select(WorkingTables::Accessory, "rowid = ?", "");
    return sql;
}

// The placeholder takes the parent's id, not its rowid. Ordering as allCircuits() does keeps
// siblings in the same sequence whether the tree is read whole or one parent at a time.
const QString &circuitsOfSource()
{
    static const QString sql = select(WorkingTables::Circuit, "PowerSourceID = ?", "CircuitID, rowid");
    return sql;
}

const QString &partsOfCircuit()
{
    static const QString sql = select(WorkingTables::Parts, "CircuitID = ?", "PartID, rowid");
    return sql;
}

const QString &accessoriesOfPart()
{
    static const QString sql = select(WorkingTables::Accessory, "PartID = ?", "rowid");
    return sql;
}

// The placeholder takes an id that may be held by several rows, so unlike powerSourceAt() this can
// return more than one.
const QString &powerSourcesWithId()
{
    static const QString sql = select(WorkingTables::PowerSource, "PowerSourceID = ?", "rowid");
    return sql;
}

const QString &circuitsWithId()
{
    static const QString sql = select(WorkingTables::Circuit, "CircuitID = ?", "rowid");
    return sql;
}

const QString &partsWithId()
{
    static const QString sql = select(WorkingTables::Parts, "PartID = ?", "rowid");
    return sql;
}

} // namespace TreeRows
} // namespace bvst
