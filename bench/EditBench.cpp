// One quantity edit of a strobe line in a configuration of 200, 2,000 and 20,000 part lines:
// OK's checks, the commit (release, booking, line, bill of materials, rating
// and option rows) and the requery of the circuit tree that the grid shows
// afterwards.

#include "BenchActions.h"
#include "BenchConfiguration.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "model/ProjectWork.h"
#include "rules/RuleContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace bvst;

namespace {

void BM_EditQuantity(benchmark::State &st)
{
    bench::BenchConfiguration configuration(static_cast<int>(st.range(0)));
    Project &project = configuration.project();
    Catalogue catalogue;
    if (!catalogue.load(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/Database.xml")))
        std::abort();
    CatalogueModelLookup lookup(catalogue, project.state());
    project.setCatalogue(&lookup);
    project.loadCircuitNames();
    const RuleContext context(project, catalogue);

    const AddRequest add = bench::strobeAdd(catalogue, QStringLiteral("NAC 1"), 2);
    const AddOutcome added = AddPartOperation(context).run(add);
    if (!added.added())
        std::abort();
    project.requery();
    const PartLine *line = project.tree().findPart(added.partIds.front());
    if (!line)
        std::abort();
    PartRowSnapshot row{*line, *project.tree().findCircuit(line->circuitId)};
    row.circuit.parts.clear();
    const EditRequest request = bench::strobeQuantityEdit(context, row);

    for (auto _ : st) {
        // Each edit is taken back afterwards (untimed) so every one meets the same configuration.
        auto scope = std::make_unique<ProjectWork>(project);
        const EditOutcome outcome = EditOperation(context).run(request);
        if (!outcome.committed())
            std::abort();
        st.PauseTiming();
        scope.reset();
        st.ResumeTiming();
    }
    st.counters["lines"] = configuration.lineCount();
}
BENCHMARK(BM_EditQuantity)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
