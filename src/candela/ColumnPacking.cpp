/*
 * Works out button cells by integer arithmetic alone, touching no widget. The row count from
 * rowsPerColumn is meant for packIntoColumns, whose cells twipsOf turns into positions.
 */
#include "ColumnPacking.h"

#include <algorithm>

namespace lumenpick {

ButtonCells designCells()
{
    ButtonCells cells;
    for (int index = 0; index < RatingCount; ++index)
        cells[static_cast<std::size_t>(index)] = {index / ButtonsPerColumn, index % ButtonsPerColumn};
    return cells;
}

int rowsPerColumn(int shown, int columns)
{
    if (columns < 1)
        return ButtonsPerColumn;
    // Rounds the division up: 12 shown in 2 columns gives 13 / 2 = 6 rows, while 5 in 2 gives 3
    // and is raised to 4.
    return std::max(ButtonsPerColumn, (shown + columns - 1) / columns);
}

ButtonCells packIntoColumns(const Availability &available, ButtonCells cells, int rows)
{
    // Zero rows would divide by zero below.
    rows = std::max(1, rows);
    int packed = 0;
    for (std::size_t index = 0; index < available.size(); ++index) {
        if (!available[index])
            continue;
        cells[index] = {packed / rows, packed % rows};
        ++packed;
    }
    return cells;
}

QPoint twipsOf(ButtonCell cell)
{
    // Twelve buttons, four to a column, never need more than three columns.
    static constexpr std::array<int, DesignColumns> columnLefts{45, 1530, 3000};
    const auto column = static_cast<std::size_t>(std::clamp(cell.column, 0, DesignColumns - 1));
    return {columnLefts[column], 45 + 270 * cell.row};
}

} // namespace lumenpick
