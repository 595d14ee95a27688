/*
 * Works out how tall grids must be to show all their rows and enlarges their window by the
 * shortfall, within the screen's available height.
 */
#include "widgets/GridRows.h"

#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace bvst::GridRows {

int neededHeight(const QTableView &grid)
{
    const int header = grid.horizontalHeader()->isHidden() ? 0 : grid.horizontalHeader()->sizeHint().height();
    return 2 * grid.frameWidth() + header + grid.verticalHeader()->length();
}

void growToShowEveryRow(QWidget &window, std::initializer_list<const QTableView *> grids)
{
    // Brings pending layout changes up to date, so the heights read below are current.
    if (QLayout *layout = window.layout())
        layout->activate();
    int missing = 0;
    // The largest shortfall counts, not the sum: 30 and 50 give 50. Starting from 0 means the
    // window never shrinks.
    for (const QTableView *grid : grids)
        missing = std::max(missing, neededHeight(*grid) - grid->height());
    int tall = window.height() + missing;
    if (const QScreen *shown = window.screen())
        tall = std::min(tall, shown->availableGeometry().height());
    if (tall > window.height())
        window.resize(window.width(), tall);
}

} // namespace bvst::GridRows
