/*
 * Holds the SQL that reads, adds, rewrites and deletes rows of Parts and Accessory in the
 * project's database. The statements bind by position, so each parameter list must be built in
 * exactly the order of its question marks, and that order differs between otherwise similar
 * methods. Part lines are found mostly by PartID; rowid serves where a single row must be hit. No
 * method opens a transaction or calls for the related rows to be changed too, so keeping a line,
 * its partner and its accessories consistent is up to the caller.
 */
#include "model/PartLineRows.h"

#include "model/Project.h"

namespace bvst {

PartLineRows::PartLineRows(Project &project) : db_(project.database()) { }

// Reserves nothing: two calls without an insert between them give the same id, so a line must be
// stored before the next id is asked for.
qint32 PartLineRows::nextPartId()
{
    return static_cast<qint32>(db_.nextId(QStringLiteral("Parts"), QStringLiteral("PartID")));
}

Row PartLineRows::line(int partId)
{
    return db_.firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {partId});
}

// The rowid is selected by name because "*" alone does not deliver it under "RowKey". That key is
// what rewriteLineAt needs to change exactly this row.
Row PartLineRows::firstLineOf(int circuitId, const QString &partNumber)
{
    return db_.firstRow(QStringLiteral("SELECT rowid AS RowKey, * FROM Parts WHERE CircuitID = ? AND PartNumber = ? "
                                       "ORDER BY rowid LIMIT 1"),
                        {circuitId, partNumber});
}

// Finds a line that another could be merged with. The row comes without a "RowKey", so further
// work on it goes by its PartID.
Row PartLineRows::otherLineOf(int circuitId, const QString &partNumber, int exceptPartId)
{
    return db_.firstRow(QStringLiteral("SELECT * FROM Parts WHERE CircuitID = ? AND PartNumber = ? AND PartID <> ? "
                                       "ORDER BY rowid LIMIT 1"),
                        {circuitId, partNumber, exceptPartId});
}

std::vector<Row> PartLineRows::accessories(int partId)
{
    return db_.rows(QStringLiteral("SELECT rowid AS RowKey, * FROM Accessory WHERE PartID = ? ORDER BY rowid"),
                    {partId});
}

// Where two rows share the name, the lowest rowid wins, which makes the choice repeatable.
Row PartLineRows::accessory(int partId, const QString &name)
{
    return db_.firstRow(QStringLiteral("SELECT rowid AS RowKey, * FROM Accessory WHERE PartID = ? AND Accessory = ? "
                                       "ORDER BY rowid LIMIT 1"),
                        {partId, name});
}

// The statement has thirteen places: two from the first list, five from columnValues() (C1 to C4,
// then Speaker), five more and the PartID. Circuit draw comes before devices and modules here, but
// after them in rewriteLineAt and insertLine, so the lists cannot be copied from one to another.
void PartLineRows::rewriteLine(int partId, int circuitId, const LineValues &line)
{
    QVariantList params{circuitId, line.quantity};
    params << line.values.columnValues();
    params << line.circuitDraw << line.devices << line.modules << line.secondCircuitIds << line.secondCircuitDraws
           << partId;
    db_.exec(QStringLiteral("UPDATE Parts SET CircuitID = ?, Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, "
                            "Speaker = ?, CircuitDraw = ?, Device = ?, Module = ?, SecondCircuitID = ?, "
                            "SecondCircuitDraw = ? WHERE PartID = ?"),
             params);
}

// The circuit id is bound near the end, after the circuit draw, because the SET list names it
// last. Device, Module and the second-circuit columns are absent from the statement, which is what
// preserves them.
void PartLineRows::rewriteLineLoad(int partId, int circuitId, qint64 quantity, const CurrentDrawValues &values,
                                   double circuitDraw)
{
    QVariantList params{quantity};
    params << values.columnValues() << circuitDraw << circuitId << partId;
    db_.exec(QStringLiteral("UPDATE Parts SET Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ?, "
                            "CircuitDraw = ?, CircuitID = ? WHERE PartID = ?"),
             params);
}

