#include "CandelaDrawLookup.h"

namespace lumenpick {

namespace {

float amperesOf(const QStringList &milliamps, int position)
{
    if (position >= milliamps.size())
        return 0.0f;
    bool ok = false;
    const float value = milliamps.at(position).toFloat(&ok);
    if (!ok)
        return 0.0f;
    // The reading is single precision and the scaling double precision,
    // rounded back into the single-precision record: 35 mA gives the
    // single nearest to 0.035, not 35 times the single nearest to 0.001.
    return static_cast<float>(static_cast<double>(value) * 0.001);
}

} // namespace

CurrentDraw drawOfSet(const DrawSet &set)
{
    CurrentDraw draw;
    draw.C1 = amperesOf(set.milliamps, 0);
    draw.C2U = amperesOf(set.milliamps, 1);
    draw.C2R = amperesOf(set.milliamps, 2);
    draw.C3 = amperesOf(set.milliamps, 3);
    draw.C4 = amperesOf(set.milliamps, 4);
    return draw;
}

CurrentDraw drawOfRating(const QList<DrawSet> &sets, int index)
{
    if (sets.size() == 1)
        return drawOfSet(sets.first());
    const DrawSet *taken = nullptr;
    for (const DrawSet &set : sets) {
        if (set.candelaIndex == index)
            taken = &set;
    }
    return taken ? drawOfSet(*taken) : CurrentDraw{};
}

CurrentDraw drawOfFirstSet(const QList<DrawSet> &sets)
{
    return sets.isEmpty() ? CurrentDraw{} : drawOfSet(sets.first());
}

} // namespace lumenpick
