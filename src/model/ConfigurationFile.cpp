#include "model/ConfigurationFile.h"

#include "model/CatalogueLookup.h"
#include "model/JobInfo.h"
#include "model/PanelMapping.h"
#include "model/PanelTemplate.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/SaveFileCheck.h"
#include "model/SecondCircuitList.h"
#include "platform/BulkInsert.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/InputLimits.h"
#include "platform/Prompter.h"
#include "platform/Xml.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <string_view>

namespace bvst {

namespace {

const char *const SectionNames[] = {"CircuitOptions", "SLC",   "JobInfo",   "BOM",         "PowerSource",
                                    "Circuit",        "Parts", "Accessory", "MyCollection"};

// The option arrays of the options form: name prefix, frame tag, circuits, indexes present.
struct OptionFrame {
    const char *prefix;
    const char *tag;
    int circuits;
    std::initializer_list<int> indexes;
};
const OptionFrame OptionFrames[] = {
    {"opt4460_", "RN4460", 6, {0, 1, 2, 3, 4, 5}},
    {"opt7030_", "RN3180", 2, {0, 1, 2, 3}},
    {"opt4340_", "RN4340", 2, {0, 1, 2, 3, 5}},
    {"opt4448_", "RN4448", 4, {0, 1, 2, 3, 5}},
};

// How a saved column is written: a whole number, a single value (plain
// decimal, the fewest digits that read back the same) or a text.
enum class SavedKind { Whole, Single, Text };

struct SavedColumn {
    const char *name;
    SavedKind kind;
};

constexpr SavedColumn BomColumns[] = {
    {"Quantity", SavedKind::Whole}, {"Part Number", SavedKind::Text}, {"Description", SavedKind::Text},
    {"DataSheet", SavedKind::Text}, {"C1", SavedKind::Single},        {"C2", SavedKind::Single},
    {"C3", SavedKind::Single},      {"C4", SavedKind::Single},        {"Speaker", SavedKind::Single},
};

constexpr SavedColumn PowerSourceColumns[] = {
    {"PowerSourceID", SavedKind::Whole}, {"PowerSource", SavedKind::Text},   {"Max", SavedKind::Single},
    {"Used", SavedKind::Single},         {"ProgressBar", SavedKind::Single},
};

constexpr SavedColumn CircuitColumns[] = {
    {"PowerSourceID", SavedKind::Whole},   {"CircuitID", SavedKind::Whole},
    {"Circuit", SavedKind::Text},          {"Max", SavedKind::Single},
    {"Used", SavedKind::Single},           {"ProgressBar", SavedKind::Single},
    {"LinkedCircuitID", SavedKind::Whole},
};

constexpr SavedColumn PartsColumns[] = {
    {"CircuitID", SavedKind::Whole},
    {"PartID", SavedKind::Whole},
    {"Quantity", SavedKind::Whole},
    {"PartNumber", SavedKind::Text},
    {"PartDescription", SavedKind::Text},
    {"VType", SavedKind::Text},
    {"CircuitDraw", SavedKind::Single},
    {"C1", SavedKind::Single},
    {"C2", SavedKind::Single},
    {"C3", SavedKind::Single},
    {"C4", SavedKind::Single},
    {"Speaker", SavedKind::Single},
    {"Device", SavedKind::Single},
    {"Module", SavedKind::Single},
    {"SecondCircuitID", SavedKind::Text},
    {"SecondCircuitDraw", SavedKind::Text},
};

constexpr SavedColumn AccessoryColumns[] = {
    {"PartID", SavedKind::Whole},
    {"Quantity", SavedKind::Whole},
    {"Accessory", SavedKind::Text},
    {"AccessoryDescription", SavedKind::Text},
    {"C1", SavedKind::Single},
    {"C2", SavedKind::Single},
    {"C3", SavedKind::Single},
    {"C4", SavedKind::Single},
    {"Speaker", SavedKind::Single},
    {"SecondCircuitID", SavedKind::Text},
    {"SecondCircuitDraw", SavedKind::Text},
};

// Writes one saved value as the element's text: numbers in the C locale, an
// empty text for a missing number. Never writes what the loader would
// refuse: the user would lose the project.
void setSavedValue(pugi::xml_node element, const QVariant &value, SavedKind kind)
{
    if (kind == SavedKind::Text) {
        element.text().set(value.toString().toUtf8().constData());
        return;
    }
    if (value.isNull()) {
        element.text().set("");
        return;
    }
    SecondCircuitList::DrawText buffer;
    std::string_view text;
    if (kind == SavedKind::Whole) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.toLongLong());
        text = {buffer.data(), static_cast<size_t>(result.ptr - buffer.data())};
    } else {
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::fabs(number) > InputLimits::MaxMagnitude)
            throw std::range_error(
                QStringLiteral("the value %1 is larger than a save file holds").arg(number).toStdString());
        text = SecondCircuitList::formatDraw(number, buffer);
    }
    buffer[text.size()] = '\0';
    element.text().set(buffer.data());
}

