// Save and load of a configuration beside their floors: the program's own
// save (rows read from the working database, numbers in the C locale, the
// file replaced atomically) beside pugixml building the same document from
// the same values and writing it; the program's own load (checked, written
// into a fresh working database, the tree requeried) beside pugixml parsing
// the same file and visiting every node and attribute. The load is also
// timed as the first one of a fresh process, where nothing is cached yet:
// the benchmark runs itself once per iteration to load the file once.

#include "BenchConfiguration.h"
#include "XmlFloor.h"
#include "model/ConfigurationFile.h"
#include "model/JobInfo.h"
#include "model/Project.h"
#include "platform/Database.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
#include <vector>

using namespace bvst;

namespace {

// What a saved project holds beyond the bench configuration's lines: draws
// on every line and accessory, detectors with addresses and second-circuit
// draws, a bill of materials of every part number, the job information and
// speaker-strobe pairing records.
void completeProject(Project &project)
{
    Database &db = project.database();
    {
        UnitOfWork work(db);
        db.exec(QStringLiteral("UPDATE Parts SET CircuitDraw = 0.176, C1 = 0.088, C2 = 0.0925, C3 = 0.1005, "
                               "C4 = 0.1135, Speaker = 0"));
        db.exec(QStringLiteral("UPDATE Parts SET VType = 'IDAPHOTODETC', PartDescription = 'Photo detector', "
                               "CircuitDraw = 0.0006, C1 = 0.0003, C2 = 0.01, C3 = 0.00025, C4 = 0.0003, "
                               "Device = 2, Module = 0, SecondCircuitID = '3,7', SecondCircuitDraw = '0.1,0.025' "
                               "WHERE PartID % 5 = 0"));
        db.exec(QStringLiteral("UPDATE Accessory SET C1 = 0.0015, C2 = 0.0015, C3 = 0.001, C4 = 0.0015"));
        db.exec(QStringLiteral("INSERT INTO BOM (HeaderID, Quantity, \"Part Number\", Description, DataSheet, C1, C2, "
                               "C3, C4, Speaker, Include) SELECT 1, SUM(Quantity), PartNumber, MIN(PartDescription), "
                               "LOWER(PartNumber) || '.pdf', SUM(C1), SUM(C2), SUM(C3), SUM(C4), 0, 1 FROM Parts "
                               "GROUP BY PartNumber ORDER BY PartNumber"));
        db.exec(QStringLiteral("INSERT INTO BOM (HeaderID, Quantity, \"Part Number\", Description, DataSheet, C1, C2, "
                               "C3, C4, Speaker, Include) SELECT 1, SUM(Quantity), Accessory, AccessoryDescription, "
                               "'', SUM(C1), SUM(C2), SUM(C3), SUM(C4), 0, 0 FROM Accessory GROUP BY Accessory"));
        QStringList job{QStringLiteral("Smith & Sons <Fire Protection>"),
                        QStringLiteral("1200 Harbour Road"),
                        QStringLiteral("Building C"),
                        QStringLiteral("Floor 3"),
                        QStringLiteral("Springfield"),
                        QStringLiteral("IL"),
                        QStringLiteral("62704"),
                        QStringLiteral("555-0100"),
                        QStringLiteral("555-0101"),
                        QStringLiteral("jobs@smith-sons.example"),
                        QStringLiteral("4711"),
                        QStringLiteral("Dana Müller")};
        for (qsizetype i = job.size(); i < JobInfo::FieldCount; ++i)
            job << QStringLiteral("Billing %1").arg(i);
        JobInfo::writeRow(db, job);
        work.commit();
    }
    const int lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt();
    for (int strobe = 1; strobe + 1 <= lines; strobe += 20)
        project.addSpeakerStrobeRecord({QString(), 2, QStringLiteral("PN-%1").arg(strobe % 37),
                                        QStringLiteral("NAC %1").arg(1 + strobe / 20), QStringLiteral("15 Candela"),
                                        QStringLiteral("NAC %1").arg(2 + strobe / 20), QStringLiteral("1/4 Watt Tap"),
                                        strobe, strobe + 1});
    project.loadCircuitNames();
}

// The save file's template in the bench's program folder.
void installSaveTemplate()
{
    const QString target = Folders::programFolder() + QStringLiteral("/Data/save.bvs");
    QDir().mkpath(Folders::programFolder() + QStringLiteral("/Data"));
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(BVST_SOURCE_DATA_DIR "/Data/save.bvs"), target))
        std::abort();
}

