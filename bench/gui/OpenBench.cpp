// The user's Open as a whole, in configurations of 200, 2,000 and 20,000
// part lines: the whole program (its services and its frame, as the start-up
// makes them, on the shipped data) opens a save file through the frame's Open
// command, the file chosen in the file prompt. The time runs from the command
// until the event queue is idle with the configuration grid and the bill of
// materials shown: the check and read of the file, what is derived on Open,
// the first tree read, the windows' first fill, lay-out and paint. Open
// leaves the project information in front, so the time is that of three
// steps, each until the queue is idle, reported apart as counters: "open"
// (the command), "grid" (the configuration pane brought to the front) and
// "bom" (then the bill of materials), in ms.
//
// BM_Open opens the file again and again in one program (the project of the
// same file open before each, as when a user reopens a job); BM_OpenFirst
// opens it once in a fresh program (the benchmark runs itself once per
// iteration), where nothing is cached yet: the catalogue, the fonts, the
// first paint's set-up. BM_OpenFloor parses the same file with pugixml and
// visits every node and attribute, what any reader of the file must do.
//
// The file is made by the program's own save, from a panel project whose
// circuits (the panel's and those of four added power supplies) carry
// catalogue notification appliances, every other line with an accessory row,
// and a bill of materials of their part numbers.

#include "../XmlFloor.h"
#include "EventSettling.h"

#include "app/ui/MainWindow.h"
#include "app/ui/ProgramServices.h"
#include "grid/ConfigurationGridModel.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "model/BomLines.h"
#include "output/ui/BomView.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace bvst;

namespace {

using Clock = std::chrono::steady_clock;

// Where the benchmark's folders are, for the fresh programs it runs.
constexpr const char *RootVariable = "BVST_OPEN_BENCH_ROOT";

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Answers the file prompt with the file to open; any message means the file
// was not opened as it should be, which ends the benchmark.
class OpeningPrompter final : public Prompter {
public:
    QString path;

    PromptAnswer message(const MessagePrompt &prompt) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(prompt.text));
        std::abort();
    }
    QString file(const FilePrompt &) override { return path; }
    QString text(const TextPrompt &) override { return {}; }
    int choice(const ChoicePrompt &) override { std::abort(); }
};

OpeningPrompter *installOpeningPrompter()
{
    auto prompter = std::make_unique<OpeningPrompter>();
    OpeningPrompter *installed = prompter.get();
    installPrompter(std::move(prompter));
    return installed;
}

using bench::settle;

// The user's Open in its steps, in ms.
struct OpenSteps {
    double open = 0.0; // the command until the queue is idle
    double grid = 0.0; // the configuration pane shown
    double bom = 0.0;  // the bill of materials shown
    double total() const { return open + grid + bom; }
};

// The program as the start-up leaves it: its services, the frame made,
// attached and shown, the new-project dialog and the part list preloaded.
class Program {
public:
    Program()
    {
        program_.state.userDataFolder = Folders::userDataFolder();
        Folders::ensureUserDataFolder();
        frame_ = std::make_unique<MainWindow>(program_.services());
        program_.attachFrame(*frame_);
        frame_->disableProjectCommands();
        program_.session.preloadNewProjectDialog();
        program_.panes.preloadPartList();
        frame_->resize(1600, 1000);
        frame_->show();
        settle();
    }
    ~Program()
    {
        frame_->closeMainWindow();
        frame_.reset();
    }

    ProgramServices &services() { return program_; }
    MainWindow &frame() { return *frame_; }

    // The frame's Open command on the file, until the event queue is idle
    // with the project information in front (where Open leaves the user);
    // then the configuration pane and the bill of materials brought to the
    // front in turn, each until the queue is idle. Gives each step's ms.
    OpenSteps open(OpeningPrompter &prompter, const QString &path)
    {
        OpenSteps steps;
        prompter.path = path;
        Clock::time_point start = Clock::now();
        frame_->action(QStringLiteral("mnuOpen"))->trigger();
        settle();
        steps.open = msSince(start);
        start = Clock::now();
        frame_->selectPane(QStringLiteral("Configuration"));
        settle();
        steps.grid = msSince(start);
        start = Clock::now();
        frame_->selectPane(QStringLiteral("Bill of Materials"));
        settle();
        steps.bom = msSince(start);
        return steps;
    }

