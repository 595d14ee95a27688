#pragma once

#include <QString>

namespace bvst {

// Where the exports that choose no file of their own put theirs: the
// per-user "Exports" folder, one new file per export, never one that
// already exists.
namespace ExportFolder {

QString path();
// "<base>" for the first copy, "<base> (2)", "(3)"... for the next ones.
QString numberedName(const QString &baseName, int copy);
// Makes the folder when needed and reserves a new file in it, named
// "<base>.<suffix>" or, when that exists, "<base> (2).<suffix>", "(3)"...
// The file is created empty so no other export takes the name; the caller
// writes over it or removes it. Empty (and *error) when nothing can be made.
QString reserveNewFile(const QString &baseName, const QString &suffix, QString *error);

} // namespace ExportFolder
} // namespace bvst
