#pragma once

#include "model/SaveFileOwnership.h"

#include <pugixml.hpp>

#include <QFile>
#include <QString>

#include <cstring>

namespace bvst::test {

// Takes out of a save file the program wrote what it says of who brought
// what: the file another program, or an older version of this one, would
// have written of the same project. Gives whether the file was rewritten.
inline bool stripOwnership(const QString &path)
{
    pugi::xml_document doc;
    if (!doc.load_file(QFile::encodeName(path).constData()))
        return false;
    // Every element once, without recursion.
    for (pugi::xml_node node = doc.first_child(); node;) {
        for (const SaveFileOwnership::Attribute &attribute : SaveFileOwnership::Attributes)
            if (node.type() == pugi::node_element && std::strcmp(node.name(), attribute.element) == 0)
                node.remove_attribute(attribute.name);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    return doc.save_file(QFile::encodeName(path).constData());
}

} // namespace bvst::test