// Appends one record per row of the table, its values in the columns' order.
void writeTable(Database &db, pugi::xml_node section, const char *table, const char *recordName, const char *valueName,
                std::span<const SavedColumn> columns)
{
    QStringList names;
    for (const SavedColumn &column : columns)
        names << Database::quoteIdentifier(QString::fromLatin1(column.name));
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                            .arg(names.join(QStringLiteral(", ")), QString::fromLatin1(table));
    db.forEachRow(sql, {}, [&](const RowReader &row) {
        pugi::xml_node record = section.append_child(recordName);
        for (size_t i = 0; i < columns.size(); ++i) {
            try {
                setSavedValue(record.append_child(valueName), row.value(static_cast<int>(i)), columns[i].kind);
            } catch (const std::exception &e) {
                throw std::runtime_error(QStringLiteral("%1, column %2: %3")
                                             .arg(QString::fromLatin1(table), QString::fromLatin1(columns[i].name),
                                                  QString::fromUtf8(e.what()))
                                             .toStdString());
            }
        }
    });
}

void appendValues(pugi::xml_node section, const char *recordName, const char *valueName, const QStringList &values)
{
    pugi::xml_node record = section.append_child(recordName);
    for (const QString &value : values)
        record.append_child(valueName).text().set(value.toUtf8().constData());
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-')) || c.unicode() > 127)
            return false;
    }
    return true;
}

// The panel as the rest of the program spells it: the name of its template
// file on disk, found without regard to letter case ("rn4460ss" is
// RN4460SS, whose family, options frame and captions depend on the exact
// spelling). Empty for a panel without a template or a name that is not plain.
QString canonicalPanelName(const QString &panel)
{
    if (!isPlainName(panel))
        return {};
    const QFileInfo found(Folders::resolveProgramPath(QStringLiteral("\\Template\\") + panel + QStringLiteral(".xml")));
    if (!found.isFile())
        return {};
    const QString name = found.fileName();
    return name.left(name.size() - 4);
}

// The check has refused anything out of range before the loader runs: these only convert.
template <typename Text> qint64 wholeValue(const Text &text, const char *what)
{
    return SaveFileCheck::wholeValue(text, what, std::numeric_limits<qint64>::min(),
                                     std::numeric_limits<qint64>::max());
}
QString textOf(const char *utf8) { return QString::fromUtf8(utf8); }
using SaveFileCheck::requireCount;
using SaveFileCheck::singleValue;

} // namespace

struct LoadedDocument {
    pugi::xml_document doc;
    pugi::xml_node root;
    SaveFileCheck::CheckedRecords records;
    pugi::xml_node section(const char *name) const { return root.child(name); }
};

