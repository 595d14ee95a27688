// Who brought what on Open: the bench configuration with one line in a
// hundred a module of one part that brought a circuit of its own, all of
// them looking alike, opened from its file with the record of who brought
// what and without it (told again from the rows, each of those circuits
// then one any of the modules may have brought). Beside them, files made to
// name far more than their rows: runs of a million units on 156 lines, 900
// circuits of 4,700 owners each, a line of a million units on one second
// circuit; each record is refused and the file opens as without it.
//
// BM_OpenLookAlikePeak opens a look-alike file once in a fresh program (the
// benchmark runs itself once per iteration) and reports the peak resident
// memory of that program, in MB, with the record and without it: what is
// told on Open must not grow with the pairs of look-alike lines.

#include "BenchConfiguration.h"
#include "LookAlikeFiles.h"
#include "model/ConfigurationFile.h"
#include "model/Project.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/SaveFileOwnership.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "rules/ModuleCircuits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace bvst;

namespace {

using namespace Qt::StringLiterals;

const QString ModulePart = u"PN-MOD"_s;

// The module's brought circuit, as a catalogue would describe it.
std::optional<BroughtCircuitsLook> benchLooks(const QString &partNumber, const QString &)
{
    if (partNumber != ModulePart)
        return std::nullopt;
    BroughtCircuitsLook look;
    look.kind = u"IDC"_s;
    look.suffix = u"(4-Wire)"_s;
    look.capacities = {0.04};
    return look;
}

// A saved configuration of a size: its file with the record, the same file
// without it, and the made files.
class SavedModules {
public:
    static SavedModules &of(int lines)
    {
        std::unique_ptr<SavedModules> &made = current();
        if (!made || made->lines_ != lines) {
            made.reset();
            made = std::make_unique<SavedModules>(lines);
        }
        return *made;
    }
    // Closes the project while Qt's database connections still exist.
    static void release() { current().reset(); }

    explicit SavedModules(int lines) : lines_(lines), configuration_(lines)
    {
        bench::installSaveTemplate();
        Project &project = configuration_.project();
        Database &db = project.database();
        {
            UnitOfWork work(db);
            Ownership ownership(project);
            std::vector<int> modules;
            db.forEachRow(u"SELECT PartID FROM Parts WHERE PartID % 100 = 0 ORDER BY PartID"_s, {},
                          [&modules](const RowReader &row) { modules.push_back(static_cast<int>(row.integer(0))); });
            // Each power source beyond the panel's stands for a supply: the
            // first line on the panel's first circuit of its name.
            db.forEachRow(
                u"SELECT PowerSourceID, PowerSource FROM PowerSource WHERE PowerSourceID > 1"_s, {},
                [&](const RowReader &row) { supplies_.emplace_back(static_cast<int>(row.integer(0)), row.text(1)); });
            for (const auto &[source, name] : supplies_) {
                const int line = static_cast<int>(
                    db.scalar(u"SELECT MIN(PartID) FROM Parts WHERE PartID % 100 <> 0 AND VType <> 'PSMAINPWRSPY' "
                              "AND CircuitID IN (SELECT CircuitID FROM Circuit WHERE PowerSourceID = 1)"_s)
                        .toInt());
                db.exec(u"UPDATE Parts SET PartNumber = ?, VType = 'PSMAINPWRSPY', Quantity = 1 WHERE PartID = ?"_s,
                        {name, line});
                ownership.bringPowerSources(line, 1, {source});
            }
            int circuitId = static_cast<int>(db.nextId(u"Circuit"_s, u"CircuitID"_s));
            int number = 1;
            for (const int partId : modules) {
                db.exec(u"UPDATE Parts SET PartNumber = ?, VType = 'IDAMODULESAD', Quantity = 1 WHERE PartID = ?"_s,
                        {ModulePart, partId});
                db.exec(u"INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, "
                        "LinkedCircuitID, Locked, ModuleAdd) VALUES (1, ?, ?, 0.04, 0, 0, 0, 0, ?)"_s,
                        {circuitId, u"IDC %1 (4-Wire)"_s.arg(number++), ModulePart});
                ownership.bringCircuits(partId, 1, 1, {circuitId++});
            }
            work.commit();
        }
        project.loadCircuitNames();
        recorded_ = folder_.filePath(u"recorded.bvs"_s);
        stripped_ = folder_.filePath(u"stripped.bvs"_s);
        QString error;
        if (!ConfigurationFile(project).save(recorded_, ProjectFormState{}, &error))
            qFatal("The bench configuration cannot be saved: %s", qPrintable(error));
        bench::stripOwnership(recorded_, stripped_);
        makeFiles();
    }

