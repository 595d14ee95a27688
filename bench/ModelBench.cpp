// Configuration model figures on a large project: 2,000 part lines on 200
// circuits (each line with one accessory), a bill of materials of 100 lines.

#include "model/BomLines.h"
#include "model/ConfigurationTree.h"
#include "model/LoadBook.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "platform/Database.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace bvst;

namespace {

// The sizes fit together: 2,000 lines over 200 circuits put 10 on each, and over 100 part numbers
// 20 on each number. At quantity 2 that gives the 40 units fill() writes in each BOM row, so a
// changed count needs a new 40 there.
constexpr int CircuitCount = 200;
constexpr int PartLineCount = 2000;
constexpr int PartNumberCount = 100;

// Wraps at PartNumberCount, so part 100 gets QV-PART-0 and part 101 QV-PART-1; any index lands on
// a number that has a BOM row.
QString partNumber(int i) { return QStringLiteral("QV-PART-%1").arg(i % PartNumberCount); }

// One project shared by every benchmark, built once.
class LargeProject {
public:
    // The order matters: the folder override and the template must be in place before the BENCH
    // configuration is created from them, and its circuits must exist before fill() puts parts on
    // them.
    LargeProject()
    {
        qputenv("XDG_DATA_HOME", QDir(folder.path()).filePath(QStringLiteral("data")).toLocal8Bit());
        const QString programFolder = QDir(folder.path()).filePath(QStringLiteral("program"));
        QDir().mkpath(programFolder + QStringLiteral("/Template"));
        Folders::setProgramFolderOverride(programFolder);
        writeTemplate(programFolder + QStringLiteral("/Template/BENCH.xml"));
        QString error;
        if (!project.createNewConfig(QStringLiteral("BENCH"), &error))
            qFatal("Cannot create the benchmark project: %s", qPrintable(error));
        fill();
        project.loadCircuitNames();
    }

    Project &get() { return project; }

private:
    static void writeTemplate(const QString &path)
    {
        QString xmlText =
            QStringLiteral("<Panel Voltage=\"24\" PSType=\"Unfiltered\" PowerSourceID=\"1\" "
                           "Name=\"Bench panel\" Max=\"100000\" SLCMax=\"636\" DevMax=\"159\" ModMax=\"159\">");
        // The ids run from 1 to CircuitCount because fill() refers to circuits by these numbers.
        // One arg() call replaces both %1 places. The Max of 100000 leaves ample room for the
        // small draws booked below.
        for (int id = 1; id <= CircuitCount; ++id)
            xmlText += QStringLiteral("<C CircuitID=\"%1\" Max=\"100000\" Used=\"0\">NAC %1</C>").arg(id);
        xmlText += QStringLiteral("</Panel>");
        // The file is closed when it leaves this scope, so the template is fully on disk before
        // the project is created.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(xmlText.toUtf8()) < 0)
            qFatal("Cannot write the benchmark template");
    }

    void fill()
    {
        Database &db = project.database();
        // One unit of work spans all 4,100 inserts and is committed once after the last.
        UnitOfWork work(db);
        for (int partId = 1; partId <= PartLineCount; ++partId) {
            // Deals the lines out in turn: part 1 goes on circuit 1, part 200 on circuit 200 and
            // part 201 on circuit 1 again.
            const int circuitId = 1 + (partId - 1) % CircuitCount;
            db.exec(
                QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, "
                               "CircuitDraw, C1, C2, C3, C4) VALUES (?, ?, 2, ?, 'Bench part', 'NAHORNSTROBE', "
                               "0.006, 0.006, 0.006, 0.004, 0.006)"),
                {circuitId, partId, partNumber(partId)});
            db.exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription) "
                                   "VALUES (?, 2, 'BACKBOX', 'Back box')"),
                    {partId});
        }
        for (int i = 0; i < PartNumberCount; ++i)
            db.exec(
                QStringLiteral(
                    "INSERT INTO BOM (Quantity, \"Part Number\", Description, C2) VALUES (40, ?, 'Bench part', 0.12)"),
                {partNumber(i)});
        work.commit();
    }

    // Declared before the project so that it is destroyed after it: the directory is removed only
    // once the project is gone.
    QTemporaryDir folder;
    Project project;
    ProjectState &state = project.state();
};

LargeProject &largeProject()
{
    // Built on the first call, which each benchmark makes before its timed loop, so the setup is
    // not measured.
    static LargeProject instance;
    return instance;
}

void TreeBuild(benchmark::State &state)
{
    Database &db = largeProject().get().database();
    for (auto _ : state) {
        ConfigurationTree tree = ConfigurationTree::load(db);
        benchmark::DoNotOptimize(tree);
    }
    // Loads the tree once more outside the timed loop, just to count its parts.
    state.counters["parts"] = ConfigurationTree::load(db).partCount();
}
BENCHMARK(TreeBuild)->Unit(benchmark::kMillisecond);

void CircuitNamesRebuild(benchmark::State &state)
{
    Project &project = largeProject().get();
    for (auto _ : state)
        project.loadCircuitNames();
}
BENCHMARK(CircuitNamesRebuild)->Unit(benchmark::kMillisecond);

// One booking with its check (circuit and power source), then its release so
// the project stays as it was; the pair is what an add followed by a delete costs.
void BookingWithCheckAndRelease(benchmark::State &state)
{
    Project &project = largeProject().get();
    LoadBook book(project);
    int circuitId = 1;
    for (auto _ : state) {
        if (!book.checkAndAddDraw(0.012, circuitId))
            state.SkipWithError("refused");
        // Takes the circuit first and the draw second, the reverse of checkAndAddDraw.
        book.subtractCircuitDraw(circuitId, 0.012);
        // Steps through circuits 1 to 200 and then back to 1.
        circuitId = circuitId % CircuitCount + 1;
    }
}
BENCHMARK(BookingWithCheckAndRelease)->Unit(benchmark::kMicrosecond);

void CheckOnly(benchmark::State &state)
{
    Project &project = largeProject().get();
    LoadBook book(project);
    // Nothing is released afterwards, so this relies on the call with true leaving the load of
    // circuit 17 unchanged.
    for (auto _ : state)
        benchmark::DoNotOptimize(book.checkAndAddDraw(0.012, 17, true));
}
BENCHMARK(CheckOnly)->Unit(benchmark::kMicrosecond);

// One booking inside a user-level unit of work (the way an Add commits it).
void BookingInProjectWork(benchmark::State &state)
{
    Project &project = largeProject().get();
    LoadBook book(project);
    for (auto _ : state) {
        ProjectWork work(project);
        book.checkAndAddDraw(0.012, 42);
        work.commit();
        // The release is kept out of the timing but still has to run, or the load on circuit 42
        // would grow with each iteration.
        state.PauseTiming();
        book.subtractCircuitDraw(42, 0.012);
        state.ResumeTiming();
    }
}
BENCHMARK(BookingInProjectWork)->Unit(benchmark::kMicrosecond);

void BomLineUpdate(benchmark::State &state)
{
    Project &project = largeProject().get();
    BomLines bom(project);
    const CurrentDrawValues perUnit{0.003, 0.003, 0.002, 0.003, 0.0};
    int i = 0;
    // Cycles through the 100 numbers already in the BOM. The additions are not taken back, so the
    // shared project's BOM keeps them.
    for (auto _ : state)
        bom.addToBom(partNumber(i++), 1, QString(), perUnit);
}
BENCHMARK(BomLineUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Created before any benchmark runs, since the first one to run builds the Qt-based project.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
