#include "../BenchConfiguration.h"

#include "grid/GridMemory.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "grid/ui/ConfigurationGridView.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

using bvst::bench::BenchConfiguration;

struct OpenGrid {
    BenchConfiguration config;
    bvst::GridMemory memory;
    bvst::ConfigurationGridPane form{config.project(), memory, nullptr};

    explicit OpenGrid(int lines) : config(lines)
    {
        form.resize(1200, 800);
        form.show();
        QApplication::processEvents();
    }
};

// One open grid of each size, made on first use and closed before the
// application object goes.
std::map<int, std::unique_ptr<OpenGrid>> sharedGrids;

OpenGrid &openGrid(const benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    std::unique_ptr<OpenGrid> &grid = sharedGrids[lines];
    if (!grid)
        grid = std::make_unique<OpenGrid>(lines);
    return *grid;
}

void openAllLevels(OpenGrid &grid)
{
    grid.form.toolbarButton(QStringLiteral("Accessory"))->trigger();
    QApplication::processEvents();
}

// A whole requery as the window sees it: the tables are read again (as
// after they were replaced; a change made through the program patches the
// last tree instead), the grid brings its rows in step with the new tree and
// opens every remembered row again, then paints.
void BM_GridRequeryAndFirstPaint(benchmark::State &state)
{
    OpenGrid &grid = openGrid(state);
    openAllLevels(grid);
    for (auto _ : state) {
        grid.config.project().tablesReplaced();
        grid.config.project().requery();
        QPixmap shot = grid.form.grid()->viewport()->grab();
        benchmark::DoNotOptimize(shot);
    }
    state.counters["lines"] = grid.config.lineCount();
}
BENCHMARK(BM_GridRequeryAndFirstPaint)->Apply(bvst::bench::lineCounts)->Unit(benchmark::kMillisecond);

// The whole requery and the rebind (rows compared with the new tree, layout
// and expansion restored), no paint.
void BM_GridRequeryRebind(benchmark::State &state)
{
    OpenGrid &grid = openGrid(state);
    openAllLevels(grid);
    for (auto _ : state) {
        grid.config.project().tablesReplaced();
        grid.config.project().requery();
        grid.form.grid()->doItemsLayout();
    }
    state.counters["lines"] = grid.config.lineCount();
}
BENCHMARK(BM_GridRequeryRebind)->Apply(bvst::bench::lineCounts)->Unit(benchmark::kMillisecond);

// The grid's own share of a requery: the rebind on an unchanged tree
// (model rebuild, layout and expansion restore, items laid out), no database.
void BM_GridRebindOnly(benchmark::State &state)
{
    OpenGrid &grid = openGrid(state);
    openAllLevels(grid);
    for (auto _ : state) {
        Q_EMIT grid.config.project().treeRequeried();
        grid.form.grid()->doItemsLayout();
    }
    state.counters["lines"] = grid.config.lineCount();
}
BENCHMARK(BM_GridRebindOnly)->Apply(bvst::bench::lineCounts)->Unit(benchmark::kMillisecond);

// The paint of an already laid-out, fully opened grid.
void BM_GridPaint(benchmark::State &state)
{
    OpenGrid &grid = openGrid(state);
    openAllLevels(grid);
    grid.form.grid()->doItemsLayout();
    for (auto _ : state) {
        QPixmap shot = grid.form.grid()->viewport()->grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_GridPaint)->Apply(bvst::bench::lineCounts)->Unit(benchmark::kMillisecond);

// The level 4 button: expand all and record once.
void BM_GridLevelFourButton(benchmark::State &state)
{
    OpenGrid &grid = openGrid(state);
    for (auto _ : state) {
        grid.form.toolbarButton(QStringLiteral("PowerSource"))->trigger();
        grid.form.toolbarButton(QStringLiteral("Accessory"))->trigger();
        grid.form.grid()->doItemsLayout();
    }
}
BENCHMARK(BM_GridLevelFourButton)->Apply(bvst::bench::lineCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedGrids.clear();
    return 0;
}
