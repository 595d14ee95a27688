#pragma once

#include "model/CategoryCodes.h"

#include <QString>

namespace bvst {

// Which part lines book no alarm current on their circuit: every add, edit,
// deletion and cascade asks here, so that a release mirrors its booking.
namespace alarmcurrent {

// The circuit "Accessories" holds parts whose own current no circuit carries.
inline bool isAccessoriesCircuit(const QString &circuitName) { return circuitName == QLatin1String("Accessories"); }

// An addressable device on a loop takes its power from the loop, which is not booked.
inline bool isPoweredByLoop(const QString &categoryCode, const QString &circuitName)
{
    return category::isAddressable(categoryCode) && circuitName.contains(QLatin1String("SLC"), Qt::CaseInsensitive);
}

// A line books no alarm current on its circuit, and none is released from it.
inline bool isExempt(const QString &categoryCode, const QString &circuitName)
{
    return isAccessoriesCircuit(circuitName) || isPoweredByLoop(categoryCode, circuitName);
}

} // namespace alarmcurrent
} // namespace bvst
