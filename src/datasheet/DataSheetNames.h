#pragma once

#include <QString>

namespace bvst {

// Name rules shared by viewing, printing and downloading data sheets. Names
// come from the catalogue and from web addresses, so they are checked before
// they are ever used as part of a path.
namespace DataSheetNames {

// The name with ".pdf" appended unless its last three characters are "pdf"
// (letter case counts: "SHEET.PDF" becomes "SHEET.PDF.pdf").
QString withPdfExtension(const QString &fileName);

// The name a data sheet has on the CD when it is printed from there: the
// CD's files use hyphens where the catalogue's names have underscores.
QString cdPrintName(const QString &fileName);

// The "datasheets" folder of a mounted CD (a mount point, with or without a
// trailing slash).
QString cdDataSheetFolder(const QString &driveRoot);

// True for a plain file name: not empty, no path separators, no "..", no
// control characters.
bool isSafeFileName(const QString &fileName);

// True for an http or https address with a host.
bool isWebAddress(const QString &address);

// The file name an address names: its path's text after the last "/", without
// query or fragment. Empty when the address has none.
QString fileNameOfAddress(const QString &address);

// The address's text after its last "/", as the download window shows it and
// names it in messages; the whole address when it holds no "/".
QString shownNameOfAddress(const QString &address);

} // namespace DataSheetNames
} // namespace bvst
