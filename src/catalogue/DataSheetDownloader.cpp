/*
 * Fetches one data sheet over HTTP into the cache and gives back how it ended as an outcome.
 * download() checks address, name and cancel flag, opens the target file and runs a blocking
 * libcurl transfer, in which writeBody tests and stores each chunk while checkCancel watches the
 * flag. Both callbacks share one Transfer, where writeBody leaves its reason for stopping. judge()
 * then weighs that reason, libcurl's code and the HTTP status, and the file is committed only if
 * the result counts as saved.
 */
#include "catalogue/DataSheetDownloader.h"

#include "catalogue/DataSheetNames.h"
#include "catalogue/DataSheetProgress.h"
#include "platform/AtomicFile.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace bvst {

namespace {

constexpr qsizetype firstChunkSize = 8162;   // where a PDF announces its length
const QByteArray pdfSignature = QByteArrayLiteral("%PDF-");

using Outcome = DataSheetDownloadOutcome;

void initialiseCurlOnce()
{
    // The global set-up must come before the first handle. call_once also makes a second thread
    // wait until the first has finished it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSuccessStatus(long status) { return status >= 200 && status < 300; }

long responseStatus(CURL *handle)
{
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// What one transfer has seen so far; shared with libcurl's callbacks.
struct Transfer {
    CURL *handle = nullptr;
    AtomicFile *file = nullptr;
    const DataSheetDownloader::ProgressCallback *progress = nullptr;
    const std::atomic<bool> *cancelled = nullptr;
    qint64 maximumBytes = 0;
    qint64 received = 0;
    qint64 expected = -1;        // -1 until the first chunk has decided it
    int lastPercent = -1;
    QByteArray head;             // the first bytes, for the signature and length checks
    bool stopped = false;
    Outcome stopReason = Outcome::TransferError;

    // libcurl reports a refused chunk as a plain write error whatever the cause, so the real
    // reason is kept here for judge().
    size_t stop(Outcome reason)
    {
        stopped = true;
        stopReason = reason;
        return 0;   // any count other than the one given makes libcurl end the transfer
    }
};

// The length to measure progress against: the server's Content-Length when
// it sends one, else what the PDF's first chunk announces.
void decideExpectedLength(Transfer &transfer)
{
    if (transfer.expected >= 0)
        return;
    curl_off_t contentLength = -1;
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    // libcurl gives -1 when the server named no length. The PDF's own figure is then read from
    // head, so writeBody must fill head before it reports progress.
    transfer.expected = contentLength > 0 ? contentLength : DataSheetProgress::announcedPdfLength(transfer.head);
}

void reportProgress(Transfer &transfer)
{
    decideExpectedLength(transfer);
    const int now = DataSheetProgress::percent(transfer.received, transfer.expected);
    // The callback may be empty, and it runs only when the percentage changes, not for each chunk.
    // It runs inside the transfer, so a slow one holds up the download.
    if (now != transfer.lastPercent && transfer.progress && *transfer.progress) {
        transfer.lastPercent = now;
        (*transfer.progress)(now);
    }
}

size_t writeBody(char *data, size_t size, size_t count, void *context)
{
    auto &transfer = *static_cast<Transfer *>(context);
    const auto bytes = static_cast<qint64>(size * count);
    if (transfer.cancelled->load())
        return transfer.stop(Outcome::Cancelled);
    // Tested before anything is stored, so the body of an error reply such as a 404 never reaches
    // the file.
    if (!isSuccessStatus(responseStatus(transfer.handle)))
        return transfer.stop(Outcome::HttpError);
    // The chunk is counted before it is stored: with 900 bytes received and a limit of 1000, a
    // chunk of 100 is taken and one of 101 ends the transfer.
    if (transfer.received + bytes > transfer.maximumBytes)
        return transfer.stop(Outcome::TooLarge);
    // Chunks come in varying sizes, so head is gathered across them: after a first chunk of 5000
    // bytes, a second of 5000 adds only 3162.
    if (transfer.head.size() < firstChunkSize)
        transfer.head.append(data, std::min<qint64>(bytes, firstChunkSize - transfer.head.size()));
    // With fewer than five bytes so far the verdict waits for the next chunk; judge() repeats the
    // test for a reply that ends before then.
    if (transfer.head.size() >= pdfSignature.size() && !transfer.head.startsWith(pdfSignature))
        return transfer.stop(Outcome::NotPdf);
    if (!transfer.file->write(data, bytes))
        return transfer.stop(Outcome::WriteError);
    transfer.received += bytes;
    reportProgress(transfer);
    return size * count;
}

// Called by libcurl about once a second even while the server is silent, so
// a cancel takes effect on a stalled transfer too.
int checkCancel(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which judge() reads as a
    // cancel.
    return static_cast<Transfer *>(context)->cancelled->load() ? 1 : 0;
}

struct CurlHandleDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

// libcurl copies the strings set here, so url and agent may be temporaries. It keeps the bare
// pointers to transfer and errorBuffer, which must stay alive until the transfer has ended.
void configure(CURL *handle, const QByteArray &url, const QByteArray &agent, Transfer &transfer, char *errorBuffer)
{
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_PROXY, "");            // direct connection, as the program always made
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);         // runs on a worker thread
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);  // give up on a server silent for a minute
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls checkCancel only while this option is 0; otherwise a cancel would go unseen
    // until the next chunk.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

DataSheetDownloadResult failure(Outcome outcome, const QString &detail, long status = 0)
{
    DataSheetDownloadResult result;
    result.outcome = outcome;
    result.detail = detail;
    result.httpStatus = status;
    return result;
}

DataSheetDownloadResult judge(CURLcode code, const Transfer &transfer, long status, const char *errorBuffer)
{
    // This must come first: a chunk refused by writeBody also leaves code unequal to CURLE_OK, and
    // a cancel or a full limit would show as a transfer error.
    if (transfer.stopped)
        return failure(transfer.stopReason, QString(), status);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return failure(Outcome::Cancelled, QString(), status);
    if (code != CURLE_OK) {
        const QString text = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
        return failure(Outcome::TransferError, text, status);
    }
    // Catches an error reply without a body, for which writeBody never ran.
    if (!isSuccessStatus(status))
        return failure(Outcome::HttpError, QStringLiteral("HTTP status %1").arg(status), status);
    if (!transfer.head.startsWith(pdfSignature))
        return failure(Outcome::NotPdf, QStringLiteral("the reply is not a PDF file"), status);
    DataSheetDownloadResult result;
    result.outcome = Outcome::Saved;
    result.httpStatus = status;
    return result;
}

} // namespace

