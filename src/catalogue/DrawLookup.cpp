/*
 * Finds what one unit of a part draws and totals it over a circuit. findDrawSet picks a draw set
 * at the project's voltage, getCurrentDraw turns it into amperes and adds the watts, and
 * sumSpeakerStrobeDraw repeats that for the pairings of one circuit.
 */
#include "catalogue/DrawLookup.h"

#include "model/CurrentArithmetic.h"
#include "model/RatingLabels.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueText.h"

#include <cmath>

namespace bvst {

namespace {

// Adds in whole micro-units so that adding and taking off the same draw
// returns exactly to where it started.

bool matches(const DrawGroup &set, const QString &candelaKey, const QString &watts, bool secondary)
{
    // An ordinary request takes whichever set comes first, even a secondary one, so catalogue
    // order matters here.
    if (candelaKey.isEmpty() && watts.isEmpty())
        return !secondary || set.isSecondaryDraw();
    // Watts only lead to this branch and are not compared. The presence test keeps a set without
    // the attribute from matching an empty key.
    return set.hasCandelaAttribute() && set.candela() == candelaKey;
}

} // namespace

DrawGroup DrawLookup::findDrawSet(const QString &partNumber, const QString &candelaKey, const QString &watts,
                                  bool secondary) const
{
    for (const DrawGroup &set : catalogue_.drawSets(partNumber, voltage_))
        if (matches(set, candelaKey, watts, secondary))
            return set;
    return {};
}

CurrentDrawValues DrawLookup::getCurrentDraw(const QString &partNumber, const QString &candelaKey, const QString &watts,
                                             bool secondary) const
{
    CurrentDrawValues values;
    if (const DrawGroup set = findDrawSet(partNumber, candelaKey, watts, secondary); !set.isNull())
        values = set.currents(filteredSupply());
    // Must follow the assignment of the currents, which replaces the whole record, speaker value
    // included.
    values.speaker = watts.isEmpty() ? 0.0f : static_cast<float>(CatalogueText::decimal(watts));
    return values;
}

CurrentDrawValues DrawLookup::sumSpeakerStrobeDraw(const QString &circuitName,
                                                   const QList<SpeakerStrobeDrawKey> &entries, bool speakerSide) const
{
    CurrentDrawValues sum;
    for (const SpeakerStrobeDrawKey &entry : entries) {
        // The side only selects which circuit name is compared; a matching pairing adds all five
        // values either way.
        if ((speakerSide ? entry.speakerCircuit : entry.nacCircuit) != circuitName)
            continue;
        const CurrentDrawValues draw =
            getCurrentDraw(entry.partNumber, candelaKey(entry.candela), wattTapValue(entry.wattTap), false);
        sum.c1 = addCurrents(sum.c1, draw.c1);
        sum.c2 = addCurrents(sum.c2, draw.c2);
        sum.c3 = addCurrents(sum.c3, draw.c3);
        sum.c4 = addCurrents(sum.c4, draw.c4);
        sum.speaker = addCurrents(sum.speaker, draw.speaker);
    }
    return sum;
}

} // namespace bvst
