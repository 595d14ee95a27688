#pragma once

#include "grid/GridBand.h"

#include <QFont>
#include <QHash>
#include <QModelIndex>
#include <QString>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace bvst {

class ConfigurationGridModel;

// The width each shown text column's cells need, band by band, over every row
// of the grid, open or closed. Kept up to date as rows come, go and change,
// so that fitting the columns after a change costs what the change touched;
// a new set of columns or fonts, or rows built anew, measures every row again.
class GridContentWidths {
public:
    // A text column as its band's rows draw it.
    struct Column {
        QString key;
        int modelColumn = 0;
        QFont font;

        bool operator==(const Column &) const = default;
    };
    using Columns = std::array<std::vector<Column>, GridBandCount>;

    // The columns to measure; other columns or fonts than before measure
    // every row again when next asked.
    void setColumns(const Columns &columns);
    // Every row is measured again when next asked (the rows were built anew).
    void forgetRows();

    // Rows from first to last under the parent, with every row below them:
    // just inserted, about to be removed, or with changed values.
    void rowsAdded(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last);
    void rowsRemoving(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last);
    void rowsChanged(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last);

    // The widest cell of each measured column that has a cell, by band and key.
    std::map<std::pair<GridBandLevel, QString>, int> widest(const ConfigurationGridModel &model);

private:
    void add(const ConfigurationGridModel &model, const QModelIndex &row);
    void remove(const ConfigurationGridModel &model, const QModelIndex &row);
    void addTree(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last);
    void removeTree(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last);
    int textPixels(GridBandLevel band, size_t column, const QString &text);

    Columns columns_;
    bool measured_ = false;
    // Each measured row's widths (column 0's internal id), in its band's column order.
    QHash<quintptr, std::vector<int>> rows_;
    // How many cells of each band's column have each width.
    std::array<std::vector<std::map<int, int>>, GridBandCount> tally_;
    // Widths already worked out, by text (part numbers and values repeat).
    std::array<std::vector<QHash<QString, int>>, GridBandCount> pixels_;
};

} // namespace bvst
