#include "datasheet/ui/DataSheetDesktop.h"

#include "datasheet/ui/DataSheetDownloadWindow.h"
#include "platform/Utilities.h"
#include "platform/ui/DesktopOpener.h"

#include <QPointer>
#include <QUrl>

namespace bvst::DataSheetDesktop {

DataSheetActions::Hooks hooks(QWidget *parent)
{
    const QPointer<QWidget> owner(parent);
    DataSheetActions::Hooks hooks;
    hooks.openFile = [](const QString &path) { return DesktopOpener::openLocalFile(path); };
    hooks.openAddress = [](const QString &address) { return DesktopOpener::openUrl(QUrl(address)); };
    hooks.isOnline = [] { return Utilities::isInternetConnected(); };
    hooks.startDownload = [owner](const DataSheetDownloadRequest &request) {
        DataSheetDownloadWindow::open(request, owner.data());
    };
    return hooks;
}

DataSheetActions actions(const QStringList &cdRomDrives, QWidget *parent)
{
    return DataSheetActions(DataSheetLocator(DataSheetCache(), cdRomDrives), DataSheetPrinter(), hooks(parent));
}

} // namespace bvst::DataSheetDesktop
