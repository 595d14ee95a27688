#pragma once

#include "model/BomLine.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bvst {

// The bill of materials and the job and billing information in a database
// file of its own: table "Bill of Materials" (Quantity, Part Number,
// Description, DataSheet; one row per line in the bill's order) and table
// "Job Information" (one row of the 22 job and billing texts). The file is
// built beside the target under a temporary name and renamed into place, so
// a failed export leaves neither a partial file nor a damaged earlier one.
namespace DatabaseExport {

QString askText(); // the frame's question before the export
QString askTitle();
QString doneText(); // the question after a successful export
QString doneTitle();

// The columns of "Job Information", in the order the values are given.
QStringList jobInformationColumns();

// Writes the database; false with the reason in *error on any failure.
// `jobValues` holds one text per column of jobInformationColumns().
bool write(const std::vector<BomLine> &lines, const QStringList &jobValues, const QString &path, QString *error);

} // namespace DatabaseExport
} // namespace bvst