QString ConfigurationFile::frameTagFor(const QString &panelPartNumber)
{
    static const std::pair<const char *, const char *> frames[] = {
        {"RN4340H", "RN4340"}, {"RN4340SS", "RN4340"}, {"RN4448H", "RN4448"},     {"RN4448SS", "RN4448"},
        {"RN4460H", "RN4460"}, {"RN4460SS", "RN4460"}, {"RN4460-EVSH", "RN4460"}, {"RN4460-EVSSS", "RN4460"},
    };
    for (const auto &[panel, tag] : frames) {
        if (panelPartNumber == QLatin1String(panel))
            return QString::fromLatin1(tag);
    }
    return panelPartNumber;
}

QString ConfigurationFile::frameTagOfOption(const QString &objectName)
{
    for (const OptionFrame &frame : OptionFrames) {
        if (objectName.startsWith(QLatin1String(frame.prefix)))
            return QString::fromLatin1(frame.tag);
    }
    return {};
}

bool ConfigurationFile::isKnownCircuitOption(const QString &objectName, int index)
{
    for (const OptionFrame &frame : OptionFrames) {
        for (int circuit = 1; circuit <= frame.circuits; ++circuit) {
            if (objectName != QLatin1String(frame.prefix) + QString::number(circuit))
                continue;
            return std::find(frame.indexes.begin(), frame.indexes.end(), index) != frame.indexes.end();
        }
    }
    return false;
}

QStringList ConfigurationFile::readJobInfo(Database &db)
{
    const Row row = db.firstRow(QStringLiteral("SELECT * FROM JobInfo ORDER BY rowid LIMIT 1"));
    QStringList values;
    for (int i = 0; i < JobInfo::FieldCount; ++i)
        values << row.value(JobInfo::column(i)).toString();
    return values;
}

void ConfigurationFile::writeJobInfo(Database &db, const QStringList &values)
{
    QStringList assignments{QStringLiteral("HeaderID = 1")};
    QVariantList params;
    for (int i = 0; i < ProjectFormState::JobInfoCount && i < values.size(); ++i) {
        assignments << JobInfo::column(i) + QStringLiteral(" = ?");
        params << values.at(i);
    }
    db.exec(QStringLiteral("UPDATE JobInfo SET %1 WHERE rowid = (SELECT MIN(rowid) FROM JobInfo)")
                .arg(assignments.join(QStringLiteral(", "))),
            params);
}

