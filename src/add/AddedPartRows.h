#pragma once

#include "add/AddPowerCheck.h"
#include "add/AddRequest.h"
#include "model/PartLineRows.h"
#include "model/SlcAddresses.h"

#include <QList>
#include <QString>

namespace bvst {

class Project;

// The circuits an add was placed on, in circuit-name order, and which of
// them the circuit list and the speaker list chose.
struct ChosenCircuits {
    QList<int> ids;
    int mainCircuitId = 0;    // 0 when the circuit list was disabled
    int speakerCircuitId = 0; // 0 when the speaker list was disabled
};

// A second-circuit draw waiting for the one line (part or option row) that records it.
struct PendingSecondCircuit {
    int circuitId = 0;
    double partDraw = 0.0;
    double accessoryDraw = 0.0;
    QString accessoryPartNumber;
};

// The part lines and accessory rows of an added part. A circuit that already
// carries a line of the part number gets that line raised instead of a new
// one, and a line's option or rating row is raised in the same way.
class AddedPartRows {
public:
    AddedPartRows(Project &project, const AddRequest &request)
        : project_(project), request_(request), rows_(project) { }

    static ChosenCircuits selectedCircuits(const Project &project, const AddRequest &request);

    // One line per chosen circuit; gives each line's PartID in the same order.
    QList<qint32> addParts(const ChosenCircuits &circuits, const AddPowerCheck::Draws &draws,
                           const SlcAddresses &addresses, PendingSecondCircuit &pending);
    void addAccessories(const ChosenCircuits &circuits, const QList<qint32> &partIds, PendingSecondCircuit &pending);

private:
    double lineDraw(int circuitId, const AddPowerCheck::Draws &draws) const;
    void addPairingRecord(const ChosenCircuits &circuits, const QList<qint32> &partIds);
    enum class Merge { Sum, Recompute };
    void writeAccessoryRow(qint32 partId, const QString &accessory, const QString &description,
                           const struct CurrentDrawValues &unit, Merge merge, PendingSecondCircuit *pending);

    Project &project_;
    const AddRequest &request_;
    PartLineRows rows_;
};

} // namespace bvst
