#pragma once

#include "model/ConfigurationFile.h"
#include "model/Project.h"
#include "model/ProjectFormState.h"
#include "model/SaveFileOwnership.h"
#include "rules/ModuleCircuits.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QFile>
#include <QTemporaryDir>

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

// Opens a file into the project as the Open command does: what the file
// says of who brought what is taken, or else told again from the rows.
inline bool openAsTheProgramDoes(Project &project, const QString &path)
{
    ConfigurationFile file(project);
    if (!file.load(path))
        return false;
    if (!file.ownershipRead())
        ModuleCircuits::deriveOwnership(project);
    return true;
}

// Saves the project, resets it and opens the file again as the Open
// command does; `strip` first takes out what the file says of who brought
// what.
inline void saveAndOpenAsTheProgramDoes(Project &project, bool strip = false)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("reopened.bvs"));
    QString error;
    ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
    if (strip) {
        ASSERT_TRUE(stripOwnership(path));
    }
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
}

} // namespace bvst::test