bool ConfigurationFile::save(const QString &path, const ProjectFormState &forms, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    try {
        Database &db = project_.database();
        const QString templatePath = Folders::resolveProgramPath(QStringLiteral("\\data\\save.bvs"));
        const QString scratch = Folders::userDataFolder() + QStringLiteral("/sv.bvs");
        QFile::remove(scratch);
        if (!QFile::copy(templatePath, scratch))
            return fail(QStringLiteral("The save-file template %1 cannot be copied.").arg(templatePath));
        pugi::xml_document doc;
        QString parseError;
        const bool loaded = xml::load(doc, scratch, &parseError);
        QFile::remove(scratch);
        if (!loaded)
            return fail(parseError);
        pugi::xml_node root = doc.document_element();
        pugi::xml_node sections[std::size(SectionNames)];
        size_t found = 0;
        for (pugi::xml_node child = root.first_child(); child && found < std::size(SectionNames);
             child = child.next_sibling()) {
            if (child.type() != pugi::node_element || std::strcmp(child.name(), SectionNames[found]) != 0)
                return fail(QStringLiteral("The save-file template %1 does not hold the nine sections in order.")
                                .arg(templatePath));
            sections[found++] = child;
        }
        if (found != std::size(SectionNames) || std::strcmp(root.name(), "Save") != 0)
            return fail(QStringLiteral("The save-file template %1 does not hold the nine sections in order.")
                            .arg(templatePath));

        const ProjectState &state = project_.state();
        root.remove_attribute("PanelName");
        root.append_attribute("PanelName").set_value(xml::utf8(state.panelPartNumber).c_str());

        const QString tag = frameTagFor(state.panelPartNumber);
        for (const ProjectFormState::CircuitOption &option : forms.circuitOptions) {
            if (frameTagOfOption(option.objectName) != tag || !isKnownCircuitOption(option.objectName, option.index))
                continue;
            pugi::xml_node element = sections[0].append_child("Option");
            element.text().set(xml::utf8(QString::number(option.index)).c_str());
            element.append_attribute("ObjectName").set_value(xml::utf8(option.objectName).c_str());
        }
        for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop) {
            const SlcCounters::Loop counters = project_.slcCounters().loop(loop);
            pugi::xml_node element = sections[1].append_child("Values");
            element.append_attribute("SLCText").set_value(xml::utf8(QStringLiteral("SLC %1").arg(loop)).c_str());
            element.text().set(xml::utf8(QStringLiteral("%1,%2").arg(counters.devices).arg(counters.modules)).c_str());
        }
        JobInfo::writeSection(sections[2], forms.jobInfo.isEmpty() ? readJobInfo(db) : forms.jobInfo);

        writeTable(db, sections[3], "BOM", "BOMObj", "ItemBOM", BomColumns);
        writeTable(db, sections[4], "PowerSource", "PSObj", "ItemPS", PowerSourceColumns);
        writeTable(db, sections[5], "Circuit", "CircuitObj", "ItemCircuit", CircuitColumns);
        writeTable(db, sections[6], "Parts", "PartObj", "ItemPart", PartsColumns);
        writeTable(db, sections[7], "Accessory", "AccessoryObj", "ItemAcc", AccessoryColumns);
        for (const SpeakerStrobeRecord &record : project_.speakerStrobeEntries()) {
            appendValues(sections[8], "CollObj", "ItemColl",
                         {record.keyId, QString::number(record.qty), record.partNumber, record.nac, record.candela,
                          record.speaker, record.wattTap, QString::number(record.strobeId),
                          QString::number(record.speakerId)});
        }

        QString writeError;
        if (!xml::saveAtomically(doc, path, &writeError))
            return fail(writeError);
    } catch (const DatabaseError &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromStdString(e.what()));
    }
    project_.state().configurationChanged = false;
    return true;
}

FilePrompt ConfigurationFile::saveAsPrompt(const QString &currentSaveFile)
{
    FilePrompt prompt;
    prompt.title = QStringLiteral("Save As...");
    try {
        prompt.initialFolder = Folders::specialFolder(5);
    } catch (const SpecialFolderError &) {
        // Without a documents folder the dialog starts where it likes.
    }
    prompt.initialFileName = currentSaveFile;
    prompt.filter = QStringLiteral("Brenvale Zoredoduv Tool Save File (*.bvs)");
    prompt.defaultSuffix = QStringLiteral("bvs");
    prompt.save = true;
    return prompt;
}

QString ConfigurationFile::savePathFor(const QString &chosen)
{
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("bvs") : chosen + QStringLiteral(".bvs");
}

bool ConfigurationFile::saveAs(const ProjectFormState &forms)
{
    const QString path = savePathFor(prompter().file(saveAsPrompt(project_.state().currentSaveFile)));
    if (path.isEmpty())
        return false;
    QString error;
    if (!save(path, forms, &error)) {
        showMessage(error, PromptIcon::Critical);
        return false;
    }
    project_.state().currentSaveFile = path;
    return true;
}

