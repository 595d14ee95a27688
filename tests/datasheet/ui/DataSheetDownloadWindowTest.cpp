/*
 * Drives the real download window from start to finish against a local HTTP server, a cache folder
 * of its own and scripted print commands. Showing the window starts a timer; when it fires, the
 * window fetches its addresses in order into the cache, prints the listed files that arrived, and
 * emits printed. The tests wait for that signal and then compare what the server was asked for,
 * what the cache holds, what "lp" received and which messages appeared. Lists and the start delay
 * have to be set before the window is shown.
 */
#include "datasheet/ui/DataSheetDownloadWindow.h"
#include "datasheet/DataSheetMessages.h"

#include "../DataSheetStandIns.h"
#include "../DataSheetTestPrinters.h"
#include "../DataSheetTestServer.h"
#include "LoadedMachineWait.h"
#include "ScriptedPrompter.h"
#include "SmallDisk.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace bvst;
using test::ScriptedReply;

namespace {

// The window's end of its run: it downloads, then hands to the print
// stand-ins, programs that a loaded machine may be slow to start.
testing::AssertionResult endsItsRun(QSignalSpy &printed)
{
    // The wait runs the event loop, which the window's timer and downloads need, and counts only a
    // signal that arrives during the wait. The run must therefore not finish before this call.
    if (printed.wait(test::loadedMachineWaitMs()))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the window did not download and print " << test::withinLoadedMachineWait();
}

// Gives each test a server, a cache folder with a random name and print scripts of its own, so no
// test sees files or requests left by another.
class DataSheetDownloadWindowTest : public testing::Test {
protected:
    DataSheetDownloadWindowTest()
        : cache(QDir(test::temporaryRoot())
                    .filePath(QStringLiteral("cache-") + QUuid::createUuid().toString(QUuid::Id128))),
          window(DataSheetDownloader(cache), DataSheetPrinter({standIns.lp(), standIns.lpstat()}))
    {
        server.route(QStringLiteral("/docs/SD355.pdf"), ScriptedReply{200, test::samplePdf(), {}, -1, false});
        server.route(QStringLiteral("/docs/P2R.pdf"), ScriptedReply{200, test::samplePdf(3000), {}, -1, false});
        // The server reports success here but sends HTML, so the failure can be noticed only from
        // the content, not from the status.
        server.route(QStringLiteral("/docs/error-page.pdf"), ScriptedReply{200, "<html>moved</html>", {}, -1, false});
        log = test::ScriptedPrompter::install();
        // With no delay the run begins as soon as the event loop turns, not inside show() itself.
        window.setStartDelay(0);
    }

    // Finds a child by type and object name and gives null when either does not match. The names
    // are thus part of what these tests hold the window to.
    template <typename T> T *control(const char *name) const
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }

    // Shows the window and waits until it has downloaded and printed.
    testing::AssertionResult runToTheEnd()
    {
        // The spy has to exist before the window is shown, or a signal sent early would be lost.
        QSignalSpy printed(&window, &DataSheetDownloadWindow::printed);
        window.show();
        return endsItsRun(printed);
    }

