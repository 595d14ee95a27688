/*
 * Matches pairing records, each naming a NAC circuit and a speaker circuit, to one circuit. The
 * circuit's name decides which of the two fields is compared with it, and the opposite field then
 * gives its partner.
 */
#include "model/LinkedCircuits.h"

namespace bvst {

bool isStrobeSideCircuit(const QString &circuitName) { return circuitName.startsWith(QLatin1String("NAC")); }

namespace {

const QString &ownSide(const SpeakerStrobeRecord &record, bool strobeSide)
{
    return strobeSide ? record.nac : record.speaker;
}

} // namespace

QString otherSideCircuit(const SpeakerStrobeRecord &record, const QString &circuitName)
{
    return isStrobeSideCircuit(circuitName) ? record.speaker : record.nac;
}

PairingCollection getLinkedCircuits(const PairingCollection &records, const QString &circuitName,
                                    const QString &partNumber, QStringList &otherCircuits)
{
    // Results of an earlier call must not remain when nothing matches.
    otherCircuits.clear();
    const bool strobeSide = isStrobeSideCircuit(circuitName);
    PairingCollection linked;
    for (const SpeakerStrobeRecord &record : records) {
        if (record.partNumber != partNumber || ownSide(record, strobeSide) != circuitName)
            continue;
        const QString other = strobeSide ? record.speaker : record.nac;
        // Two records leading to the same partner are both returned, but its name is listed once.
        if (!otherCircuits.contains(other))
            otherCircuits << other;
        linked.add(record);
    }
    return linked;
}

qint32 linkedQuantityOnCircuit(const PairingCollection &records, const QString &circuitName)
{
    // Part numbers are not compared, so the sum covers every part paired on the circuit.
    const bool strobeSide = isStrobeSideCircuit(circuitName);
    qint32 sum = 0;
    for (const SpeakerStrobeRecord &record : records)
        if (ownSide(record, strobeSide) == circuitName)
            sum += record.qty;
    return sum;
}

} // namespace bvst
