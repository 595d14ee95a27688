/*
 * Supplies the callbacks through which DataSheetActions reaches the desktop, and assembles an
 * actions object from a cache, a locator, a printer and those callbacks. The callbacks can be kept
 * and called long after hooks() has returned, so they capture no reference to its locals.
 */
#include "datasheet/ui/DataSheetDesktop.h"

#include "datasheet/DataSheetMessages.h"
#include "datasheet/ui/DataSheetDownloadWindow.h"
#include "platform/Utilities.h"
#include "platform/ui/DesktopOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace bvst::DataSheetDesktop {

DataSheetActions::Hooks hooks(QWidget *parent)
{
    // QPointer turns null when the widget is destroyed. A download started after that opens a
    // window without a parent instead of using a dangling pointer.
    const QPointer<QWidget> owner(parent);
    DataSheetActions::Hooks hooks;
    // A sheet the desktop cannot show is named once, with what to do instead.
    hooks.openFile = [](const QString &path) {
        return DesktopOpener::openLocalFile(
            path,
            DesktopOpener::tellUser(DataSheetMessages::notShown(QFileInfo(path).fileName()),
                                    DataSheetMessages::showFileYourself(QDir::toNativeSeparators(path)),
                                    DataSheetMessages::viewTitle));
    };
    hooks.openAddress = [](const QString &address) {
        return DesktopOpener::openUrl(QUrl(address),
                                      DesktopOpener::tellUser(DataSheetMessages::notShown(address),
                                                              DataSheetMessages::showPageYourself(address),
                                                              DataSheetMessages::viewTitle));
    };
    hooks.isOnline = [] { return Utilities::isInternetConnected(); };
    hooks.startDownload = [owner](const DataSheetDownloadRequest &request) {
        // The returned pointer can be dropped: the window deletes itself when it closes.
        DataSheetDownloadWindow::open(request, owner.data());
    };
    return hooks;
}

DataSheetActions actions(const QStringList &cdRomDrives, QWidget *parent)
{
    // The drive list goes on unchanged, "NONE" included, because DataSheetLocator handles that
    // marker itself.
    return DataSheetActions(DataSheetLocator(DataSheetCache(), cdRomDrives), DataSheetPrinter(), hooks(parent));
}

} // namespace bvst::DataSheetDesktop
