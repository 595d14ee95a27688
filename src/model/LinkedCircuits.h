#pragma once

#include "model/PairingCollection.h"

#include <QString>
#include <QStringList>

namespace bvst {

// A speaker-strobe line sits on a strobe-side circuit (a name beginning with
// "NAC", letter case counting) or on a speaker-side circuit (any other name).
// Its pairing records are those of its part number that name its circuit on
// its own side.
bool isStrobeSideCircuit(const QString &circuitName);

// The pairing records of the line of `partNumber` on `circuitName`: copies
// under their own keys, in collection order. `otherCircuits` gets the
// distinct circuits on the other side of those records, in order of first
// appearance (nothing when no record matches).
PairingCollection getLinkedCircuits(const PairingCollection &records, const QString &circuitName,
                                    const QString &partNumber, QStringList &otherCircuits);

// The units the records stand for on the circuit: the sum of Qty of those
// whose NAC (strobe side) or Speaker (speaker side) names it.
qint32 linkedQuantityOnCircuit(const PairingCollection &records, const QString &circuitName);

// The circuit on the other side of one record, seen from `circuitName`'s side.
QString otherSideCircuit(const SpeakerStrobeRecord &record, const QString &circuitName);

} // namespace bvst
