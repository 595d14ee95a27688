#pragma once

#include "grid/GridBand.h"

#include <QString>
#include <QStringList>

namespace bvst {

// The columns each band's table carries: the working table's columns in
// table order (WorkingDatabaseSchema.h), so a grid column's position is the
// table column's. The part lines end with "Edit" and "Delete": they hold no
// data and exist so that the grid has a place for its two cell buttons.
namespace GridTableColumns {

QStringList of(GridBandLevel level);
QString tableName(GridBandLevel level);

inline const QString ProgressBar = QStringLiteral("ProgressBar");
inline const QString Edit = QStringLiteral("Edit");
inline const QString Delete = QStringLiteral("Delete");

} // namespace GridTableColumns
} // namespace bvst