    // True when the grid and the bill of materials show the opened project.
    bool showsProject(int lines)
    {
        const ConfigurationGridPane *grid = program_.panes.grid();
        const BomView *bom = program_.panes.bomView();
        return frame_->isProjectShown() && grid && grid->gridModel()->rowCount() > 0 && bom && bom->isVisible()
            && bom->grid()->model()->rowCount() > 0 && program_.project.tree().partCount() == lines;
    }

private:
    ProgramServices program_;
    std::unique_ptr<MainWindow> frame_;
};

// The notification appliances the lines carry, in turn.
constexpr const char *LineParts[] = {"VN-ST-W", "VN-CHS-W", "VN-HS-W", "VN-ST-R", "VN-CHS-R", "VN-HS-R"};
constexpr int AddedSupplies = 4;
constexpr int CircuitsPerSupply = 20;

// Fills the open panel project: four power supplies of twenty circuits
// beside the panel, the lines spread evenly over every notification circuit,
// the bill of materials of their part numbers.
void fillProject(ProgramServices &program, int lines)
{
    Project &project = program.project;
    Database &db = project.database();
    UnitOfWork work(db);
    std::vector<int> circuits;
    for (const Row &row : db.rows(QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit LIKE 'NAC %' "
                                                 "ORDER BY CircuitID")))
        circuits.push_back(row.value(QStringLiteral("CircuitID")).toInt());
    int circuitId = db.scalar(QStringLiteral("SELECT MAX(CircuitID) FROM Circuit")).toInt();
    const int firstSource = db.scalar(QStringLiteral("SELECT MAX(PowerSourceID) FROM PowerSource")).toInt() + 1;
    for (int supply = 0; supply < AddedSupplies; ++supply) {
        const int source = firstSource + supply;
        db.exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max, Used, ProgressBar) "
                               "VALUES (?, 'GRPS-24QS6', 6, 0, 0)"),
                {source});
        for (int c = 0; c < CircuitsPerSupply; ++c) {
            ++circuitId;
            db.exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                                   "VALUES (?, ?, ?, 2.5, 0, 0)"),
                    {source, circuitId, QStringLiteral("PS%1 NAC %2").arg(supply + 1).arg(c + 1)});
            circuits.push_back(circuitId);
        }
    }
    std::map<QString, qint32> quantities;
    const auto circuitCount = static_cast<qint64>(circuits.size());
    for (int partId = 1; partId <= lines; ++partId) {
        const QString partNumber = QString::fromLatin1(LineParts[partId % std::size(LineParts)]);
        const PartEntry entry = program.catalogue.firstEntry(partNumber);
        const int circuit = circuits[static_cast<size_t>((partId - 1) * circuitCount / lines)];
        db.exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, "
                               "CircuitDraw, C1, C2, C3, C4, Speaker, Device, Module) "
                               "VALUES (?, ?, 2, ?, ?, ?, 0.09, 0, 0.045, 0, 0.037, 0, 0, 0)"),
                {circuit, partId, partNumber, entry.description(), entry.typeCode()});
        if (partId % 2 == 0)
            db.exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription) "
                                   "VALUES (?, 2, '@ 15 cd', 'Candela Rating')"),
                    {partId});
        quantities[partNumber] += 2;
    }
    for (const auto &[partNumber, quantity] : quantities)
        BomLines(project).addToBom(partNumber, quantity, {}, {});
    work.commit();
}

// The save files, in the benchmark's own folder (its parent's, for a fresh
// program; one named from outside keeps them for a profiler's runs).
QString benchFolder()
{
    const QString folder = QDir(QString::fromLocal8Bit(std::getenv(RootVariable))).filePath(QStringLiteral("files"));
    QDir().mkpath(folder);
    return folder;
}

// The save file of each size, made once by the program's own save.
QString savedFile(Program &program, int lines)
{
    static std::map<int, QString> made;
    auto found = made.find(lines);
    if (found != made.end())
        return found->second;
    ProgramServices &services = program.services();
    if (!services.session.roads().createWithProtocol(QStringLiteral("4460"), true, false))
        std::abort();
    fillProject(services, lines);
    services.project.requery();
    const QString path = QStringLiteral("%1/%2.bvs").arg(benchFolder()).arg(lines);
    if (!services.session.saveConfiguration(path))
        std::abort();
    program.frame().closeMainWindow();
    return made.emplace(lines, path).first->second;
}

// The program and its prompter, made on first use and closed before the
// application object goes.
struct Shared {
    OpeningPrompter *prompter = nullptr;
    std::unique_ptr<Program> program;
};
Shared shared;

Program &sharedProgram()
{
    if (!shared.program) {
        shared.prompter = installOpeningPrompter();
        shared.program = std::make_unique<Program>();
    }
    return *shared.program;
}

