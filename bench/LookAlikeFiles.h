#pragma once

#include "BenchConfiguration.h"
#include "model/ConfigurationFile.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/SaveFileOwnership.h"
#include "platform/Database.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bvst::bench {

// The save template a file is written from, in the bench's program folder.
inline void installSaveTemplate()
{
    const QString target = Folders::programFolder() + QStringLiteral("/Data/save.bvs");
    QDir().mkpath(Folders::programFolder() + QStringLiteral("/Data"));
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/save.bvs"), target))
        std::abort();
}

// Writes the file at `from` again at `to` without any record of who brought
// what, as an older file or another program's would be.
inline void stripOwnership(const QString &from, const QString &to)
{
    pugi::xml_document doc;
    if (!doc.load_file(QFile::encodeName(from).constData()))
        std::abort();
    for (const SaveFileOwnership::Attribute &attribute : SaveFileOwnership::Attributes) {
        const std::string query = std::string("//") + attribute.element + "[@" + attribute.name + "]";
        for (const pugi::xpath_node &found : doc.select_nodes(query.c_str()))
            found.node().remove_attribute(attribute.name);
    }
    if (!doc.save_file(QFile::encodeName(to).constData()))
        std::abort();
}

// What a file holds beside the bench configuration's strobe lines: monitor
// modules of one part, each with the IDC its add brought, and supplies of
// one part, each with its power source and a circuit on it; chained, each
// supply stands on the circuit of the one before, else on the panel's.
struct LookAlikeShape {
    int lines = BenchConfiguration::DefaultLines;
    int monitors = 0;
    int supplies = 0;
    bool chained = false;

    bool operator==(const LookAlikeShape &) const = default;
};

// A configuration whose brought circuits and power sources look alike, saved
// with the record of who brought what and without it. Read without it, each
// IDC may be any monitor's and each power source any supply's but those
// standing below it: who brought what is told from the rows alone.
class LookAlikeFiles {
public:
    static constexpr const char *MonitorPart = "QV-MONITOR";
    static constexpr const char *SupplyPart = "PN-SUPPLY";

    explicit LookAlikeFiles(const LookAlikeShape &shape) : configuration_(shape.lines)
    {
        installSaveTemplate();
        Project &project = configuration_.project();
        Database &db = project.database();
        {
            UnitOfWork work(db);
            Ownership ownership(project);
            int partId = static_cast<int>(db.nextId(QStringLiteral("Parts"), QStringLiteral("PartID")));
            int circuitId = static_cast<int>(db.nextId(QStringLiteral("Circuit"), QStringLiteral("CircuitID")));
            int sourceId = static_cast<int>(db.nextId(QStringLiteral("PowerSource"), QStringLiteral("PowerSourceID")));
            // Each power source of the bench configuration beyond the panel's
            // stands for a supply: the first strobe line on the panel's circuits.
            std::vector<std::pair<int, QString>> sources;
            db.forEachRow(QStringLiteral("SELECT PowerSourceID, PowerSource FROM PowerSource WHERE PowerSourceID > 1"),
                          {}, [&sources](const RowReader &row) {
                              sources.emplace_back(static_cast<int>(row.integer(0)), row.text(1));
                          });
            for (const auto &[source, name] : sources) {
                const int line = static_cast<int>(
                    db.scalar(QStringLiteral("SELECT MIN(PartID) FROM Parts WHERE VType <> 'PSMAINPWRSPY' AND "
                                             "CircuitID IN (SELECT CircuitID FROM Circuit WHERE PowerSourceID = 1)"))
                        .toInt());
                db.exec(QStringLiteral(
                            "UPDATE Parts SET PartNumber = ?, VType = 'PSMAINPWRSPY', Quantity = 1 WHERE PartID = ?"),
                        {name, line});
                ownership.bringPowerSources(line, 1, {source});
            }
            // The panel's circuits the new lines stand on in turn.
            const auto panelCircuit = [](int i) { return 1 + i % BenchConfiguration::CircuitsPerSource; };
            for (int m = 0; m < shape.monitors; ++m) {
                db.exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, "
                                       "PartDescription, VType) VALUES (?, ?, 1, ?, 'Monitor module', "
                                       "'IDAMODULESAD')"),
                        {panelCircuit(m), partId, QLatin1String(MonitorPart)});
                db.exec(
                    QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, "
                                   "ProgressBar, LinkedCircuitID, Locked, ModuleAdd) VALUES (1, ?, ?, 0.04, 0, "
                                   "0, 0, 0, ?)"),
                    {circuitId, QStringLiteral("IDC %1 (4-Wire/Dry Contact)").arg(m + 1), QLatin1String(MonitorPart)});
                ownership.bringCircuits(partId++, 1, 1, {circuitId++});
            }
            int below = 0; // the circuit of the supply before
            for (int s = 0; s < shape.supplies; ++s) {
                db.exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max, Used, "
                                       "ProgressBar) VALUES (?, ?, 6, 0, 0)"),
                        {sourceId, QLatin1String(SupplyPart)});
                db.exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, "
                                       "ProgressBar) VALUES (?, ?, ?, 2.5, 0, 0)"),
                        {sourceId, circuitId, QStringLiteral("NAC %1").arg(circuitId)});
                db.exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, "
                                       "PartDescription, VType) VALUES (?, ?, 1, ?, 'Power supply', "
                                       "'PSMAINPWRSPY')"),
                        {shape.chained && below > 0 ? below : panelCircuit(s), partId, QLatin1String(SupplyPart)});
                ownership.bringPowerSources(partId++, 1, {sourceId++});
                below = circuitId++;
            }
            work.commit();
        }
        project.requery();
        project.loadCircuitNames();
        parts_ = project.tree().partCount();
        recorded_ = folder_.filePath(QStringLiteral("recorded.bvs"));
        stripped_ = folder_.filePath(QStringLiteral("stripped.bvs"));
        QString error;
        if (!ConfigurationFile(project).save(recorded_, ProjectFormState{}, &error))
            qFatal("The bench configuration cannot be saved: %s", qPrintable(error));
        stripOwnership(recorded_, stripped_);
    }

    Project &project() { return configuration_.project(); }
    const QString &file(bool withTheRecord) const { return withTheRecord ? recorded_ : stripped_; }
    // The part lines the files hold.
    int partCount() const { return parts_; }

