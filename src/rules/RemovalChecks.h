#pragma once

#include <QList>
#include <QString>

#include <vector>

namespace bvst {

class RuleContext;

// Checks before a power source or a circuit that other parts of the
// configuration depend on is removed or retyped. Each gives the dependants
// found as one list joined with ", ", in the order found (a part number may
// appear more than once); the caller builds its message around it. The list
// is set only when something is found.
class RemovalChecks {
public:
    explicit RemovalChecks(const RuleContext &context) : context_(context) { }

    // True when no power supply or voice system (other than lines of the
    // given part number) stands on a circuit of the power source. `lines`,
    // when given, receives the PartIDs of the list, in its order (as with
    // the checks below that take it).
    bool checkPowerSupplyChain(const QString &partNumber, int powerSourceId, QString &list,
                               std::vector<int> *lines = nullptr) const;
    // True when no circuit of another power source takes its power from one of this power source's circuits.
    bool checkLinkedCircuits(int powerSourceId, QString &list) const;
    // True when no part or accessory line draws second-circuit power from the power source's circuits.
    bool checkSecondCircuitParts(int powerSourceId, QString &list, std::vector<int> *lines = nullptr) const;
    // Inverted: true when lines draw second-circuit power from the circuit, with their part numbers
    // (and, when asked for, their PartIDs in the same order); the line `exceptPartId` left out (a
    // line that goes with the circuit does not keep it).
    bool checkSecondCircuitUse(int circuitId, QString &list, int exceptPartId = 0,
                               std::vector<int> *lines = nullptr) const;
    // True when no part on the circuit adds circuits of its own (`LockEditQty`).
    bool checkLockEditQty(int circuitId, QString &list) const;

private:
    QList<int> circuitIdsOf(int powerSourceId) const;

    const RuleContext &context_;
};

} // namespace bvst
