#pragma once

#include "catalogue/PartEntry.h"
#include "rules/QuantityChange.h"
#include "rules/Refusal.h"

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
    Refusal circuitAvailable(const QString &partNumber, const QList<PartEntry> &partNodes) const;

    // Whether some circuit's name begins with the kind.
    bool circuitExists(const QString &kind) const;

    // Whether the change's quantity fits its circuit's per-circuit limit; a
    // refusal names the governing limit and gives the quantity box the focus.
    // chosenOptions: the options chosen for a base (the Add dialog's option
    //   nodes, the Edit dialog's included options); unread for other parts.
    // editedPartId: the PartID of the line being edited, 0 when adding; an
    //   edit leaves that line out of the circuit's count, wherever it moves.
    Refusal circuitMax(const QuantityChange &change, const QStringList &chosenOptions, int editedPartId) const;
    // The text both dialogs show when circuitMax refuses.
    static QString circuitMaxMessage(qint16 limit);

    // The part's most units on one IDC circuit for the project's panel family; 0 = no limit.
    qint16 circuitMaxLimit(const QString &partNumber) const;
    bool isBaseDependant(const QString &partNumber) const;

private:
    // The limited units already on a circuit (leaving the edited line out)
    // plus those being placed, and the smallest limit met there.
    struct LimitedUnits {
        qint32 units = 0;
        qint16 limit = 0;
    };
    LimitedUnits limitedUnitsOn(const QString &circuit, int editedPartId, LimitedUnits placed) const;

    QString idcModuleMessage(bool twoWire) const;
    const RuleContext &context_;
};

} // namespace bvst
