#pragma once

#include "model/BomLine.h"

#include <QString>

#include <vector>

namespace bvst {

// The bill of materials as an e-commerce order sheet: the program's own
// template "Data/EcommTemplate.xlsx" with one line per row of "Sheet1" from
// row 2 down, the part number (text) in A and the quantity (number) in B, in
// the bill's order. Row 1 and everything else stay as the template has them.
namespace OrderSheetExport {

constexpr qint32 FirstLineRow = 2;
constexpr qint32 PartNumberColumn = 1;
constexpr qint32 QuantityColumn = 2;

QString sheetName();    // "Sheet1"
QString templatePath(); // the shipped template in the program folder

// Fills the template and writes the result to `path` in one step (the file
// there is replaced whole, or left as it was on failure); false with the
// reason in *error.
bool write(const std::vector<BomLine> &lines, const QString &templateFile, const QString &path, QString *error);

} // namespace OrderSheetExport
} // namespace bvst
