/*
 * Keeps table BOM in step with parts being added and removed by merging each change into the
 * part's line of totals. Both changes look the line up first, then rewrite, insert or delete one
 * row, and end by telling the project. Totals move by the amounts the caller passes; nothing is
 * recomputed from the parts.
 */
#include "model/BomLines.h"

#include "model/CatalogueLookup.h"
#include "model/Project.h"
#include "platform/Database.h"

namespace bvst {

namespace {

// Should a part number have several lines, the lowest rowid wins, so adding, removing and reading
// all meet the same one.
const QString FindLine = QStringLiteral("SELECT rowid AS RowKey, Quantity, C1, C2, C3, C4, Speaker FROM BOM WHERE "
                                        "\"Part Number\" = ? ORDER BY rowid LIMIT 1");

// Values bind by position, so columnValues() has to give C1 to C4 and then Speaker.
void updateLine(Database &db, const QVariant &rowKey, qint32 quantity, const CurrentDrawValues &values)
{
    db.exec(QStringLiteral("UPDATE BOM SET Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ? WHERE rowid = ?"),
            QVariantList{quantity} + values.columnValues() + QVariantList{rowKey});
}

} // namespace

void BomLines::addToBom(const QString &partNumber, qint32 quantity, const QString &description,
                        const CurrentDrawValues &draws)
{
    Database &db = project_.database();
    const Row line = db.firstRow(FindLine, {partNumber});
    if (!line.isEmpty()) {
        updateLine(db, line.value(QStringLiteral("RowKey")), line.value(QStringLiteral("Quantity")).toInt() + quantity,
                   CurrentDrawValues::fromRow(line).plus(draws));
    } else {
        // Without a catalogue the line is still stored, with the description as given, no data
        // sheet and Include 0.
        const CatalogueLookup *catalogue = project_.catalogue();
        const QString dataSheet = catalogue ? catalogue->dataSheet(partNumber) : QString();
        const QString text = description.isEmpty() && catalogue ? catalogue->description(partNumber) : description;
        db.exec(QStringLiteral("INSERT INTO BOM (HeaderID, Quantity, \"Part Number\", Description, DataSheet, "
                               "C1, C2, C3, C4, Speaker, Include) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {quantity, partNumber, text, dataSheet, draws.c1, draws.c2, draws.c3, draws.c4, draws.speaker,
                 dataSheet.isEmpty() ? 0 : 1});
    }
    project_.notifyBomChanged();
}

void BomLines::removeFromBom(const QString &partNumber, qint32 quantity, const CurrentDrawValues &draws)
{
    Database &db = project_.database();
    const Row line = db.firstRow(FindLine, {partNumber});
    if (!line.isEmpty()) {
        const qint32 onLine = line.value(QStringLiteral("Quantity")).toInt();
        // Taking 2 from a line of 5 leaves 3; taking 5 or more deletes the row, so no line is left
        // at zero or below.
        if (quantity >= onLine)
            db.exec(QStringLiteral("DELETE FROM BOM WHERE rowid = ?"), {line.value(QStringLiteral("RowKey"))});
        else
            updateLine(db, line.value(QStringLiteral("RowKey")), onLine - quantity,
                       CurrentDrawValues::fromRow(line).plus(draws));
    }
    // Sent even when no line was found.
    project_.notifyBomChanged();
}

qint32 BomLines::quantityOf(const QString &partNumber)
{
    return project_.database().firstRow(FindLine, {partNumber}).value(QStringLiteral("Quantity")).toInt();
}

} // namespace bvst
