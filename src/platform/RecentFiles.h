#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

// The save files the user opened or saved last, newest first, kept in the
// settings file (section "Recent Files", keys "File1" to "File8"). The
// new-project dialog lists them as existing projects.
namespace RecentFiles {

inline constexpr int Capacity = 8;
inline const QString Section = QStringLiteral("Recent Files");

QStringList list();
// Puts the path first, dropping an older entry of the same path and the
// oldest entry beyond the capacity. A path that cannot be stored on one line
// of the settings file (a line break in a file name) is not listed.
void add(const QString &path);

// Where the Open and Save As dialogs start: the folder of the newest listed
// file that still exists, else the user's documents folder, made when it is
// missing (a dialog given a folder that does not exist starts elsewhere and
// offers the folder's name as the file name).
QString startFolder();

} // namespace RecentFiles
} // namespace bvst
