#pragma once

#include "grid/GridExpansionMemory.h"

#include <QByteArray>

namespace bvst {

// What the configuration grid remembers between rebinds: its saved layout
// (an opaque buffer only the grid reads) and the rows' expansion. One lives
// for the whole run; every new grid form overwrites both with its default
// recording before it restores anything, so one project's layout never
// reaches the next.
struct GridMemory {
    QByteArray layoutBuffer;
    GridExpansionMemory expansion;
};

} // namespace bvst
