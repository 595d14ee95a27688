#pragma once

#include <QString>

namespace bvst {

class ConfigurationTree;

// The configuration grid as a workbook: every power source, circuit, part
// line and accessory row of the tree on the first sheet, one row each, each
// level one column further right, with a header row above the first circuit
// of a power source and above a circuit that follows one with part lines,
// and one part header per circuit. Loads are written as numbers; the
// "Percent Used" cells hold the percentage as the grid holds it, shown in
// whole percent with a literal percent sign ("0\%").
namespace GridExport {

QString askText(); // the question the export asks first
QString askTitle();

// Writes the workbook; false with the reason in *error when it cannot be written.
bool writeWorkbook(const ConfigurationTree &tree, const QString &path, QString *error);

} // namespace GridExport
} // namespace bvst
