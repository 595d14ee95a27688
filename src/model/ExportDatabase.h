#pragma once

#include "model/BomLine.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bvst::ExportDatabase {

// Writes a new database file at the path: table "Bill of Materials"
// (Quantity, Part Number, Description, DataSheet; one row per line in the
// order given) and table "Job Information" (one row of texts, one column per
// name, a missing text written empty). Every value reaches SQL bound. Throws
// DatabaseError.
void write(const QString &path, const std::vector<BomLine> &lines, const QStringList &jobColumns,
           const QStringList &jobValues);

} // namespace bvst::ExportDatabase
