#pragma once

#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Database.h"
#include "platform/Folders.h"

#include <QSqlDriver>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace bvst::bench {

// A project of a given size for the benchmarks: five power sources of twenty
// circuits, the part lines spread evenly over them (2,000 lines by default:
// twenty a circuit), every other line with one accessory row. Runs in a
// temporary per-user and program folder.
class BenchConfiguration {
public:
    static constexpr int PowerSources = 5;
    static constexpr int CircuitsPerSource = 20;
    static constexpr int DefaultLines = 2000;

    explicit BenchConfiguration(int lines = DefaultLines)
        : partsPerCircuit_(std::max(1, lines / (PowerSources * CircuitsPerSource)))
    {
        setenv("XDG_DATA_HOME", QDir(root_.path()).filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
        const QString program = QDir(root_.path()).filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/Template"));
        QFile panel(program + QStringLiteral("/Template/BENCH.xml"));
        panel.open(QIODevice::WriteOnly);
        panel.write(R"(<?xml version="1.0" encoding="utf-8"?>
<PanelTemplate Voltage="24" PSType="Unfiltered" PowerSourceID="1" Name="BENCH Control Panel" Max="6"
  SLCText="" SLCMax="636" DevMax="159" ModMax="159"><Circuit CircuitID="1" Max="0.4" Used="0">SLC 1</Circuit>
</PanelTemplate>)");
        panel.close();
        Folders::setProgramFolderOverride(program);
        Folders::ensureUserDataFolder();
        project_ = std::make_unique<Project>();
        project_->state().panelPartNumber = QStringLiteral("BENCH");
        if (!project_->createNewConfig(QStringLiteral("BENCH")))
            std::abort();
        fill();
        project_->requery();
    }
    ~BenchConfiguration()
    {
        project_->reset();
        Folders::setProgramFolderOverride(QString());
    }

    Project &project() { return *project_; }
    int lineCount() const { return PowerSources * CircuitsPerSource * partsPerCircuit_; }

private:
    void fill()
    {
        Database &db = project_->database();
        UnitOfWork work(db);
        db.exec(QStringLiteral("DELETE FROM Circuit"));
        int circuitId = 0;
        int partId = 0;
        for (int s = 1; s <= PowerSources; ++s) {
            if (s > 1)
                db.exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max, Used, ProgressBar) "
                                       "VALUES (?, ?, 6, 3, 50)"),
                        {s, QStringLiteral("PS-%1").arg(s)});
            for (int c = 0; c < CircuitsPerSource; ++c) {
                ++circuitId;
                db.exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, "
                                       "ProgressBar) VALUES (?, ?, ?, 2.5, 1.25, 50)"),
                        {s, circuitId, QStringLiteral("NAC %1").arg(circuitId)});
                for (int p = 0; p < partsPerCircuit_; ++p) {
                    ++partId;
                    db.exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, "
                                           "PartDescription, VType) VALUES (?, ?, 2, ?, ?, 'NASTROBEXXXX')"),
                            {circuitId, partId, QStringLiteral("PN-%1").arg(partId % 37),
                             QStringLiteral("Strobe, wall mount, red")});
                    if (partId % 2 == 0)
                        db.exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, "
                                               "AccessoryDescription) VALUES (?, 2, '@ 15 cd', 'Candela Rating')"),
                                {partId});
                }
            }
        }
        work.commit();
    }

    int partsPerCircuit_;
    QTemporaryDir root_;
    std::unique_ptr<Project> project_;
};

// The SQLite connection under a project's database, for the floors that step
// statements through the C API.
inline sqlite3 *connectionHandle(Database &db)
{
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        std::abort();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The sizes every configuration benchmark runs at: a small job, the usual
// large one and a campus or high-rise job, so the cost per line shows.
inline void lineCounts(benchmark::internal::Benchmark *b) { b->Arg(200)->Arg(2000)->Arg(20000); }

// The configurations of each size built so far.
inline std::map<int, std::unique_ptr<BenchConfiguration>> &sharedConfigurations()
{
    static std::map<int, std::unique_ptr<BenchConfiguration>> made;
    return made;
}

// One configuration of each size, built on first use and kept for the run.
inline BenchConfiguration &sharedConfiguration(int lines)
{
    std::unique_ptr<BenchConfiguration> &slot = sharedConfigurations()[lines];
    if (!slot)
        slot = std::make_unique<BenchConfiguration>(lines);
    return *slot;
}

// Runs the benchmarks, then closes the shared configurations while Qt's
// database connections are still there (they go with the program's statics).
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedConfigurations().clear();
    return 0;
}

} // namespace bvst::bench
