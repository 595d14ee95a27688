/*
 * Converts between ticked circuits and units of a part. The wiring step first works out from the
 * bill and the listed circuits whether the units are Class B, Class A or a mix; its factor and
 * maximum then bound the valid tick counts, and the same result is needed to turn ticks into
 * units. Products are formed in 64 bits so that large quantities do not overflow.
 */
#include "model/PickerCount.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bvst {

// nearbyint follows the current floating-point rounding mode; halves go to even under the default
// one.
int PickerCount::roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Zero ticks are valid. With factor 2 and maximum 6, the counts 0, 2, 4 and 6 pass.
bool PickerCount::isValid(int ticked, int factor, int maximum)
{
    const int f = std::max(factor, 1);
    return ticked >= 0 && ticked % f == 0 && ticked <= maximum;
}

// With 2 circuits per unit and 3 units billed, 6 listed circuits mean all Class B and 3 mean all
// Class A. With 4, one circuit is left over, so k is 1; 7 would need k = 4, more than the units
// billed, and gives none.
std::optional<PickerCount::Wiring> PickerCount::wiring(int perUnit, int maximum, bool classesDiffer, qint32 billed,
                                                       int listed, qint32 lineQuantity)
{
    const int classB = std::max(perUnit, 1);
    if (!classesDiffer || static_cast<qint64>(classB) * billed == listed)
        return Wiring{classB, maximum, false, 0};
    const int a = std::max(roundHalfEven(classB / 2.0), 1);
    const qint64 allClassA = static_cast<qint64>(a) * billed;
    if (allClassA == listed)
        return Wiring{a, roundHalfEven(maximum / 2.0), false, 0};
    // Mixed: each Class B unit adds a further a circuits to the Class A count.
    const qint64 rest = listed - allClassA;
    if (rest < 0 || rest % a != 0 || rest / a > billed)
        return std::nullopt;
    const qint64 k = rest / a;
    const qint64 q = lineQuantity;
    const qint64 classA = a;
    // The most circuits the clicked line can have, supposing it holds as many of the k Class B
    // units as fit. For q = 2, k = 1 and a = 1 that is 3.
    const qint64 most = q > k ? (q - k) * classA + 2 * classA * k : 2 * classA * q;
    return Wiring{a, static_cast<int>(most), true, static_cast<int>(k)};
}

std::optional<qint32> PickerCount::units(int ticked, const Wiring &wiring, qint32 lineQuantity)
{
    const int a = std::max(wiring.factor, 1);
    if (ticked < 0 || ticked % a != 0)
        return std::nullopt;
    const qint64 t = ticked / a;
    if (!wiring.mixed)
        return t <= lineQuantity ? std::optional<qint32>(static_cast<qint32>(t)) : std::nullopt;
    // The clicked line holds at most k Class B units (2a circuits each), the rest Class A (a each):
    // the fewest units whose circuits add up to the ticks.
    const qint64 classBUnits = std::min<qint64>(wiring.classBUnits, lineQuantity);
    const qint64 classAUnits = lineQuantity - classBUnits;
    // Taking Class B units first gives the fewest units. With a = 1, one unit of each class and 3
    // ticks, y is 1 and x is 1, so 2 units.
    const qint64 y = std::min(classBUnits, t / 2);
    const qint64 x = t - 2 * y;
    if (x > classAUnits)
        return std::nullopt;
    return static_cast<qint32>(x + y);
}

// Only the first attribute of each rule is looked at, and a later rule of the same kind replaces
// an earlier one. Without an ErrorCheck element the loop has nothing to visit.
std::pair<int, int> PickerCount::classCircuits(pugi::xml_node part)
{
    int classA = 0;
    int classB = 0;
    for (const pugi::xml_node rule : part.child("ErrorCheck").children()) {
        const pugi::xml_attribute first = rule.first_attribute();
        if (std::strcmp(first.name(), "AdditionalClassA") == 0)
            classA = first.as_int();
        else if (std::strcmp(first.name(), "AdditionalClassB") == 0)
            classB = first.as_int();
    }
    return {classA, classB};
}

} // namespace bvst
