/*
 * Finds a band's columns by key through a linear search and lists the ones that show, in band
 * order.
 */
#include "grid/GridBand.h"

namespace bvst {

// The pointers reach into columns, so they dangle once that vector reallocates.
std::vector<const GridColumn *> GridBand::visibleColumns() const
{
    std::vector<const GridColumn *> shown;
    for (const GridColumn &c : columns) {
        if (!c.hidden)
            shown.push_back(&c);
    }
    return shown;
}

const GridColumn *GridBand::column(const QString &key) const
{
    const int at = columnIndex(key);
    return at < 0 ? nullptr : &columns[static_cast<size_t>(at)];
}

GridColumn *GridBand::column(const QString &key)
{
    const int at = columnIndex(key);
    return at < 0 ? nullptr : &columns[static_cast<size_t>(at)];
}

// If a key occurs twice, the first column wins.
int GridBand::columnIndex(const QString &key) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].key == key)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace bvst
