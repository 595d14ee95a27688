/*
 * Looks up the draws of one unit and multiplies each of the five values by the record's quantity,
 * then by the factor.
 */
#include "model/SpeakerStrobeDraw.h"

#include "model/CatalogueLookup.h"
#include "model/CurrentArithmetic.h"
#include "model/SpeakerStrobeRecord.h"

namespace bvst {

CurrentDrawValues speakerStrobeDraw(const CatalogueLookup &catalogue, const SpeakerStrobeRecord &record, int factor)
{
    const CurrentDrawValues perUnit =
        catalogue.currentDraw(record.partNumber, candelaKey(record.candela), wattTapValue(record.wattTap), false);
    const CurrentDrawValues lines = perUnit.times(record.qty);
    // With quantity 3 and factor -1, a draw of 0.5 per unit becomes 1.5 and then -1.5.
    const auto scaled = [factor](double value) { return value * static_cast<double>(factor); };
    return {scaled(lines.c1), scaled(lines.c2), scaled(lines.c3), scaled(lines.c4), scaled(lines.speaker)};
}

} // namespace bvst
