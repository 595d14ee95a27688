#include "model/SpeakerStrobeDraw.h"

#include "model/CatalogueLookup.h"
#include "model/CurrentArithmetic.h"
#include "model/SpeakerStrobeRecord.h"

namespace bvst {

QString candelaKey(const QString &candelaCaption)
{
    const int blank = candelaCaption.indexOf(QLatin1Char(' '));
    const QString key = blank < 0 ? candelaCaption : candelaCaption.left(blank);
    return key == QLatin1String("15/75") ? QStringLiteral("1575") : key;
}

CurrentDrawValues speakerStrobeDraw(const CatalogueLookup &catalogue, const SpeakerStrobeRecord &record, int factor)
{
    const CurrentDrawValues perUnit =
        catalogue.currentDraw(record.partNumber, candelaKey(record.candela), wattTapValue(record.wattTap), false);
    const CurrentDrawValues lines = perUnit.times(record.qty);
    const auto scaled = [factor](float value) { return value * static_cast<float>(factor); };
    return {scaled(lines.c1), scaled(lines.c2), scaled(lines.c3), scaled(lines.c4), scaled(lines.speaker)};
}

} // namespace bvst
