#pragma once

#include "model/ConfigurationTree.h"

#include <QString>

namespace bvst {

class RowReader;

// The configuration tree's rows as its readers take them from the working
// tables: each query lists every column of its table in table order and then
// the rowid, so the positions are the table's own (WorkingDatabaseSchema.h).
// A node comes without its children.
namespace TreeRows {

PowerSourceNode powerSource(const RowReader &row);
CircuitNode circuit(const RowReader &row);
PartLine part(const RowReader &row);
AccessoryLine accessory(const RowReader &row);

// Whether the row's own id (PowerSourceID, CircuitID, PartID) is held as a
// whole number, as the tree's order of rows and its patches assume.
bool powerSourceIdWhole(const RowReader &row);
bool circuitIdWhole(const RowReader &row);
bool partIdWhole(const RowReader &row);

// Every row of a table, in tree order: by id, equal ids in table order
// (accessory rows in table order).
const QString &allPowerSources();
const QString &allCircuits();
const QString &allParts();
const QString &allAccessories();

// One row by its rowid.
const QString &powerSourceAt();
const QString &circuitAt();
const QString &partAt();
const QString &accessoryAt();

// The rows under one parent, in tree order.
const QString &circuitsOfSource();
const QString &partsOfCircuit();
const QString &accessoriesOfPart();

// The rows with an id, in table order.
const QString &powerSourcesWithId();
const QString &circuitsWithId();
const QString &partsWithId();

} // namespace TreeRows
} // namespace bvst
