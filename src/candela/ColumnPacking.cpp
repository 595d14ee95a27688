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

ButtonCells packIntoColumns(const Availability &available, ButtonCells cells)
{
    int packed = 0;
    for (std::size_t index = 0; index < available.size(); ++index) {
        if (!available[index])
            continue;
        cells[index] = {packed / ButtonsPerColumn, packed % ButtonsPerColumn};
        ++packed;
    }
    return cells;
}

QPoint twipsOf(ButtonCell cell)
{
    // Twelve buttons, four to a column, never need more than three columns.
    static constexpr std::array<int, 3> columnLefts{45, 1530, 3000};
    const auto column = static_cast<std::size_t>(std::clamp(cell.column, 0, 2));
    return {columnLefts[column], 45 + 270 * cell.row};
}

} // namespace lumenpick