void reportSteps(benchmark::State &state, const OpenSteps &totals)
{
    const auto perOpen = benchmark::Counter::kAvgIterations;
    state.counters["open"] = benchmark::Counter(totals.open, perOpen);
    state.counters["grid"] = benchmark::Counter(totals.grid, perOpen);
    state.counters["bom"] = benchmark::Counter(totals.bom, perOpen);
}

void BM_Open(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    Program &program = sharedProgram();
    const QString path = savedFile(program, lines);
    program.open(*shared.prompter, path); // the project of the same file is open before each
    OpenSteps totals;
    for (auto _ : state) {
        const OpenSteps steps = program.open(*shared.prompter, path);
        state.SetIterationTime(steps.total() / 1000.0);
        totals.open += steps.open;
        totals.grid += steps.grid;
        totals.bom += steps.bom;
    }
    if (!program.showsProject(lines))
        state.SkipWithError("the opened project is not shown");
    reportSteps(state, totals);
    state.counters["lines"] = lines;
}

// The argument that makes the benchmark a fresh program opening one file.
constexpr const char *FirstOpenArgument = "--first-open";

// The fresh program: started as the start-up starts it, then the file
// opened once; prints the open's milliseconds, or fails.
int firstOpen(const QString &path, int lines)
{
    OpeningPrompter *prompter = installOpeningPrompter();
    const Clock::time_point started = Clock::now();
    Program program;
    const double startup = msSince(started);
    const OpenSteps steps = program.open(*prompter, path);
    if (!program.showsProject(lines))
        return 1;
    std::printf("%.6f %.6f %.6f %.6f\n", steps.open, steps.grid, steps.bom, startup);
    return 0;
}

void BM_OpenFirst(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const QString path = savedFile(sharedProgram(), lines);
    OpenSteps totals;
    double startupTotal = 0.0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(FirstOpenArgument), path, QString::number(lines)});
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the fresh program did not open the file");
            break;
        }
        const QStringList times =
            QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        double values[4] = {};
        bool ok = times.size() == 4;
        for (qsizetype i = 0; ok && i < 4; ++i)
            values[i] = times[i].toDouble(&ok);
        if (!ok) {
            state.SkipWithError("the fresh program gave no time");
            break;
        }
        const OpenSteps steps{values[0], values[1], values[2]};
        state.SetIterationTime(steps.total() / 1000.0);
        totals.open += steps.open;
        totals.grid += steps.grid;
        totals.bom += steps.bom;
        startupTotal += values[3];
    }
    reportSteps(state, totals);
    // The start-up before the file is chosen, which the open's time leaves out.
    state.counters["startup"] = benchmark::Counter(startupTotal, benchmark::Counter::kAvgIterations);
    state.counters["lines"] = lines;
}

void BM_OpenFloor(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string path = QFile::encodeName(savedFile(sharedProgram(), lines)).toStdString();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(bench::visit(doc));
    }
    state.counters["lines"] = lines;
}

void lineCounts(benchmark::internal::Benchmark *b) { b->Arg(200)->Arg(2000)->Arg(20000); }

BENCHMARK(BM_Open)->Apply(lineCounts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFirst)->Apply(lineCounts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFloor)->Apply(lineCounts)->Unit(benchmark::kMillisecond);

// A per-user data folder, settings and documents folder of the benchmark's
// own, and the shipped data as the program folder.
void prepareEnvironment(const QString &root)
{
    for (const char *folder : {"data", "config", "home/Documents"})
        QDir(root).mkpath(QString::fromLatin1(folder));
    setenv("XDG_DATA_HOME", QDir(root).filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", QDir(root).filePath(QStringLiteral("config")).toLocal8Bit().constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", QDir(root).filePath(QStringLiteral("home/Documents")).toLocal8Bit().constData(), 1);
    setenv("HOME", QDir(root).filePath(QStringLiteral("home")).toLocal8Bit().constData(), 1);
    setenv("BVST_PROGRAM_DIR", BVST_SOURCE_DATA_DIR, 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A fresh program opening a file finds the folders its parent made, as
    // a program started again finds the user's.
    QTemporaryDir root;
    if (!std::getenv(RootVariable))
        setenv(RootVariable, root.path().toLocal8Bit().constData(), 1);
    prepareEnvironment(QString::fromLocal8Bit(std::getenv(RootVariable)));
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], FirstOpenArgument) == 0) {
        const int result = firstOpen(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        installPrompter(nullptr);
        return result;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.program.reset();
    installPrompter(nullptr);
    return 0;
}
