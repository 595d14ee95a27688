/*
 * Sums pairing records into units, currents and watts. The quantity functions read the records
 * alone; the draw functions ask CatalogueLookup for per-unit values by part number, candela key
 * and tap value, then multiply by each record's quantity. Nothing here changes the records or
 * keeps state between calls.
 */
#include "model/PairedDraws.h"

#include "model/CatalogueLookup.h"
#include "model/CurrentArithmetic.h"
#include "model/RatingLabels.h"

namespace bvst {

qint32 pairedQuantity(const PairingCollection &records)
{
    qint32 sum = 0;
    for (const SpeakerStrobeRecord &record : records)
        sum += record.qty;
    return sum;
}

qint32 pairedQtyByAccessory(const PairingCollection &records, const QString &accessory, bool candelaSide)
{
    if (!accessory.startsWith(QLatin1Char('@')))
        return pairedQuantity(records);
    // The rest of the name is compared exactly: "@ 15/75 Candela" counts the records whose candela
    // is "15/75 Candela", and a label that no record has gives 0.
    const QString label = QString(accessory).remove(QStringLiteral("@ "));
    qint32 sum = 0;
    for (const SpeakerStrobeRecord &record : records)
        if ((candelaSide ? record.candela : record.wattTap) == label)
            sum += record.qty;
    return sum;
}

double pairedDraw(const CatalogueLookup &catalogue, const PairingCollection &records, bool strobeSide)
{
    double total = 0.0;
    for (const SpeakerStrobeRecord &record : records) {
        const CurrentDrawValues unit = strobeSide
            ? catalogue.currentDraw(record.partNumber, candelaKey(record.candela), QString(), false)
            : catalogue.currentDraw(record.partNumber, QString(), wattTapValue(record.wattTap), false);
        // Multiplied per record before adding, since records may differ in rating or tap; with no
        // records the result stays 0.0.
        total = addCurrents(total, multiplyCurrent(strobeSide ? unit.c2 : unit.speaker, record.qty));
    }
    return total;
}

CurrentDrawValues pairedDrawValues(const CatalogueLookup &catalogue, const PairingCollection &records)
{
    CurrentDrawValues total;
    for (const SpeakerStrobeRecord &record : records) {
        const CurrentDrawValues line =
            catalogue.currentDraw(record.partNumber, candelaKey(record.candela), wattTapValue(record.wattTap), false)
                .times(record.qty);
        total = {addCurrents(total.c1, line.c1), addCurrents(total.c2, line.c2), addCurrents(total.c3, line.c3),
                 addCurrents(total.c4, line.c4), addCurrents(total.speaker, line.speaker)};
    }
    return total;
}

CurrentDrawValues speakerStrobeDraw(const CatalogueLookup &catalogue, const SpeakerStrobeRecord &record, int factor)
{
    const CurrentDrawValues perUnit =
        catalogue.currentDraw(record.partNumber, candelaKey(record.candela), wattTapValue(record.wattTap), false);
    const CurrentDrawValues lines = perUnit.times(record.qty);
    // Applied after the quantity: 3 units at 0.1 A with factor -1 come out as -0.3 A, and the
    // speaker watts change sign likewise.
    const auto scaled = [factor](double value) { return value * static_cast<double>(factor); };
    return {scaled(lines.c1), scaled(lines.c2), scaled(lines.c3), scaled(lines.c4), scaled(lines.speaker)};
}

} // namespace bvst
