/*
 * Keeps, for each text column of each band, a tally of how many cells have each pixel width, so
 * the widest is found without measuring unchanged rows again. Nothing is measured until widest is
 * first called; from then on the row notifications adjust the tallies, and before that they do
 * nothing. Setting different columns or calling forgetRows drops everything back to the unmeasured
 * state. Removals must be reported while the rows are still in the model, because their ids and
 * bands are read from it.
 */
#include "grid/ui/GridContentWidths.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/ui/ConfigurationGridDelegate.h"

namespace bvst {

void GridContentWidths::setColumns(const Columns &columns)
{
    if (columns == columns_)
        return;
    columns_ = columns;
    forgetRows();
}

// Also resizes the tallies and text caches to the current columns. The cached widths have to go
// too, since they depend on each column's font.
void GridContentWidths::forgetRows()
{
    measured_ = false;
    rows_.clear();
    for (size_t b = 0; b < GridBandCount; ++b) {
        tally_[b].assign(columns_[b].size(), {});
        pixels_[b].assign(columns_[b].size(), {});
    }
}

int GridContentWidths::textPixels(GridBandLevel band, size_t column, const QString &text)
{
    QHash<QString, int> &known = pixels_[static_cast<size_t>(band)][column];
    const auto found = known.constFind(text);
    if (found != known.cend())
        return *found;
    const int pixels =
        ConfigurationGridDelegate::textCellPixels(columns_[static_cast<size_t>(band)][column].font, text);
    known.insert(text, pixels);
    return pixels;
}

// Must not run twice for a row without remove between: the stored widths would be replaced but the
// tally would count the row twice. Header rows are left out, so captions do not affect the widths.
void GridContentWidths::add(const ConfigurationGridModel &model, const QModelIndex &row)
{
    if (model.isHeaderRow(row))
        return;
    const GridBandLevel band = model.band(row);
    const std::vector<Column> &columns = columns_[static_cast<size_t>(band)];
    std::vector<int> widths(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        widths[i] = textPixels(band, i, row.siblingAtColumn(columns[i].modelColumn).data(Qt::DisplayRole).toString());
        ++tally_[static_cast<size_t>(band)][i][widths[i]];
    }
    rows_.emplace(row.internalId(), std::move(widths));
}

void GridContentWidths::remove(const ConfigurationGridModel &model, const QModelIndex &row)
{
    const auto found = rows_.find(row.internalId());
    if (found == rows_.end())
        return;
    std::vector<std::map<int, int>> &tally = tally_[static_cast<size_t>(model.band(row))];
    // Subtracts the widths stored when the row was added, not those of its present text, which may
    // have changed. With a tally of {40: 2, 75: 1}, removing the 75 row erases that entry, and the
    // widest falls to 40.
    for (size_t i = 0; i < found->size() && i < tally.size(); ++i) {
        const auto count = tally[i].find((*found)[i]);
        if (count != tally[i].end() && --count->second == 0)
            tally[i].erase(count);
    }
    rows_.erase(found);
}

void GridContentWidths::addTree(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last)
{
    for (int r = first; r <= last; ++r) {
        const QModelIndex row = model.index(r, 0, parent);
        add(model, row);
        if (const int below = model.rowCount(row); below > 0)
            addTree(model, row, 0, below - 1);
    }
}

void GridContentWidths::removeTree(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last)
{
    for (int r = first; r <= last; ++r) {
        const QModelIndex row = model.index(r, 0, parent);
        remove(model, row);
        if (const int below = model.rowCount(row); below > 0)
            removeTree(model, row, 0, below - 1);
    }
}

void GridContentWidths::rowsAdded(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last)
{
    if (measured_)
        addTree(model, parent, first, last);
}

void GridContentWidths::rowsRemoving(const ConfigurationGridModel &model, const QModelIndex &parent, int first,
                                     int last)
{
    if (measured_)
        removeTree(model, parent, first, last);
}

void GridContentWidths::rowsChanged(const ConfigurationGridModel &model, const QModelIndex &parent, int first, int last)
{
    if (!measured_)
        return;
    // A change of values leaves the rows below as they were.
    for (int r = first; r <= last; ++r) {
        // Remove then add swaps the old widths for the new ones; a header row passes through both
        // untouched.
        const QModelIndex row = model.index(r, 0, parent);
        remove(model, row);
        add(model, row);
    }
}

std::map<std::pair<GridBandLevel, QString>, int> GridContentWidths::widest(const ConfigurationGridModel &model)
{
    if (!measured_) {
        forgetRows();
        // Set after forgetRows, which clears it. It is set for an empty model too, so rows
        // inserted later are added one by one.
        measured_ = true;
        if (const int rows = model.rowCount(); rows > 0)
            addTree(model, QModelIndex(), 0, rows - 1);
    }
    std::map<std::pair<GridBandLevel, QString>, int> widest;
    for (size_t b = 0; b < GridBandCount; ++b) {
        // The map is ordered by width, so its last key is the widest. A column with no measured
        // cells gets no entry in the result.
        for (size_t i = 0; i < columns_[b].size(); ++i) {
            // An empty cell is as wide as its padding, as a cell of text is.
            if (!tally_[b][i].empty() && tally_[b][i].rbegin()->first > 0)
                widest[{static_cast<GridBandLevel>(b), columns_[b][i].key}] = tally_[b][i].rbegin()->first;
        }
    }
    return widest;
}

} // namespace bvst