DataSheetDownloader::DataSheetDownloader(DataSheetCache cache) : cache_(std::move(cache)) {}

QString DataSheetDownloader::targetName(const DataSheetDownloadItem &item)
{
    return item.fileName.isEmpty() ? DataSheetNames::fileNameOfAddress(item.address) : item.fileName;
}

DataSheetDownloadResult DataSheetDownloader::download(const DataSheetDownloadItem &item,
                                                      const ProgressCallback &progress,
                                                      const std::atomic<bool> &cancelled) const
{
    if (!DataSheetNames::isWebAddress(item.address))
        return failure(Outcome::UnusableAddress, QStringLiteral("not an http or https address"));
    const QString target = cache_.pathFor(targetName(item));
    if (target.isEmpty())
        return failure(Outcome::UnusableName, QStringLiteral("no usable file name"));
    if (cancelled.load())
        return failure(Outcome::Cancelled, QString());
    cache_.ensureExists();
    AtomicFile file(target);
    if (!file.open())
        return failure(Outcome::WriteError, file.errorString());

    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlHandleDeleter> handle(curl_easy_init());
    if (!handle)
        return failure(Outcome::TransferError, QStringLiteral("the transfer could not be set up"));
    Transfer transfer;
    transfer.handle = handle.get();
    transfer.file = &file;
    transfer.progress = &progress;
    transfer.cancelled = &cancelled;
    transfer.maximumBytes = maximumBytes_;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    configure(handle.get(), QUrl(item.address).toEncoded(), agentName_.toUtf8(), transfer, errorBuffer);

    const CURLcode code = curl_easy_perform(handle.get());
    // The cancel flag is not read again from here on, so a cancel that comes after the last
    // callback still lets the finished file be saved.
    DataSheetDownloadResult result = judge(code, transfer, responseStatus(handle.get()), errorBuffer);
    if (!result.saved()) {
        file.cancel();
        return result;
    }
    if (!file.commit())
        return failure(Outcome::WriteError, file.errorString(), result.httpStatus);
    result.savedPath = target;
    return result;
}

} // namespace bvst
