/*
 * Downloads from a local HTTP server that gives scripted replies, and checks the reported outcome
 * together with what is left in the cache folder. Most tests call the downloader directly through
 * fetch(), which blocks until the transfer has ended. The background tests start the same work
 * through DataSheetBackgroundDownload and need a running event loop, which waitForEnd() provides,
 * to receive its signals. Listing the folder with hidden files included also reveals temporary
 * files left behind.
 */
#include "datasheet/DataSheetDownloader.h"
#include "datasheet/DataSheetBackgroundDownload.h"

#include "DataSheetTestPrinters.h"
#include "DataSheetTestServer.h"
#include "LoadedMachineWait.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

using namespace bvst;
using test::LocalHttpServer;
using test::ScriptedReply;
using Outcome = DataSheetDownloadOutcome;

namespace {

// Each test gets its own server, its own cache folder and a downloader with untouched settings, so
// a limit or route set in one test does not reach the next.
class DataSheetDownloaderTest : public testing::Test {
protected:
    DataSheetDownloaderTest()
        : cache(QDir(test::temporaryRoot())
                    .filePath(QStringLiteral("cache-") + QUuid::createUuid().toString(QUuid::Id128))),
          downloader(cache)
    {
        server.route(QStringLiteral("/docs/SD355.pdf"), ScriptedReply{200, test::samplePdf(), {}, -1, false});
        server.route(QStringLiteral("/docs/missing.pdf"), ScriptedReply{404, "<html>Not Found</html>", {}, -1, false});
        // Status 200 with a page of HTML in place of the file: the status alone would let this
        // through, so the content has to be looked at.
        server.route(QStringLiteral("/docs/error-page.pdf"),
                     ScriptedReply{200, "<html>Please log in</html>", {}, -1, false});
        // The target is a path without a host, so the downloader must resolve it against the
        // address it asked for.
        server.route(QStringLiteral("/docs/moved.pdf"),
                     ScriptedReply{302, {}, {{"Location", "/docs/SD355.pdf"}}, -1, false});
        server.route(QStringLiteral("/docs/empty.pdf"), ScriptedReply{200, {}, {}, -1, false});
    }

    // Without a name the file is saved under the last part of the address, so /docs/SD355.pdf
    // becomes SD355.pdf. No progress is reported and the cancel flag is not set, so the transfer
    // runs to its own end.
    DataSheetDownloadResult fetch(const QString &path, const QString &name = QString())
    {
        std::atomic<bool> cancelled{false};
        return downloader.download({server.address(path), name}, nullptr, cancelled);
    }

