/*
 * Routes grid creation and divider moves to the configuration grid, falling back to the wrapped
 * panes whenever there is no grid.
 */
#include "app/ui/GridShellPanes.h"

#include "grid/ui/ConfigurationGridForm.h"

namespace bvst {

GridShellPanes::GridShellPanes(ShellPanes &others, GridFactory makeGrid)
    : others_(others), makeGrid_(std::move(makeGrid))
{
}

QWidget *GridShellPanes::createGridPane(QWidget *parent)
{
    // An empty factory and one that returns null are treated alike.
    grid_ = makeGrid_ ? makeGrid_(parent) : nullptr;
    if (!grid_)
        return others_.createGridPane(parent);
    return grid_;
}

void GridShellPanes::navigationSplittersMoved(int option, int mid)
{
    if (grid_)
        grid_->noteNavigationSplitters(option, mid);
    else
        others_.navigationSplittersMoved(option, mid);
}

} // namespace bvst
