// One add of a speaker/strobe (NAC and speaker circuit, with a trim ring) into
// a configuration of 200, 2,000 and 20,000 part lines: the checks, every write of the add and
// the requery of the circuit tree that the grid shows afterwards.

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

void BM_AddSpeakerStrobe(benchmark::State &st)
{
    bench::BenchConfiguration configuration(static_cast<int>(st.range(0)));
    Project &project = configuration.project();
    Catalogue catalogue;
    if (!catalogue.load(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/Database.xml")))
        std::abort();
    CatalogueModelLookup lookup(catalogue, project.state());
    project.setCatalogue(&lookup);
    Database &db = project.database();
    db.exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max) VALUES (6, 'QVE-260', 100000)"));
    db.exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max) "
                           "VALUES (6, 500, 'Speaker 1', 100000)"));
    project.loadCircuitNames();
    const RuleContext context(project, catalogue);

    const AddRequest request = bench::speakerStrobeAdd(catalogue);

    for (auto _ : st) {
        // Each add is taken back afterwards (untimed) so every one meets the same configuration.
        auto scope = std::make_unique<ProjectWork>(project);
        const AddOutcome outcome = AddPartOperation(context).run(request);
        if (!outcome.added())
            std::abort();
        st.PauseTiming();
        scope.reset();
        st.ResumeTiming();
    }
    st.counters["lines"] = configuration.lineCount();
}
BENCHMARK(BM_AddSpeakerStrobe)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
