#include "LoadedMachineWait.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "platform/DesktopAssociations.h"
#include "platform/ui/DesktopOpener.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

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
        for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "BROWSER"})
            environment_.emplace_back(name, qgetenv(name));
        // The desktop of this test: the system's content types but none of
        // its programs, and a viewer of PDF files registered in the user's
        // own applications folder.
        const QString types = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                     QStandardPaths::LocateDirectory);
        sleep_ = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        const QString empty = QDir(folder_).filePath(QStringLiteral("system"));
        QDir().mkpath(empty);
        if (!types.isEmpty())
            QFile::link(types, QDir(empty).filePath(QStringLiteral("mime")));
        const QString user = QDir(folder_).filePath(QStringLiteral("user"));
        qputenv("XDG_DATA_HOME", user.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", user.toLocal8Bit());
        qputenv("XDG_DATA_DIRS", empty.toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", empty.toLocal8Bit());
        qunsetenv("BROWSER");
        viewer_ = QDir(user).filePath(QStringLiteral("applications/test-viewer.desktop"));
        QDir().mkpath(QFileInfo(viewer_).absolutePath());
        writeFile(viewer_,
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\nMimeType=application/pdf;\n");
        DesktopOpener::setLauncher({}); // the desktop's own opener
    }
    void TearDown() override
    {
        qputenv("PATH", path_);
        for (const auto &[name, value] : environment_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        QFile::remove(viewer_);
        DesktopOpener::setLauncher([](const QUrl &, const DesktopOpener::Failure &) {});
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // An opener that notes it was asked, waits until the test lets it go and
    // then finds no program; only this folder is on PATH, so no browser is.
    void useOpenerWaitingFor(const QString &go, const QString &asked)
    {
        const QString script = QDir(folder_).filePath(QStringLiteral("xdg-open"));
        writeFile(script,
                  QStringLiteral("#!/bin/sh\n: > '%1'\nwhile [ ! -e '%2' ]; do '%3' 0.05; done\nexit 3\n")
                      .arg(asked, go, sleep_)
                      .toUtf8());
        QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", folder_.toLocal8Bit());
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
    QString viewer_;
    QString sleep_;
    std::vector<std::pair<const char *, QByteArray>> environment_;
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
        ASSERT_TRUE(QTest::qWaitFor([&reasons] { return !reasons.isEmpty(); }, test::loadedMachineWaitMs()))
            << "the stand-in opener did not answer " << test::withinLoadedMachineWait();
        EXPECT_EQ(reasons.first(), QString::fromLatin1(c.reason));
        QTest::qWait(50);
        EXPECT_EQ(reasons.size(), 1);
    }
}

// A file or address that no program is set up for (no registered program,
// no browser to fall back on) fails at once with the opener's own reason;
// the opener, slow to find nothing, is not asked.
TEST_F(OpenerTest, WhatNoProgramIsSetUpForFailsAtOnceWithoutAskingTheOpener)
{
    const QString go = QDir(folder_).filePath(QStringLiteral("go"));
    const QString asked = QDir(folder_).filePath(QStringLiteral("asked"));
    useOpenerWaitingFor(go, asked);
    const QString database = QDir(folder_).filePath(QStringLiteral("Export.db"));
    writeFile(database, QByteArray("SQLite format 3") + QByteArray(1, '\0'));
    const QString help = QDir(folder_).filePath(QStringLiteral("BVST.html"));
    writeFile(help, "<html><body>Help</body></html>");
    const QUrl urls[] = {QUrl::fromLocalFile(database), QUrl::fromLocalFile(help),
                         QUrl(QStringLiteral("mailto:help@example.com")),
                         QUrl(QStringLiteral("http://www.example.com/htmfiles/bvst.html"))};
    for (const QUrl &url : urls) {
        SCOPED_TRACE(url.toString().toStdString());
        QStringList reasons;
        EXPECT_FALSE(DesktopOpener::openUrl(url, [&reasons](const QString &reason) { reasons << reason; }));
        EXPECT_EQ(reasons, QStringList{QStringLiteral("no program on this computer is set up to open it")});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(asked));
}

// While the opener is asked the pointer shows the program is busy, from the
// moment of the request until the opener answers.
TEST_F(OpenerTest, ThePointerIsBusyUntilTheOpenerAnswers)
{
    const QString go = QDir(folder_).filePath(QStringLiteral("go"));
    const QString asked = QDir(folder_).filePath(QStringLiteral("asked"));
    useOpenerWaitingFor(go, asked);
    QStringList reasons;
    EXPECT_TRUE(DesktopOpener::openLocalFile(file_, [&reasons](const QString &reason) { reasons << reason; }));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    ASSERT_TRUE(QTest::qWaitFor([&asked] { return QFile::exists(asked); }, test::loadedMachineWaitMs()))
        << "the stand-in opener was not asked " << test::withinLoadedMachineWait();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "still waiting for the answer";
    writeFile(go, "");
    ASSERT_TRUE(QTest::qWaitFor([&reasons] { return !reasons.isEmpty(); }, test::loadedMachineWaitMs()))
        << "the stand-in opener did not answer " << test::withinLoadedMachineWait();
    EXPECT_EQ(reasons, QStringList{QStringLiteral("no program on this computer is set up to open it")});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The registrations the opener would use are found where the desktop keeps
// them: an entry's own list of types, or the association files naming an
// entry that exists.
TEST_F(OpenerTest, ProgramsAreFoundWhereTheDesktopRegistersThem)
{
    EXPECT_EQ(DesktopAssociations::programsFor(QStringLiteral("application/pdf")),
              QStringList{QStringLiteral("test-viewer.desktop")});
    EXPECT_TRUE(DesktopAssociations::programsFor(QStringLiteral("application/vnd.sqlite3")).isEmpty());

    const QString config = QDir(folder_).filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_DIRS", config.toLocal8Bit());
    writeFile(QDir(config).filePath(QStringLiteral("mimeapps.list")),
              "[Default Applications]\napplication/vnd.sqlite3=test-viewer.desktop;\n"
              "[Added Associations]\ntext/html=missing-browser.desktop;\n");
    EXPECT_EQ(DesktopAssociations::programsFor(QStringLiteral("application/vnd.sqlite3")),
              QStringList{QStringLiteral("test-viewer.desktop")});
    EXPECT_TRUE(DesktopAssociations::programsFor(QStringLiteral("text/html")).isEmpty()) << "no such entry";

    // A program of a broader type opens the narrower one, as the desktop's opener has it.
    writeFile(QDir(config).filePath(QStringLiteral("mimeapps.list")),
              "[Default Applications]\ntext/plain=test-viewer.desktop;\n");
    EXPECT_EQ(DesktopAssociations::programsFor(QStringLiteral("text/csv")),
              QStringList{QStringLiteral("test-viewer.desktop")});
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
