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

// Where the buttons stand before any packing: four to a column, in index order.
LUMENPICK_EXPORT ButtonCells designCells();

// Packs the available buttons column by column, four to a column, in index
// order, so the offered ratings read without gaps. Buttons that are not
// available are hidden and keep the cell they had.
LUMENPICK_EXPORT ButtonCells packIntoColumns(const Availability &available, ButtonCells cells);

// The position of a packed cell in twips, as the selector was first drawn:
// columns at 45, 1530 and 3000, rows 270 apart from 45.
LUMENPICK_EXPORT QPoint twipsOf(ButtonCell cell);

} // namespace lumenpick
