/*
 * Reads and writes rows of table BOM as BomLine values and keeps no copy, so each call sees the
 * table as it stands. The methods that return lines share one column list and one row conversion,
 * and differ in the condition and order they append. The row key, as read or as append() returns
 * it, is the handle for lineAt() and setInclude().
 */
#include "model/BomTable.h"

#include "platform/Database.h"

namespace bvst {

namespace {

// Ends without a blank, so whatever is appended has to start with one. The rowid gets an alias
// because lineOf() looks values up by column name.
const QString SelectLines =
    QStringLiteral("SELECT rowid AS RowKey, HeaderID, Quantity, \"Part Number\", Description, DataSheet, Include, "
                   "C1, C2, C3, C4, Speaker FROM BOM");

BomLine lineOf(const Row &row)
{
    BomLine line;
    line.rowKey = row.value(QStringLiteral("RowKey")).toLongLong();
    line.headerId = row.value(QStringLiteral("HeaderID")).toInt();
    line.quantity = row.value(QStringLiteral("Quantity")).toInt();
    line.partNumber = row.value(QStringLiteral("Part Number")).toString();
    line.description = row.value(QStringLiteral("Description")).toString();
    line.dataSheet = row.value(QStringLiteral("DataSheet")).toString();
    line.include = row.value(QStringLiteral("Include")).toInt() != 0;
    // Filled by position, so the order here has to match the order of the struct's members.
    line.draws = {row.value(QStringLiteral("C1")).toDouble(), row.value(QStringLiteral("C2")).toDouble(),
                  row.value(QStringLiteral("C3")).toDouble(), row.value(QStringLiteral("C4")).toDouble(),
                  row.value(QStringLiteral("Speaker")).toDouble()};
    return line;
}

// The condition is pasted in as SQL text; values belong in the parameters.
std::optional<BomLine> firstLine(Database &db, const QString &where, const QVariantList &params)
{
    const Row row = db.firstRow(SelectLines + where + QStringLiteral(" ORDER BY rowid LIMIT 1"), params);
    if (row.isEmpty())
        return std::nullopt;
    return lineOf(row);
}

} // namespace

std::vector<BomLine> BomTable::lines() const
{
    std::vector<BomLine> result;
    db_.forEachRow(SelectLines + QStringLiteral(" ORDER BY rowid"), {},
                   [&result](const Row &row) { result.push_back(lineOf(row)); });
    return result;
}

// With no JobInfo row the subquery is NULL, which equals nothing, so the result is empty.
std::vector<BomLine> BomTable::linesOfJob() const
{
    std::vector<BomLine> result;
    db_.forEachRow(SelectLines
                       + QStringLiteral(" WHERE HeaderID = (SELECT HeaderID FROM JobInfo ORDER BY rowid LIMIT 1) "
                                        "ORDER BY rowid"),
                   {}, [&result](const Row &row) { result.push_back(lineOf(row)); });
    return result;
}

// Fetches at most one row instead of counting; an invalid scalar means there was none.
bool BomTable::isEmpty() const { return !db_.scalar(QStringLiteral("SELECT 1 FROM BOM LIMIT 1")).isValid(); }

std::optional<BomLine> BomTable::find(const QString &partNumber) const
{
    return firstLine(db_, QStringLiteral(" WHERE \"Part Number\" = ?"), {partNumber});
}

std::optional<BomLine> BomTable::lineAt(qint64 rowKey) const
{
    return firstLine(db_, QStringLiteral(" WHERE rowid = ?"), {rowKey});
}

// The row key and header id held in the given line are ignored.
qint64 BomTable::append(const BomLine &line)
{
    // HeaderID is left to the table's default.
    db_.exec(QStringLiteral("INSERT INTO BOM (Quantity, \"Part Number\", Description, DataSheet, Include, "
                            "C1, C2, C3, C4, Speaker) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {line.quantity, line.partNumber, line.description, line.dataSheet, line.include ? 1 : 0, line.draws.c1,
              line.draws.c2, line.draws.c3, line.draws.c4, line.draws.speaker});
    // SQLite keeps this value per connection, so it has to be read through the same database
    // before another insert.
    return db_.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

void BomTable::setInclude(qint64 rowKey, bool include)
{
    db_.exec(QStringLiteral("UPDATE BOM SET Include = ? WHERE rowid = ?"), {include ? 1 : 0, rowKey});
}

// NULL and empty text both count as no data sheet, which agrees with hasDataSheet() on a line read
// back.
int BomTable::setIncludeOnDataSheetLines(bool include)
{
    return db_.exec(QStringLiteral("UPDATE BOM SET Include = ? WHERE DataSheet IS NOT NULL AND DataSheet <> ''"),
                    {include ? 1 : 0});
}

} // namespace bvst
