// Every export of a project at 200, 2,000 and 20,000 lines, as its menu
// command writes it: the bill of materials as a workbook, as the order
// sheet and as a database, the configuration grid as a workbook, and the
// report's rows as CSV, RTF and plain text; beside a floor below them all:
// the bill's rows stepped through the SQLite C API, three columns copied as
// the stored bytes into one buffer and written to a file in one call, with
// no format, no copy into the program's types and no sync.

#include "BenchBill.h"

#include "model/BomTable.h"
#include "model/ConfigurationTree.h"
#include "model/WorkingDatabaseSchema.h"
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

#include <array>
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
        const QByteArray sql = WorkingTables::BOM.selectAll(QStringLiteral("rowid")).toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(bench::connectionHandle(db), sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        std::array<int, 3> columns{-1, -1, -1};
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const QLatin1StringView name(sqlite3_column_name(statement, i));
            if (name == QLatin1StringView("Quantity"))
                columns[0] = i;
            else if (name == QLatin1StringView("Part Number"))
                columns[1] = i;
            else if (name == QLatin1StringView("Description"))
                columns[2] = i;
        }
        QByteArray rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (const int column : columns) {
                rows.append(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                            sqlite3_column_bytes(statement, column));
                rows.append(column == columns[2] ? '\n' : '\t');
            }
        }
        sqlite3_finalize(statement);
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
