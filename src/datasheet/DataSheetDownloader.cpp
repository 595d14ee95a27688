/*
 * Fetches one data sheet into the cache and accepts it only if it looks like a whole PDF. The
 * address, the target name and the cancel flag are checked before anything is created or
 * requested. The transfer itself is left to downloadToFile, which receives the PDF tests as
 * callbacks. Its outcome is then translated into the data sheet's own outcome, with a detail text
 * for the log.
 */
#include "datasheet/DataSheetDownloader.h"

#include "datasheet/DataSheetNames.h"
#include "datasheet/DataSheetProgress.h"

#include "platform/WebDownload.h"

namespace bvst {

namespace {

constexpr qsizetype firstChunkSize = 8162; // where a PDF announces its length
const QByteArray pdfSignature = QByteArrayLiteral("%PDF-");
// A whole PDF ends with this marker within its last kilobyte, where readers look for it.
constexpr qsizetype lastChunkSize = 1024;
const QByteArray pdfEnd = QByteArrayLiteral("%%EOF");

using Outcome = DataSheetDownloadOutcome;

DataSheetDownloadResult failure(Outcome outcome, const QString &detail, long status = 0)
{
    DataSheetDownloadResult result;
    result.outcome = outcome;
    result.detail = detail;
    result.httpStatus = status;
    return result;
}

// Having no default case lets a compiler warn when an enumerator is added but not mapped; the
// final return covers values outside the enumeration.
Outcome outcomeOf(WebDownloadOutcome outcome)
{
    switch (outcome) {
    case WebDownloadOutcome::Saved:
        return Outcome::Saved;
    case WebDownloadOutcome::HttpError:
        return Outcome::HttpError;
    // The only body test that download sets is the PDF signature, so a refusal is reported as not
    // being a PDF.
    case WebDownloadOutcome::Refused:
        return Outcome::NotPdf;
    case WebDownloadOutcome::Incomplete:
        return Outcome::Incomplete;
    case WebDownloadOutcome::TooLarge:
        return Outcome::TooLarge;
    case WebDownloadOutcome::Cancelled:
        return Outcome::Cancelled;
    case WebDownloadOutcome::TransferError:
        return Outcome::TransferError;
    case WebDownloadOutcome::WriteError:
        return Outcome::WriteError;
    }
    return Outcome::TransferError;
}

} // namespace

DataSheetDownloader::DataSheetDownloader(DataSheetCache cache) : cache_(std::move(cache)) { }

// An address may yield no usable name either; download finds that out when the cache returns an
// empty path.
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
    // A download cancelled before it began leaves no new folder behind.
    if (cancelled.load())
        return failure(Outcome::Cancelled, QString());
    cache_.ensureExists();

    // Only a PDF is kept: an error page served with status 200 never reaches the cache.
    WebDownloadRequest request;
    request.address = item.address;
    request.targetPath = target;
    request.agent = agentName_.toUtf8();
    request.maximumBytes = maximumBytes_;
    // The opening bytes serve two callbacks: the signature test and the search for the length the
    // PDF announces.
    request.inspectBytes = firstChunkSize;
    request.acceptBody = [](const QByteArray &first) { return first.startsWith(pdfSignature); };
    request.announcedLength = [](const QByteArray &first) { return DataSheetProgress::announcedPdfLength(first); };
    request.tailBytes = lastChunkSize;
    // Looks for the marker anywhere in the tail, not just at its very end, because line breaks or
    // other bytes may follow it.
    request.acceptEnd = [](const QByteArray &last) { return last.contains(pdfEnd); };
    const WebDownloadResult transfer = downloadToFile(request, progress, cancelled);
    // The helper fills in the result for a successful transfer as well; the outcome is then Saved,
    // and only the path remains to be added.
    DataSheetDownloadResult result = failure(outcomeOf(transfer.outcome), transfer.detail, transfer.httpStatus);
    // A detail supplied by the transfer is kept here, while the two cases below replace it with
    // wording about the PDF.
    if (transfer.outcome == WebDownloadOutcome::HttpError && result.detail.isEmpty())
        result.detail = QStringLiteral("HTTP status %1").arg(transfer.httpStatus);
    if (transfer.outcome == WebDownloadOutcome::Refused)
        result.detail = QStringLiteral("the reply is not a PDF file");
    if (transfer.outcome == WebDownloadOutcome::Incomplete)
        result.detail = QStringLiteral("the PDF file ends before its end");
    // Leaving here keeps savedPath empty for every outcome but Saved.
    if (!result.saved())
        return result;
    result.savedPath = target;
    return result;
}

} // namespace bvst