    // Hidden files are listed too, so that a leftover temporary file shows up. Sorting by name
    // gives a fixed order to compare with.
    QStringList cacheContent() const { return QDir(cache.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    test::LocalHttpServer server;
    test::PrintStandIns standIns;
    DataSheetCache cache;
    // Declared after the scripts and the cache because its constructor arguments are built from
    // them, and members are initialised in order of declaration.
    DataSheetDownloadWindow window;
    std::shared_ptr<test::ScriptedPrompter::Log> log;
};

} // namespace

TEST_F(DataSheetDownloadWindowTest, ShowsItsControlsAndCannotBeClosedWhileWorking)
{
    // Replaces the fixture's zero delay, so the timer is still pending while the idle state is
    // checked.
    window.setStartDelay(1000);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Documents"));
    EXPECT_EQ(window.size(), QSize(181, 83));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    ASSERT_NE(control<QLabel>("lblAction"), nullptr);
    EXPECT_EQ(control<QLabel>("lblAction")->text(), QStringLiteral("Downloading..."));
    ASSERT_NE(control<QProgressBar>("pBarDL"), nullptr);
    EXPECT_EQ(control<QProgressBar>("pBarDL")->maximum(), 100);
    ASSERT_NE(control<QTimer>("Timer1"), nullptr);
    EXPECT_EQ(control<QTimer>("Timer1")->interval(), 1000);

    window.setFileName(QStringLiteral("SD_355.pdf"));
    window.setFilesToDownload({server.address(QStringLiteral("/docs/SD355.pdf"))});
    window.show();
    EXPECT_EQ(control<QLabel>("lblFileName")->text(), QStringLiteral("SD_355.pdf"));
    EXPECT_EQ(control<QProgressBar>("pBarDL")->value(), 0);
    EXPECT_TRUE(control<QTimer>("Timer1")->isActive());
    // close() returns false when the window ignores the close event.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(standIns.runs().isEmpty());
}

TEST_F(DataSheetDownloadWindowTest, DownloadsInOrderReportsEachFailureThenPrintsOnClosing)
{
    const QString missingAddress = server.address(QStringLiteral("/docs/missing.pdf"));
    const QString errorPageAddress = server.address(QStringLiteral("/docs/error-page.pdf"));
    window.setFileName(QStringLiteral("SD_355.pdf"));
    // Each pair is an address and the name to save under. An empty name means the address's own
    // last part is used, as for "missing.pdf" and "P2R.pdf", while the first sheet is stored as
    // "SD_355.pdf" although its address says "SD355.pdf".
    window.setDownloads({{server.address(QStringLiteral("/docs/SD355.pdf")), QStringLiteral("SD_355.pdf")},
                         {missingAddress, QString()},
                         {QString(), QStringLiteral("NOURL.pdf")},
                         {errorPageAddress, QString()},
                         {server.address(QStringLiteral("/docs/P2R.pdf")), QString()}});
    const QStringList toPrint = {cache.pathFor(QStringLiteral("SD_355.pdf")),
                                 cache.pathFor(QStringLiteral("missing.pdf")),
                                 cache.pathFor(QStringLiteral("P2R.pdf"))};
    window.setFilesToPrint(toPrint);

    ASSERT_TRUE(runToTheEnd());

    // The empty address is reported before anything is fetched; each failed
    // download once, in order; the file that never came is not asked of the
    // printer, which would only complain about it a second time.
    QStringList texts;
    for (const MessagePrompt &prompt : log->messages)
        texts << prompt.title + QStringLiteral(": ") + prompt.text;
    EXPECT_EQ(
        texts,
        (QStringList{
            QStringLiteral("Error: ") + DataSheetMessages::unavailable,
            QStringLiteral("Download Error: ") + DataSheetMessages::downloadFailed(QStringLiteral("missing.pdf")),
            QStringLiteral("Download Error: ") + DataSheetMessages::downloadFailed(QStringLiteral("error-page.pdf")),
        }));
    EXPECT_EQ(log->messages.value(1).icon, PromptIcon::Critical);
    // Four requests for five entries: the empty address causes none, and the failed ones are not
    // tried again.
    EXPECT_EQ(server.requestedPaths(),
              (QStringList{QStringLiteral("/docs/SD355.pdf"), QStringLiteral("/docs/missing.pdf"),
                           QStringLiteral("/docs/error-page.pdf"), QStringLiteral("/docs/P2R.pdf")}));
    // The error page must leave nothing behind, or a later look into the cache would take it for a
    // data sheet.
    EXPECT_EQ(cacheContent(), (QStringList{QStringLiteral("P2R.pdf"), QStringLiteral("SD_355.pdf")}));
    EXPECT_EQ(standIns.runs(),
              (QStringList{QStringLiteral("lp [%1]").arg(toPrint[0]), QStringLiteral("lp [%1]").arg(toPrint[2])}));

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(control<QLabel>("lblAction")->text(), QStringLiteral("Printing ..."));
    EXPECT_TRUE(control<QLabel>("lblFileName")->text().isEmpty());
    // The run leaves both lists as they were set, including the file that was not printed and the
    // empty address.
    EXPECT_EQ(window.filesToPrint(), toPrint);
    EXPECT_EQ(window.filesToDownload(),
              (QStringList{server.address(QStringLiteral("/docs/SD355.pdf")), missingAddress, QString(),
                           errorPageAddress, server.address(QStringLiteral("/docs/P2R.pdf"))}));
}

// Printing one sheet whose download failed on a computer without a printer:
// the failed download is the one message; nothing is sent to print.
TEST(DataSheetDownloadWindowAlone, AFailedDownloadIsTheOnlyMessage)
{
    test::LocalHttpServer server;
    test::PrintStandIns noPrinter(false);
    const DataSheetCache cache(
        QDir(test::temporaryRoot()).filePath(QStringLiteral("cache-") + QUuid::createUuid().toString(QUuid::Id128)));
    // This "lpstat" reports no printer, so asking it would add a second box. With the one sheet
    // missing, nothing is left to print and the printer check must not be reached.
    DataSheetDownloadWindow window(DataSheetDownloader(cache), DataSheetPrinter({noPrinter.lp(), noPrinter.lpstat()}));
    const auto log = test::ScriptedPrompter::install();
    window.setStartDelay(0);
    // No route is set for this path, so the server answers with its default 404.
    const QString address = server.address(QStringLiteral("/docs/gone.pdf"));
    window.setDownloads({{address, QStringLiteral("GONE.pdf")}});
    window.setFilesToPrint({cache.pathFor(QStringLiteral("GONE.pdf"))});
    QSignalSpy printed(&window, &DataSheetDownloadWindow::printed);
    window.show();
    ASSERT_TRUE(endsItsRun(printed));

    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].title, QStringLiteral("Download Error"));
    // The message names the file after the address, "gone.pdf", and not after the name it was to
    // be saved under.
    EXPECT_EQ(log->messages[0].text,
              QStringLiteral("There has been an error while attempting to download gone.pdf. If this problem persists "
                             "please report this error using Provide Feedback/Problems under the help menu. Be sure "
                             "to include the file name in the message."));
    EXPECT_TRUE(noPrinter.runs().isEmpty());
}

