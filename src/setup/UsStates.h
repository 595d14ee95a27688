#pragma once

#include <QStringList>

namespace bvst {

// The state lists of the address blocks and the contact editor: the two-letter
// postal abbreviations of the 50 states, "DC" and "PR", in alphabetical order.
const QStringList &usStateAbbreviations();

} // namespace bvst
