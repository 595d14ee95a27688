#pragma once

#include <QList>
#include <QString>

#include <array>

#include <pugixml.hpp>

namespace bvst {

// A catalogue `WattTap` element as plain values: its `Index` (the tap's slot
// in the watt-tap selector) and its `Value` (watts; empty when the part does
// not offer the tap), both as the catalogue writes them.
struct WattTapNode {
    QString index;
    QString value;
};

// The selector has eight slots.
inline constexpr int WattTapSlots = 8;
using TapAvailability = std::array<bool, WattTapSlots>;

// One tap the selector offers: its slot, its caption and its watts as
// decimal text.
struct WattTapChoice {
    int index = 0;
    QString caption;
    QString watts;

    friend bool operator==(const WattTapChoice &, const WattTapChoice &) = default;
};

// The `Index` and `Value` attributes of each tap element, in list order.
QList<WattTapNode> wattTapNodes(const pugi::xpath_node_set &taps);

// True at the slot of every tap whose value is not empty. A slot that is not
// a whole number from 0 to 7 offers nothing, so a faulty catalogue entry
// shows fewer taps instead of failing.
TapAvailability tapAvailabilityOf(const QList<WattTapNode> &taps);

// The taps to offer, in slot order: for each available slot, the first tap of
// that slot whose value gives a caption. A slot marked available without such
// a tap offers nothing.
QList<WattTapChoice> offeredTaps(const QList<WattTapNode> &taps, const TapAvailability &available);

} // namespace bvst
