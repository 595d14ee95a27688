/*
 * Answers questions about part lines, accessories and optional equipment with one SELECT per call,
 * keeping no results between calls, so an answer reflects the database at that moment.
 * Variable-length lists become a run of placeholders plus an equally long parameter list, and
 * fixed parameters must come first where their question mark does. Totals add up Quantity while
 * line counts count rows, so a line of quantity 0 adds to the count but not to the total. Most of
 * the work is done in SQL; only the second-circuit query needs real assembly afterwards.
 */
#include "model/PartQueries.h"

#include "platform/Database.h"

namespace bvst {

namespace {

QVariantList asParams(const QStringList &values)
{
    QVariantList params;
    for (const QString &value : values)
        params.append(value);
    return params;
}

QString text(const Row &row, const char *column) { return row.value(QString::fromUtf8(column)).toString(); }

} // namespace

// An empty list is answered before any SQL is built, since there is nothing to match. COALESCE is
// there because SUM over no rows gives NULL, not 0.
qint32 PartQueries::quantityOf(const QStringList &partNumbers) const
{
    if (partNumbers.isEmpty())
        return 0;
    return db_
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM Parts WHERE PartNumber IN (%1)")
                    .arg(Database::placeholders(partNumbers.size())),
                asParams(partNumbers))
        .toInt();
}

int PartQueries::lineCountOf(const QStringList &partNumbers) const
{
    if (partNumbers.isEmpty())
        return 0;
    return db_
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNumber IN (%1)")
                    .arg(Database::placeholders(partNumbers.size())),
                asParams(partNumbers))
        .toInt();
}

// An empty exception list leaves the NOT IN clause out altogether, so the whole category is
// counted. The category code is bound first because its question mark precedes those of the
// exceptions.
qint32 PartQueries::quantityOfCategory(const QString &categoryCode, const QStringList &exceptPartNumbers) const
{
    QString sql = QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) FROM Parts WHERE VType = ?");
    if (!exceptPartNumbers.isEmpty())
        sql += QStringLiteral(" AND PartNumber NOT IN (%1)").arg(Database::placeholders(exceptPartNumbers.size()));
    return db_.scalar(sql, QVariantList{categoryCode} + asParams(exceptPartNumbers)).toInt();
}

// The join adds up over all circuits sharing the name, unlike firstLineOnCircuitNamed, which
// settles on a single circuit.
qint32 PartQueries::quantityOnCircuitNamed(const QString &partNumber, const QString &circuitName) const
{
    return db_
        .scalar(QStringLiteral("SELECT COALESCE(SUM(p.Quantity), 0) FROM Parts p JOIN Circuit c "
                               "ON p.CircuitID = c.CircuitID WHERE c.Circuit = ? AND p.PartNumber = ?"),
                {circuitName, partNumber})
        .toInt();
}

// An empty category list means no filter, not no match: the VType condition is simply left off.
int PartQueries::lineCountOnCircuitNamed(const QString &circuitName, const QStringList &categoryCodes) const
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM Circuit INNER JOIN Parts ON Circuit.CircuitID = "
                                 "Parts.CircuitID WHERE Circuit.Circuit = ?");
    if (!categoryCodes.isEmpty())
        sql += QStringLiteral(" AND Parts.VType IN (%1)").arg(Database::placeholders(categoryCodes.size()));
    return db_.scalar(sql, QVariantList{circuitName} + asParams(categoryCodes)).toInt();
}

// The inner SELECT picks the circuit before looking at its lines. If two circuits share the name
// and the first is empty, the answer is none even when the second has lines. Circuits whose power
// source no longer exists are passed over.
std::optional<int> PartQueries::firstLineOnCircuitNamed(const QString &circuitName) const
{
    const QVariant partId =
        db_.scalar(QStringLiteral("SELECT PartID FROM Parts WHERE CircuitID = "
                                  "(SELECT CircuitID FROM Circuit WHERE Circuit = ? AND PowerSourceID IN "
                                  "(SELECT PowerSourceID FROM PowerSource) ORDER BY PowerSourceID, CircuitID LIMIT 1) "
                                  "ORDER BY PartID LIMIT 1"),
                   {circuitName});
    // A null value means no row was found, which keeps "no line" apart from a real id.
    if (partId.isNull())
        return std::nullopt;
    return partId.toInt();
}

// The exclusion is always part of the statement; the default of 0 leaves out nothing as long as
// ids start at 1, as nextPartId has them do.
std::vector<PartQueries::LineQuantity> PartQueries::linesOnCircuit(int circuitId, int exceptPartId) const
{
    std::vector<LineQuantity> lines;
    for (const Row &row : db_.rows(QStringLiteral("SELECT PartID, PartNumber, Quantity FROM Parts WHERE CircuitID = ? "
                                                  "AND PartID <> ? ORDER BY rowid"),
                                   {circuitId, exceptPartId}))
        lines.push_back({row.value(QStringLiteral("PartID")).toInt(), text(row, "PartNumber"),
                         row.value(QStringLiteral("Quantity")).toInt()});
    return lines;
}

