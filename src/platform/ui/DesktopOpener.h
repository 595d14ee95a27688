#pragma once

#include <QString>
#include <QUrl>

namespace bvst {

// Opens web pages, mail links and the program's own files with the desktop's
// associated programs. Only http, https and mailto addresses and existing
// local files are opened; anything else is refused.
namespace DesktopOpener {

bool isAllowed(const QUrl &url);
bool openUrl(const QUrl &url);
bool openLocalFile(const QString &path);

} // namespace DesktopOpener
} // namespace bvst
