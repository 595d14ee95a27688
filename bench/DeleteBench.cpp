// One ordinary deletion from the grid in a configuration of 200, 2,000 and 20,000 part lines:
// the confirmation (answered OK), the catalogue rules, every write of the
// deletion (a strobe with an option and a candela row) and the requery of the
// circuit tree and the circuit names that the grid shows afterwards. Sits
// beside the add's benchmark of the same configuration.

#include "BenchActions.h"
#include "BenchConfiguration.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "delete/RowDeletion.h"
#include "rules/RuleContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace bvst;

namespace {

void BM_DeleteStrobe(benchmark::State &st)
{
    bench::BenchConfiguration configuration(static_cast<int>(st.range(0)));
    Project &project = configuration.project();
    Catalogue catalogue;
    if (!catalogue.load(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/Database.xml")))
        std::abort();
    CatalogueModelLookup lookup(catalogue, project.state());
    project.setCatalogue(&lookup);
    project.loadCircuitNames();
    installPrompter(std::make_unique<bench::AnsweringPrompter>());
    const RuleContext context(project, catalogue);
    bench::NoPickers pickers;

    const AddRequest request = bench::strobeAdd(catalogue, QStringLiteral("NAC 1"), 2);

    for (auto _ : st) {
        // Each deletion takes away a line added just before (untimed), so every one meets the same configuration.
        st.PauseTiming();
        const AddOutcome outcome = AddPartOperation(context).run(request);
        if (!outcome.added() || outcome.partIds.isEmpty())
            std::abort();
        const PartLine *line = project.tree().findPart(outcome.partIds.front());
        const CircuitNode *circuit = line ? project.tree().findCircuit(line->circuitId) : nullptr;
        if (!circuit)
            std::abort();
        PartRowSnapshot row{*line, *circuit};
        row.circuit.parts.clear();
        const int before = project.tree().partCount();
        st.ResumeTiming();
        RowDeletion(context, pickers).run(row);
        st.PauseTiming();
        if (project.tree().partCount() != before - 1)
            std::abort();
        st.ResumeTiming();
    }
    st.counters["lines"] = configuration.lineCount();
    installPrompter(nullptr);
}
BENCHMARK(BM_DeleteStrobe)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
