/*
 * Collects the part numbers that stand in the way of retyping a circuit and hands them back as one
 * joined text, left untouched when none are found.
 */
#include "rules/RemovalChecks.h"

#include "rules/RuleContext.h"

#include <QStringList>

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

bool RemovalChecks::checkSecondCircuitUse(int circuitId, QString &list) const
{
    QStringList found;
    for (const PartQueries::SecondCircuitUse &user : context_.parts().secondCircuitUses())
        if (user.circuitIds.contains(circuitId))
            found.append(user.partNumber);
    return report(found, list);
}

bool RemovalChecks::checkLockEditQty(int circuitId, QString &list) const
{
    QStringList found;
    for (const QString &partNumber : context_.parts().partNumbersOnCircuit(circuitId))
        if (context_.entry(partNumber).locksEditQuantity())
            found.append(partNumber);
    // Negated, so the two checks read opposite ways: here true means nothing was found, in
    // checkSecondCircuitUse true means something was.
    return !report(found, list);
}

} // namespace bvst