    Project &project() { return configuration_.project(); }
    const QString &file(const std::string &kind) const { return files_.at(kind); }
    const QString &recorded() const { return recorded_; }
    const QString &stripped() const { return stripped_; }

private:
    static std::unique_ptr<SavedModules> &current()
    {
        static std::unique_ptr<SavedModules> made;
        return made;
    }
    // The made files: the configuration's rows with records that name far more.
    void makeFiles()
    {
        files_["recorded"] = recorded_;
        files_["stripped"] = stripped_;
        const auto made = [this](const std::string &kind, const auto &change) {
            pugi::xml_document doc;
            if (!doc.load_file(QFile::encodeName(recorded_).constData()))
                std::abort();
            pugi::xml_node save = doc.child("Save");
            change(save);
            SaveFileOwnership::seal(save);
            const QString path = folder_.filePath(QString::fromStdString(kind) + u".bvs"_s);
            if (!doc.save_file(QFile::encodeName(path).constData()))
                std::abort();
            files_[kind] = path;
        };
        made("long runs", [](pugi::xml_node save) {
            int lines = 0;
            for (pugi::xml_node record : save.child("Parts").children("PartObj")) {
                if (lines++ == 156)
                    break;
                record.remove_attribute("UnitSecondCircuits");
                record.append_attribute("UnitSecondCircuits").set_value("1-1000000:1");
            }
        });
        made("many owners", [](pugi::xml_node save) {
            std::string owners;
            for (int line = 1; line <= 4700; ++line)
                owners += (line > 1 ? "," : "") + std::to_string(line) + ":0";
            int circuits = 0;
            for (pugi::xml_node record : save.child("Circuit").children("CircuitObj")) {
                if (circuits++ == 900)
                    break;
                record.remove_attribute("BroughtBy");
                record.append_attribute("BroughtBy").set_value(owners.c_str());
            }
        });
        made("huge quantity", [](pugi::xml_node save) {
            pugi::xml_node record = save.child("Parts").child("PartObj");
            pugi::xml_node quantity = record.first_child().next_sibling().next_sibling();
            quantity.text().set("1000000");
            record.append_attribute("UnitSecondCircuits").set_value("1-1000000:1");
        });
    }

