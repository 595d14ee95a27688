#include "model/SaveFileReader.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/JobInfo.h"
#include "model/PanelMapping.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/SaveFileCheck.h"
#include "model/SaveFileLayout.h"
#include "model/ownership/SaveFileOwnership.h"
#include "platform/BulkInsert.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <QFileInfo>

#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

namespace bvst {

struct LoadedDocument {
    QByteArray bytes; // the file's, which the document is parsed in: it lives as long
    pugi::xml_document doc;
    pugi::xml_node root;
    SaveFileCheck::CheckedRecords records;
    pugi::xml_node section(SaveFileLayout::Section which) const
    {
        return root.child(SaveFileLayout::SectionNames[static_cast<std::size_t>(which)]);
    }
};

namespace {

using SaveFileCheck::RecordValues;
using SaveFileCheck::requireCount;
using SaveFileCheck::singleValue;
using SaveFileLayout::TableSection;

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

// The check has refused anything out of range before the reader runs: these only convert.
template <typename Text> qint64 wholeValue(const Text &text, const char *what)
{
    return SaveFileCheck::wholeValue(text, what, std::numeric_limits<qint64>::min(),
                                     std::numeric_limits<qint64>::max());
}
QString textOf(const char *utf8) { return QString::fromUtf8(utf8); }

// Binds the record's values at positions [from, to) to the columns they land
// in, each read as its column's kind.
void bindSaved(BulkInsert &insert, const TableSection &section, const RecordValues &values, int from, int to)
{
    for (int position = from; position < to; ++position) {
        const WorkingColumn &column = section.columnAt(position);
        const char *value = values[position];
        switch (column.type.kind) {
        case ColumnKind::Whole:
            insert.integer(wholeValue(value, column.name));
            break;
        case ColumnKind::Real:
            insert.real(singleValue(value, column.name));
            break;
        case ColumnKind::Text:
        case ColumnKind::Blob:
            insert.utf8Text(value);
            break;
        }
    }
}

// A table section's rows replace whatever the fresh configuration put there.
BulkInsert replacingInsert(Database &db, const TableSection &section)
{
    db.exec(QStringLiteral("DELETE FROM %1").arg(section.table.tableName()));
    return BulkInsert(db, section.table.insertStatement(section.saved));
}

SlcCounters::Snapshot readCounters(const LoadedDocument &document, SlcCounters::Snapshot counters)
{
    for (const pugi::xml_node values : document.section(SaveFileLayout::SlcSection).children("Values")) {
        const int loop = SlcCounters::loopNumber(xml::attr(values, "SLCText"));
        if (loop == 0)
            continue;
        const QString text = xml::text(values.text().get());
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        counters[static_cast<size_t>(loop - 1)] = {
            static_cast<qint32>(wholeValue(comma < 0 ? text : text.left(comma), "device counter")),
            static_cast<qint32>(wholeValue(comma < 0 ? QStringLiteral("0") : text.mid(comma + 1), "module counter"))};
    }
    return counters;
}

// The bill's lines: a line is included in the submittal when it names a data sheet.
void readBom(Database &db, const std::vector<RecordValues> &records)
{
    const TableSection &section = SaveFileLayout::BomRecords;
    BulkInsert insert(db, section.table.insertStatement(section.table.everyColumn()));
    for (const RecordValues &v : records) {
        requireCount(v, {section.saved.count}, section.record);
        insert.integer(1); // HeaderID
        bindSaved(insert, section, v, 0, section.saved.count);
        insert.integer(*v[section.positionOf(BomColumn::DataSheet)] == '\0' ? 0 : 1).run();
    }
}

void readPowerSources(Database &db, const std::vector<RecordValues> &records)
{
    const TableSection &section = SaveFileLayout::PowerSourceRecords;
    BulkInsert insert = replacingInsert(db, section);
    for (const RecordValues &v : records) {
        requireCount(v, {section.saved.count}, section.record);
        bindSaved(insert, section, v, 0, section.saved.count);
        insert.run();
    }
}

// The older form has no circuit link: the circuit is linked to none.
void readCircuits(Database &db, const std::vector<RecordValues> &records)
{
    const TableSection &section = SaveFileLayout::CircuitRecords;
    BulkInsert insert = replacingInsert(db, section);
    for (const RecordValues &v : records) {
        requireCount(v, {CircuitColumn::LinkedCircuitID + 1, CircuitColumn::LinkedCircuitID}, section.record);
        bindSaved(insert, section, v, 0, CircuitColumn::LinkedCircuitID);
        if (v.size() > CircuitColumn::LinkedCircuitID)
            bindSaved(insert, section, v, CircuitColumn::LinkedCircuitID, CircuitColumn::LinkedCircuitID + 1);
        else
            insert.integer(0);
        insert.run();
    }
}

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

// The part lines. The forms before the current one end before the second
// circuits (no second-circuit draws) and, oldest, before the address counts,
// which then come from the catalogue: one unit's times the quantity.
void readParts(Database &db, const CatalogueLookup *catalogue, const std::vector<RecordValues> &records,
               const SlcCounters::Snapshot &counters)
{
    const TableSection &section = SaveFileLayout::PartRecords;
    std::vector<SplitLine> splitLines;
    BulkInsert insert = replacingInsert(db, section);
    for (const RecordValues &v : records) {
        requireCount(v, {PartsColumn::SecondCircuitDraw + 1, PartsColumn::SecondCircuitID, PartsColumn::Device},
                     section.record);
        const qint64 quantity = wholeValue(v[PartsColumn::Quantity], "quantity");
        double device = 0.0;
        double module = 0.0;
        if (v.size() > PartsColumn::Device) {
            device = singleValue(v[PartsColumn::Device], "device count");
            module = singleValue(v[PartsColumn::Module], "module count");
        } else if (category::isAddressable(textOf(v[PartsColumn::VType]))) {
            const QString partNumber = textOf(v[PartsColumn::PartNumber]);
            const pugi::xml_node node = catalogue ? catalogue->partNode(partNumber) : pugi::xml_node();
            const pugi::xml_node currentDraw = node.child("CurrentDraw");
            const auto attributes = currentDraw.attributes();
            if (std::distance(attributes.begin(), attributes.end()) >= 2) {
                const QString devices = xml::attr(currentDraw, "Devices").trimmed();
                if (devices.startsWith(QLatin1Char('?')))
                    splitLines.push_back({wholeValue(v[PartsColumn::PartID], "part id"),
                                          wholeValue(v[PartsColumn::CircuitID], "circuit id"), partNumber,
                                          devices.mid(1).toLongLong() * quantity});
                device = static_cast<double>(devices.toInt() * quantity);
                module = static_cast<double>(xml::attr(currentDraw, "Modules").trimmed().toInt() * quantity);
            }
        }
        bindSaved(insert, section, v, 0, PartsColumn::Device);
        insert.real(device).real(module);
        if (v.size() > PartsColumn::SecondCircuitID)
            bindSaved(insert, section, v, PartsColumn::SecondCircuitID, PartsColumn::SecondCircuitDraw + 1);
        else
            insert.utf8Text(nullptr).utf8Text(nullptr);
        insert.run();
    }
    placeSplitAddresses(db, splitLines, counters);
}

// The older form ends before the second circuits: no second-circuit draws.
void readAccessories(Database &db, const std::vector<RecordValues> &records)
{
    const TableSection &section = SaveFileLayout::AccessoryRecords;
    BulkInsert insert = replacingInsert(db, section);
    for (const RecordValues &v : records) {
        requireCount(v, {AccessoryColumn::SecondCircuitDraw + 1, AccessoryColumn::SecondCircuitID}, section.record);
        bindSaved(insert, section, v, 0, AccessoryColumn::SecondCircuitID);
        if (v.size() > AccessoryColumn::SecondCircuitID)
            bindSaved(insert, section, v, AccessoryColumn::SecondCircuitID, AccessoryColumn::SecondCircuitDraw + 1);
        else
            insert.utf8Text(nullptr).utf8Text(nullptr);
        insert.run();
    }
}

PairingCollection readPairings(const std::vector<RecordValues> &records)
{
    std::vector<SpeakerStrobeRecord> read;
    read.reserve(records.size());
    for (const RecordValues &v : records) {
        requireCount(v, {9}, "CollObj");
        wholeValue(v[0], "pairing key");
        read.emplace_back(textOf(v[0]), static_cast<qint32>(wholeValue(v[1], "quantity")), textOf(v[2]), textOf(v[3]),
                          textOf(v[4]), textOf(v[5]), textOf(v[6]),
                          static_cast<qint32>(wholeValue(v[7], "strobe line id")),
                          static_cast<qint32>(wholeValue(v[8], "speaker line id")));
    }
    return PairingCollection::of(std::move(read));
}

} // namespace

SaveFileReader::SaveFileReader(Project &project) : project_(project) { }
SaveFileReader::~SaveFileReader() = default;

// The parser's or the check's detail, after words that say what the file is.
QString SaveFileReader::damaged(const QString &path, const QString &detail)
{
    QString reason = detail;
    const QString prefix = path + QStringLiteral(": ");
    if (reason.startsWith(prefix))
        reason.remove(0, prefix.size());
    return QStringLiteral("The file \"%1\" is damaged or is not a configuration, so it was not opened.\n\n%2")
        .arg(QFileInfo(path).fileName(), reason);
}

bool SaveFileReader::check(const QString &path, QString &error)
{
    const auto refuse = [&error](const QString &reason) {
        error = reason;
        return false;
    };
    document_ = std::make_unique<LoadedDocument>();
    path_ = path;
    LoadedDocument &document = *document_;
    QString parseError;
    if (!xml::readFile(path, document.bytes, &parseError, InputLimits::MaxSaveFileBytes)) {
        // A file that cannot be read, or is too large to be read, is not
        // known to be damaged: its own reason says what is wrong.
        const QFileInfo file(path);
        const bool read = file.isFile() && file.isReadable() && file.size() <= InputLimits::MaxSaveFileBytes;
        return refuse(read ? damaged(path, parseError) : parseError);
    }
    // The parser changes the bytes it reads in place.
    const bool holdsNul = SaveFileCheck::holdsNul(document.bytes);
    if (!xml::parseInPlace(document.doc, document.bytes, path, &parseError))
        return refuse(damaged(path, parseError));
    document.root = document.doc.child("Save");
    if (!document.root)
        return refuse(damaged(path, QStringLiteral("It holds no BVST save document.")));
    try {
        document.records = SaveFileCheck::check(document.doc, holdsNul);
    } catch (const SaveFileError &e) {
        return refuse(damaged(path, e.message()));
    }
    panel_ = canonicalPanelName(xml::attr(document.root, "PanelName"));
    if (panel_.isEmpty())
        return refuse(QStringLiteral("%1 names the panel \"%2\", which this program does not know.")
                          .arg(path, InputLimits::quoted(xml::attr(document.root, "PanelName"))));
    // The options form shows one panel family's buttons; another family's would be dropped unseen.
    const QString frame = SaveFileLayout::frameTagFor(panel_);
    for (const pugi::xml_node option : document.section(SaveFileLayout::OptionsSection).children("Option")) {
        const QString optionFrame = SaveFileLayout::frameTagOfOption(xml::attr(option, "ObjectName"));
        if (!optionFrame.isEmpty() && optionFrame != frame)
            return refuse(QStringLiteral("%1: The circuit option %2 is of the %3 panels, not of the %4.")
                              .arg(path, InputLimits::quoted(xml::attr(option, "ObjectName")), optionFrame, panel_));
    }
    return true;
}

bool SaveFileReader::apply(ProjectFormState &forms, QString &error)
{
    const auto refuse = [&error](const QString &reason) {
        error = reason;
        return false;
    };
    if (!document_ || panel_.isEmpty())
        return refuse(QStringLiteral("%1 was not checked before it was read.").arg(path_));
    const LoadedDocument &document = *document_;
    const QString &path = path_;
    const QString &panel = panel_;

    ProjectState &state = project_.state();
    state.panelPartNumber = panel;
    state.panelFamily = PanelMapping::familyOf(panel);
    QString createError;
    if (!project_.createNewConfig(panel, &createError))
        return refuse(createError);

    ProjectFormState loadedForms;
    try {
        UnitOfWork work(project_.database());
        readRecords(document);
        recorded_ = SaveFileOwnership::read(document.root);
        for (const pugi::xml_node option : document.section(SaveFileLayout::OptionsSection).children("Option")) {
            bool ok = false;
            const QString name = xml::attr(option, "ObjectName");
            const int index = xml::text(option.text().get()).trimmed().toInt(&ok);
            if (ok && SaveFileLayout::isKnownCircuitOption(name, index))
                loadedForms.circuitOptions.push_back({name, index});
        }
        loadedForms.jobInfo = JobInfo::readSection(document.section(SaveFileLayout::JobInfoSection));
        JobInfo::writeRow(project_.database(), loadedForms.jobInfo);
        work.commit();
    } catch (const DatabaseError &e) {
        // A full disk names the file that could not grow: the save file is not at fault.
        return refuse(e.diskFull() ? e.message() : QStringLiteral("%1: %2").arg(path, e.message()));
    } catch (const std::exception &e) {
        return refuse(QStringLiteral("%1: %2").arg(path, QString::fromStdString(e.what())));
    }
    forms = loadedForms;
    return true;
}

void SaveFileReader::readRecords(const LoadedDocument &document)
{
    Database &db = project_.database();
    const SaveFileCheck::CheckedRecords &records = document.records;
    const SlcCounters::Snapshot counters = readCounters(document, project_.slcCounters().snapshot());
    readBom(db, records.bom);
    readPowerSources(db, records.powerSources);
    readCircuits(db, records.circuits);
    readParts(db, project_.catalogue(), records.parts, counters);
    readAccessories(db, records.accessories);
    const PairingCollection pairings = readPairings(records.pairings);

    // Everything read: only now does the in-memory state change.
    project_.slcCounters().restore(counters);
    project_.speakerStrobeEntries() = pairings;
    if (!pairings.empty())
        project_.state().nextSpeakerStrobeKey = static_cast<qint32>(pairings.largestKey() + 1);
}

} // namespace bvst
