#pragma once

#include <QHash>

namespace bvst {

// Where each row of a configuration tree sits, by rowid and by id: what
// patching the tree needs to find the rows it reads again (a deleted row can
// no longer tell its ids). Only rows that are part of the tree are listed.
struct TreeRowIndex {
    QHash<qint64, int> powerSourceRows; // rowid -> PowerSourceID
    QHash<qint64, int> circuitRows;     // rowid -> CircuitID
    QHash<int, int> circuitSource;      // CircuitID -> PowerSourceID
    QHash<qint64, int> partRows;        // rowid -> PartID
    QHash<int, int> partCircuit;        // PartID -> CircuitID
    QHash<qint64, int> accessoryRows;   // rowid -> PartID
    // Whether every PowerSourceID, CircuitID and PartID in the tables is a
    // whole number held once: then each row has one place in the tree that
    // its ids decide, and a patch can put it there. Otherwise the tree is
    // read whole.
    bool idsUnique = true;

    void clear() { *this = TreeRowIndex(); }
    qsizetype rowCount() const
    {
        return powerSourceRows.size() + circuitRows.size() + partRows.size() + accessoryRows.size();
    }
};

} // namespace bvst
