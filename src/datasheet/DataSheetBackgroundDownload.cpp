#include "datasheet/DataSheetBackgroundDownload.h"

#include <QMetaObject>

namespace bvst {

DataSheetBackgroundDownload::DataSheetBackgroundDownload(DataSheetDownloader downloader, QObject *parent)
    : QObject(parent), downloader_(std::move(downloader))
{
}

DataSheetBackgroundDownload::~DataSheetBackgroundDownload()
{
    cancelled_ = true;
    if (worker_.joinable())
        worker_.join();
}

bool DataSheetBackgroundDownload::start(const DataSheetDownloadItem &item)
{
    if (running_)
        return false;
    if (worker_.joinable())
        worker_.join();
    running_ = true;
    cancelled_ = false;
    worker_ = std::thread([this, item] { run(item); });
    return true;
}

void DataSheetBackgroundDownload::cancel() { cancelled_ = true; }

void DataSheetBackgroundDownload::run(const DataSheetDownloadItem &item)
{
    // Results are handed over as queued calls: they run on this object's
    // thread, and are dropped by Qt if the object is gone by then.
    const auto onProgress = [this](int percent) {
        QMetaObject::invokeMethod(
            this, [this, percent] { Q_EMIT progressChanged(percent); }, Qt::QueuedConnection);
    };
    const DataSheetDownloadResult result = downloader_.download(item, onProgress, cancelled_);
    QMetaObject::invokeMethod(
        this, [this, result] { deliver(result); }, Qt::QueuedConnection);
}

void DataSheetBackgroundDownload::deliver(const DataSheetDownloadResult &result)
{
    if (worker_.joinable())
        worker_.join(); // the worker has nothing left to do but return
    running_ = false;
    Q_EMIT finished(result);
}

} // namespace bvst
