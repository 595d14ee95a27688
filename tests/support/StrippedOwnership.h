#pragma once

#include "model/ownership/SaveFileOwnership.h"

#include <pugixml.hpp>

#include <QFile>
#include <QString>

#include <string>

namespace bvst::test {

// Takes out of a save file the program wrote what it says of who brought
// what: the file another program, or an older version of this one, would
// have written of the same project. Gives whether the file was rewritten.
inline bool stripOwnership(const QString &path)
{
    pugi::xml_document doc;
    if (!doc.load_file(QFile::encodeName(path).constData()))
        return false;
    for (const SaveFileOwnership::Attribute &attribute : SaveFileOwnership::Attributes) {
        const std::string query = std::string("//") + attribute.element + "[@" + attribute.name + "]";
        for (const pugi::xpath_node &found : doc.select_nodes(query.c_str()))
            found.node().remove_attribute(attribute.name);
    }
    return doc.save_file(QFile::encodeName(path).constData());
}

} // namespace bvst::test