// Matching on rowid changes one row at most. CircuitID is not in the SET list, so a move to
// another circuit needs rewriteLine or rewriteLineLoad.
void PartLineRows::rewriteLineAt(const QVariant &rowKey, const LineValues &line)
{
    QVariantList params{line.quantity};
    params << line.values.columnValues();
    params << line.devices << line.modules << line.circuitDraw << line.secondCircuitIds << line.secondCircuitDraws
           << rowKey;
    db_.exec(QStringLiteral("UPDATE Parts SET Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ?, "
                            "Device = ?, Module = ?, CircuitDraw = ?, SecondCircuitID = ?, "
                            "SecondCircuitDraw = ? WHERE rowid = ?"),
             params);
}

// The caller supplies the PartID, normally from nextPartId. RelationID is written as a literal 0,
// meaning no partner, so sixteen values are bound for seventeen columns.
void PartLineRows::insertLine(int circuitId, qint32 partId, const QString &partNumber, const QString &description,
                              const QString &vType, const LineValues &line)
{
    QVariantList params{circuitId, partId, line.quantity, partNumber, description, vType};
    params << line.values.columnValues();
    params << line.devices << line.modules << line.circuitDraw << line.secondCircuitIds << line.secondCircuitDraws;
    db_.exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, "
                            "C1, C2, C3, C4, Speaker, Device, Module, CircuitDraw, SecondCircuitID, "
                            "SecondCircuitDraw, RelationID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, 0)"),
             params);
}

// Writes one direction only. Linking two halves to each other takes a second call with the ids
// swapped.
void PartLineRows::setPartner(qint32 partId, qint32 partnerId)
{
    db_.exec(QStringLiteral("UPDATE Parts SET RelationID = ? WHERE PartID = ?"), {partnerId, partId});
}

// Only the new row points at its partner; the partner's own RelationID still needs setPartner with
// the id returned here. The second-circuit lists are stored as empty text, not NULL, matching what
// AccessoryValues uses for "none".
int PartLineRows::insertEmptyLine(int circuitId, const QString &partNumber, const QVariant &description,
                                  const QVariant &vType, int partnerId)
{
    const int partId = nextPartId();
    db_.exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, C1, "
                            "C2, C3, C4, Speaker, Device, Module, CircuitDraw, SecondCircuitID, SecondCircuitDraw, "
                            "RelationID) VALUES (?, ?, 0, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', '', ?)"),
             {circuitId, partId, partNumber, description, vType, partnerId});
    return partId;
}

void PartLineRows::deleteAccessories(int partId)
{
    db_.exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = ?"), {partId});
}

void PartLineRows::deleteLine(int partId) { db_.exec(QStringLiteral("DELETE FROM Parts WHERE PartID = ?"), {partId}); }

// Does not check for a row of the same name, so calling it twice gives the line two such rows.
void PartLineRows::insertAccessory(int partId, const QString &name, const QString &description,
                                   const AccessoryValues &row)
{
    QVariantList params{partId, row.quantity, name, description};
    params << row.values.columnValues() << row.secondCircuitIds << row.secondCircuitDraws;
    db_.exec(
        QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription, C1, C2, C3, "
                       "C4, Speaker, SecondCircuitID, SecondCircuitDraw) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        params);
}

// Goes by rowid, not by name, so that of two rows with one name only the intended one changes.
// Name and description stay as stored.
void PartLineRows::rewriteAccessory(const QVariant &rowKey, const AccessoryValues &row)
{
    QVariantList params{row.quantity};
    params << row.values.columnValues() << row.secondCircuitIds << row.secondCircuitDraws << rowKey;
    db_.exec(QStringLiteral("UPDATE Accessory SET Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ?, "
                            "SecondCircuitID = ?, SecondCircuitDraw = ? WHERE rowid = ?"),
             params);
}

void PartLineRows::rewriteAccessoryLoad(const QVariant &rowKey, qint64 quantity, const CurrentDrawValues &values)
{
    QVariantList params{quantity};
    params << values.columnValues() << rowKey;
    db_.exec(QStringLiteral("UPDATE Accessory SET Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ? WHERE "
                            "rowid = ?"),
             params);
}

void PartLineRows::deleteAccessory(const QVariant &rowKey)
{
    db_.exec(QStringLiteral("DELETE FROM Accessory WHERE rowid = ?"), {rowKey});
}

} // namespace bvst