bool ConfigurationFile::load(const QString &path, ProjectFormState *forms)
{
    project_.reset();
    ProjectState &state = project_.state();
    const ProjectState before = state;
    const auto refuse = [&](const QString &reason) {
        project_.reset();
        // Nothing of the program-wide values changes with a refused file.
        state = before;
        showMessage(reason);
        return false;
    };

    LoadedDocument document;
    QString parseError;
    QByteArray raw;
    if (!xml::load(document.doc, path, &parseError, InputLimits::MaxSaveFileBytes, &raw))
        return refuse(parseError);
    document.root = document.doc.child("Save");
    if (!document.root)
        return refuse(QStringLiteral("%1 is no BVST save file.").arg(path));
    // The whole file is checked before the open project is touched.
    try {
        document.records = SaveFileCheck::check(raw, document.doc);
    } catch (const SaveFileError &e) {
        return refuse(QStringLiteral("%1: %2").arg(path, e.message()));
    }
    const QString panel = canonicalPanelName(xml::attr(document.root, "PanelName"));
    if (panel.isEmpty())
        return refuse(QStringLiteral("%1 names the panel \"%2\", which this program does not know.")
                          .arg(path, InputLimits::quoted(xml::attr(document.root, "PanelName"))));

    state.panelPartNumber = panel;
    state.panelFamily = PanelMapping::familyOf(panel);
    QString createError;
    if (!project_.createNewConfig(panel, &createError))
        return refuse(createError);

    ProjectFormState loadedForms;
    try {
        UnitOfWork work(project_.database());
        loadRecords(document);
        for (const pugi::xml_node option : document.section("CircuitOptions").children("Option")) {
            bool ok = false;
            const QString name = xml::attr(option, "ObjectName");
            const int index = xml::text(option.text().get()).trimmed().toInt(&ok);
            if (ok && isKnownCircuitOption(name, index))
                loadedForms.circuitOptions.push_back({name, index});
        }
        loadedForms.jobInfo = JobInfo::readSection(document.section("JobInfo"));
        writeJobInfo(project_.database(), loadedForms.jobInfo);
        work.commit();
    } catch (const DatabaseError &e) {
        return refuse(QStringLiteral("%1: %2").arg(path, e.message()));
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what())));
    }

    project_.loadCircuitNames();
    state.configurationChanged = false;
    if (forms)
        *forms = loadedForms;
    return true;
}

namespace {

struct SplitLine {
    qint64 partId = 0;
    qint64 circuitId = 0;
    QString partNumber;
    qint64 points = 0; // the addresses of all its units
};

// A line of the oldest record form whose part lets the user split its
// addresses ("?n"): the file kept neither the split nor the total, but the
// loop's counters imply them when the line is the only one of its kind on
// its loop. Otherwise the file cannot be read soundly: a line without
// addresses would let later adds pass the loop and panel limits.
void placeSplitAddresses(Database &db, const std::vector<SplitLine> &lines, const SlcCounters::Snapshot &counters)
{
    std::map<int, int> linesPerLoop;
    for (const SplitLine &line : lines) {
        const QString loopName =
            db.scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE CircuitID = ?"), {line.circuitId}).toString();
        const int loop = SlcCounters::loopNumber(loopName);
        if (loop > 0)
            ++linesPerLoop[loop];
    }
    for (const SplitLine &line : lines) {
        const QString loopName =
            db.scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE CircuitID = ?"), {line.circuitId}).toString();
        const int loop = SlcCounters::loopNumber(loopName);
        const auto refuse = [&] {
            return std::runtime_error(
                QStringLiteral("The addresses of %1 on %2 cannot be told from this file: it keeps "
                               "neither them nor a loop count that implies them.")
                    .arg(line.partNumber, loopName.isEmpty() ? QStringLiteral("its circuit") : loopName)
                    .toStdString());
        };
        if (loop == 0 || linesPerLoop[loop] != 1)
            throw refuse();
        const Row others =
            db.firstRow(QStringLiteral("SELECT TOTAL(Device) AS Devices, TOTAL(Module) AS Modules FROM Parts "
                                       "WHERE CircuitID IN (SELECT CircuitID FROM Circuit WHERE Circuit = ?) "
                                       "AND PartID <> ?"),
                        {loopName, line.partId});
        const SlcCounters::Loop &counted = counters[static_cast<size_t>(loop - 1)];
        const qint64 devices =
            counted.devices - static_cast<qint64>(others.value(QStringLiteral("Devices")).toDouble());
        const qint64 modules =
            counted.modules - static_cast<qint64>(others.value(QStringLiteral("Modules")).toDouble());
        if (devices < 0 || modules < 0 || devices + modules != line.points)
            throw refuse();
        db.exec(QStringLiteral("UPDATE Parts SET Device = ?, Module = ? WHERE PartID = ?"),
                {static_cast<double>(devices), static_cast<double>(modules), line.partId});
    }
}

} // namespace