    // Everything in the cache folder, temporary files included.
    QStringList cacheContent() const { return QDir(cache.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The downloader is constructed from the cache, so the cache has to stay declared before it.
    LocalHttpServer server;
    DataSheetCache cache;
    DataSheetDownloader downloader;
};

// Runs the event loop until the background download reports its end, or
// fails the test when it has not ended within the wait.
std::optional<DataSheetDownloadResult> waitForEnd(DataSheetBackgroundDownload &background)
{
    // Stays empty if the timer fires first, which is how the caller can tell a timeout from a
    // download that ended with an error.
    std::optional<DataSheetDownloadResult> outcome;
    QEventLoop loop;
    // The loop is the context object, so the lambda runs in the thread of the loop and the
    // connection goes away with it. Since callers connect here after start(), the end must not be
    // signalled before this event loop runs.
    QObject::connect(&background, &DataSheetBackgroundDownload::finished, &loop,
                     [&](const DataSheetDownloadResult &result) {
                         outcome = result;
                         loop.quit();
                     });
    // Without this timer a download that never ends would hang the whole test run.
    QTimer::singleShot(test::loadedMachineWaitMs(), &loop, &QEventLoop::quit);
    loop.exec();
    // The function returns a value, so ASSERT macros cannot be used in it. The failure is recorded
    // here and the callers stop by testing has_value().
    if (!outcome)
        ADD_FAILURE() << "the background download did not end " << test::withinLoadedMachineWait();
    return outcome;
}

} // namespace

TEST_F(DataSheetDownloaderTest, OnlyA2xxPdfReplyReachesTheCache)
{
    struct Case {
        const char *path;
        Outcome outcome;
        long status;
    };
    // The good file comes last, after three refused replies. Two of the refused ones have status
    // 200, which shows that the outcome depends on the body as well.
    const Case cases[] = {
        {"/docs/missing.pdf", Outcome::HttpError, 404},
        {"/docs/error-page.pdf", Outcome::NotPdf, 200},
        {"/docs/empty.pdf", Outcome::NotPdf, 200},
        {"/docs/SD355.pdf", Outcome::Saved, 200},
    };
    for (const Case &c : cases) {
        const DataSheetDownloadResult result = fetch(QString::fromLatin1(c.path));
        EXPECT_EQ(result.outcome, c.outcome) << c.path << " " << result.detail.toStdString();
        EXPECT_EQ(result.httpStatus, c.status) << c.path;
    }
    // One name in the folder means that the refused replies left neither a file nor a temporary
    // behind.
    EXPECT_EQ(cacheContent(), QStringList{QStringLiteral("SD355.pdf")});
    QFile saved(cache.pathFor(QStringLiteral("SD355.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), test::samplePdf());
}

TEST_F(DataSheetDownloaderTest, APdfCutShortIsNeverCachedWhateverLengthTheServerAnnounced)
{
    // The server announces 8,000 bytes of a 20,000-byte file: the transfer
    // ends there, and a file that does not end as a PDF is not kept.
    server.route(QStringLiteral("/docs/short.pdf"), ScriptedReply{200, test::samplePdf(), {}, 8000, false});
    // Here the announced length is right for the 15,000 bytes sent, so the length gives no hint
    // and only the missing end of the PDF can show the cut.
    server.route(QStringLiteral("/docs/cut.pdf"), ScriptedReply{200, test::samplePdf().left(15000), {}, -1, false});
    // A whole copy is saved first under the name that both cut files will ask for, so overwriting
    // it would be noticed at the end.
    ASSERT_TRUE(fetch(QStringLiteral("/docs/SD355.pdf"), QStringLiteral("kept.pdf")).saved());
    for (const char *path : {"/docs/short.pdf", "/docs/cut.pdf"}) {
        const DataSheetDownloadResult result = fetch(QString::fromLatin1(path), QStringLiteral("kept.pdf"));
        EXPECT_EQ(result.outcome, Outcome::Incomplete) << path;
        EXPECT_EQ(result.detail, QStringLiteral("the PDF file ends before its end")) << path;
    }
    EXPECT_EQ(cacheContent(), QStringList{QStringLiteral("kept.pdf")}) << "nothing cached, no temporary left";
    QFile saved(cache.pathFor(QStringLiteral("kept.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), test::samplePdf()) << "the earlier copy stays";
}

TEST_F(DataSheetDownloaderTest, AFailedDownloadLeavesAnEarlierCopyAlone)
{
    ASSERT_TRUE(fetch(QStringLiteral("/docs/SD355.pdf")).saved());
    // Both failing replies ask for the name of the good copy. The file may therefore be replaced
    // only after the new content has been accepted.
    EXPECT_EQ(fetch(QStringLiteral("/docs/error-page.pdf"), QStringLiteral("SD355.pdf")).outcome, Outcome::NotPdf);
    EXPECT_EQ(fetch(QStringLiteral("/docs/missing.pdf"), QStringLiteral("SD355.pdf")).outcome, Outcome::HttpError);
    QFile saved(cache.pathFor(QStringLiteral("SD355.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), test::samplePdf());
    EXPECT_EQ(cacheContent(), QStringList{QStringLiteral("SD355.pdf")});
}

TEST_F(DataSheetDownloaderTest, ARedirectIsFollowedAndSavedUnderTheRequestedName)
{
    const DataSheetDownloadResult result = fetch(QStringLiteral("/docs/moved.pdf"), QStringLiteral("SD_355.pdf"));
    ASSERT_TRUE(result.saved()) << result.detail.toStdString();
    // The name comes from the request, not from the address the redirect leads to, because the
    // view and the print look for the requested one.
    EXPECT_EQ(result.savedPath, cache.pathFor(QStringLiteral("SD_355.pdf")));
    EXPECT_EQ(cacheContent(), QStringList{QStringLiteral("SD_355.pdf")});
    // Two requests in this order show that the redirect was really followed and asked for once.
    EXPECT_EQ(server.requestedPaths(),
              (QStringList{QStringLiteral("/docs/moved.pdf"), QStringLiteral("/docs/SD355.pdf")}));
}

TEST_F(DataSheetDownloaderTest, UnusableAddressesAndNamesAreRefusedBeforeAnyRequest)
{
    std::atomic<bool> cancelled{false};
    // The first three have no usable web address: empty, without a scheme, and with the file
    // scheme. In the next two the name has to come from the address, which ends in a slash or
    // holds %5C, an encoded backslash. The last has a good address but a name that leaves the
    // folder.
    const QList<QPair<DataSheetDownloadItem, Outcome>> cases = {
        {{QString(), QString()}, Outcome::UnusableAddress},
        {{QStringLiteral("SD355.pdf"), QString()}, Outcome::UnusableAddress},
        {{QStringLiteral("file:///etc/hostname"), QString()}, Outcome::UnusableAddress},
        {{server.address(QStringLiteral("/docs/")), QString()}, Outcome::UnusableName},
        {{server.address(QStringLiteral("/docs/sub%5CSD355.pdf")), QString()}, Outcome::UnusableName},
        {{server.address(QStringLiteral("/docs/SD355.pdf")), QStringLiteral("../SD355.pdf")}, Outcome::UnusableName},
    };
    for (const auto &[item, outcome] : cases)
        EXPECT_EQ(downloader.download(item, nullptr, cancelled).outcome, outcome) << item.address.toStdString();
    // The server has seen nothing, so the refusal comes before a connection is used. This matters
    // for the last three cases, whose addresses do lead to it.
    EXPECT_TRUE(server.requestedPaths().isEmpty());
    EXPECT_TRUE(cacheContent().isEmpty());
}

TEST_F(DataSheetDownloaderTest, ProgressFollowsTheAnnouncedLength)
{
    // Announces more than it sends and then stalls: the progress seen is the
    // share of the announced length, and a cancel ends the stalled transfer.
    const QByteArray firstPart = test::samplePdf(50000);
    // 50,000 of 200,000 announced bytes is 25 percent, the highest share this reply can reach
    // before it stalls.
    server.route(QStringLiteral("/docs/slow.pdf"), ScriptedReply{200, firstPart, {}, 200000, true});
    std::atomic<bool> cancelled{false};
    QList<int> seen;
    const DataSheetDownloadResult result = downloader.download(
        {server.address(QStringLiteral("/docs/slow.pdf")), QString()},
        [&](int percent) {
            seen << percent;
            // Cancelling earlier would end the transfer before the full share was seen; waiting
            // for more than 25 would never cancel at all.
            if (percent >= 25)
                cancelled = true;
        },
        cancelled);
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), 25);
    // The reported share may stand still but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(cacheContent().isEmpty());
}

TEST_F(DataSheetDownloaderTest, WithoutContentLengthTheBarFollowsThePdfsOwnLength)
{
    // A linearized PDF announces its length in its first chunk; one that does
    // not gives no share to show, so the bar is full from the first chunk.
    server.route(QStringLiteral("/docs/linearized.pdf"),
                 ScriptedReply{200, test::samplePdf(200000), {}, test::noLength, false});
    server.route(QStringLiteral("/docs/plain.pdf"),
                 ScriptedReply{200,
                               QByteArray("%PDF-1.7\n") + QByteArray(30000, 'x') + QByteArray("\n%%EOF\n"),
                               {},
                               test::noLength,
                               false});
    // Both downloads share this flag, which stays false throughout.
    std::atomic<bool> cancelled{false};
    QList<int> linearized;
    QList<int> plain;
    ASSERT_TRUE(downloader
                    .download(
                        {server.address(QStringLiteral("/docs/linearized.pdf")), QString()},
                        [&](int percent) { linearized << percent; }, cancelled)
                    .saved());
    ASSERT_TRUE(downloader
                    .download(
                        {server.address(QStringLiteral("/docs/plain.pdf")), QString()},
                        [&](int percent) { plain << percent; }, cancelled)
                    .saved());
    ASSERT_FALSE(linearized.isEmpty());
    // A first value below 100 shows that the length was already known from the start of the file,
    // before the rest had arrived.
    EXPECT_LT(linearized.first(), 100);
    EXPECT_EQ(linearized.last(), 100);
    // Exactly one report is expected: the full bar is not announced again as more of the 30,000
    // filler bytes come in.
    EXPECT_EQ(plain, QList<int>{100});
    EXPECT_EQ(cacheContent(), (QStringList{QStringLiteral("linearized.pdf"), QStringLiteral("plain.pdf")}));
}

TEST_F(DataSheetDownloaderTest, TooLargeRepliesAreDropped)
{
    // The sample is far larger than 1,000 bytes, so a reply that is otherwise good is dropped for
    // its size alone.
    downloader.setMaximumBytes(1000);
    EXPECT_EQ(fetch(QStringLiteral("/docs/SD355.pdf")).outcome, Outcome::TooLarge);
    EXPECT_TRUE(cacheContent().isEmpty());
}

TEST_F(DataSheetDownloaderTest, BackgroundDownloadReportsOnTheOwnersThread)
{
    DataSheetBackgroundDownload background(downloader);
    QList<int> progress;
    // Connected before start(), so that no early report is missed.
    QObject::connect(&background, &DataSheetBackgroundDownload::progressChanged, &background,
                     [&](int percent) { progress << percent; });
    ASSERT_TRUE(background.start({server.address(QStringLiteral("/docs/SD355.pdf")), QStringLiteral("SD355.pdf")}));
    // This check and the next need the download to count as running until the event loop has run,
    // however quickly a small local file arrives.
    EXPECT_TRUE(background.isRunning());
    // A second start is refused while the first is under way; it is not queued, and the one file
    // in the cache at the end fits that.
    EXPECT_FALSE(background.start({server.address(QStringLiteral("/docs/SD355.pdf")), QString()}));
    const auto result = waitForEnd(background);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->saved());
    // By the time the end is reported the object must already count as idle, so that a handler
    // could start the next download.
    EXPECT_FALSE(background.isRunning());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    EXPECT_EQ(cacheContent(), QStringList{QStringLiteral("SD355.pdf")});
}

TEST_F(DataSheetDownloaderTest, BackgroundDownloadCancelsAStalledReply)
{
    // 4,000 of 200,000 bytes make 2 percent, enough for a first progress report before the server
    // stalls.
    server.route(QStringLiteral("/docs/slow.pdf"), ScriptedReply{200, test::samplePdf(4000), {}, 200000, true});
    DataSheetBackgroundDownload background(downloader);
    // The cancel comes from within the progress signal, while waitForEnd() runs the event loop.
    // Without any report nothing would cancel the stalled transfer, and the wait would run into
    // its timer.
    QObject::connect(&background, &DataSheetBackgroundDownload::progressChanged, &background,
                     [&background] { background.cancel(); });
    ASSERT_TRUE(background.start({server.address(QStringLiteral("/docs/slow.pdf")), QString()}));
    const auto result = waitForEnd(background);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, Outcome::Cancelled);
    EXPECT_TRUE(cacheContent().isEmpty());
}
