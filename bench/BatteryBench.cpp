// The battery calculation workbook of a configuration of 200, 2,000 and
// 20,000 part lines: reading the loads, filling a sheet per power source and
// writing the file, as one click on "Battery Calculations" does.

#include "BenchConfiguration.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "output/BatteryWorkbook.h"
#include "platform/WorkbookTemplate.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace bvst;

namespace {

// The shipped template with a sheet for each of the bench's power sources,
// each a copy of a panel sheet (the catalogue does not know the bench's
// sources, so each is filled as a panel).
QString benchTemplate(const QTemporaryDir &folder)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("BatteryCalc.xlsx"));
    WorkbookTemplate book;
    if (!book.open(QStringLiteral(BVST_SOURCE_DATA_DIR "/Battery Calculations/BatteryCalc.xlsx")))
        return {};
    book.copySheet(QStringLiteral("RN4460SS"), QStringLiteral("BENCH"));
    for (int source = 2; source <= bench::BenchConfiguration::PowerSources; ++source)
        book.copySheet(QStringLiteral("RN4460SS"), QStringLiteral("PS-%1").arg(source));
    return book.save(path) ? path : QString();
}

void BatteryWorkbookWrite(benchmark::State &state)
{
    bench::BenchConfiguration &configuration = bench::sharedConfiguration(static_cast<int>(state.range(0)));
    Project &project = configuration.project();
    Catalogue catalogue;
    if (!catalogue.load(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/Database.xml"))) {
        state.SkipWithError("the shipped catalogue cannot be read");
        return;
    }
    CatalogueModelLookup lookup(catalogue, project.state());
    project.setCatalogue(&lookup);
    QTemporaryDir folder;
    const QString templatePath = benchTemplate(folder);
    if (templatePath.isEmpty()) {
        state.SkipWithError("the bench template cannot be made");
        return;
    }
    const QString target = QDir(folder.path()).filePath(QStringLiteral("Battery Calculations.xlsx"));
    for (auto _ : state) {
        BatteryWorkbook workbook(project);
        if (!workbook.write(templatePath, target)) {
            state.SkipWithError(workbook.errorText().toStdString().c_str());
            break;
        }
    }
    project.setCatalogue(nullptr);
    state.counters["lines"] = configuration.lineCount();
}
BENCHMARK(BatteryWorkbookWrite)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// The floor: the same template opened and written back, every sheet as it
// stands, with no load read and no cell filled.
void BatteryWorkbookFloor(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString templatePath = benchTemplate(folder);
    if (templatePath.isEmpty()) {
        state.SkipWithError("the bench template cannot be made");
        return;
    }
    const QString target = QDir(folder.path()).filePath(QStringLiteral("Battery Calculations.xlsx"));
    for (auto _ : state) {
        WorkbookTemplate book;
        if (!book.open(templatePath) || !book.save(target)) {
            state.SkipWithError("the template cannot be written back");
            break;
        }
    }
}
BENCHMARK(BatteryWorkbookFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
