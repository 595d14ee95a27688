#include "../BenchConfiguration.h"

#include "grid/GridMemory.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "grid/ui/ConfigurationGridView.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using bvst::bench::BenchConfiguration;

struct OpenGrid {
    BenchConfiguration config;
    bvst::GridMemory memory;
    bvst::ConfigurationGridPane form{config.project(), memory, nullptr};

    OpenGrid()
    {
        form.resize(1200, 800);
        form.show();
        QApplication::processEvents();
    }
};

// Made on first use and closed before the application object goes.
std::unique_ptr<OpenGrid> sharedGrid;

OpenGrid &openGrid()
{
    if (!sharedGrid)
        sharedGrid = std::make_unique<OpenGrid>();
    return *sharedGrid;
}

void openAllLevels(OpenGrid &grid)
{
    grid.form.toolbarButton(QStringLiteral("Accessory"))->trigger();
    QApplication::processEvents();
}

// A change's requery as the window sees it: the tree is read again, the
// grid rebinds and opens every remembered row again, then paints.
void BM_GridRequeryAndFirstPaint(benchmark::State &state)
{
    OpenGrid &grid = openGrid();
    openAllLevels(grid);
    for (auto _ : state) {
        grid.config.project().requery();
        QPixmap shot = grid.form.grid()->viewport()->grab();
        benchmark::DoNotOptimize(shot);
    }
    state.counters["lines"] = BenchConfiguration::lineCount();
}
BENCHMARK(BM_GridRequeryAndFirstPaint)->Unit(benchmark::kMillisecond);

// The rebind alone (model reset, layout and expansion restore), no paint.
void BM_GridRequeryRebind(benchmark::State &state)
{
    OpenGrid &grid = openGrid();
    openAllLevels(grid);
    for (auto _ : state) {
        grid.config.project().requery();
        grid.form.grid()->doItemsLayout();
    }
    state.counters["lines"] = BenchConfiguration::lineCount();
}
BENCHMARK(BM_GridRequeryRebind)->Unit(benchmark::kMillisecond);

// The grid's own share of a requery: the rebind on an unchanged tree
// (model rebuild, layout and expansion restore, items laid out), no database.
void BM_GridRebindOnly(benchmark::State &state)
{
    OpenGrid &grid = openGrid();
    openAllLevels(grid);
    for (auto _ : state) {
        Q_EMIT grid.config.project().treeRequeried();
        grid.form.grid()->doItemsLayout();
    }
    state.counters["lines"] = BenchConfiguration::lineCount();
}
BENCHMARK(BM_GridRebindOnly)->Unit(benchmark::kMillisecond);

// The paint of an already laid-out, fully opened grid.
void BM_GridPaint(benchmark::State &state)
{
    OpenGrid &grid = openGrid();
    openAllLevels(grid);
    grid.form.grid()->doItemsLayout();
    for (auto _ : state) {
        QPixmap shot = grid.form.grid()->viewport()->grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_GridPaint)->Unit(benchmark::kMillisecond);

// The level 4 button on 2,000 lines: expand all and record once.
void BM_GridLevelFourButton(benchmark::State &state)
{
    OpenGrid &grid = openGrid();
    for (auto _ : state) {
        grid.form.toolbarButton(QStringLiteral("PowerSource"))->trigger();
        grid.form.toolbarButton(QStringLiteral("Accessory"))->trigger();
        grid.form.grid()->doItemsLayout();
    }
}
BENCHMARK(BM_GridLevelFourButton)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedGrid.reset();
    return 0;
}
