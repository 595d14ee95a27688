// The report of a bill of materials of 200, 2,000 and 20,000 lines: reading its rows, filling
// the template and laying it out into pages (what a visit of the Report pane
// costs when the bill or the job has changed), the check that finds a built
// report still current (what a visit costs when nothing has), and writing
// the laid-out pages as a PDF.

#include "BenchBill.h"

#include "model/JobInfo.h"
#include "output/ReportDocument.h"
#include "output/ReportTemplate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace bvst;

namespace {

const QString &templatePath()
{
    static const QString path = QDir(QStringLiteral(BVST_SOURCE_DATA_DIR)).filePath(ReportTemplate::fileName());
    return path;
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
    state.counters["pages"] =
        buildReports(state, bench::configurationWithBill(int(state.range(0))).project().database());
}
BENCHMARK(ReportBuild)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// The floor of a build: the bill's rows read and the template filled with
// them, everything a build does short of laying the page out.
void ReportBuildFloor(benchmark::State &state)
{
    Database &db = bench::configurationWithBill(int(state.range(0))).project().database();
    for (auto _ : state) {
        const auto layout = ReportTemplate::load(templatePath(), nullptr);
        if (!layout) {
            state.SkipWithError("the template cannot be read");
            return;
        }
        benchmark::DoNotOptimize(layout->html(readReportContent(db), QString()));
    }
}
BENCHMARK(ReportBuildFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

void ReportStillCurrent(benchmark::State &state)
{
    Database &db = bench::configurationWithBill(int(state.range(0))).project().database();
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
BENCHMARK(ReportStillCurrent)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// Each PDF written from a report just built, as the first export after a
// visit of the pane is: a report measures its table for painting only once.
void ReportPdf(benchmark::State &state)
{
    Database &db = bench::configurationWithBill(int(state.range(0))).project().database();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("report.pdf"));
    QString error;
    for (auto _ : state) {
        state.PauseTiming();
        const auto report = ReportDocument::build(db, templatePath(), &error);
        state.ResumeTiming();
        if (!report || !report->writePdf(path, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
}
BENCHMARK(ReportPdf)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

// The floor of both: the bill's rows read and painted straight onto the PDF
// writer as a table, a row a line of three cells in one font, the headings
// atop every page and the page number at its foot, with no layout of the
// template's page at all.
void ReportPdfFloor(benchmark::State &state)
{
    Database &db = bench::configurationWithBill(int(state.range(0))).project().database();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("floor.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const ReportContent content = readReportContent(db);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(600);
            QPainter painter(&writer);
            const double scale = writer.width() / ReportDocument::PageWidth;
            painter.scale(scale, scale);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(12);
            painter.setFont(font);
            const double rowHeight = QFontMetricsF(font).height() + 8;
            const double top = ReportDocument::Margin;
            const double bottom = ReportDocument::PageHeight - ReportDocument::Margin - 0.3 * ReportDocument::Dpi;
            const double left = ReportDocument::Margin;
            const double width = ReportDocument::PageWidth - 2 * ReportDocument::Margin;
            const auto cells = [&](double y, const QString &a, const QString &b, const QString &c) {
                painter.drawText(QRectF(left, y, 0.12 * width - 4, rowHeight), Qt::AlignRight | Qt::AlignVCenter, a);
                painter.drawText(QRectF(left + 0.12 * width + 4, y, 0.26 * width - 8, rowHeight), Qt::AlignVCenter, b);
                painter.drawText(QRectF(left + 0.38 * width + 4, y, 0.62 * width - 8, rowHeight), Qt::AlignVCenter, c);
                painter.drawLine(QPointF(left, y + rowHeight), QPointF(left + width, y + rowHeight));
            };
            const int perPage = int((bottom - top) / rowHeight) - 1;
            const int count = (int(content.lines.size()) + perPage - 1) / perPage;
            for (int page = 0; page < count; ++page) {
                if (page > 0)
                    writer.newPage();
                cells(top, QStringLiteral("Quantity"), QStringLiteral("Part Number"), QStringLiteral("Description"));
                for (int row = 0; row < perPage; ++row) {
                    const size_t index = size_t(page * perPage + row);
                    if (index >= content.lines.size())
                        break;
                    const ReportLine &line = content.lines[index];
                    cells(top + (row + 1) * rowHeight, QString::number(line.quantity), line.partNumber,
                          line.description);
                }
                painter.drawText(QRectF(left, bottom, width, 0.3 * ReportDocument::Dpi),
                                 Qt::AlignRight | Qt::AlignBottom,
                                 QStringLiteral("Page %1 of %2").arg(page + 1).arg(count));
            }
            pages = count;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf.data()) != pdf.data().size()) {
            state.SkipWithError("the floor's PDF cannot be written");
            return;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(ReportPdfFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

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
