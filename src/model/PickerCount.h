#pragma once

#include <QString>
#include <QtGlobal>

#include <pugixml.hpp>

#include <optional>
#include <utility>

namespace bvst {

// The arithmetic of the two delete pickers: which tick counts are valid,
// how a part's circuits split between Class A and Class B units, and how
// many units of the clicked line a number of ticked circuits stands for.
// Pure; a factor below 1 counts as 1 everywhere.
class PickerCount {
public:
    // Valid: a whole multiple of the factor, and no more than the maximum.
    static bool isValid(int ticked, int factor, int maximum);

    // The added-circuit picker's factor and maximum once the wiring is known.
    // `perUnit` and `maximum` are the caller's (Class B) values, `classesDiffer`
    // whether the catalogue gives the part different circuit counts for Class
    // A and Class B, `billed` its units in the bill of materials, `listed` the
    // circuits of its kind (every line's, not only those the clicked line may
    // have brought) and `lineQuantity` the clicked line's units. A Class A
    // unit has a circuits, a Class B unit 2a; with k units of Class B the part
    // has a·billed + a·k circuits.
    struct Wiring {
        int factor = 1;
        int maximum = 0;
        bool mixed = false;
        int classBUnits = 0; // k, when mixed
        bool operator==(const Wiring &) const = default;
    };
    // None when the listed circuits are no whole mix of Class A and Class B units.
    static std::optional<Wiring> wiring(int perUnit, int maximum, bool classesDiffer, qint32 billed, int listed,
                                        qint32 lineQuantity);

    // The units of the clicked line that `ticked` circuits stand for; none
    // when the count is not whole units of it (then nothing may go).
    static std::optional<qint32> units(int ticked, const Wiring &wiring, qint32 lineQuantity);

    // The circuits the catalogue says one unit of the part adds, wired Class
    // A and Class B (its ErrorCheck rules); zeros where it says neither.
    static std::pair<int, int> classCircuits(pugi::xml_node part);

    // Halves to the even neighbour (2.5 -> 2, 1.5 -> 2, 0.5 -> 0).
    static int roundHalfEven(double value);
};

} // namespace bvst
