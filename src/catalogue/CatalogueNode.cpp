/*
 * Reads catalogue elements and attributes by place or by name; a search that finds nothing gives
 * pugi's null handle, which reads as an empty string, so the calls can be chained without a test
 * at each step.
 */
#include "catalogue/CatalogueNode.h"

namespace bvst::CatalogueNode {

pugi::xml_node elementAt(const pugi::xml_node &parent, int position)
{
    int index = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // Only elements advance the index: with a comment followed by elements A and B, position 1
        // gives B. A negative or too large position matches nothing.
        if (index++ == position)
            return child;
    }
    return {};
}

pugi::xml_attribute attributeAt(const pugi::xml_node &node, int position)
{
    int index = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (index++ == position)
            return attribute;
    return {};
}

int attributeCount(const pugi::xml_node &node)
{
    int count = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        ++count;
    return count;
}

QString text(const pugi::xml_node &node) { return QString::fromUtf8(node.text().get()); }

QString attribute(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

QString attributeTextAt(const pugi::xml_node &node, int position)
{
    return QString::fromUtf8(attributeAt(node, position).value());
}

} // namespace bvst::CatalogueNode
