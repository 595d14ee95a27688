#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace bvst {

// One file fetched from the web into a local path. The body goes to a
// temporary file beside the target and is renamed into place only when it is
// complete and accepted, so the target never holds a partial file or an
// error page, and a failed download keeps the previous copy.
struct WebDownloadRequest {
    QString address;
    QString targetPath;
    // The schemes allowed for the address and any redirect (libcurl's
    // protocol list, e.g. "http,https").
    QByteArray schemes = "http,https";
    QByteArray agent = "BVST";
    qint64 maximumBytes = 200LL * 1024 * 1024;
    // Looks at the first bytes (up to `inspectBytes` of them, or the whole
    // body when shorter); false refuses the body.
    qsizetype inspectBytes = 0;
    std::function<bool(const QByteArray &firstBytes)> acceptBody;
    // The length to measure progress against when the server sends none.
    std::function<qint64(const QByteArray &firstBytes)> announcedLength;
    // Looks at the last bytes of the whole body (up to `tailBytes` of them)
    // once it has all arrived; false refuses it as incomplete (a server may
    // announce a length shorter than the file it sends).
    qsizetype tailBytes = 0;
    std::function<bool(const QByteArray &lastBytes)> acceptEnd;
};

enum class WebDownloadOutcome {
    Saved,
    HttpError,  // a status outside 2xx
    Refused,    // acceptBody said no
    Incomplete, // acceptEnd said no
    TooLarge,
    Cancelled,
    TransferError, // connection, time-out, protocol or a scheme not allowed
    WriteError,    // the target could not be written
};

struct WebDownloadResult {
    WebDownloadOutcome outcome = WebDownloadOutcome::TransferError;
    long httpStatus = 0;
    QString detail; // what went wrong, in the transfer library's words

    bool saved() const { return outcome == WebDownloadOutcome::Saved; }
};

// Blocks until done; run it off the GUI thread. `progress` gets whole
// percentages on the calling thread whenever they move; setting `cancelled`
// stops the transfer within about a second, even on a silent server.
WebDownloadResult downloadToFile(const WebDownloadRequest &request, const std::function<void(int percent)> &progress,
                                 const std::atomic<bool> &cancelled);

// received ÷ expected as a whole percentage; 100 when the length is unknown
// (0 or less) or already exceeded.
int downloadPercent(qint64 received, qint64 expected);

} // namespace bvst
