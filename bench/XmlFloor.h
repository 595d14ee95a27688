#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

namespace bvst::bench {

// Every node's name and value and every attribute's, as a reader that does
// something with them must touch them: what the floor of a file's load
// visits after the bare parse.
inline std::size_t visit(const pugi::xml_node node)
{
    std::size_t touched = std::char_traits<char>::length(node.name()) + std::char_traits<char>::length(node.value());
    for (const pugi::xml_attribute attribute : node.attributes())
        touched += std::char_traits<char>::length(attribute.name()) + std::char_traits<char>::length(attribute.value());
    for (const pugi::xml_node child : node.children())
        touched += visit(child);
    return touched;
}

} // namespace bvst::bench
