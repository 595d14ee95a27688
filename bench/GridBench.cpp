#include "BenchConfiguration.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/GridExpansionMemory.h"

#include <benchmark/benchmark.h>

namespace {

using bvst::bench::BenchConfiguration;

BenchConfiguration &configuration(const benchmark::State &state)
{
    return bvst::bench::sharedConfiguration(static_cast<int>(state.range(0)));
}

// The requery that reads the tables whole (a project opened, its tables
// replaced): four ordered queries shaped into the tree. A change made through
// the program patches the last tree instead; the tables are marked replaced
// each round so that every round reads them.
void BM_GridRequeryTree(benchmark::State &state)
{
    bvst::Project &project = configuration(state).project();
    for (auto _ : state) {
        project.tablesReplaced();
        project.requery();
    }
    state.counters["lines"] = configuration(state).lineCount();
}
BENCHMARK(BM_GridRequeryTree)->Apply(bvst::bench::lineCounts)->Unit(benchmark::kMillisecond);

// The grid model rebuilt over the requeried tree (the rebind).
void BM_GridModelRebuild(benchmark::State &state)
{
    const bvst::ConfigurationTree &tree = configuration(state).project().tree();
    bvst::ConfigurationGridModel model;
    for (auto _ : state) {
        model.setTree(tree);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["lines"] = configuration(state).lineCount();
}
BENCHMARK(BM_GridModelRebuild)->Apply(bvst::bench::lineCounts)->Unit(benchmark::kMillisecond);

// One recording of every row's expansion (after every expand or collapse).
void BM_GridExpansionRecord(benchmark::State &state)
{
    const bvst::ConfigurationTree &tree = configuration(state).project().tree();
    bvst::GridExpansionMemory memory;
    for (auto _ : state)
        memory.record(tree, [](const bvst::GridRowKey &key) { return key.id % 2 == 0; });
    state.counters["entries"] = memory.size();
}
BENCHMARK(BM_GridExpansionRecord)->Apply(bvst::bench::lineCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bvst::bench::runBenchmarks(argc, argv); }
