#pragma once

#include "model/BomLine.h"

#include <QString>

#include <vector>

namespace bvst {

// The bill of materials as a priced order list in a new workbook: title,
// header, one row per line in the bill's order (quantity, part number,
// description, data sheet, a price of 0 for the user to fill in and the
// line total =B*F), and a grand total summing the line totals. Each column
// is at least its set width and as wide as its widest cell.
namespace BomWorkbook {

constexpr qint32 FirstLineRow = 5;

QString askText(); // the frame's question before the export
QString askTitle();

// Writes the workbook; false with the reason in *error when it cannot be written.
bool write(const std::vector<BomLine> &lines, const QString &path, QString *error);

} // namespace BomWorkbook
} // namespace bvst
