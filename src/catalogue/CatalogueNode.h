#pragma once

#include <QString>

#include <pugixml.hpp>

namespace bvst::CatalogueNode {

// Positional access the catalogue format relies on: several readers take a
// child or an attribute by its place, not by its name.

// The element child at a 0-based position (text and comments do not count).
pugi::xml_node elementAt(const pugi::xml_node &parent, int position);
// The attribute at a 0-based position.
pugi::xml_attribute attributeAt(const pugi::xml_node &node, int position);
int attributeCount(const pugi::xml_node &node);

QString text(const pugi::xml_node &node);
QString attribute(const pugi::xml_node &node, const char *name);
QString attributeTextAt(const pugi::xml_node &node, int position);

} // namespace bvst::CatalogueNode
