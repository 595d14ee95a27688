#pragma once

#include "model/SlcAddresses.h"

#include <QString>

namespace bvst {

// The split of a line's SLC addresses into device and module addresses that
// the "Assign Addresses" dialog asks for. OK is accepted only when the two
// add up to the addresses the line needs.
struct AddressSplit {
    qint32 devices = 0;
    qint32 modules = 0;
    qint32 totalNeeded = 0;

    qint32 total() const { return devices + modules; }
    bool matchesNeed() const { return total() == totalNeeded; }
    SlcAddresses addresses() const { return {devices, modules}; }

    static QString mismatchMessage();
};

} // namespace bvst
