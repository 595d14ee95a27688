#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace bvst {

// Opens web pages, mail links and the program's own files with the desktop's
// associated programs. Only http, https and mailto addresses and existing
// local files are opened; anything else is refused.
//
// The desktop's opener ("xdg-open") answers only after it has looked for a
// program: a failure (no program for the file, no browser, an opener that is
// missing) reaches the caller's Failure once, with the reason in words, at
// once or when the opener has answered. When the desktop's association files
// name no program for the file or address (and no browser the opener falls
// back on is there) the opener is not asked and the failure comes at once;
// while the opener is asked the pointer shows the application is busy. A
// program that opens the file keeps running on its own when this program ends.
namespace DesktopOpener {

using Failure = std::function<void(const QString &reason)>;
// How an allowed address reaches the desktop. Tests put in their own.
using Launcher = std::function<void(const QUrl &url, const Failure &failed)>;

// Replaces the launcher; an empty one puts back the desktop's opener.
void setLauncher(Launcher launcher);

bool isAllowed(const QUrl &url);
// False (and `failed` called) when the address is refused or the opener cannot
// be asked; true when it was handed over, which may still fail later.
bool openUrl(const QUrl &url, const Failure &failed = {});
bool openLocalFile(const QString &path, const Failure &failed = {});

// A Failure that shows one box: what failed, the reason, and what to do.
Failure tellUser(const QString &what, const QString &whatToDo, const QString &title);

// The reason in words for an answer of the desktop's opener (its exit status).
QString openerFailure(int exitStatus);

} // namespace DesktopOpener
} // namespace bvst
