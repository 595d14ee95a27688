#pragma once

#include <QString>

#include <optional>

namespace bvst {

// The last row and column a sheet can have.
inline constexpr qint32 MaxSheetRow = 1048576;
inline constexpr qint32 MaxSheetColumn = 16384;

// A cell of a worksheet by its 1-based row and column, as a spreadsheet shows
// it ("B5" is row 5, column 2). Rows are 32-bit: sheets go past row 32767.
struct CellRef {
    qint32 row = 0;
    qint32 column = 0;

    bool operator==(const CellRef &) const = default;
    bool isValid() const { return row > 0 && column > 0; }
};

// A block of cells from its top-left to its bottom-right corner, inclusive.
struct CellRange {
    CellRef first;
    CellRef last;

    bool contains(const CellRef &cell) const
    {
        return cell.row >= first.row && cell.row <= last.row && cell.column >= first.column
            && cell.column <= last.column;
    }
};

// "A" for column 1, "Z" for 26, "AA" for 27.
QString columnLetters(qint32 column);
// "B5"; an empty text for an invalid cell.
QString cellAddress(const CellRef &cell);
// Parses "B5" or "$B$5"; nothing for anything else.
std::optional<CellRef> parseCellAddress(QStringView text);
// Parses "B7:B200" (or a single cell, giving a one-cell range).
std::optional<CellRange> parseCellRange(QStringView text);

} // namespace bvst
