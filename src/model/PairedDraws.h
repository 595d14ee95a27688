#pragma once

#include "model/CurrentDrawValues.h"
#include "model/PairingCollection.h"

#include <QString>

namespace bvst {

class CatalogueLookup;

// What the pairing records of one speaker-strobe line (copies, as an edit or
// a deletion takes them) stand for before the change: their units, the units
// an accessory row of the line stands for, the draw of one half and the five
// values of the pairs. Products and sums are exact in micro-units.

// The sum of Qty.
qint32 pairedQuantity(const PairingCollection &records);

// An option row (a name not beginning with "@") stands for every paired
// unit; a rating row ("@ " + label) for the units whose candela label
// (candela side) or watt-tap label (speaker side) is exactly its label.
qint32 pairedQtyByAccessory(const PairingCollection &records, const QString &accessory, bool candelaSide);

// Strobe side: the alarm current (C2) of the pairs on the NAC, in amperes;
// speaker side: their watts.
double pairedDraw(const CatalogueLookup &catalogue, const PairingCollection &records, bool strobeSide);

// The five values of the pairs, each record's rating and tap with its Qty.
CurrentDrawValues pairedDrawValues(const CatalogueLookup &catalogue, const PairingCollection &records);

// The draw of the speaker-strobe units one pairing record stands for: the
// per-unit catalogue draws of its candela rating with the watts of its tap,
// times its quantity, times the factor (-1 to take the draw off).
CurrentDrawValues speakerStrobeDraw(const CatalogueLookup &catalogue, const SpeakerStrobeRecord &record, int factor);

} // namespace bvst
