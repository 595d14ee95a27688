#pragma once

#include "add/AddRequest.h"

#include <QList>

#include <optional>

namespace bvst {

class Project;

// The two power questions of the add. Whether the part or one of its options
// needs power from a second circuit (the request for the second-circuit
// dialog), and what the add draws on its chosen circuits, checked against
// them and what supplies them, and booked.
class AddPowerCheck {
public:
    AddPowerCheck(Project &project, const AddRequest &request) : project_(project), request_(request) { }

    // The rules of the nodes in order, a later node's rule replacing an
    // earlier one's; nothing when no node asks for second-circuit power.
    std::optional<AdditionalPowerRequest> additionalPowerRequest() const;

    struct Draws {
        double main = 0.0;    // amperes on the part's circuit (the NAC of a speaker-strobe)
        double speaker = 0.0; // watts on the speaker circuit
    };
    // Books the add's draws on the circuits (in circuit-id order). False when
    // one does not fit; what was booked before it stays for the caller's
    // unit of work to take back.
    bool checkCircuitPower(const QList<int> &circuitIds, Draws &draws) const;

private:
    double optionCurrent(qint32 quantity) const;
    double optionPower(qint32 quantity) const;

    Project &project_;
    const AddRequest &request_;
};

} // namespace bvst
