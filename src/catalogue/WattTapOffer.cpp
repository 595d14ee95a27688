/*
 * Reads one tap's attributes from its XML node; `Index` may have spaces around it, so " 3 " gives
 * 3, while "8" gives no index.
 */
#include "catalogue/WattTapOffer.h"

#include "catalogue/CatalogueNode.h"

namespace bvst {

QString WattTapOffer::value() const { return CatalogueNode::attribute(node_, "Value"); }

std::optional<int> WattTapOffer::index() const
{
    bool ok = false;
    const int index = CatalogueNode::attribute(node_, "Index").trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= TapCount)
        return std::nullopt;
    return index;
}

} // namespace bvst
