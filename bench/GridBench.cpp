#include "BenchConfiguration.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/GridExpansionMemory.h"

#include <benchmark/benchmark.h>

namespace {

using bvst::bench::BenchConfiguration;

BenchConfiguration &configuration()
{
    static BenchConfiguration config;
    return config;
}

// The requery every change of the configuration ends with: four ordered
// queries shaped into the tree.
void BM_GridRequeryTree(benchmark::State &state)
{
    bvst::Project &project = configuration().project();
    for (auto _ : state)
        project.requery();
    state.counters["lines"] = BenchConfiguration::lineCount();
}
BENCHMARK(BM_GridRequeryTree)->Unit(benchmark::kMillisecond);

// The grid model rebuilt over the requeried tree (the rebind).
void BM_GridModelRebuild(benchmark::State &state)
{
    const bvst::ConfigurationTree &tree = configuration().project().tree();
    bvst::ConfigurationGridModel model;
    for (auto _ : state) {
        model.setTree(tree);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["lines"] = BenchConfiguration::lineCount();
}
BENCHMARK(BM_GridModelRebuild)->Unit(benchmark::kMillisecond);

// One recording of every row's expansion (after every expand or collapse).
void BM_GridExpansionRecord(benchmark::State &state)
{
    const bvst::ConfigurationTree &tree = configuration().project().tree();
    bvst::GridExpansionMemory memory;
    for (auto _ : state)
        memory.record(tree, [](const bvst::GridRowKey &key) { return key.id % 2 == 0; });
    state.counters["entries"] = memory.size();
}
BENCHMARK(BM_GridExpansionRecord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
