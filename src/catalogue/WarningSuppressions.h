#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace bvst {

// The part warnings the user chose not to see again, kept in the per-user
// data folder because the program folder is read-only on an installed system.
// Each record holds the part number and the warning text it silenced: a
// catalogue update that rewords a warning shows it again.
namespace WarningSuppressions {

using Record = std::pair<QString, QString>; // part number, warning text

QString filePath(); // "SuppressedWarnings.xml" in the per-user data folder

// The records in file order; a missing or unreadable file gives none.
QList<Record> load();

// Adds a record (once) and rewrites the file.
bool record(const QString &partNumber, const QString &text, QString *error = nullptr);

} // namespace WarningSuppressions
} // namespace bvst
