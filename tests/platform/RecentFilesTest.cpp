#include "platform/RecentFiles.h"
#include "ScriptedPrompter.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// A file name may hold a line break on Linux. Written as it is, it ended its
// line in the settings file and the rest became a section of its own.
TEST(RecentFiles, APathWithALineBreakIsNotListedAndChangesNoSetting)
{
    auto log = test::ScriptedPrompter::install();
    QFile::remove(Settings::path());
    RecentFiles::add(QStringLiteral("/p/first.bvs"));
    const QString hostile = QStringLiteral("/tmp/x\n[Program Options]\nUpdateWebSite=http://elsewhere.example\n.bvs");
    RecentFiles::add(hostile);
    RecentFiles::add(QStringLiteral("/tmp/y\r.bvs"));
    EXPECT_EQ(RecentFiles::list(), QStringList{QStringLiteral("/p/first.bvs")});
    EXPECT_EQ(Settings::read(Settings::ProgramOptions, QStringLiteral("UpdateWebSite")), Settings::Missing);
    EXPECT_TRUE(log->messages.isEmpty()) << "the file is simply not listed";

    RecentFiles::add(QStringLiteral("/p/second one.bvs"));
    EXPECT_EQ(RecentFiles::list(), (QStringList{QStringLiteral("/p/second one.bvs"), QStringLiteral("/p/first.bvs")}));
}

} // namespace
