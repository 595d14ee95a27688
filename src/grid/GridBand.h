#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace bvst {

// How a grid column shows its cells.
enum class GridColumnKind {
    Text,       // the value as text
    PercentBar, // a percent-used bar ("ProgressBar" columns)
    CellButton, // a button with a picture, the cell holds no data
};

// One column of a band as the grid lays it out: its place among the table's
// columns, whether it shows, its header caption, width and look.
struct GridColumn {
    QString key;     // the table column the cells come from
    QString caption; // header text; the key unless a caption is set
    bool hidden = false;
    int widthTwips = 0; // 1/1440 inch
    bool bold = false;
    int pointSize = 0;      // 0: the grid's cell size
    quint32 textColour = 0; // 0xAARRGGBB; 0 (fully transparent): the grid's text colour
    bool verticallyCentred = false;
    GridColumnKind kind = GridColumnKind::Text;

    bool operator==(const GridColumn &) const = default;
};

// The four levels of the configuration grid, one band each.
enum class GridBandLevel { PowerSource = 0, Circuit = 1, Part = 2, Accessory = 3 };

inline constexpr int GridBandCount = 4;

// A band of the grid: the columns of its table, in the table's column order,
// each with its look. Hidden columns stay in the band (the data carries them)
// but take no room.
struct GridBand {
    GridBandLevel level = GridBandLevel::PowerSource;
    QString table;
    std::vector<GridColumn> columns;

    std::vector<const GridColumn *> visibleColumns() const;
    const GridColumn *column(const QString &key) const;
    GridColumn *column(const QString &key);
    int columnIndex(const QString &key) const; // -1 when the band has no such column

    bool operator==(const GridBand &) const = default;
};

} // namespace bvst
