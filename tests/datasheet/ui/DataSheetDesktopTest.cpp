/*
 * Asks the desktop actions to show a cached sheet while a replaced launcher reports failure, then
 * checks the path handed over and the single message box that follows.
 */
#include "ScriptedPrompter.h"

#include "datasheet/DataSheetCache.h"
#include "datasheet/ui/DataSheetDesktop.h"
#include "platform/ui/DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// View with no program for PDF files: the cached sheet is handed to the
// desktop, whose failure is told once, with what to do instead.
TEST(DataSheetDesktop, ASheetTheDesktopCannotShowIsToldOnce)
{
    const auto log = test::ScriptedPrompter::install();
    const DataSheetCache cache;
    ASSERT_TRUE(cache.ensureExists());
    const QString path = cache.pathFor(QStringLiteral("VN-ST-W.pdf"));
    QFile sheet(path);
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("%PDF-1.4\n");
    sheet.close();

    QStringList asked;
    // Stands in for the real desktop: it notes the path and reports failure at once, so no program
    // is started and no waiting is needed.
    DesktopOpener::setLauncher([&asked](const QUrl &url, const DesktopOpener::Failure &failed) {
        asked << url.toLocalFile();
        failed(QStringLiteral("no program on this computer is set up to open it"));
    });
    // The sheet is named without an extension and still has to lead to the cached "VN-ST-W.pdf".
    DataSheetDesktop::actions({QStringLiteral("NONE")}, nullptr)
        .show({QStringLiteral("VN-ST-W"), QStringLiteral("VN-ST-W"), QString()});
    // The launcher above holds a reference to the local list, so it must be replaced before the
    // test returns.
    DesktopOpener::setLauncher([](const QUrl &, const DesktopOpener::Failure &) {});

    EXPECT_EQ(asked, QStringList{QFileInfo(path).absoluteFilePath()});
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].title, QStringLiteral("Data Sheet"));
    EXPECT_EQ(log->messages[0].text,
              QStringLiteral("The data sheet VN-ST-W.pdf could not be shown: no program on this computer is set up "
                             "to open it.\n\nInstall a program that shows PDF files (or make one the default for "
                             "them) and try again, or open the file yourself: ")
                  + QDir::toNativeSeparators(path));
    // The cache uses its default folder, not one made for this test, so the sheet would otherwise
    // stay for later tests.
    QFile::remove(path);
}

} // namespace
