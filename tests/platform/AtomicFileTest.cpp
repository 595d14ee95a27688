/*
 * Checks that AtomicFile::replace leaves a target with either its former bytes or the complete new
 * ones, even when the disk is full or the process dies before the rename. The tests write a known
 * file first, provoke the trouble, then compare the target's bytes and usually look for
 * temporaries left beside it. The full-disk tests go through the XML writer and the settings too,
 * and skip where no small disk can be mounted.
 */
#include "platform/AtomicFile.h"
#include "ScriptedPrompter.h"
#include "SmallDisk.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace bvst;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers compare with known content or assert
    // that the bytes are not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList leftovers(const QString &folder)
{
    // Finds temporaries of any target in the folder; without QDir::Hidden, names beginning with a
    // dot would be missed.
    return QDir(folder).entryList({QStringLiteral("*") + AtomicFile::temporaryInfix() + QStringLiteral("*")},
                                  QDir::Files | QDir::Hidden);
}

QString freshFolder(const char *name)
{
    const QString folder = test::temporaryRoot() + QStringLiteral("/atomic-") + QString::fromLatin1(name);
    // The name is fixed per test, so anything already there must go or it could count as a
    // leftover.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// A small document only fills a write buffer, so a full disk showed up
// nowhere and the old file was replaced by an empty one, reported as saved.
TEST(AtomicFile, AFullDiskKeepsTheOldFileAndGivesTheSystemsReason)
{
    const QString folder = freshFolder("full");
    test::SmallDisk disk(folder);
    if (!disk.mounted())
        GTEST_SKIP() << "full-disk test skipped: " << disk.reason();
    const QString target = folder + QStringLiteral("/project.bvs");
    // Must come before fill(): this is the content that the failed save has to keep.
    ASSERT_TRUE(AtomicFile::replace(target, "old content"));
    disk.fill();

    pugi::xml_document doc;
    doc.append_child("Save").append_attribute("PanelName") = "RN4460SS";
    QString error;
    EXPECT_FALSE(xml::saveAtomically(doc, target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("project.bvs"))) << error.toStdString();
    EXPECT_EQ(readBytes(target), QByteArray("old content"));
    EXPECT_TRUE(leftovers(folder).isEmpty());

    // Without an old file nothing is left behind, not even a truncated file.
    EXPECT_FALSE(AtomicFile::replace(folder + QStringLiteral("/new.bvs"), QByteArray(100000, 'x'), &error));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/new.bvs")));
    EXPECT_TRUE(leftovers(folder).isEmpty());
}

// The settings file goes through the same writer: a full disk used to empty it.
TEST(AtomicFile, AFullDiskKeepsTheSettingsFileAndShowsTheMessage)
{
    auto log = test::ScriptedPrompter::install();
    test::SmallDisk disk(Folders::userDataFolder());
    if (!disk.mounted())
        GTEST_SKIP() << "full-disk test skipped: " << disk.reason();
    Settings::write(Settings::SplitterBar, QStringLiteral("Explorer_Tree"), QStringLiteral("3000"));
    // Taken while there is still room. Were it empty, an emptied settings file would pass the
    // comparison below.
    const QByteArray before = readBytes(Settings::path());
    ASSERT_FALSE(before.isEmpty());
    disk.fill();
    Settings::write(Settings::ProgramOptions, QStringLiteral("CheckUpdates"), QStringLiteral("False"));
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages.first().text, QStringLiteral("Error saving to ProgramSettings.ini!"));
    EXPECT_EQ(readBytes(Settings::path()), before);
    EXPECT_EQ(Settings::read(Settings::SplitterBar, QStringLiteral("Explorer_Tree")), QStringLiteral("3000"));
}

// A save killed between writing and renaming leaves a complete temporary
// beside the target; the next save of that target clears it away.
TEST(AtomicFile, ATemporaryLeftByAKilledWriteGoesWithTheNextWrite)
{
    const QString folder = freshFolder("killed");
    const QString target = folder + QStringLiteral("/project.bvs");
    ASSERT_TRUE(AtomicFile::replace(target, "first"));
    // Its name begins with the target's whole name, so a cleanup going by that prefix alone would
    // delete it.
    const QString unrelated = folder + QStringLiteral("/project.bvs.backup");
    ASSERT_TRUE(AtomicFile::replace(unrelated, "the user's own copy"));
    ASSERT_TRUE(AtomicFile::replace(folder + QStringLiteral("/other.bvs"), "other"));

    // The child plays the killed process. The hook ends it with status 0 just before the rename;
    // if replace returns without reaching the hook, the status is 1. _exit skips destructors and
    // exit handlers, so the child neither tidies up nor runs on into the parent's tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile::setBeforeRenameHook([] { ::_exit(0); });
        AtomicFile::replace(target, "second");
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not reach the rename";
    const QStringList left = leftovers(folder);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().startsWith(QStringLiteral("project.bvs.saving-")));
    EXPECT_EQ(readBytes(target), QByteArray("first"));

    // A temporary of another target is not this write's to remove.
    const QString otherLeftover =
        folder + QStringLiteral("/other.bvs") + AtomicFile::temporaryInfix() + QStringLiteral("Ab12Cd");
    // Just the name matters: the infix follows other.bvs, so replacing project.bvs must leave this
    // file as the single leftover.
    ASSERT_TRUE(QFile::copy(target, otherLeftover));

    ASSERT_TRUE(AtomicFile::replace(target, "third"));
    EXPECT_EQ(readBytes(target), QByteArray("third"));
    EXPECT_EQ(leftovers(folder), QStringList{QFileInfo(otherLeftover).fileName()});
    EXPECT_EQ(readBytes(unrelated), QByteArray("the user's own copy"));
}

TEST(AtomicFile, KeepsPermissionsWritesThroughLinksAndRefusesAFolder)
{
    const QString folder = freshFolder("modes");
    const QString target = folder + QStringLiteral("/shared.bvs");
    ASSERT_TRUE(AtomicFile::replace(target, "one"));
    // This is mode 0640. A newly created file would get default permissions, so the next replace
    // has to carry these over.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(AtomicFile::replace(target, "two"));
    // ReadOther is in the mask to show that it stays unset; the flags Qt adds for the current user
    // are masked out, as they would break the equality.
    EXPECT_EQ(QFileInfo(target).permissions()
                  & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    const QString link = folder + QStringLiteral("/link.bvs");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(AtomicFile::replace(link, "three"));
    // A rename over the link itself would make it a plain file and leave the target at "two", so
    // both are checked.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(target), QByteArray("three"));

    QDir().mkpath(folder + QStringLiteral("/dir.bvs"));
    QString error;
    EXPECT_FALSE(AtomicFile::replace(folder + QStringLiteral("/dir.bvs"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(leftovers(folder).isEmpty());
}

} // namespace
