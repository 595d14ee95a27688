#pragma once

#include <QtGlobal>

namespace bvst {

// Device and module addresses on an SLC loop.
struct SlcAddresses {
    qint32 devices = 0;
    qint32 modules = 0;

    qint32 total() const { return devices + modules; }
    SlcAddresses operator+(const SlcAddresses &other) const
    {
        return {devices + other.devices, modules + other.modules};
    }
    bool operator==(const SlcAddresses &) const = default;
};

} // namespace bvst
