#pragma once

#include <QTableView>

namespace bvst {

// A grid of the Edit dialog (the candela and watt-tap splits, the optional
// equipment): quantities are typed into an in-cell editor that opens on the
// current cell. Tab and Shift+Tab go from cell to cell, and past the last
// cell (before the first) on to the dialog's next (previous) control, so the
// keyboard is never held in the grid; Enter leaves to the dialog unless a cell
// editor is open. Rows are as high as the font needs; once a model is set,
// fitColumns gives one column the width the others leave, so the grid
// scrolls only down, never sideways.
class EditGrid : public QTableView {
    Q_OBJECT
public:
    explicit EditGrid(const QString &name, QWidget *parent = nullptr);

    // Every column as wide as its texts, but the stretching one, which takes
    // the rest (and shows cut texts whole as tooltips where the model gives them).
    void fitColumns(int stretching);

protected:
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // True when moving on (back) from the current cell would wrap round to the
    // grid's first (last) cell.
    bool atEdge(bool next);
};

} // namespace bvst
