/*
 * Decides where a data sheet is viewed or printed from and what the user is told when that fails.
 * Both show and print turn the part's file name into a PDF name, try local copies first and turn
 * to the internet only when none serves. Printing a missing sheet ends in a download request,
 * which carries both the items to fetch and the paths to print afterwards. For several parts,
 * printAll works on one planned set and trims it before asking anything.
 */
#include "datasheet/DataSheetActions.h"

#include "datasheet/DataSheetMessages.h"
#include "datasheet/DataSheetNames.h"
#include "datasheet/DataSheetPrintSet.h"
#include "platform/Prompter.h"

namespace bvst {

namespace {

void tell(const QString &text) { showMessage(text, PromptIcon::Exclamation, DataSheetMessages::errorTitle); }

// A hook that was not set counts as a failure; calling an empty std::function would throw.
bool call(const std::function<bool(const QString &)> &hook, const QString &argument) { return hook && hook(argument); }

} // namespace

DataSheetActions::DataSheetActions(DataSheetLocator locator, DataSheetPrinter printer, Hooks hooks)
    : locator_(std::move(locator)), printer_(std::move(printer)), hooks_(std::move(hooks))
{
}

void DataSheetActions::show(const DataSheetFacts &facts) const
{
    const QString name = DataSheetNames::withPdfExtension(facts.fileName);
    // A cached file settles the matter: the hook's result is ignored and neither the CD nor the
    // web is tried.
    if (locator_.cache().contains(name)) {
        // A file the desktop cannot show is reported by the opening hook.
        call(hooks_.openFile, locator_.cache().pathFor(name));
        return;
    }
    if (openFromCd(name))
        return;
    if (hooks_.isOnline && hooks_.isOnline())
        showFromWeb(facts);
    else
        tell(DataSheetMessages::viewNeedsInternet);
}

// A path the hook cannot open is passed over for the next one, and false sends show on to the web.
bool DataSheetActions::openFromCd(const QString &name) const
{
    for (const QString &path : locator_.cdPaths(name)) {
        if (call(hooks_.openFile, path))
            return true;
    }
    return false;
}

void DataSheetActions::showFromWeb(const DataSheetFacts &facts) const
{
    if (!DataSheetNames::isWebAddress(facts.webAddress)) {
        tell(DataSheetMessages::unavailable);
        return;
    }
    call(hooks_.openAddress, facts.webAddress);
}

void DataSheetActions::print(const DataSheetFacts &facts) const
{
    const QString name = DataSheetNames::withPdfExtension(facts.fileName);
    const QString local = locator_.printPath(name);
    if (!local.isEmpty()) {
        printer_.print({local});
        return;
    }
    if (hooks_.isOnline && hooks_.isOnline())
        offerDownload(facts);
    else
        tell(DataSheetMessages::printNeedsInternet);
}

void DataSheetActions::offerDownload(const DataSheetFacts &facts) const
{
    // Asking to download what cannot be fetched would only lead to a
    // failed download; say so at once.
    if (facts.webAddress.trimmed().isEmpty()) {
        tell(DataSheetMessages::unavailable);
        return;
    }
    const QString name = DataSheetNames::withPdfExtension(facts.fileName);
    // The cache gives no path for a name it will not store, so this is settled before the user is
    // asked.
    if (locator_.cache().pathFor(name).isEmpty()) {
        tell(DataSheetMessages::unusableName(name));
        return;
    }
    if (showMessage(DataSheetMessages::askDownload, PromptIcon::Question, DataSheetMessages::downloadQuestionTitle,
                    PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    if (hooks_.startDownload)
        hooks_.startDownload(downloadRequest(facts));
}

void DataSheetActions::printAll(const QList<DataSheetFacts> &parts) const
{
    DataSheetPrintSet set = planDataSheetPrintSet(locator_, parts);
    if (set.filesToPrint.isEmpty() && set.unusableNames.isEmpty()) {
        showMessage(DataSheetMessages::noneSelected, PromptIcon::Exclamation, DataSheetMessages::printErrorTitle);
        return;
    }
    // A missing sheet without a web address cannot be fetched: it is named
    // now, once, rather than failing in the download window.
    QStringList notPrintable = set.unusableNames;
    // Runs backwards because removeAt shifts the later entries down: removing index 1 of 3 moves
    // only index 2, which was already handled.
    for (qsizetype i = set.downloads.size() - 1; i >= 0; --i) {
        const DataSheetDownloadItem &item = set.downloads.at(i);
        if (!item.address.trimmed().isEmpty())
            continue;
        notPrintable.append(item.fileName);
        // The set also lists the cache path of a sheet still to be fetched; it has to go along
        // with the download, or a file that never arrives would be printed.
        set.filesToPrint.removeAll(locator_.cache().pathFor(item.fileName));
        set.downloads.removeAt(i);
    }
    if (!notPrintable.isEmpty())
        showMessage(DataSheetMessages::notPrintable(notPrintable), PromptIcon::Exclamation,
                    DataSheetMessages::printErrorTitle);
    // Checked after the message above, so the user learns the names even when nothing is left to
    // print.
    if (set.filesToPrint.isEmpty())
        return;
    if (set.downloads.isEmpty()) {
        printer_.print(set.filesToPrint);
        return;
    }
    if (showMessage(DataSheetMessages::askDownloadAll, PromptIcon::Question,
                    DataSheetMessages::downloadAllQuestionTitle, PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    // Here the connection is tested only after the user agrees, whereas print tests it before
    // offering the download.
    if (!hooks_.isOnline || !hooks_.isOnline()) {
        tell(DataSheetMessages::downloadAllNeedsInternet);
        return;
    }
    if (hooks_.startDownload)
        hooks_.startDownload(set.downloadRequest());
}

DataSheetDownloadRequest DataSheetActions::downloadRequest(const DataSheetFacts &facts) const
{
    const QString name = DataSheetNames::withPdfExtension(facts.fileName);
    DataSheetDownloadRequest request;
    request.fileName = name;
    request.downloads = {DataSheetDownloadItem{facts.webAddress, name}};
    // Saving and printing use the same name, so this path is where the download puts the file. It
    // is empty for an unusable name, which offerDownload rules out beforehand.
    request.filesToPrint = {locator_.cache().pathFor(name)};
    return request;
}

} // namespace bvst
