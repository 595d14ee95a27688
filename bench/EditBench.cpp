// One quantity edit of a strobe line in a configuration of 200, 2,000 and 20,000 part lines:
// OK's checks, the commit (release, booking, line, bill of materials, rating
// and option rows) and the requery of the circuit tree that the grid shows
// afterwards.

#include "BenchConfiguration.h"

#include "add/AddPartOperation.h"
#include "add/RuleContext.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "edit/EditLoad.h"
#include "edit/EditOperation.h"
#include "model/ProjectWork.h"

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

    AddRequest add;
    add.partNumber = QStringLiteral("VN-ST-W");
    add.description = catalogue.firstEntry(add.partNumber).description();
    add.partNodes = catalogue.selectPartNodes({add.partNumber, QStringLiteral("VN-TR")}, QStringLiteral("RN4460SS"));
    add.quantity = 2;
    add.circuit = QStringLiteral("NAC 1");
    add.candelaText = QStringLiteral("15 Candela");
    add.candelaKey = QStringLiteral("15");
    const AddOutcome added = AddPartOperation(context).run(add);
    if (!added.added())
        std::abort();
    project.requery();
    const PartLine *line = project.tree().findPart(added.partIds.front());
    if (!line)
        std::abort();
    EditRequest request;
    request.snapshot.row.line = *line;
    request.snapshot.row.circuit = *project.tree().findCircuit(line->circuitId);
    request.snapshot.row.circuit.parts.clear();
    request.edited = EditLoad(context).load(request.snapshot);
    request.initialCircuit = request.edited.circuit;
    request.edited.quantity = 3;
    for (RatingRow &row : request.edited.candelas)
        if (row.label == QLatin1String("15 Candela"))
            row.quantity = 3;
    for (OptionRow &row : request.edited.options)
        if (row.included)
            row.quantity = 3;
    request.quantityText = QStringLiteral("3");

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
