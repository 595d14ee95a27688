#pragma once

#include "CandelaRatings.h"
#include "LumenpickGlobal.h"

#include <QPoint>

#include <array>

namespace lumenpick {

// A button's place in the selector: column and row, both counted from 0.
struct ButtonCell {
    int column = 0;
    int row = 0;

    friend bool operator==(const ButtonCell &, const ButtonCell &) = default;
};

using ButtonCells = std::array<ButtonCell, RatingCount>;

inline constexpr int ButtonsPerColumn = 4;
// Columns of four hold all twelve ratings in three.
inline constexpr int DesignColumns = (RatingCount + ButtonsPerColumn - 1) / ButtonsPerColumn;

// Where the buttons stand before any packing: four to a column, in index order.
LUMENPICK_EXPORT ButtonCells designCells();

// How many buttons stand in a column when `shown` ratings are offered and
// the host has room for `columns` side by side: four, as designed, while
// they fit; otherwise as few more as lets them all stand in those columns.
// A `columns` below 1 (no room told) leaves four.
LUMENPICK_EXPORT int rowsPerColumn(int shown, int columns);

// Packs the available buttons column by column, `rows` to a column (four
// unless the host is too narrow), in index order, so the offered ratings
// read without gaps. Buttons that are not available are hidden and keep the
// cell they had.
LUMENPICK_EXPORT ButtonCells packIntoColumns(const Availability &available, ButtonCells cells,
                                             int rows = ButtonsPerColumn);

// The position of a packed cell in twips, as the selector was first drawn:
// columns at 45, 1530 and 3000, rows 270 apart from 45.
LUMENPICK_EXPORT QPoint twipsOf(ButtonCell cell);

} // namespace lumenpick