void ConfigurationFile::loadRecords(const LoadedDocument &document)
{
    Database &db = project_.database();
    SlcCounters::Snapshot counters = project_.slcCounters().snapshot();
    for (const pugi::xml_node values : document.section("SLC").children("Values")) {
        const int loop = SlcCounters::loopNumber(xml::attr(values, "SLCText"));
        if (loop == 0)
            continue;
        const QString text = xml::text(values.text().get());
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        counters[static_cast<size_t>(loop - 1)] = {
            static_cast<qint32>(wholeValue(comma < 0 ? text : text.left(comma), "device counter")),
            static_cast<qint32>(wholeValue(comma < 0 ? QStringLiteral("0") : text.mid(comma + 1), "module counter"))};
    }

    BulkInsert insertBom(db,
                         QStringLiteral("INSERT INTO BOM (HeaderID, Quantity, \"Part Number\", Description, DataSheet, "
                                        "C1, C2, C3, C4, Speaker, Include) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const SaveFileCheck::RecordValues &v : document.records.bom) {
        requireCount(v, {9}, "BOMObj");
        insertBom.integer(wholeValue(v[0], "quantity"))
            .utf8Text(v[1])
            .utf8Text(v[2])
            .utf8Text(v[3])
            .real(singleValue(v[4], "C1"))
            .real(singleValue(v[5], "C2"))
            .real(singleValue(v[6], "C3"))
            .real(singleValue(v[7], "C4"))
            .real(singleValue(v[8], "speaker value"))
            .integer(*v[3] == '\0' ? 0 : 1)
            .run();
    }

    db.exec(QStringLiteral("DELETE FROM PowerSource"));
    BulkInsert insertPowerSource(
        db,
        QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max, Used, ProgressBar) "
                       "VALUES (?, ?, ?, ?, ?)"));
    for (const SaveFileCheck::RecordValues &v : document.records.powerSources) {
        requireCount(v, {5}, "PSObj");
        insertPowerSource.integer(wholeValue(v[0], "power source id"))
            .utf8Text(v[1])
            .real(singleValue(v[2], "capacity"))
            .real(singleValue(v[3], "load"))
            .real(singleValue(v[4], "percent used"))
            .run();
    }

    db.exec(QStringLiteral("DELETE FROM Circuit"));
    BulkInsert insertCircuit(
        db,
        QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, "
                       "LinkedCircuitID) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const SaveFileCheck::RecordValues &v : document.records.circuits) {
        requireCount(v, {7, 6}, "CircuitObj");
        insertCircuit.integer(wholeValue(v[0], "power source id"))
            .integer(wholeValue(v[1], "circuit id"))
            .utf8Text(v[2])
            .real(singleValue(v[3], "capacity"))
            .real(singleValue(v[4], "load"))
            .real(singleValue(v[5], "percent used"))
            .integer(v.size() >= 7 ? wholeValue(v[6], "linked circuit id") : 0)
            .run();
    }

    db.exec(QStringLiteral("DELETE FROM Parts"));
    std::vector<SplitLine> splitLines;
    BulkInsert insertPart(
        db,
        QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, "
                       "CircuitDraw, C1, C2, C3, C4, Speaker, Device, Module, SecondCircuitID, SecondCircuitDraw) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const SaveFileCheck::RecordValues &v : document.records.parts) {
        requireCount(v, {16, 14, 12}, "PartObj");
        const qint64 quantity = wholeValue(v[2], "quantity");
        double device = 0.0;
        double module = 0.0;
        if (v.size() >= 13) {
            device = singleValue(v[12], "device count");
            module = singleValue(v[13], "module count");
        } else if (std::strncmp(v[5], "IDA", 3) == 0) {
            // The oldest form kept no addresses: one unit's come from the catalogue.
            const CatalogueLookup *catalogue = project_.catalogue();
            const pugi::xml_node node = catalogue ? catalogue->partNode(textOf(v[3])) : pugi::xml_node();
            const pugi::xml_node currentDraw = node.child("CurrentDraw");
            const auto attributes = currentDraw.attributes();
            if (std::distance(attributes.begin(), attributes.end()) >= 2) {
                const QString devices = xml::attr(currentDraw, "Devices").trimmed();
                if (devices.startsWith(QLatin1Char('?')))
                    splitLines.push_back({wholeValue(v[1], "part id"), wholeValue(v[0], "circuit id"), textOf(v[3]),
                                          devices.mid(1).toLongLong() * quantity});
                device = static_cast<double>(devices.toInt() * quantity);
                module = static_cast<double>(xml::attr(currentDraw, "Modules").trimmed().toInt() * quantity);
            }
        }
        const bool hasSecond = v.size() >= 15;
        insertPart.integer(wholeValue(v[0], "circuit id"))
            .integer(wholeValue(v[1], "part id"))
            .integer(quantity)
            .utf8Text(v[3])
            .utf8Text(v[4])
            .utf8Text(v[5])
            .real(singleValue(v[6], "circuit draw"))
            .real(singleValue(v[7], "C1"))
            .real(singleValue(v[8], "C2"))
            .real(singleValue(v[9], "C3"))
            .real(singleValue(v[10], "C4"))
            .real(singleValue(v[11], "speaker value"))
            .real(device)
            .real(module)
            .utf8Text(hasSecond ? v[14] : nullptr)
            .utf8Text(hasSecond ? v[15] : nullptr)
            .run();
    }

    placeSplitAddresses(db, splitLines, counters);

    db.exec(QStringLiteral("DELETE FROM Accessory"));
    BulkInsert insertAccessory(
        db,
        QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription, C1, C2, C3, "
                       "C4, Speaker, SecondCircuitID, SecondCircuitDraw) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const SaveFileCheck::RecordValues &v : document.records.accessories) {
        requireCount(v, {11, 9}, "AccessoryObj");
        const bool hasSecond = v.size() >= 10;
        insertAccessory.integer(wholeValue(v[0], "part id"))
            .integer(wholeValue(v[1], "quantity"))
            .utf8Text(v[2])
            .utf8Text(v[3])
            .real(singleValue(v[4], "C1"))
            .real(singleValue(v[5], "C2"))
            .real(singleValue(v[6], "C3"))
            .real(singleValue(v[7], "C4"))
            .real(singleValue(v[8], "speaker value"))
            .utf8Text(hasSecond ? v[9] : nullptr)
            .utf8Text(hasSecond ? v[10] : nullptr)
            .run();
    }

    PairingCollection records;
    for (const SaveFileCheck::RecordValues &v : document.records.pairings) {
        requireCount(v, {9}, "CollObj");
        wholeValue(v[0], "pairing key");
        records.add({textOf(v[0]), static_cast<qint32>(wholeValue(v[1], "quantity")), textOf(v[2]), textOf(v[3]),
                     textOf(v[4]), textOf(v[5]), textOf(v[6]), static_cast<qint32>(wholeValue(v[7], "strobe line id")),
                     static_cast<qint32>(wholeValue(v[8], "speaker line id"))});
    }

    // Everything read: only now does the in-memory state change.
    project_.slcCounters().restore(counters);
    project_.speakerStrobeEntries() = records;
    if (!records.empty())
        project_.state().nextSpeakerStrobeKey = static_cast<qint32>(records.largestKey() + 1);
}

} // namespace bvst
