#pragma once

#include <QString>

namespace bvst {

class RuleContext;

// Checks before a circuit that other parts of the configuration depend on
// is retyped (what a deletion must wait for is HangingRelation's to say).
// Each gives the dependants found as one list joined with ", ", in the
// order found (a part number may appear more than once); the caller builds
// its message around it. The list is set only when something is found.
class RemovalChecks {
public:
    explicit RemovalChecks(const RuleContext &context) : context_(context) { }

    // Inverted: true when lines draw second-circuit power from the circuit, with their part numbers.
    bool checkSecondCircuitUse(int circuitId, QString &list) const;
    // True when no part on the circuit adds circuits of its own (`LockEditQty`).
    bool checkLockEditQty(int circuitId, QString &list) const;

private:
    const RuleContext &context_;
};

} // namespace bvst
