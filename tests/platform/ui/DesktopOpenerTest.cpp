#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "platform/ui/DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace bvst;

namespace {

// The desktop's opener of this test: a stand-in "xdg-open" first on PATH that
// answers with the given exit status, as the real one does when it finds no
// program for a file.
class OpenerTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = QDir(test::temporaryRoot())
                      .filePath(QStringLiteral("opener-") + QUuid::createUuid().toString(QUuid::Id128));
        QDir().mkpath(folder_);
        file_ = QDir(folder_).filePath(QStringLiteral("sheet.pdf"));
        QFile sheet(file_);
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        sheet.write("%PDF-1.4\n");
        path_ = qgetenv("PATH");
        DesktopOpener::setLauncher({}); // the desktop's own opener
    }
    void TearDown() override
    {
        qputenv("PATH", path_);
        DesktopOpener::setLauncher([](const QUrl &, const DesktopOpener::Failure &) {});
    }
    void useOpenerAnswering(int exitStatus)
    {
        const QString script = QDir(folder_).filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(exitStatus).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", folder_.toLocal8Bit() + ':' + path_);
    }

    QString folder_;
    QString file_;
    QByteArray path_;
};

TEST_F(OpenerTest, AnOpenerThatFindsNoProgramIsReportedOnceWithItsReason)
{
    struct Case {
        int exitStatus;
        const char *reason;
    };
    const Case cases[] = {
        {3, "no program on this computer is set up to open it"},
        {4, "the program meant to open it reported a failure"},
        {1, "the desktop's opener answered with error 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exitStatus);
        useOpenerAnswering(c.exitStatus);
        QStringList reasons;
        EXPECT_TRUE(DesktopOpener::openLocalFile(file_, [&reasons](const QString &reason) { reasons << reason; }));
        QTRY_COMPARE_WITH_TIMEOUT(reasons.size(), 1, 20000);
        EXPECT_EQ(reasons.first(), QString::fromLatin1(c.reason));
        QTest::qWait(50);
        EXPECT_EQ(reasons.size(), 1);
    }
}

TEST_F(OpenerTest, RefusedAddressesFailAtOnce)
{
    const struct {
        QUrl url;
        const char *reason;
    } cases[] = {
        {QUrl(QStringLiteral("ftp://example.com/file")), "it is not an address this program opens"},
        {QUrl::fromLocalFile(QDir(folder_).filePath(QStringLiteral("missing.pdf"))), "the file does not exist"},
    };
    for (const auto &c : cases) {
        QStringList reasons;
        EXPECT_FALSE(DesktopOpener::openUrl(c.url, [&reasons](const QString &reason) { reasons << reason; }));
        EXPECT_EQ(reasons, QStringList{QString::fromLatin1(c.reason)});
    }
}

// The box a caller shows: what failed, why, and what to do.
TEST_F(OpenerTest, TheUsersBoxSaysWhatFailedWhyAndWhatToDo)
{
    const auto log = test::ScriptedPrompter::install();
    DesktopOpener::setLauncher(
        [](const QUrl &, const DesktopOpener::Failure &failed) { failed(QStringLiteral("no program")); });
    EXPECT_FALSE(DesktopOpener::openLocalFile(file_,
                                              DesktopOpener::tellUser(QStringLiteral("The sheet could not be shown"),
                                                                      QStringLiteral("Open it yourself."),
                                                                      QStringLiteral("Sheet"))));
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].title, QStringLiteral("Sheet"));
    EXPECT_EQ(log->messages[0].text, QStringLiteral("The sheet could not be shown: no program.\n\nOpen it yourself."));
    EXPECT_EQ(log->messages[0].icon, PromptIcon::Exclamation);
}

} // namespace
