#pragma once

#include <QString>

namespace bvst {

// The labels of candela ratings and watt taps, as the Edit dialog's grids,
// a line's rating rows ("@ " + label) and the pairing records write them.

// "1575" -> "15/75 Candela"; any other catalogue key -> key + " Candela".
QString candelaLabel(const QString &key);

// The catalogue's candela key of a label: "15 Candela" -> "15",
// "15/75 Candela" -> "1575"; a label without a blank is its own key.
QString candelaKey(const QString &label);

// A line's rating row for a label: "@ " + label.
QString ratingRowName(const QString &label);

} // namespace bvst
