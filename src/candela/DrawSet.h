#pragma once

#include <QStringList>

#include <optional>

namespace lumenpick {

// One catalogue draw set of a strobe, handed over by the host as plain values
// so that the selector needs no part of the host's document model.
struct DrawSet {
    // The rating position the set belongs to; empty when the set carries no
    // candela index, which then matches no rating.
    std::optional<int> candelaIndex;
    // The five currents in milliamperes, as the catalogue writes them and in
    // its order: AC non-alarm, AC alarm, AC alarm on a filtered supply,
    // battery non-alarm, battery alarm.
    QStringList milliamps;
};

} // namespace lumenpick
