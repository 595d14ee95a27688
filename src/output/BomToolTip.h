#pragma once

#include <QString>

namespace bvst {

// The kind of grid element under the mouse pointer.
enum class BomGridElement {
    CheckBox,
    Button,
    Picture,
    CellText, // text inside a cell
    FreeText, // text in no cell (a caption or header)
    Other,
};

// What the pointer is over: the element, and for an element of a line its
// model column, whether the line has a data sheet and the tick's value.
struct BomPointedElement {
    BomGridElement element = BomGridElement::Other;
    int column = -1;
    bool hasDataSheet = false;
    bool checked = false;
};

// The grid's single tooltip text after the pointer moved: lines without a
// data sheet leave it as it is, the data-sheet cells explain themselves,
// everything else clears it.
QString bomToolTip(const QString &current, const BomPointedElement &pointed);

} // namespace bvst
