/*
 * Tests circuits against the look of what a part's add brings, and circuit counts against what its
 * units could bring. The expression from namePattern() is handed to mayHaveBrought(), so one can
 * serve many circuits. Nothing here changes the look.
 */
#include "model/ownership/BroughtCircuitsLook.h"

#include <algorithm>
#include <cmath>

namespace bvst {

using namespace Qt::StringLiterals;

bool BroughtCircuitsLook::sameCapacity(double a, double b)
{
    // The tolerance grows with b but never falls below 1e-6, so capacities near zero still
    // compare.
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

QRegularExpression BroughtCircuitsLook::namePattern() const
{
    QString pattern = u"^"_s + QRegularExpression::escape(kind) + u" [0-9]+"_s;
    if (!suffix.isEmpty())
        pattern += u" "_s + QRegularExpression::escape(suffix);
    return QRegularExpression(pattern + u"$"_s);
}

BroughtCircuitsLook::Line BroughtCircuitsLook::hangingAt(const Line &line) const
{
    // 0 marks what the circuits don't hang from.
    return {feed == Feed::LinesCircuit ? line.circuitId : 0, place == Place::LinesPowerSource ? line.powerSourceId : 0};
}

int BroughtCircuitsLook::powerSourceFor(const Line &line) const
{
    return place == Place::Panel ? 1 : line.powerSourceId;
}

qint64 BroughtCircuitsLook::mostCircuits(qint64 units) const { return units * std::max(std::max(classA, classB), 0); }

bool BroughtCircuitsLook::mayBring(qint64 units, qint64 atLeast, qint64 atMost) const
{
    // Each unit wired the other way brings the difference more or fewer.
    const qint64 fewest = units * std::max(std::min(classA, classB), 0);
    // At least 1, since equal classes would otherwise divide by zero below.
    const qint64 step = std::max<qint64>(std::abs(qint64{std::max(classB, 0)} - std::max(classA, 0)), 1);
    const qint64 from = std::max(atLeast, fewest);
    // Rounds up to the next reachable count: 3 units bringing 2 or 4 each, with atLeast 7, give 6
    // + (1 + 1) / 2 * 2 = 8.
    const qint64 first = fewest + (from - fewest + step - 1) / step * step;
    return first <= std::min(atMost, mostCircuits(units));
}

bool BroughtCircuitsLook::mayHaveBrought(const QRegularExpression &name, const Line &line, const Circuit &circuit) const
{
    const int feeding = circuit.linkedCircuitId;
    // A linked circuit below 1 means none feeds it.
    const bool fed = feed == Feed::Own ? feeding < 1
        : feed == Feed::AnyCircuit     ? feeding > 0
                                       : feeding == line.circuitId;
    return fed && circuit.powerSourceId == powerSourceFor(line) && name.match(circuit.name).hasMatch()
        && std::ranges::any_of(capacities, [&circuit](double capacity) { return sameCapacity(circuit.max, capacity); });
}

} // namespace bvst
