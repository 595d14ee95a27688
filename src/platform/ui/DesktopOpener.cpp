#include "platform/ui/DesktopOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace bvst::DesktopOpener {

bool isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        return !url.host().isEmpty();
    if (scheme == QStringLiteral("mailto"))
        return true;
    if (scheme == QStringLiteral("file"))
        return QFileInfo(url.toLocalFile()).isFile();
    return false;
}

bool openUrl(const QUrl &url) { return isAllowed(url) && QDesktopServices::openUrl(url); }

bool openLocalFile(const QString &path) { return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())); }

} // namespace bvst::DesktopOpener