private:
    BenchConfiguration configuration_;
    QTemporaryDir folder_;
    QString recorded_;
    QString stripped_;
    int parts_ = 0;
};

// The shapes measured, as benchmark arguments: lines, monitors, supplies,
// chained (0 or 1), and last whether the file keeps its record (0 or 1).
inline LookAlikeShape lookAlikeShape(const benchmark::State &state)
{
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
            state.range(3) != 0};
}
inline bool withTheRecord(const benchmark::State &state) { return state.range(4) != 0; }

// The files of the shape last asked for; the program's main lets them go
// while Qt's database connections still exist.
inline std::unique_ptr<LookAlikeFiles> &madeLookAlikeFiles()
{
    static std::unique_ptr<LookAlikeFiles> made;
    return made;
}

// The files of one shape, made on first use and kept until another shape is asked for.
inline LookAlikeFiles &lookAlikeFiles(const LookAlikeShape &shape)
{
    std::unique_ptr<LookAlikeFiles> &made = madeLookAlikeFiles();
    static LookAlikeShape madeFor;
    if (!made || madeFor != shape) {
        made.reset();
        made = std::make_unique<LookAlikeFiles>(shape);
        madeFor = shape;
    }
    return *made;
}

// Each shape without the record and with it: a small one that the test run
// takes, look-alike monitors, supplies of one part on the panel and chained,
// and the high-rise job with many look-alike modules and a supply chain.
inline void addLookAlikeShapes(benchmark::internal::Benchmark *b, bool monitors, bool supplies)
{
    const auto both = [=](int lines, int monitorCount, int supplyCount, int chained) {
        if ((monitors && monitorCount > 0) || (supplies && supplyCount > 0))
            for (const int record : {0, 1})
                b->Args({lines, monitorCount, supplyCount, chained, record});
    };
    both(200, 20, 6, 1);
    for (const int monitorCount : {150, 300, 1200})
        both(2000, monitorCount, 0, 0);
    both(2000, 0, 600, 0);
    both(2000, 0, 600, 1);
    both(2000, 0, 2000, 1);
    both(20000, 200, 0, 0);
    both(20000, 2000, 64, 1);
}
inline void lookAlikeShapes(benchmark::internal::Benchmark *b) { addLookAlikeShapes(b, true, true); }
inline void lookAlikeMonitorShapes(benchmark::internal::Benchmark *b) { addLookAlikeShapes(b, true, false); }
inline void lookAlikeSupplyShapes(benchmark::internal::Benchmark *b) { addLookAlikeShapes(b, false, true); }

} // namespace bvst::bench