// One configuration at a time: each is built in its own per-user and
// program folder, and a load replaces the working database of whichever
// configuration was built last.
class SizedProject {
public:
    static SizedProject &of(int lines)
    {
        std::unique_ptr<SizedProject> &made = current();
        if (!made || made->lines_ != lines) {
            made.reset();
            made = std::make_unique<SizedProject>(lines);
        }
        return *made;
    }
    // Closes the project while Qt's database connections still exist: at
    // exit they are gone before the statics of this file.
    static void release() { current().reset(); }

    explicit SizedProject(int lines) : lines_(lines), configuration_(lines)
    {
        installSaveTemplate();
        completeProject(configuration_.project());
        forms_.jobInfo = JobInfo::readRow(configuration_.project().database());
    }

    Project &project() { return configuration_.project(); }
    const ProjectFormState &forms() const { return forms_; }

private:
    static std::unique_ptr<SizedProject> &current()
    {
        static std::unique_ptr<SizedProject> made;
        return made;
    }

    int lines_;
    bench::BenchConfiguration configuration_;
    ProjectFormState forms_;
};

// The values of a saved document as plain UTF-8 texts, in file order, and
// that document's file: what the floors build from and read.
struct SavedDocument {
    using Attributes = std::vector<std::pair<std::string, std::string>>; // name, value, in file order
    struct Record {
        Attributes attributes;
        bool valueElements = false;      // the values are child elements, else the record's one text
        std::vector<std::string> values; // of the child elements, or the record's text
    };
    struct Section {
        std::string name;
        std::string recordName;
        std::string valueName;
        std::vector<Record> records;
    };
    Attributes rootAttributes;
    std::vector<Section> sections;
    QString path;
    QByteArray bytes;
};

QString benchFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

QString savedPath(int lines, const char *kind)
{
    return QStringLiteral("%1/%2-%3.bvs").arg(benchFolder()).arg(lines).arg(QString::fromLatin1(kind));
}

SavedDocument readSavedDocument(const QString &path)
{
    SavedDocument saved;
    saved.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    saved.bytes = file.readAll();
    pugi::xml_document doc;
    if (!doc.load_buffer(saved.bytes.constData(), static_cast<size_t>(saved.bytes.size())))
        std::abort();
    const pugi::xml_node root = doc.document_element();
    const auto attributesOf = [](const pugi::xml_node node) {
        SavedDocument::Attributes attributes;
        for (const pugi::xml_attribute attribute : node.attributes())
            attributes.emplace_back(attribute.name(), attribute.value());
        return attributes;
    };
    saved.rootAttributes = attributesOf(root);
    for (const pugi::xml_node section : root.children()) {
        SavedDocument::Section copy;
        copy.name = section.name();
        for (const pugi::xml_node record : section.children()) {
            copy.recordName = record.name();
            SavedDocument::Record values;
            values.attributes = attributesOf(record);
            values.valueElements = record.first_child() && record.first_child().type() == pugi::node_element;
            if (!values.valueElements) {
                values.values.emplace_back(record.text().get());
            } else {
                for (const pugi::xml_node value : record.children()) {
                    copy.valueName = value.name();
                    values.values.emplace_back(value.text().get());
                }
            }
            copy.records.push_back(std::move(values));
        }
        saved.sections.push_back(std::move(copy));
    }
    return saved;
}

// The floor of a save: the same document built from the same values with
// pugixml and written to a file.
void writeFloor(const SavedDocument &saved, const QString &path)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Save");
    for (const auto &[name, value] : saved.rootAttributes)
        root.append_attribute(name.c_str()).set_value(value.c_str());
    for (const SavedDocument::Section &section : saved.sections) {
        pugi::xml_node element = root.append_child(section.name.c_str());
        for (const SavedDocument::Record &values : section.records) {
            pugi::xml_node record = element.append_child(section.recordName.c_str());
            for (const auto &[name, value] : values.attributes)
                record.append_attribute(name.c_str()).set_value(value.c_str());
            if (!values.valueElements) {
                record.text().set(values.values[0].c_str());
            } else {
                for (const std::string &value : values.values)
                    record.append_child(section.valueName.c_str()).text().set(value.c_str());
            }
        }
    }
    if (!doc.save_file(QFile::encodeName(path).constData(), "\t", pugi::format_default, pugi::encoding_utf8))
        std::abort();
}

