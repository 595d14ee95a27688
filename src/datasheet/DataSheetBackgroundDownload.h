#pragma once

#include "datasheet/DataSheetDownloader.h"

#include <QObject>

#include <atomic>
#include <thread>

namespace bvst {

// Runs one DataSheetDownloader::download on a worker thread so the window
// that started it stays responsive. Its signals arrive on the thread that
// owns this object (the GUI thread) through the event loop.
class DataSheetBackgroundDownload : public QObject {
    Q_OBJECT
public:
    explicit DataSheetBackgroundDownload(DataSheetDownloader downloader, QObject *parent = nullptr);
    // Cancels a running download and waits for its thread.
    ~DataSheetBackgroundDownload() override;

    // False, and nothing started, while another download is still running.
    bool start(const DataSheetDownloadItem &item);
    void cancel();
    bool isRunning() const { return running_; }

    const DataSheetDownloader &downloader() const { return downloader_; }

Q_SIGNALS:
    void progressChanged(int percent);
    void finished(const bvst::DataSheetDownloadResult &result);

private:
    void run(const DataSheetDownloadItem &item);
    void deliver(const DataSheetDownloadResult &result);

    DataSheetDownloader downloader_;
    std::thread worker_;
    std::atomic<bool> cancelled_{false};
    bool running_ = false;
};

} // namespace bvst
