#pragma once

#include "model/PairingCollection.h"

#include <QString>

#include <vector>

namespace bvst {

class Project;

// One half of a speaker-strobe (its line on a NAC, or its line on a speaker
// circuit) losing the units of some of its pairing records, as the add
// booked them: each record's own draw (the alarm current of its candela
// rating on the NAC, the watts of its tap on the speaker circuit) and the
// options its units carry (their alarm current, in watts at the system
// voltage on the speaker circuit) leave the circuit's supply chain one record
// at a time, so a supplied speaker circuit's supplier gets back exactly the
// amperes each add converted. The line's values, its rating rows and its
// option rows lose the same units; a line left with no units goes with its
// rows. When a record does not know its options and the lines cannot tell
// those of the records going together (PairingGroupOptions), only the whole
// line may go (OwnershipUnclear otherwise). The bill of materials and the pairing records
// are the caller's.
class SpeakerStrobeHalf {
public:
    explicit SpeakerStrobeHalf(Project &project) : project_(project) { }

    // Option units taken off the half for one record.
    struct OptionUnits {
        QString keyId;
        QString option;
        qint32 units = 0;
    };

    // Takes the records' units off the line `partId` (the NAC half when
    // `strobeSide`). Each option row gives up the options the records carry.
    // A missing line (or one of another part number) takes nothing. Run it
    // inside a unit of work.
    std::vector<OptionUnits> removeUnits(int partId, bool strobeSide, const std::vector<SpeakerStrobeRecord> &records);

private:
    Project &project_;
};

} // namespace bvst
