#pragma once

// The zip package a .xlsx workbook is: its parts (zip entries) read into
// memory and written back. Reading trusts nothing the archive declares: a
// part is read in pieces and refused once it passes the limits of
// InputLimits.h, never allocated from the size its entry claims; a part whose
// name points outside the package ("../x", "/x", "C:x", a backslash) or that
// is named twice (letter case ignored, as part names compare) refuses the
// whole workbook. Writing goes through a scratch file that replaces the
// target whole, or leaves it as it was.

#include "platform/Prompter.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace bvst {

struct PackagePart {
    QString name; // "xl/worksheets/sheet1.xml"
    QByteArray bytes;
};

enum class PackageResult { Done, Failed, Cancelled };

// Reads every part of the package at `path`, in archive order, leaving out
// folder entries. On failure *error says why, in a sentence that names the
// file; a cancelled read says nothing.
PackageResult readPackage(const QString &path, std::vector<PackagePart> &parts, QString *error,
                          const ProgressReport &progress = {});

// Writes the parts, in order, as the package at `path`.
PackageResult writePackage(const QString &path, const std::vector<PackagePart> &parts, QString *error,
                           const ProgressReport &progress = {});

} // namespace bvst
