#pragma once

#include <QString>
#include <QtGlobal>

namespace bvst {

// How a grid column shows its cells.
enum class GridColumnKind {
    Text,        // the value as text
    PercentBar,  // a percent-used bar ("ProgressBar" columns)
    CellButton,  // a button with a picture, the cell holds no data
};

// One column of a band as the grid lays it out: its place among the table's
// columns, whether it shows, its header caption, width and look.
struct GridColumn {
    QString key;                    // the table column the cells come from
    QString caption;                // header text; the key unless a caption is set
    bool hidden = false;
    int widthTwips = 0;             // 1/1440 inch
    bool bold = false;
    int pointSize = 0;              // 0: the grid's cell size
    quint32 textColour = 0;         // 0xAARRGGBB; 0 (fully transparent): the grid's text colour
    bool verticallyCentred = false;
    GridColumnKind kind = GridColumnKind::Text;

    bool operator==(const GridColumn &) const = default;
};

} // namespace bvst
