/*
 * Fetches one address with libcurl into an AtomicFile and turns the way the transfer ended into
 * one outcome. downloadToFile opens the file, fills a Transfer and runs curl_easy_perform, which
 * calls writeBody for the pieces of the body and checkCancel in between. A callback that wants to
 * stop records its reason in the Transfer first, because libcurl itself would only report a failed
 * write. judge then weighs that record, libcurl's code, the status, and the kept head and tail, in
 * that order. After the transfer the file is committed for a Saved result and cancelled for any
 * other.
 */
#include "platform/WebDownload.h"

#include "platform/AtomicFile.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace bvst {

namespace {

using Outcome = WebDownloadOutcome;

// Downloads may start on several threads at once; call_once makes the later ones wait until the
// global set-up has finished.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSuccessStatus(long status) { return status >= 200 && status < 300; }

// FTP replies carry no HTTP status; only http and https are judged by one.
bool judgesStatus(CURL *handle)
{
    // The string belongs to the handle and is not freed here. It stays null when libcurl knows no
    // scheme yet, which counts as not judged. Case is ignored because libcurl may give the name in
    // capitals.
    char *scheme = nullptr;
    curl_easy_getinfo(handle, CURLINFO_SCHEME, &scheme);
    return scheme && (qstricmp(scheme, "http") == 0 || qstricmp(scheme, "https") == 0);
}

long responseStatus(CURL *handle)
{
    // Stays 0 when no response has arrived.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// What one transfer has seen so far; shared with libcurl's callbacks.
struct Transfer {
    CURL *handle = nullptr;
    AtomicFile *file = nullptr;
    const WebDownloadRequest *request = nullptr;
    const std::function<void(int)> *progress = nullptr;
    const std::atomic<bool> *cancelled = nullptr;
    qint64 received = 0;
    qint64 expected = -1; // -1 until the first bytes have decided it
    int lastPercent = -1;
    QByteArray head; // the first bytes, for the body check and the announced length
    QByteArray tail; // the last bytes so far, for the end check
    // Set when the head is full, so writeBody asks acceptBody only once. Still false at the end,
    // it tells judge that the body was too short to be checked on the way.
    bool judged = false;
    bool stopped = false;
    Outcome stopReason = Outcome::TransferError;

    size_t stop(Outcome reason)
    {
        stopped = true;
        stopReason = reason;
        return 0; // any count other than the one given makes libcurl end the transfer
    }

    // With inspectBytes at 0 this holds from the start, so acceptBody is asked at the first piece
    // with an empty head.
    bool headComplete() const { return head.size() >= request->inspectBytes; }

    // The length to measure progress against: the server's when it sends
    // one, else what the body announces of itself.
    void decideExpectedLength()
    {
        // A negative answer from announcedLength leaves the length undecided, so it is asked again
        // at the next piece; 0 settles it as unknown.
        if (expected >= 0)
            return;
        curl_off_t contentLength = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
        if (contentLength > 0)
            expected = contentLength;
        else if (request->announcedLength)
            expected = request->announcedLength(head);
        else
            expected = 0;
    }

    void reportProgress()
    {
        decideExpectedLength();
        const int now = downloadPercent(received, expected);
        // lastPercent starts at -1, so a first value of 0 is reported too.
        if (now != lastPercent && progress && *progress) {
            lastPercent = now;
            (*progress)(now);
        }
    }

    bool accepts() const { return !request->acceptBody || request->acceptBody(head); }
    bool endAccepted() const { return !request->acceptEnd || request->acceptEnd(tail); }

    void keepTail(const char *data, qint64 bytes)
    {
        const qint64 keep = request->tailBytes;
        if (keep <= 0)
            return;
        if (bytes >= keep) {
            tail = QByteArray(data + bytes - keep, static_cast<qsizetype>(keep));
            return;
        }
        // Keeping 4 bytes, a tail "abcd" followed by "ef" becomes "abcdef" and is then cut to
        // "cdef".
        tail.append(data, static_cast<qsizetype>(bytes));
        if (tail.size() > keep)
            tail.remove(0, tail.size() - keep);
    }
};

size_t writeBody(char *data, size_t size, size_t count, void *context)
{
    auto &transfer = *static_cast<Transfer *>(context);
    const size_t total = size * count; // curl hands over at most one buffer, far below 2^63
    const auto bytes = static_cast<qint64>(total);
    // The checks run before the write, so an error page or a piece that would pass maximumBytes
    // never reaches the file.
    if (transfer.cancelled->load())
        return transfer.stop(Outcome::Cancelled);
    if (judgesStatus(transfer.handle) && !isSuccessStatus(responseStatus(transfer.handle)))
        return transfer.stop(Outcome::HttpError);
    if (transfer.received + bytes > transfer.request->maximumBytes)
        return transfer.stop(Outcome::TooLarge);
    // Only what the head still lacks is copied: with inspectBytes 8 and 5 bytes held, a piece of
    // 10 adds 3.
    if (!transfer.headComplete())
        transfer.head.append(data, std::min<qint64>(bytes, transfer.request->inspectBytes - transfer.head.size()));
    if (!transfer.judged && transfer.headComplete()) {
        transfer.judged = true;
        if (!transfer.accepts())
            return transfer.stop(Outcome::Refused);
    }
    if (!transfer.file->write(data, bytes))
        return transfer.stop(Outcome::WriteError);
    // Tail and count move on only after the write succeeded.
    transfer.keepTail(data, bytes);
    transfer.received += bytes;
    transfer.reportProgress();
    return size * count;
}

// Called by libcurl about once a second even while the server is silent, so
// a cancel takes effect on a stalled transfer too.
int checkCancel(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero answer ends the transfer with CURLE_ABORTED_BY_CALLBACK, which judge reports as
    // Cancelled.
    return static_cast<Transfer *>(context)->cancelled->load() ? 1 : 0;
}

struct CurlHandleDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

void configure(CURL *handle, const QByteArray &url, const WebDownloadRequest &request, Transfer &transfer,
               char *errorBuffer)
{
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.agent.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.schemes.constData());
    // Redirects have a protocol list of their own; without this line libcurl's default list would
    // apply to them instead of the request's.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, request.schemes.constData());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_PROXY, "");    // direct connection, as the program always made
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // runs on a worker thread
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L); // give up on a server silent for a minute
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls checkCancel only when progress is switched on, so without this line a stalled
    // transfer would not notice a cancel.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

WebDownloadResult failure(Outcome outcome, const QString &detail, long status = 0)
{
    WebDownloadResult result;
    result.outcome = outcome;
    result.detail = detail;
    result.httpStatus = status;
    return result;
}

WebDownloadResult judge(CURLcode code, Transfer &transfer, long status, const char *errorBuffer)
{
    // Comes first, since libcurl returns an error code for a stop by writeBody as well, and that
    // would hide the real reason as a TransferError.
    if (transfer.stopped)
        return failure(transfer.stopReason,
                       transfer.stopReason == Outcome::WriteError ? transfer.file->errorString() : QString(), status);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return failure(Outcome::Cancelled, QString(), status);
    if (code != CURLE_OK) {
        const QString text =
            errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
        return failure(Outcome::TransferError, text, status);
    }
    // An error response without a body never gets as far as the status check in writeBody, so the
    // status is judged again here.
    if (judgesStatus(transfer.handle) && !isSuccessStatus(status))
        return failure(Outcome::HttpError, QStringLiteral("HTTP status %1").arg(status), status);
    // A body shorter than the inspected length is judged whole at the end.
    if (!transfer.judged && !transfer.accepts())
        return failure(Outcome::Refused, QString(), status);
    if (!transfer.endAccepted())
        return failure(Outcome::Incomplete, QString(), status);
    WebDownloadResult result;
    result.outcome = Outcome::Saved;
    result.httpStatus = status;
    return result;
}

} // namespace

