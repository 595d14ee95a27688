#pragma once

// Sheet names inside formulas and defined names of a workbook: how a
// reference names its sheet ("Sheet1!A1", "'It''s'!A1") and how the
// references to one sheet are pointed at another when a sheet is copied or
// renamed. Text literals ("…") are never touched; a name only counts as a
// sheet when "!" follows it.

#include <QString>

#include <utility>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace bvst::SheetReferences {

// The sheet name as a reference writes it: in apostrophes, an apostrophe
// inside doubled.
QString quoted(const QString &sheetName);

// Splits "'Sheet 1'!$A$1:$B$2" (a leading "=" allowed) into the sheet, with
// its quoting undone, and the cell part; the sheet is empty when the
// reference names none.
std::pair<QString, QString> split(const QString &reference);

// The formula with every reference to sheet `from` (letter case ignored)
// pointing at sheet `to`.
QString renamed(const QString &formula, const QString &from, const QString &to);

// Every cell formula of a worksheet part, renamed as above.
void renameInSheet(pugi::xml_document &sheet, const QString &from, const QString &to);
// Every reference of a workbook's <definedNames>, renamed as above.
void renameInNames(const pugi::xml_node &definedNames, const QString &from, const QString &to);

} // namespace bvst::SheetReferences
