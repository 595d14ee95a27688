#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

// How the circuits a part brings are wired: the count per unit and the
// capacity of each follow the style.
enum class WireStyle { ClassB, ClassA };

// What the add hands the second-circuit dialog: the catalogue rules of the
// part (or of the checked option) that needs power from a second circuit.
struct AdditionalPowerRequest {
    QString partNumber;            // the entry that carries the rule
    qint32 quantity = 1;           // units being added
    QString powerCircuitText;      // fragments of circuit names, separated by commas
    QString addedCircuitType;      // kind [blank suffix] of the circuits it brings; "" for none
    qint16 classACount = 0;        // circuits per unit wired Class A
    float classACapacity = 0.0f;   // capacity of each, wired Class A
    qint16 classBCount = 0;
    float classBCapacity = 0.0f;
    bool isAccessory = false;      // the rule's entry is a checked option, not the part
    bool configureAddedCircuits = false;   // the user picks what powers each added circuit

    bool bringsCircuits() const { return !addedCircuitType.isEmpty(); }
    // Split at every comma, kept exactly as written (blanks and empty ones too).
    QStringList fragments() const;
    int circuitsPerUnit(WireStyle style) const { return style == WireStyle::ClassB ? classBCount : classACount; }
    float circuitCapacity(WireStyle style) const
    {
        return style == WireStyle::ClassB ? classBCapacity : classACapacity;
    }
};

} // namespace bvst