int downloadPercent(qint64 received, qint64 expected)
{
    if (expected <= 0 || received >= expected)
        return 100;
    // Multiplied before dividing, as 150 / 400 alone would give 0 instead of 37. The result is
    // cut, not rounded: 399 of 400 gives 99, so a known length shows 100 only when it is reached.
    return static_cast<int>(received * 100 / expected);
}

WebDownloadResult downloadToFile(const WebDownloadRequest &request, const std::function<void(int percent)> &progress,
                                 const std::atomic<bool> &cancelled)
{
    // Checked before the file is opened, so a download cancelled beforehand touches neither disk
    // nor network.
    if (cancelled.load())
        return failure(Outcome::Cancelled, QString());
    AtomicFile file(request.targetPath);
    if (!file.open())
        return failure(Outcome::WriteError, file.errorString());

    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlHandleDeleter> handle(curl_easy_init());
    if (!handle)
        return failure(Outcome::TransferError, QStringLiteral("the transfer could not be set up"));
    Transfer transfer;
    transfer.handle = handle.get();
    transfer.file = &file;
    transfer.request = &request;
    transfer.progress = &progress;
    transfer.cancelled = &cancelled;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    configure(handle.get(), QUrl(request.address).toEncoded(), request, transfer, errorBuffer);

    // Blocks until the transfer ends. The callbacks run inside this call on the same thread, so
    // the Transfer needs no lock; only the cancel flag is atomic.
    const CURLcode code = curl_easy_perform(handle.get());
    WebDownloadResult result = judge(code, transfer, responseStatus(handle.get()), errorBuffer);
    if (!result.saved()) {
        file.cancel();
        return result;
    }
    // A complete transfer can still fail here, when the file cannot be put in place; the result
    // then becomes WriteError but keeps the status.
    if (!file.commit())
        return failure(Outcome::WriteError, file.errorString(), result.httpStatus);
    return result;
}

} // namespace bvst
