// Every export of a project at 200, 2,000 and 20,000 lines, as its menu
// command writes it: the bill of materials as a workbook, as the order
// sheet and as a database, the configuration grid as a workbook, and the
// report's rows as CSV, RTF and plain text; beside a floor that reads the
// bill and writes its rows to a text file with no format at all.

#include "BenchBill.h"

#include "model/BomTable.h"
#include "model/ConfigurationTree.h"
#include "output/BomWorkbook.h"
#include "output/DatabaseExport.h"
#include "output/GridExport.h"
#include "output/OrderSheetExport.h"
#include "output/ReportContent.h"
#include "output/ReportFormats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

using namespace bvst;

namespace {

using Export = std::function<bool(Database &db, const QString &path, QString *error)>;

// Times the export of the bill of the benchmark's size into a fresh file each iteration.
void timeExport(benchmark::State &state, Database &db, const QString &suffix, const Export &write)
{
    QTemporaryDir folder;
    int round = 0;
    for (auto _ : state) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("export%1.%2").arg(++round).arg(suffix));
        QString error;
        if (!write(db, path, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters["lines"] = double(state.range(0));
}

void timeBillExport(benchmark::State &state, const QString &suffix, const Export &write)
{
    timeExport(state, bench::configurationWithBill(int(state.range(0))).project().database(), suffix, write);
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    return ReportFormats::writeFile(path, bytes, error);
}

void ExportFloor(benchmark::State &state)
{
    timeBillExport(state, QStringLiteral("txt"), [](Database &db, const QString &path, QString *) {
        QByteArray rows;
        for (const BomLine &line : BomTable(db).lines())
            rows += QByteArray::number(line.quantity) + '\t' + line.partNumber.toUtf8() + '\t'
                + line.description.toUtf8() + '\n';
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(rows) == rows.size();
    });
}
BENCHMARK(ExportFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

void ExportBomWorkbook(benchmark::State &state)
{
    timeBillExport(state, QStringLiteral("xlsx"), [](Database &db, const QString &path, QString *error) {
        return BomWorkbook::write(BomTable(db).lines(), path, error);
    });
}
BENCHMARK(ExportBomWorkbook)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

void ExportOrderSheet(benchmark::State &state)
{
    const QString sheet =
        QDir(QStringLiteral(BVST_SOURCE_DATA_DIR)).filePath(QStringLiteral("Data/EcommTemplate.xlsx"));
    timeBillExport(state, QStringLiteral("xlsx"), [&sheet](Database &db, const QString &path, QString *error) {
        return OrderSheetExport::write(BomTable(db).lines(), sheet, path, error);
    });
}
BENCHMARK(ExportOrderSheet)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

void ExportDatabase(benchmark::State &state)
{
    const QStringList job(DatabaseExport::jobInformationColumns().size(), QStringLiteral("Harbor Depot"));
    timeBillExport(state, QStringLiteral("mdb"), [&job](Database &db, const QString &path, QString *error) {
        return DatabaseExport::write(BomTable(db).lines(), job, path, error);
    });
}
BENCHMARK(ExportDatabase)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

void ExportReportCsv(benchmark::State &state)
{
    timeBillExport(state, QStringLiteral("csv"), [](Database &db, const QString &path, QString *error) {
        return writeBytes(path, ReportFormats::csv(readReportContent(db)), error);
    });
}
BENCHMARK(ExportReportCsv)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

void ExportReportRtf(benchmark::State &state)
{
    timeBillExport(state, QStringLiteral("rtf"), [](Database &db, const QString &path, QString *error) {
        return writeBytes(path, ReportFormats::rtf(readReportContent(db)), error);
    });
}
BENCHMARK(ExportReportRtf)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

void ExportReportText(benchmark::State &state)
{
    timeBillExport(state, QStringLiteral("txt"), [](Database &db, const QString &path, QString *error) {
        return writeBytes(path, ReportFormats::text(readReportContent(db)), error);
    });
}
BENCHMARK(ExportReportText)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// The grid's workbook holds the configuration's part lines, not the bill's.
void ExportGridWorkbook(benchmark::State &state)
{
    bench::BenchConfiguration &configuration = bench::sharedConfiguration(int(state.range(0)));
    timeExport(state, configuration.project().database(), QStringLiteral("xlsx"),
               [](Database &db, const QString &path, QString *error) {
                   return GridExport::writeWorkbook(ConfigurationTree::load(db), path, error);
               });
    state.counters["lines"] = configuration.lineCount();
}
BENCHMARK(ExportGridWorkbook)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::runBenchmarks(argc, argv); }