TEST_F(DataSheetDownloadWindowTest, ShowingAgainWhileWorkingStartsNoSecondRun)
{
    window.setFilesToDownload(
        {server.address(QStringLiteral("/docs/SD355.pdf")), server.address(QStringLiteral("/docs/P2R.pdf"))});
    window.setFilesToPrint({cache.pathFor(QStringLiteral("P2R.pdf"))});
    // The bar changes while a download is under way, so hiding and showing the window here sets
    // off its show handling in the middle of the run. A second start would fetch the sheets twice
    // and print twice, which the request and run lists below would reveal.
    QObject::connect(control<QProgressBar>("pBarDL"), &QProgressBar::valueChanged, &window, [this] {
        window.hide();
        window.show();
    });
    ASSERT_TRUE(runToTheEnd());
    EXPECT_EQ(server.requestedPaths(),
              (QStringList{QStringLiteral("/docs/SD355.pdf"), QStringLiteral("/docs/P2R.pdf")}));
    EXPECT_EQ(standIns.runs(), QStringList{QStringLiteral("lp [%1]").arg(cache.pathFor(QStringLiteral("P2R.pdf")))});
    EXPECT_TRUE(log->messages.isEmpty());
}

TEST_F(DataSheetDownloadWindowTest, UnusableAddressesAreRefusedWithAMessage)
{
    // The first address ends in a slash and yields no file name. The second has a name but not a
    // web scheme, so it is reported as a failed download under that name. Neither reaches the
    // server.
    window.setFilesToDownload(
        {server.address(QStringLiteral("/docs/")), QStringLiteral("ftp://example.invalid/SD355.pdf")});
    // Even when no address can be used, the window must still reach its end and emit printed.
    ASSERT_TRUE(runToTheEnd());
    ASSERT_EQ(log->messages.size(), 2);
    EXPECT_EQ(log->messages[0].text, DataSheetMessages::unusableName(QString()));
    EXPECT_EQ(log->messages[1].text, DataSheetMessages::downloadFailed(QStringLiteral("SD355.pdf")));
    EXPECT_TRUE(server.requestedPaths().isEmpty());
    EXPECT_TRUE(cacheContent().isEmpty());
}

TEST_F(DataSheetDownloadWindowTest, AFullDiskIsReportedWithItsReasonAndLeavesNoFile)
{
    test::SmallDisk disk(cache.folder(), 64);
    // Mounting a small disk over the cache folder may not be possible on every machine, so the
    // test is then skipped with the reason.
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // Leaves no room for the 20000 bytes of the sample sheet, so the failure comes from saving and
    // not from the network.
    disk.fill();
    window.setFileName(QStringLiteral("SD_355.pdf"));
    window.setDownloads({{server.address(QStringLiteral("/docs/SD355.pdf")), QStringLiteral("SD_355.pdf")}});
    ASSERT_TRUE(runToTheEnd());
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].title, QStringLiteral("Download Error"));
    // Two names appear here: the sheet as its address calls it, and the path with the name it was
    // to be saved under. The system's own error text ends the message.
    EXPECT_EQ(
        log->messages[0].text,
        QStringLiteral("The data sheet SD355.pdf could not be saved on this computer: %1: No space left on device")
            .arg(QDir::toNativeSeparators(cache.pathFor(QStringLiteral("SD_355.pdf")))));
    // The one file left is the one that filled the disk.
    EXPECT_EQ(cacheContent(), QStringList{QStringLiteral("filler")}) << "no partial file, no temporary";
}
