/*
 * Holds the text that tells the user the device and module addresses do not add up.
 */
#include "add/AddressSplit.h"

namespace bvst {

QString AddressSplit::mismatchMessage()
{
    return QStringLiteral("Total Addresses Needed must match the Total selected. Make sure the total of devices and "
                          "modules equal the Total Addresses Needed.");
}

} // namespace bvst
