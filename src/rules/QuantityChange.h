#pragma once

#include <QString>

namespace bvst {

// A change of a part's quantity as the rule checks see it. In add mode the
// new quantity comes on top of what is configured; in edit mode it replaces
// the line's former quantity, and a deletion is an edit to quantity 0.
struct QuantityChange {
    QString partNumber;
    qint32 newQuantity = 0;
    qint32 formerQuantity = 0;
    bool editMode = false;
    QString circuit;       // the circuit the part goes to (or stays on)
    QString formerCircuit; // the circuit the edited line was on; "" otherwise

    static QuantityChange add(const QString &partNumber, qint32 quantity, const QString &circuit)
    {
        return {partNumber, quantity, 0, false, circuit, QString()};
    }
    static QuantityChange edit(const QString &partNumber, qint32 newQuantity, qint32 formerQuantity,
                               const QString &circuit, const QString &formerCircuit)
    {
        return {partNumber, newQuantity, formerQuantity, true, circuit, formerCircuit};
    }
    // Deleting a part line: its whole quantity goes, from the circuit it is on.
    static QuantityChange removal(const QString &partNumber, qint32 formerQuantity, const QString &circuit)
    {
        return {partNumber, 0, formerQuantity, true, circuit, QString()};
    }

    bool isRemoval() const { return editMode && newQuantity == 0; }
};

} // namespace bvst
