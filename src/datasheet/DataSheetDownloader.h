#pragma once

#include "datasheet/DataSheetCache.h"
#include "datasheet/DataSheetDownloadItem.h"

#include <atomic>
#include <functional>

namespace bvst {

// Fetches one data sheet over http or https into the cache. A reply is kept
// only when its status is 2xx, its body starts with "%PDF-" and ends as a
// whole PDF does ("%%EOF" in its last kilobyte, whatever length the server
// announced): the body is
// written to a temporary file beside the target and renamed into place once
// complete, so the cache never holds a partial file or an error page.
// download() blocks; run it off the GUI thread (DataSheetBackgroundDownload).
class DataSheetDownloader {
public:
    using ProgressCallback = std::function<void(int percent)>;

    explicit DataSheetDownloader(DataSheetCache cache = DataSheetCache());

    // Replies longer than this are dropped (a data sheet is a few megabytes).
    void setMaximumBytes(qint64 bytes) { maximumBytes_ = bytes; }

    // The name the item is saved under: its own name, else the address's.
    static QString targetName(const DataSheetDownloadItem &item);

    // progress is called on the calling thread whenever the percentage moves;
    // setting cancelled stops the transfer within about a second.
    DataSheetDownloadResult download(const DataSheetDownloadItem &item, const ProgressCallback &progress,
                                     const std::atomic<bool> &cancelled) const;

    const DataSheetCache &cache() const { return cache_; }

private:
    DataSheetCache cache_;
    qint64 maximumBytes_ = 200LL * 1024 * 1024;
    QString agentName_ = QStringLiteral("BVST data sheets"); // sent as the User-Agent header
};

} // namespace bvst
