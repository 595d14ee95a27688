/*
 * Gives read access to one draw set, going back to its XML node on each call and keeping no copy
 * of the values.
 */
#include "catalogue/DrawGroup.h"

#include "catalogue/CatalogueNode.h"
#include "catalogue/CatalogueText.h"

namespace bvst {

QString DrawGroup::candela() const { return CatalogueNode::attribute(node_, "Candela"); }
bool DrawGroup::hasCandelaAttribute() const { return !node_.attribute("Candela").empty(); }
bool DrawGroup::isSecondaryDraw() const
{
    return CatalogueNode::attribute(node_, "SecondaryDraw") == QLatin1String("True");
}

std::optional<int> DrawGroup::candelaIndex() const
{
    if (candela().isEmpty())
        return std::nullopt;
    bool ok = false;
    const int index = CatalogueNode::attribute(node_, "CandelaIndex").trimmed().toInt(&ok);
    // PartDetailsBuilder::build uses the index on a twelve-place array without a further check, so
    // 12 or -1 must end here.
    if (!ok || index < 0 || index >= CandelaRatingCount)
        return std::nullopt;
    return index;
}

QString DrawGroup::milliamps(int position) const
{
    return CatalogueNode::text(CatalogueNode::elementAt(node_, position));
}

CurrentDrawValues DrawGroup::currents(bool filteredSupply) const
{
    CurrentDrawValues values;
    values.c1 = CatalogueText::amperes(milliamps(0));
    // Children 1 and 2 are alternatives for one value: a filtered supply reads children 0, 2, 3
    // and 4, another supply 0, 1, 3 and 4.
    values.c2 = CatalogueText::amperes(milliamps(filteredSupply ? 2 : 1));
    values.c3 = CatalogueText::amperes(milliamps(3));
    values.c4 = CatalogueText::amperes(milliamps(4));
    return values;
}

} // namespace bvst
