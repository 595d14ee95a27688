#pragma once

#include "StrippedOwnership.h"
#include "model/ConfigurationFile.h"
#include "model/Project.h"
#include "model/ProjectFormState.h"
#include "rules/ModuleCircuits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace bvst::test {

// Opens a file into the project as the Open command does: what the file
// says of who brought what is taken where it can be believed, or else told
// again from the rows.
inline bool openAsTheProgramDoes(Project &project, const QString &path)
{
    ConfigurationFile file(project);
    ConfigurationFile::Opening opening;
    opening.looks = ModuleCircuits::looks(project.catalogue());
    return file.load(path, nullptr, opening);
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
