/*
 * Decides whether a circuit could be one that a given line brought, by comparing power source,
 * feed, name and capacity; one mismatch rules it out.
 */
#include "model/BroughtCircuitsLook.h"

#include <algorithm>
#include <cmath>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

} // namespace

// The tolerance grows with b but never falls below 1e-6: for b = 3 it is 0.000003, for b = 0.5 it
// is 0.000001.
bool BroughtCircuitsLook::sameCapacity(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
}

QRegularExpression BroughtCircuitsLook::namePattern() const
{
    // Kind "IDC" with suffix "(2-Wire)" matches "IDC 3 (2-Wire)" but not "IDC 3"; escaping keeps
    // the parentheses literal.
    QString pattern = u"^"_s + QRegularExpression::escape(kind) + u" [0-9]+"_s;
    if (!suffix.isEmpty())
        pattern += u" "_s + QRegularExpression::escape(suffix);
    return QRegularExpression(pattern + u"$"_s);
}

int BroughtCircuitsLook::powerSourceFor(const Line &line) const
{
    return place == Place::Panel ? 1 : line.powerSourceId;
}

bool BroughtCircuitsLook::mayHaveBrought(const QRegularExpression &name, const Line &line, const Circuit &circuit) const
{
    if (circuit.powerSourceId != powerSourceFor(line))
        return false;
    switch (feed) {
    case Feed::Own:
        if (circuit.linkedCircuitId > 0)
            return false;
        break;
    case Feed::AnyCircuit:
        if (circuit.linkedCircuitId < 1)
            return false;
        break;
    case Feed::LinesCircuit:
        if (circuit.linkedCircuitId != line.circuitId)
            return false;
        break;
    }
    if (!name.match(circuit.name).hasMatch())
        return false;
    // An empty capacity list matches no circuit.
    return std::any_of(capacities.begin(), capacities.end(),
                       [&circuit](double capacity) { return sameCapacity(circuit.max, capacity); });
}

} // namespace bvst
