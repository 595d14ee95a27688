#pragma once

#include "grid/GridColumn.h"

#include <QString>

#include <vector>

namespace bvst {

// The four levels of the configuration grid, one band each.
enum class GridBandLevel { PowerSource = 0, Circuit = 1, Part = 2, Accessory = 3 };

inline constexpr int GridBandCount = 4;

// A band of the grid: the columns of its table, in the table's column order,
// each with its look. Hidden columns stay in the band (the data carries them)
// but take no room.
struct GridBand {
    GridBandLevel level = GridBandLevel::PowerSource;
    QString table;
    std::vector<GridColumn> columns;

    std::vector<const GridColumn *> visibleColumns() const;
    const GridColumn *column(const QString &key) const;
    GridColumn *column(const QString &key);
    int columnIndex(const QString &key) const;   // -1 when the band has no such column

    bool operator==(const GridBand &) const = default;
};

} // namespace bvst