    int lines_;
    bench::BenchConfiguration configuration_;
    QTemporaryDir folder_;
    QString recorded_;
    QString stripped_;
    std::map<std::string, QString> files_;
    std::vector<std::pair<int, QString>> supplies_;
};

void open(benchmark::State &state, const std::string &kind)
{
    const int lines = static_cast<int>(state.range(0));
    SavedModules &saved = SavedModules::of(lines);
    ConfigurationFile file(saved.project());
    ConfigurationFile::Opening opening;
    opening.looks = benchLooks;
    const QString &path = saved.file(kind);
    bool read = false;
    for (auto _ : state) {
        if (!file.load(path, nullptr, opening))
            state.SkipWithError("the file does not open");
        read = file.ownershipRead();
    }
    if (read != (kind == "recorded"))
        state.SkipWithError("the record was not taken or passed over as it should be");
    if (saved.project().tree().partCount() != lines)
        state.SkipWithError("the opened tree is not the saved one");
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
}

void BM_OpenWithTheRecord(benchmark::State &state) { open(state, "recorded"); }
void BM_OpenWithoutTheRecord(benchmark::State &state) { open(state, "stripped"); }
void BM_OpenARecordOfLongRuns(benchmark::State &state) { open(state, "long runs"); }
void BM_OpenARecordOfManyOwners(benchmark::State &state) { open(state, "many owners"); }
void BM_OpenARecordOfAHugeQuantity(benchmark::State &state) { open(state, "huge quantity"); }

// A file whose brought circuits and power sources look alike, opened with
// its record and without it (who brought what then told from the rows).
void BM_OpenLookAlike(benchmark::State &state)
{
    bench::LookAlikeFiles &files = bench::lookAlikeFiles(bench::lookAlikeShape(state));
    const bool withTheRecord = bench::withTheRecord(state);
    ConfigurationFile file(files.project());
    ConfigurationFile::Opening opening;
    opening.looks = ModuleCircuits::looks(nullptr);
    bool read = false;
    for (auto _ : state) {
        if (!file.load(files.file(withTheRecord), nullptr, opening))
            state.SkipWithError("the file does not open");
        read = file.ownershipRead();
    }
    if (read != withTheRecord)
        state.SkipWithError("the record was not taken or passed over as it should be");
    if (files.project().tree().partCount() != files.partCount())
        state.SkipWithError("the opened tree is not the saved one");
}

// The argument that makes the benchmark a fresh program opening one file.
constexpr const char *OpenPeakArgument = "--open-peak";

// The program's peak resident memory in kB, as the system reports it for
// this program alone (VmHWM: the peak of the parent that started it, which a
// process's resource usage would take over, is not counted).
long long peakResidentKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    return -1;
}

// The fresh program: a small project open, then the file opened over it as
// BM_OpenLookAlike opens it; prints the program's peak resident memory in
// kB, or fails.
int openPeak(const QString &path, bool withTheRecord)
{
    int result = 1;
    {
        bench::BenchConfiguration configuration(200);
        bench::installSaveTemplate();
        ConfigurationFile file(configuration.project());
        ConfigurationFile::Opening opening;
        opening.looks = ModuleCircuits::looks(nullptr);
        if (file.load(path, nullptr, opening) && file.ownershipRead() == withTheRecord) {
            std::printf("%lld\n", peakResidentKilobytes());
            result = 0;
        }
    }
    return result;
}

void BM_OpenLookAlikePeak(benchmark::State &state)
{
    bench::LookAlikeFiles &files = bench::lookAlikeFiles(bench::lookAlikeShape(state));
    const bool withTheRecord = bench::withTheRecord(state);
    double peak = 0.0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(OpenPeakArgument), files.file(withTheRecord), withTheRecord ? u"1"_s : u"0"_s});
        const bool opened =
            child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        bool read = false;
        const double kB = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&read);
        if (!opened || !read) {
            state.SkipWithError("the fresh program did not open the file");
            break;
        }
        peak = std::max(peak, kB / 1024.0);
    }
    state.counters["peakMB"] = peak;
    state.counters["bytes"] = static_cast<double>(QFile(files.file(withTheRecord)).size());
}

// Look-alike monitors of one group, as many as a campus job may hold.
void lookAlikePeakShapes(benchmark::internal::Benchmark *b)
{
    for (const int record : {0, 1})
        b->Args({200, 20, 6, 1, record});
    for (const int monitors : {3150, 6300, 9450})
        for (const int record : {0, 1})
            b->Args({200, monitors, 0, 0, record});
    for (const int supplies : {2000, 4000})
        for (const int record : {0, 1})
            b->Args({200, 0, supplies, 1, record});
}

} // namespace

BENCHMARK(BM_OpenWithTheRecord)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithoutTheRecord)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenARecordOfLongRuns)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenARecordOfManyOwners)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenARecordOfAHugeQuantity)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLookAlike)->Apply(bench::lookAlikeShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLookAlikePeak)->Apply(lookAlikePeakShapes)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], OpenPeakArgument) == 0)
        return openPeak(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "1") == 0);
    const int result = bench::runBenchmarks(argc, argv);
    SavedModules::release();
    bench::madeLookAlikeFiles().reset();
    return result;
}
