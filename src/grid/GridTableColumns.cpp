/*
 * Ties each grid band to its working table and takes the table's name and column names from the
 * schema, so the grid follows the table.
 */
#include "grid/GridTableColumns.h"

#include "model/WorkingDatabaseSchema.h"

namespace bvst::GridTableColumns {

namespace {

const WorkingTable &tableOf(GridBandLevel level)
{
    switch (level) {
    case GridBandLevel::PowerSource:
        return WorkingTables::PowerSource;
    case GridBandLevel::Circuit:
        return WorkingTables::Circuit;
    case GridBandLevel::Part:
        return WorkingTables::Parts;
    case GridBandLevel::Accessory:
        // Leaves the switch for the return below, which gives the function a result on every path.
        break;
    }
    return WorkingTables::Accessory;
}

} // namespace

QStringList of(GridBandLevel level)
{
    QStringList columns = tableOf(level).columnNames();
    // Appended last, so the table's own columns keep their positions.
    if (level == GridBandLevel::Part)
        columns << Edit << Delete;
    return columns;
}

QString tableName(GridBandLevel level) { return tableOf(level).tableName(); }

} // namespace bvst::GridTableColumns
