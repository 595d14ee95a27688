#pragma once

#include <QList>
#include <QString>

namespace bvst {

// How the bill-of-materials grid presents the columns of its model: which
// are shown, their header captions and widths, and the two column groups.
// Every binding of the grid applies this again.
namespace BomGridLayout {

struct ColumnGroup {
    QString key;
    QString caption;
    QList<int> columns; // model columns, left to right
};

inline constexpr int ColumnHeaderPointSize = 11;
inline constexpr int GroupHeaderPointSize = 12;
inline constexpr int TwipsPerInch = 1440;
inline constexpr int CellPictureSize = 18; // pixels, both ways

QString gridCaption();
QList<ColumnGroup> groups();
bool isShown(int column);
// The width in twips, or 0 for the grid's default width.
int widthTwips(int column);
int twipsToPixels(int twips, int dotsPerInch);

} // namespace BomGridLayout
} // namespace bvst
