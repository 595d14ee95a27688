#pragma once

class QAbstractItemView;
class QWidget;

namespace bvst {

// Places a separate edit box over a grid's current cell, for grids whose
// cells are typed into through such a box rather than their own editor.
namespace CellEditorPlacement {

// Scrolls the current cell into view and covers it with the control, one
// pixel wider and two pixels taller so that it hides the cell's grid lines,
// then shows, raises and focuses the control. Does nothing when the view has
// no current cell or the cell is not on screen.
void moveControlToActiveCell(QWidget *control, QAbstractItemView *view);

// Hides the control; nothing happens without one.
void hideEditControl(QWidget *control);

} // namespace CellEditorPlacement
} // namespace bvst
