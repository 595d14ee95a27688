#pragma once

#include "datasheet/DataSheetDownloadItem.h"
#include "datasheet/DataSheetFacts.h"
#include "datasheet/DataSheetLocator.h"
#include "datasheet/DataSheetPrinter.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace bvst {

// What the download window is given: the name it shows first, what it
// fetches, and what it prints when it closes.
struct DataSheetDownloadRequest {
    QString fileName;
    QList<DataSheetDownloadItem> downloads;
    QStringList filesToPrint;
};

// Viewing and printing one part's data sheet: from the cache, else from a
// mounted CD, else from the web. The desktop services (opening a file or an
// address, the download window) come in as hooks so this runs headless.
class DataSheetActions {
public:
    struct Hooks {
        std::function<bool(const QString &path)> openFile;
        std::function<bool(const QString &address)> openAddress;
        std::function<bool()> isOnline;
        std::function<void(const DataSheetDownloadRequest &request)> startDownload;
    };

    DataSheetActions(DataSheetLocator locator, DataSheetPrinter printer, Hooks hooks);

    // Opens the data sheet with the desktop's viewer, or its web address in
    // the browser; tells the user when neither is possible.
    void show(const DataSheetFacts &facts) const;

    // Prints the data sheet; when it is on neither the cache nor a CD, offers
    // to download it, and the download window prints it when done.
    void print(const DataSheetFacts &facts) const;

    // Prints the data sheets of several parts in one run (the bill of
    // materials' ticked lines): when all are on a CD or in the cache they
    // print at once; otherwise the missing ones are downloaded first when the
    // user agrees, and the download window prints the whole set. Sheets that
    // are missing and have no web address (or no usable name) are named once,
    // up front, and the rest still print.
    void printAll(const QList<DataSheetFacts> &parts) const;

    // The request that downloads this data sheet into the cache under the
    // name the view and print look for, and then prints it from there.
    DataSheetDownloadRequest downloadRequest(const DataSheetFacts &facts) const;

    const DataSheetLocator &locator() const { return locator_; }
    const DataSheetPrinter &printer() const { return printer_; }

private:
    bool openFromCd(const QString &name) const;
    void showFromWeb(const DataSheetFacts &facts) const;
    void offerDownload(const DataSheetFacts &facts) const;

    DataSheetLocator locator_;
    DataSheetPrinter printer_;
    Hooks hooks_;
};

} // namespace bvst
