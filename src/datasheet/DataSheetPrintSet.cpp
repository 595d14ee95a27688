/*
 * Plans a print run over several parts without fetching or printing: each part gets one path, and
 * a path with no file behind it also gets a download entry.
 */
#include "datasheet/DataSheetPrintSet.h"

#include "datasheet/DataSheetNames.h"

#include <QFileInfo>

namespace bvst {

DataSheetDownloadRequest DataSheetPrintSet::downloadRequest() const
{
    DataSheetDownloadRequest request;
    if (!downloads.isEmpty())
        request.fileName = DataSheetNames::shownNameOfAddress(downloads.first().address);
    request.downloads = downloads;
    request.filesToPrint = filesToPrint;
    return request;
}

DataSheetPrintSet planDataSheetPrintSet(const DataSheetLocator &locator, const QList<DataSheetFacts> &parts)
{
    DataSheetPrintSet set;
    for (const DataSheetFacts &part : parts) {
        const QString name = DataSheetNames::withPdfExtension(part.fileName);
        const QString cachePath = locator.cache().pathFor(name);
        // An empty cache path marks a name the cache cannot use.
        if (cachePath.isEmpty()) {
            set.unusableNames << name;
            continue;
        }
        const QString onCd = locator.cdPaths(DataSheetNames::cdPrintName(name)).value(0);
        const QString path = onCd.isEmpty() ? cachePath : onCd;
        // Parts can share one sheet; it is printed and downloaded once.
        if (set.filesToPrint.contains(path))
            continue;
        set.filesToPrint << path;
        // A CD path was found as a file already, so in practice only cache paths lead to a
        // download.
        if (!QFileInfo(path).isFile())
            set.downloads << DataSheetDownloadItem{part.webAddress, name};
    }
    return set;
}

} // namespace bvst
