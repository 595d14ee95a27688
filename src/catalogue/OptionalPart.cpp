/*
 * Reads one optional part from its XML node, some marks by attribute position and others by name.
 */
#include "catalogue/OptionalPart.h"

#include "catalogue/CatalogueNode.h"

#include <cstring>

namespace bvst {

namespace {
bool holdsTrue(const pugi::xml_node &node, const char *name)
{
    return CatalogueNode::attribute(node, name) == QLatin1String("True");
}
} // namespace

QString OptionalPart::partNumber() const { return CatalogueNode::text(node_); }

bool OptionalPart::isAdditional() const
{
    return CatalogueNode::attributeTextAt(node_, 0) == QLatin1String("Additional");
}

bool OptionalPart::isPreTicked() const
{
    // Position matters: with `Required` as the first or third attribute, isRequired can still be
    // true while the box starts unticked. Both comparisons are exact, so "true" does not tick it.
    const pugi::xml_attribute second = CatalogueNode::attributeAt(node_, 1);
    return second && std::strcmp(second.name(), "Required") == 0 && std::strcmp(second.value(), "True") == 0;
}

bool OptionalPart::isRequired() const { return holdsTrue(node_, "Required"); }
bool OptionalPart::isMustAddOne() const { return holdsTrue(node_, "MustAddOne"); }
bool OptionalPart::isHaveJustOne() const { return holdsTrue(node_, "HaveJustOne"); }

} // namespace bvst
