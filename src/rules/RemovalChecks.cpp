#include "rules/RemovalChecks.h"

#include "platform/Database.h"
#include "rules/RuleContext.h"

#include <QStringList>

namespace bvst {

namespace {

QString text(const Row &row, const char *column) { return row.value(QString::fromUtf8(column)).toString(); }

bool report(const QStringList &found, QString &list)
{
    if (found.isEmpty())
        return false;
    list = found.join(QStringLiteral(", "));
    return true;
}

} // namespace

bool RemovalChecks::checkPowerSupplyChain(const QString &partNumber, int powerSourceId, QString &list) const
{
    QStringList found;
    for (const Row &row : context_.database().rows(
             QStringLiteral("SELECT p.PartNumber FROM Parts p JOIN Circuit c ON p.CircuitID = c.CircuitID "
                            "JOIN PowerSource s ON c.PowerSourceID = s.PowerSourceID "
                            "WHERE s.PowerSourceID = ? AND p.VType IN (?, ?) AND p.PartNumber <> ? ORDER BY p.rowid"),
             {powerSourceId, QStringLiteral("PSMAINPWRSPY"), QStringLiteral("VSVOICESYSTM"), partNumber}))
        found.append(text(row, "PartNumber"));
    return !report(found, list);
}

QList<int> RemovalChecks::circuitIdsOf(int powerSourceId) const
{
    QList<int> ids;
    for (const Row &row : context_.database().rows(
             QStringLiteral("SELECT CircuitID FROM Circuit WHERE PowerSourceID = ? ORDER BY rowid"), {powerSourceId}))
        ids.append(row.value(QStringLiteral("CircuitID")).toInt());
    return ids;
}

bool RemovalChecks::checkLinkedCircuits(int powerSourceId, QString &list) const
{
    const QList<int> own = circuitIdsOf(powerSourceId);
    QStringList found;
    for (const Row &row : context_.database().rows(
             QStringLiteral("SELECT Circuit, LinkedCircuitID FROM Circuit WHERE PowerSourceID <> ? "
                            "AND LinkedCircuitID <> 0 ORDER BY rowid"),
             {powerSourceId}))
        if (own.contains(row.value(QStringLiteral("LinkedCircuitID")).toInt()))
            found.append(text(row, "Circuit"));
    return !report(found, list);
}

QList<RemovalChecks::SecondCircuitUser> RemovalChecks::secondCircuitUsers() const
{
    // A part line counts once per accessory line it has (once alone when it
    // has none); its own list wins over its accessory's.
    QList<SecondCircuitUser> users;
    for (const Row &row : context_.database().rows(
             QStringLiteral("SELECT p.PartNumber AS PartNumber, p.SecondCircuitID AS PartList, "
                            "a.SecondCircuitID AS AccessoryList FROM Parts p "
                            "LEFT JOIN Accessory a ON a.PartID = p.PartID "
                            "WHERE COALESCE(p.SecondCircuitID, '') <> '' OR COALESCE(a.SecondCircuitID, '') <> '' "
                            "ORDER BY p.rowid, a.rowid"))) {
        QString ids = text(row, "PartList");
        if (ids.isEmpty())
            ids = text(row, "AccessoryList");
        SecondCircuitUser user{text(row, "PartNumber"), {}};
        for (const QString &piece : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
            user.circuitIds.append(piece.trimmed().toInt());
        users.append(user);
    }
    return users;
}

bool RemovalChecks::checkSecondCircuitParts(int powerSourceId, QString &list) const
{
    const QList<int> own = circuitIdsOf(powerSourceId);
    QStringList found;
    for (const SecondCircuitUser &user : secondCircuitUsers())
        for (int circuitId : own)
            if (user.circuitIds.contains(circuitId))
                found.append(user.partNumber);
    return !report(found, list);
}

bool RemovalChecks::checkSecondCircuitUse(int circuitId, QString &list) const
{
    QStringList found;
    for (const SecondCircuitUser &user : secondCircuitUsers())
        for (int id : user.circuitIds)
            if (id == circuitId)
                found.append(user.partNumber);
    return report(found, list);
}

bool RemovalChecks::checkLockEditQty(int circuitId, QString &list) const
{
    QStringList found;
    for (const Row &row : context_.database().rows(
             QStringLiteral("SELECT PartNumber FROM Parts WHERE CircuitID = ? ORDER BY rowid"), {circuitId})) {
        const QString partNumber = text(row, "PartNumber");
        if (context_.entry(partNumber).locksEditQuantity())
            found.append(partNumber);
    }
    return !report(found, list);
}

} // namespace bvst
