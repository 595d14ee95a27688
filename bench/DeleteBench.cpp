// One ordinary deletion from the grid in a configuration of 200, 2,000 and 20,000 part lines:
// the confirmation (answered OK), the catalogue rules, every write of the
// deletion (a strobe with an option and a candela row) and the requery of the
// circuit tree and the circuit names that the grid shows afterwards. Sits
// beside the add's benchmark of the same configuration.

#include "BenchActions.h"
#include "BenchConfiguration.h"
#include "LookAlikeFiles.h"

#include "DeletingUserPickers.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "delete/RowDeletion.h"
#include "model/ConfigurationFile.h"
#include "rules/ModuleCircuits.h"
#include "rules/RuleContext.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

using namespace bvst;

namespace {

// Times the deletion of a strobe line, each added just before (untimed), so
// that every deletion meets the same configuration.
void deleteAddedStrobes(benchmark::State &st, const RuleContext &context, DeletePickers &pickers)
{
    Project &project = context.project();
    const AddRequest request = bench::strobeAdd(context.catalogue(), QStringLiteral("NAC 1"), 2);
    for (auto _ : st) {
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
}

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

    deleteAddedStrobes(st, context, pickers);
    st.counters["lines"] = configuration.lineCount();
    installPrompter(nullptr);
}
BENCHMARK(BM_DeleteStrobe)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// A file of look-alike brought circuits and power sources (LookAlikeFiles),
// opened with its record or without it, and the catalogue its deletions ask.
class OpenedLookAlike {
public:
    explicit OpenedLookAlike(benchmark::State &state)
        : files_(bench::lookAlikeFiles(bench::lookAlikeShape(state))), withTheRecord_(bench::withTheRecord(state))
    {
        lookup_ = std::make_unique<CatalogueModelLookup>(catalogue(), project().state());
        project().setCatalogue(lookup_.get());
        open();
        context_ = std::make_unique<RuleContext>(project(), catalogue());
    }
    ~OpenedLookAlike() { project().setCatalogue(nullptr); }

    Project &project() { return files_.project(); }
    const RuleContext &context() const { return *context_; }
    static Catalogue &catalogue()
    {
        static Catalogue loaded;
        static const bool read = loaded.load(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/Database.xml"));
        if (!read)
            std::abort();
        return loaded;
    }
    void open()
    {
        ConfigurationFile file(project());
        ConfigurationFile::Opening opening;
        opening.looks = ModuleCircuits::looks(lookup_.get());
        if (!file.load(files_.file(withTheRecord_), nullptr, opening) || file.ownershipRead() != withTheRecord_)
            std::abort();
        project().loadCircuitNames();
    }
    // The first line of the part, as its row shows it.
    std::optional<PartRowSnapshot> firstLineOf(const QString &partNumber, bool last = false)
    {
        std::optional<PartRowSnapshot> found;
        for (const PowerSourceNode &source : project().tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    if (line.partNumber == partNumber && (!found || (last && line.partId > found->line.partId)))
                        found = PartRowSnapshot{line, circuit};
        if (found)
            found->circuit.parts.clear();
        return found;
    }

private:
    bench::LookAlikeFiles &files_;
    bool withTheRecord_;
    std::unique_ptr<CatalogueModelLookup> lookup_;
    std::unique_ptr<RuleContext> context_;
};

// A strobe line deleted from a file of look-alike brought circuits and power
// sources, with the requery the grid shows afterwards.
void BM_DeleteStrobeLookAlike(benchmark::State &st)
{
    OpenedLookAlike opened(st);
    installPrompter(std::make_unique<bench::AnsweringPrompter>());
    bench::NoPickers pickers;
    deleteAddedStrobes(st, opened.context(), pickers);
    installPrompter(nullptr);
}

// The first monitor of a file of look-alike monitors deleted through its
// picker, or the last supply of the file through its own, one power source
// ticked, as the tests' deleting user does: the file is opened again before
// each (untimed).
void deleteLookAlike(benchmark::State &st, const QString &partNumber, bool last)
{
    OpenedLookAlike opened(st);
    Project &project = opened.project();
    installPrompter(std::make_unique<bench::AnsweringPrompter>());
    test::griddelete::DeletingUser pickers(opened.context());
    pickers.onePowerSource = true;
    bool first = true;
    for (auto _ : st) {
        st.PauseTiming();
        if (!first)
            opened.open();
        first = false;
        const std::optional<PartRowSnapshot> row = opened.firstLineOf(partNumber, last);
        if (!row)
            std::abort();
        const int before = project.tree().partCount();
        st.ResumeTiming();
        RowDeletion(opened.context(), pickers).run(*row);
        st.PauseTiming();
        if (project.tree().partCount() != before - 1)
            st.SkipWithError("the line was not deleted");
        st.ResumeTiming();
    }
    installPrompter(nullptr);
}
void BM_DeleteMonitorLookAlike(benchmark::State &st)
{
    deleteLookAlike(st, QLatin1String(bench::LookAlikeFiles::MonitorPart), false);
}
void BM_DeleteSupplyLookAlike(benchmark::State &st)
{
    deleteLookAlike(st, QLatin1String(bench::LookAlikeFiles::SupplyPart), true);
}

BENCHMARK(BM_DeleteStrobeLookAlike)->Apply(bench::lookAlikeShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteMonitorLookAlike)
    ->Apply(bench::lookAlikeMonitorShapes)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSupplyLookAlike)->Apply(bench::lookAlikeSupplyShapes)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::madeLookAlikeFiles().reset();
    return 0;
}
