#include "rules/RemovalChecks.h"

#include "model/CategoryCodes.h"
#include "model/Circuits.h"
#include "rules/RuleContext.h"

#include <QStringList>

#include <algorithm>

namespace bvst {

namespace {

bool report(const QStringList &found, QString &list)
{
    if (found.isEmpty())
        return false;
    list = found.join(QStringLiteral(", "));
    return true;
}

} // namespace

bool RemovalChecks::checkPowerSupplyChain(const QString &partNumber, int powerSourceId, QString &list,
                                          std::vector<int> *lines) const
{
    return !report(context_.parts().partNumbersOnPowerSource(powerSourceId, category::supplyCodes(), partNumber, lines),
                   list);
}

QList<int> RemovalChecks::circuitIdsOf(int powerSourceId) const
{
    return Circuits(context_.project()).circuitIdsOn(powerSourceId);
}

bool RemovalChecks::checkLinkedCircuits(int powerSourceId, QString &list) const
{
    const QList<int> own = circuitIdsOf(powerSourceId);
    QStringList found;
    for (const Circuits::SupplyLink &link : Circuits(context_.project()).linksFromOtherPowerSources(powerSourceId))
        if (own.contains(link.supplyingCircuitId))
            found.append(link.circuitName);
    return !report(found, list);
}

bool RemovalChecks::checkSecondCircuitParts(int powerSourceId, QString &list, std::vector<int> *lines) const
{
    const QList<int> own = circuitIdsOf(powerSourceId);
    QStringList found;
    // Each line once, however many of the circuits it draws from.
    for (const PartQueries::SecondCircuitUse &user : context_.parts().secondCircuitUses())
        if (std::any_of(own.begin(), own.end(),
                        [&user](int circuitId) { return user.circuitIds.contains(circuitId); })) {
            found.append(user.partNumber);
            if (lines)
                lines->push_back(user.partId);
        }
    return !report(found, list);
}

bool RemovalChecks::checkSecondCircuitUse(int circuitId, QString &list, int exceptPartId, std::vector<int> *lines) const
{
    QStringList found;
    for (const PartQueries::SecondCircuitUse &user : context_.parts().secondCircuitUses())
        if (user.partId != exceptPartId && user.circuitIds.contains(circuitId)) {
            found.append(user.partNumber);
            if (lines)
                lines->push_back(user.partId);
        }
    return report(found, list);
}

bool RemovalChecks::checkLockEditQty(int circuitId, QString &list) const
{
    QStringList found;
    for (const QString &partNumber : context_.parts().partNumbersOnCircuit(circuitId))
        if (context_.entry(partNumber).locksEditQuantity())
            found.append(partNumber);
    return !report(found, list);
}

} // namespace bvst
