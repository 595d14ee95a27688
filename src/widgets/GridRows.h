#pragma once

#include <initializer_list>

class QTableView;
class QWidget;

namespace bvst::GridRows {

// The height a grid needs to show its column header and every row whole,
// its frame included.
int neededHeight(const QTableView &grid);

// Makes a shown window taller, never shorter, by what the grid that lacks
// most needs to show every row whole, as far as the window's screen allows.
// Measured once the window is shown, when its layout has placed the grids.
void growToShowEveryRow(QWidget &window, std::initializer_list<const QTableView *> grids);

} // namespace bvst::GridRows