QStringList PartQueries::partNumbersOnCircuit(int circuitId) const
{
    QStringList numbers;
    for (const Row &row :
         db_.rows(QStringLiteral("SELECT PartNumber FROM Parts WHERE CircuitID = ? ORDER BY rowid"), {circuitId}))
        numbers.append(text(row, "PartNumber"));
    return numbers;
}

QStringList PartQueries::accessoriesOf(int partId) const
{
    QStringList names;
    for (const Row &row :
         db_.rows(QStringLiteral("SELECT Accessory FROM Accessory WHERE PartID = ? ORDER BY rowid"), {partId}))
        names.append(text(row, "Accessory"));
    return names;
}

int PartQueries::lineOfPowerSource(int powerSourceId) const
{
    // The first line whose running sum of quantities passes the power
    // source's place among those of its model.
    return db_
        .scalar(QStringLiteral("WITH Model AS (SELECT PowerSource FROM PowerSource WHERE PowerSourceID = ? "
                               "AND PowerSource <> ''), Covered AS (SELECT PartID, SUM(Quantity) OVER (ORDER BY "
                               "PartID) AS Units FROM Parts WHERE PartNumber IN (SELECT PowerSource FROM Model)) "
                               "SELECT IFNULL((SELECT PartID FROM Covered WHERE Units > (SELECT COUNT(*) FROM "
                               "PowerSource WHERE PowerSource IN (SELECT PowerSource FROM Model) AND PowerSourceID "
                               "< ?) ORDER BY PartID LIMIT 1), 0)"),
                {powerSourceId, powerSourceId})
        .toInt();
}

// The two halves of the UNION cannot overlap, because one requires a list on the part line and the
// other requires that there is none. The outer ORDER BY then brings all rows of a part line
// together, which the grouping in the loop depends on.
std::vector<PartQueries::SecondCircuitUse> PartQueries::secondCircuitUses() const
{
    std::vector<SecondCircuitUse> uses;
    qint64 lastRow = 0;
    for (const Row &row : db_.rows(QStringLiteral(
             // Each part line with a list of its own, once per accessory line
             // (or once without), then each accessory line with a list under
             // a part line without one: both halves start from the few rows
             // that have a list (the working copy's partial indexes), so the
             // check does not walk every line of the project.
             "SELECT PartRow, PartID, PartNumber, PartList, AccessoryList FROM ("
             "SELECT p.rowid AS PartRow, a.rowid AS AccessoryRow, p.PartID AS PartID, p.PartNumber AS PartNumber, "
             "p.SecondCircuitID AS PartList, a.SecondCircuitID AS AccessoryList FROM Parts p "
             "LEFT JOIN Accessory a ON a.PartID = p.PartID WHERE p.SecondCircuitID <> '' "
             "UNION ALL "
             "SELECT p.rowid, a.rowid, p.PartID, p.PartNumber, p.SecondCircuitID, a.SecondCircuitID FROM Accessory a "
             "INNER JOIN Parts p ON p.PartID = a.PartID "
             "WHERE a.SecondCircuitID <> '' AND COALESCE(p.SecondCircuitID, '') = '') "
             "ORDER BY PartRow, AccessoryRow"))) {
        // The line's own list takes precedence: when it has one, the lists of its accessories are
        // ignored, even though the join delivers those rows too.
        QString ids = text(row, "PartList");
        const bool ownList = !ids.isEmpty();
        if (!ownList)
            ids = text(row, "AccessoryList");
        // A line is one use, whichever of its rows name the circuits.
        const qint64 partRow = row.value(QStringLiteral("PartRow")).toLongLong();
        // Comparing with the previous row is enough because the rows arrive sorted by part row.
        // The test for an empty result covers the first row, so the starting value of lastRow does
        // not matter.
        if (uses.empty() || partRow != lastRow)
            uses.push_back({row.value(QStringLiteral("PartID")).toInt(), text(row, "PartNumber"), {}, ownList});
        lastRow = partRow;
        SecondCircuitUse &use = uses.back();
        for (const QString &piece : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int circuitId = piece.trimmed().toInt();
            // A line's own list comes back once per accessory, and accessories may name the same
            // circuit, so repeats are dropped. Accessory lists "4,5" and "5, 6" under one line
            // give 4, 5, 6, in the order first met.
            if (!use.circuitIds.contains(circuitId))
                use.circuitIds.append(circuitId);
        }
    }
    return uses;
}

// Rows are passed on as stored, without merging, so a part number listed twice appears twice.
std::vector<PartQueries::OptionalChoice> PartQueries::optionalChoices() const
{
    std::vector<OptionalChoice> choices;
    for (const Row &row : db_.rows(QStringLiteral("SELECT PartNumber, Included FROM Optional ORDER BY rowid")))
        choices.push_back({text(row, "PartNumber"), row.value(QStringLiteral("Included")).toBool()});
    return choices;
}

} // namespace bvst
