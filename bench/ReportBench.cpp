// The report of a 2,000-line bill of materials: reading its rows, filling
// the template and laying it out into pages (what a visit of the Report pane
// costs when the bill or the job has changed), the check that finds a built
// report still current (what a visit costs when nothing has), and writing
// the laid-out pages as a PDF.

#include "BenchConfiguration.h"

#include "model/BomTable.h"
#include "model/JobInfo.h"
#include "output/ReportDocument.h"
#include "output/ReportTemplate.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace bvst;

namespace {

constexpr int BillLines = 2000;

const QString &templatePath()
{
    static const QString path = QDir(QStringLiteral(BVST_SOURCE_DATA_DIR)).filePath(ReportTemplate::fileName());
    return path;
}

bench::BenchConfiguration &configuration()
{
    static bench::BenchConfiguration *shared = [] {
        auto *made = new bench::BenchConfiguration;
        Database &db = made->project().database();
        UnitOfWork work(db);
        BomTable table(db);
        for (int i = 1; i <= BillLines; ++i)
            table.append({0,
                          1,
                          i % 50 + 1,
                          QStringLiteral("PN-%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("Strobe, wall mount, red, line %1").arg(i),
                          QStringLiteral("sheet.pdf"),
                          false,
                          {}});
        work.commit();
        return made;
    }();
    return *shared;
}

// Builds the report of the database once per iteration; its page count.
int buildReports(benchmark::State &state, Database &db)
{
    int pages = 0;
    for (auto _ : state) {
        QString error;
        const auto report = ReportDocument::build(db, templatePath(), &error);
        if (!report) {
            state.SkipWithError(error.toStdString().c_str());
            return 0;
        }
        pages = report->pageCount();
        benchmark::DoNotOptimize(pages);
    }
    return pages;
}

void ReportBuild(benchmark::State &state)
{
    state.counters["pages"] = buildReports(state, configuration().project().database());
}
BENCHMARK(ReportBuild)->Unit(benchmark::kMillisecond);

void ReportStillCurrent(benchmark::State &state)
{
    Database &db = configuration().project().database();
    QString error;
    const auto report = ReportDocument::build(db, templatePath(), &error);
    if (!report) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        if (!report->showsCurrent(db, templatePath())) {
            state.SkipWithError("the report just built is not current");
            return;
        }
    }
}
BENCHMARK(ReportStillCurrent)->Unit(benchmark::kMillisecond);

void ReportPdf(benchmark::State &state)
{
    QString error;
    const auto report = ReportDocument::build(configuration().project().database(), templatePath(), &error);
    if (!report) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        if (!report->writePdf(path, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
}
BENCHMARK(ReportPdf)->Unit(benchmark::kMillisecond);

// A job field as long as a save file lets it be, in one word (no place to
// break a line) or in words: the layout must stay linear in the text.
void ReportLongJobField(benchmark::State &state)
{
    static bench::BenchConfiguration *empty = new bench::BenchConfiguration;
    Database &db = empty->project().database();
    const qsizetype length = state.range(0);
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text += state.range(1) != 0 && i % 8 == 7 ? QLatin1Char(' ') : QLatin1Char('x');
    QStringList fields(JobInfo::FieldCount);
    fields[0] = text;
    JobInfo::writeRow(db, fields);
    buildReports(state, db);
}
BENCHMARK(ReportLongJobField)
    ->ArgsProduct({{8192, 32767, 131072}, {0, 1}})
    ->ArgNames({"characters", "words"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
