#pragma once

#include "OpenedInTheFrame.h"
#include "StrippedOwnership.h"
#include "TableDump.h"
#include "model/ConfigurationFile.h"
#include "model/Project.h"
#include "model/ProjectFormState.h"
#include "rules/ModuleCircuits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace bvst::test {

// Who brought what as the project holds it: the records, the circuits
// marked as brought by a part, and each pairing record's options.
inline QStringList ownershipRows(Project &project)
{
    using namespace Qt::StringLiterals;
    Database &db = project.database();
    QStringList rows = tableDump(db,
                                 {u"CircuitOwner"_s, u"PowerSourceOwner"_s, u"UnitSecondCircuit"_s, u"OwnerGroup"_s,
                                  u"CircuitOwnerGroup"_s, u"PowerSourceOwnerGroup"_s});
    for (const Row &row : db.rows(u"SELECT CircuitID, ModuleAdd FROM Circuit WHERE IFNULL(ModuleAdd, '') <> '' "
                                  "ORDER BY CircuitID"_s))
        rows << row.value(u"CircuitID"_s).toString() + u" brought by a "_s + row.value(u"ModuleAdd"_s).toString();
    for (const SpeakerStrobeRecord &r : project.speakerStrobeEntries()) {
        QStringList options;
        for (const PairingOption &option : r.options)
            options << u"%1 %2"_s.arg(option.partNumber).arg(option.quantity);
        rows << r.keyId + u": "_s + options.join(u", "_s) + (r.optionsKnown ? QString() : u" unknown"_s);
    }
    return rows;
}

// Opens a file into the project as File > Open does, with the program's
// frame and its panes built around it (OpenedInTheFrame): what the file
// says of who brought what is taken where it can be believed, or else told
// again from the rows, and what the panes show is checked.
// `recordTaken`, where given, says whether the file's record was believed.
inline bool openAsTheProgramDoes(Project &project, const QString &path, bool *recordTaken = nullptr)
{
    return openedInTheFrame(project, path, recordTaken);
}

// Opens a file that File > Open must refuse, as it does: gives the reason
// the reader gives to be shown, and checks that the file was refused as
// damaged, not for a failed write.
inline QString refusalOnOpen(Project &project, const QString &path)
{
    EXPECT_FALSE(openAsTheProgramDoes(project, path));
    ConfigurationFile file(project);
    ConfigurationFile::Opening opening;
    opening.looks = ModuleCircuits::looks(project.catalogue());
    QString reason;
    EXPECT_FALSE(file.load(path, nullptr, opening, &reason));
    EXPECT_FALSE(file.ownershipFailed());
    return reason;
}

// Saves the project to `path` as the Save command does; gives the path.
inline QString saveAsTheProgramDoes(Project &project, const QString &path)
{
    QString error;
    EXPECT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
    return path;
}

// Saves the project, resets it and opens the file again as the Open
// command does; `strip` first takes out what the file says of who brought
// what.
inline void saveAndOpenAsTheProgramDoes(Project &project, bool strip = false)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = saveAsTheProgramDoes(project, folder.filePath(QStringLiteral("reopened.bvs")));
    ASSERT_FALSE(::testing::Test::HasFailure());
    if (strip) {
        ASSERT_TRUE(stripOwnership(path));
    }
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
}

} // namespace bvst::test
