#pragma once

#include "model/PairingCollection.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace bvst {

class Project;

// The options of a group of pairing records that an operation takes
// together (all the units of a line that move, the units paired with one
// circuit that go), told where each record's own are not known (a project
// from a file that does not say) but the group's together are: a line the
// group names whose other records all know theirs carries the rest of its
// option rows. Shared among the group's records as the program shares a
// group's options: up to one of each option per unit, in record order, the
// last record whatever is beyond that.
class PairingGroupOptions {
public:
    explicit PairingGroupOptions(Project &project) : project_(project) { }

    // The group with every record's options known, or none when the lines
    // cannot tell them. A group whose records all know theirs comes back as it is.
    std::optional<std::vector<SpeakerStrobeRecord>> told(const std::vector<SpeakerStrobeRecord> &group) const;

    // Options (by part number) shared among records of `units` units, in order.
    static std::vector<std::vector<PairingOption>> share(const std::map<QString, qint32> &options,
                                                         const std::vector<qint32> &units);

private:
    Project &project_;
};

} // namespace bvst
