#pragma once

#include "catalogue/PartEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bvst {

class RuleContext;

// Where a part can go: whether the configuration offers any kind of circuit
// the part can sit on (asked before the Add dialog opens), and how many
// conventional initiating devices may share one IDC circuit (asked on OK of
// the Add and Edit dialogs). On one circuit the smallest limit among the
// devices on it governs; a base counts through the detectors chosen for it.
class CircuitPlacement {
public:
    explicit CircuitPlacement(const RuleContext &context) : context_(context) { }

    // partNodes: the catalogue entries of the part and its ticked options
    // (the part list's selection); a base's fit is judged by its options.
    bool checkCircuitAvailable(const QString &partNumber, const QList<PartEntry> &partNodes, QString &message) const;

    // Whether some circuit's name begins with the kind.
    bool circuitExists(const QString &kind) const;

    // True when the quantity fits the circuit's per-circuit limit; on false,
    // `limit` holds the governing limit for the caller's message.
    // chosenOptions: the options chosen for a base (the Add dialog's option
    //   nodes, the Edit dialog's included options); unread for other parts.
    // editedPartId: the PartID of the line being edited, 0 when adding; an
    //   edit leaves that line out of the circuit's count, wherever it moves.
    bool checkCircuitMax(const QString &partNumber, qint32 quantity, const QStringList &chosenOptions,
                         const QString &circuit, int editedPartId, qint16 &limit) const;
    // The text both dialogs show when checkCircuitMax refuses.
    static QString circuitMaxMessage(qint16 limit);

    // The part's most units on one IDC circuit for the project's panel family; 0 = no limit.
    qint16 circuitMaxLimit(const QString &partNumber) const;
    bool isBaseDependant(const QString &partNumber) const;

    // The limited units already on the circuit (leaving the edited line out)
    // plus `units`; lowers `limit` to the smallest limit met there.
    qint32 sumCircuitQuantities(const QString &circuit, int editedPartId, qint32 units, qint16 &limit) const;

private:
    QString idcModuleMessage(bool twoWire) const;
    const RuleContext &context_;
};

} // namespace bvst
