#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace bvst {

// What the desktop's association files say about opening a file or an
// address, read directly: the desktop entries (".desktop" files) of the
// applications folders below $XDG_DATA_HOME and $XDG_DATA_DIRS with their
// "MimeType" lists, and the "mimeapps.list" and "defaults.list" files of the
// config and data folders. The desktop's own opener reads the same files,
// but only after it has spent seconds detecting the desktop and trying a
// score of browsers; this answers at once.
namespace DesktopAssociations {

// The desktop entries named for this content type (or one of its aliases)
// that exist in an applications folder.
QStringList programsFor(const QString &mimeType);

// Whether the desktop's opener has anything to open the address with: a
// program registered for the local file's content type or for the address's
// scheme ("x-scheme-handler/mailto"), or one of the web browsers the opener
// falls back on ($BROWSER, or a browser it tries by name on PATH).
bool hasProgramFor(const QUrl &url);

} // namespace DesktopAssociations
} // namespace bvst