// The saved document of each size, made once by the program's own save; the
// floor's writing of it is checked to give the same bytes.
const SavedDocument &savedDocument(int lines)
{
    static std::map<int, SavedDocument> made;
    auto found = made.find(lines);
    if (found != made.end())
        return found->second;
    SizedProject &sized = SizedProject::of(lines);
    ConfigurationFile file(sized.project());
    QString error;
    if (!file.save(savedPath(lines, "saved"), sized.forms(), &error))
        qFatal("The bench configuration cannot be saved: %s", qPrintable(error));
    SavedDocument saved = readSavedDocument(savedPath(lines, "saved"));
    writeFloor(saved, savedPath(lines, "check"));
    QFile check(savedPath(lines, "check"));
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != saved.bytes)
        qFatal("The floor does not write the document the program saves");
    return made.emplace(lines, std::move(saved)).first->second;
}

void reportSize(benchmark::State &state, const SavedDocument &saved)
{
    state.counters["bytes"] = static_cast<double>(saved.bytes.size());
}

void BM_Save(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const SavedDocument &saved = savedDocument(lines);
    SizedProject &sized = SizedProject::of(lines);
    ConfigurationFile file(sized.project());
    const QString path = savedPath(lines, "ours");
    for (auto _ : state) {
        if (!file.save(path, sized.forms()))
            state.SkipWithError("save failed");
    }
    reportSize(state, saved);
}

void BM_SaveFloor(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const SavedDocument &saved = savedDocument(lines);
    const QString path = savedPath(lines, "floor");
    for (auto _ : state)
        writeFloor(saved, path);
    reportSize(state, saved);
}

void BM_Load(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const SavedDocument &saved = savedDocument(lines);
    SizedProject &sized = SizedProject::of(lines);
    ConfigurationFile file(sized.project());
    ProjectFormState forms;
    for (auto _ : state) {
        if (!file.load(saved.path, &forms))
            state.SkipWithError("load failed");
    }
    if (sized.project().tree().partCount() != lines)
        state.SkipWithError("the loaded tree is not the saved one");
    reportSize(state, saved);
}

// The argument that makes the program a fresh process's first load.
constexpr const char *FirstLoadArgument = "--first-load";

// The fresh process: a small project open, as when the program has started,
// then the file loaded once; prints the load's milliseconds, or fails.
int firstLoad(const QString &path, int lines)
{
    bench::BenchConfiguration configuration(100);
    installSaveTemplate();
    ConfigurationFile file(configuration.project());
    ProjectFormState forms;
    QElapsedTimer timer;
    timer.start();
    const bool loaded = file.load(path, &forms);
    const qint64 nanoseconds = timer.nsecsElapsed();
    if (!loaded || configuration.project().tree().partCount() != lines)
        return 1;
    std::printf("%.6f\n", static_cast<double>(nanoseconds) / 1e6);
    return 0;
}

void BM_LoadFirstInProcess(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const SavedDocument &saved = savedDocument(lines);
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(FirstLoadArgument), saved.path, QString::number(lines)});
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the fresh process did not load the file");
            break;
        }
        bool ok = false;
        const double milliseconds = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("the fresh process gave no time");
            break;
        }
        state.SetIterationTime(milliseconds / 1000.0);
    }
    reportSize(state, saved);
}

void BM_LoadFloor(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const SavedDocument &saved = savedDocument(lines);
    const std::string path = QFile::encodeName(saved.path).toStdString();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(bench::visit(doc));
    }
    reportSize(state, saved);
}

} // namespace

BENCHMARK(BM_Save)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstInProcess)
    ->Apply(bench::lineCounts)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor)->Apply(bench::lineCounts)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], FirstLoadArgument) == 0)
        return firstLoad(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SizedProject::release();
    return 0;
}
