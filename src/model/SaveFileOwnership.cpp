/*
 * Keeps the ownership details of a project in its saved document, as extra attributes on the
 * records already there, and takes them back on load. Writing turns the project's data into short
 * texts keyed by record id, then sets them on the matching records under a version mark on the
 * root. Reading goes through three stages: the attributes are parsed into a RecordedOwnership,
 * that is compared with the rows of the project, and then it is applied. The project's rows must
 * therefore be loaded before reading. A failure in the first two stages gives false before
 * anything is applied.
 */
#include "model/SaveFileOwnership.h"

#include "model/Ownership.h"
#include "model/PairingCollection.h"
#include "model/Project.h"
#include "model/SaveFileCheck.h"
#include "model/SecondCircuitList.h"
#include "platform/Database.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <QUrl>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace bvst::SaveFileOwnership {

namespace {

using namespace Qt::StringLiterals;

// The mark on the root element, holding the version. The names below it are attributes of single
// records.
constexpr const char *Recorded = "Ownership";
constexpr const char *BroughtBy = "BroughtBy";
constexpr const char *ModuleAdd = "ModuleAdd";
constexpr const char *UnitSecondCircuits = "UnitSecondCircuits";
constexpr const char *Options = "Options";
constexpr const char *RecordedVersion = "1";

// Where a record's id stands among its values.
constexpr int PowerSourceIdPosition = 0;
constexpr int CircuitIdPosition = 1;
constexpr int PartIdPosition = 1;
constexpr int PairingKeyPosition = 0;

QString ownersText(const std::vector<Ownership::Owner> &owners)
{
    QStringList items;
    for (const Ownership::Owner &owner : owners)
        items << u"%1:%2"_s.arg(owner.partId).arg(owner.unit);
    return items.join(u',');
}

// Units in runs of the same second circuit: "1-2:3,3:5".
QString runsText(const std::map<qint32, int> &units)
{
    QStringList runs;
    for (auto at = units.begin(); at != units.end();) {
        auto last = at;
        // A run grows while the unit numbers are consecutive and the circuit stays the same. Units
        // 1, 2 and 4 on circuit 3 give "1-2:3,4:3", since 4 does not follow 2.
        for (auto next = std::next(at);
             next != units.end() && next->first == last->first + 1 && next->second == at->second; ++next)
            last = next;
        runs << (last == at ? u"%1:%2"_s.arg(at->first).arg(at->second)
                            : u"%1-%2:%3"_s.arg(at->first).arg(last->first).arg(at->second));
        // The loop header has no step of its own; continuing after the last unit of the run keeps
        // its units from being written twice.
        at = std::next(last);
    }
    return runs.join(u',');
}

QString optionsText(const SpeakerStrobeRecord &record)
{
    // "?" keeps unknown options apart from an empty text, which means that the options are known
    // and there are none.
    if (!record.optionsKnown)
        return u"?"_s;
    QStringList items;
    // Percent-encoding keeps the separators out of the part number: two of "A,B" are written
    // "A%2CB:2", so splitting at commas and colons stays unambiguous.
    for (const PairingOption &option : record.options)
        items << QString::fromLatin1(QUrl::toPercentEncoding(option.partNumber)) + u':'
                + QString::number(option.quantity);
    return items.join(u',');
}

QString textAt(const pugi::xml_node &record, int position)
{
    const SaveFileCheck::RecordValues values = SaveFileCheck::valuesOf(record);
    // A record too short to have this position gives an empty text instead of an access past its
    // end.
    return position < values.size() ? xml::text(values[position]) : QString();
}

// Sets the attribute on each record of the section whose id (at `position`) has a value.
void setOn(const pugi::xml_node &section, const char *recordName, int position, const char *attribute,
           const std::map<QString, QString> &values)
{
    if (values.empty())
        return;
    for (pugi::xml_node record : section.children(recordName)) {
        // Ids are matched as text, so a record's value must be spelled exactly like the map key;
        // "07" would not find "7".
        const auto found = values.find(textAt(record, position));
        if (found != values.end())
            record.append_attribute(attribute).set_value(xml::utf8(found->second).c_str());
    }
}

// What a document records, as read; whole numbers in the ranges of the file's others.
struct RecordedOwnership {
    std::map<int, std::vector<Ownership::Owner>> powerSources;
    std::map<int, std::vector<Ownership::Owner>> circuits;
    // By circuit id: the part number whose module add brought the circuit.
    std::map<int, QString> moduleAdds;
    std::map<int, std::map<qint32, int>> unitSecondCircuits;
    // By pairing key: the options, or none when they cannot be told.
    std::map<QString, std::optional<std::vector<PairingOption>>> options;
};

// The exception ends in read, which answers false, so these messages serve the code and are not
// passed on from there.
[[noreturn]] void malformed(const QString &what) { throw SaveFileError(what); }

qint64 idValue(const QString &text) { return SaveFileCheck::wholeValue(text, "id", 0, InputLimits::MaxId); }
qint64 countValue(const QString &text) { return SaveFileCheck::wholeValue(text, "count", 0, InputLimits::MaxCount); }

// "a:b" as two texts.
std::pair<QString, QString> pairOf(const QString &item)
{
    // The last colon separates the pair, so the second text never contains one.
    const qsizetype colon = item.lastIndexOf(u':');
    if (colon < 0)
        malformed(u"\"%1\" is not a pair"_s.arg(item));
    return {item.left(colon), item.mid(colon + 1)};
}

// Line ids start at 1 here although idValue accepts 0, and the same line and unit may not appear
// twice. An empty text is refused too: splitting it yields one empty item, which has no colon.
std::vector<Ownership::Owner> ownersOf(const QString &text)
{
    std::vector<Ownership::Owner> owners;
    for (const QString &item : text.split(u',')) {
        const auto [part, unit] = pairOf(item);
        const Ownership::Owner owner{static_cast<int>(idValue(part)), static_cast<qint32>(countValue(unit))};
        if (owner.partId < 1 || std::find(owners.begin(), owners.end(), owner) != owners.end())
            malformed(u"the owners \"%1\""_s.arg(text));
        owners.push_back(owner);
    }
    return owners;
}

// Expands the runs to one entry per unit: "1-2:3,3:5" gives units 1 and 2 circuit 3, and unit 3
// circuit 5. Units start at 1 and a run may not go backwards. Overlaps are refused because emplace
// fails on a unit already present, as for unit 3 in "1-3:2,3:5".
std::map<qint32, int> unitsOf(const QString &text)
{
    std::map<qint32, int> units;
    for (const QString &item : text.split(u',')) {
        const auto [run, circuit] = pairOf(item);
        const qsizetype dash = run.indexOf(u'-');
        const qint64 first = countValue(dash < 0 ? run : run.left(dash));
        const qint64 last = dash < 0 ? first : countValue(run.mid(dash + 1));
        const auto circuitId = static_cast<int>(idValue(circuit));
        if (first < 1 || last < first)
            malformed(u"the units \"%1\""_s.arg(text));
        for (qint64 unit = first; unit <= last; ++unit)
            if (!units.emplace(static_cast<qint32>(unit), circuitId).second)
                malformed(u"the units \"%1\""_s.arg(text));
    }
    return units;
}

std::optional<std::vector<PairingOption>> optionsOf(const QString &text)
{
    if (text == u"?"_s)
        return std::nullopt;
    std::vector<PairingOption> options;
    // Handled before the split, which would turn an empty text into one empty item and have it
    // refused as not a pair.
    if (text.isEmpty())
        return options;
    for (const QString &item : text.split(u',')) {
        const auto [part, count] = pairOf(item);
        // Decoding comes before the comparison, so two different spellings of one part number
        // still count as repeated.
        const PairingOption option{QUrl::fromPercentEncoding(part.toLatin1()), static_cast<qint32>(countValue(count))};
        const bool repeated = std::any_of(options.begin(), options.end(), [&option](const PairingOption &o) {
            return o.partNumber == option.partNumber;
        });
        if (option.partNumber.isEmpty() || repeated)
            malformed(u"the options \"%1\""_s.arg(text));
        options.push_back(option);
    }
    return options;
}

// Owners, module adds and unit circuits are optional on a record, and a missing attribute leaves
// no entry. A pairing record must carry its options attribute, since unknown options are written
// as "?" and not left out. A missing section has no children and so adds nothing.
RecordedOwnership readDocument(const pugi::xml_node &root)
{
    RecordedOwnership recorded;
    for (const pugi::xml_node record : root.child("PowerSource").children("PSObj"))
        if (const pugi::xml_attribute owners = record.attribute(BroughtBy))
            recorded.powerSources[static_cast<int>(idValue(textAt(record, PowerSourceIdPosition)))] =
                ownersOf(xml::text(owners.value()));
    for (const pugi::xml_node record : root.child("Circuit").children("CircuitObj")) {
        const auto id = static_cast<int>(idValue(textAt(record, CircuitIdPosition)));
        if (const pugi::xml_attribute owners = record.attribute(BroughtBy))
            recorded.circuits[id] = ownersOf(xml::text(owners.value()));
        if (const pugi::xml_attribute part = record.attribute(ModuleAdd))
            recorded.moduleAdds[id] = xml::text(part.value());
    }
    for (const pugi::xml_node record : root.child("Parts").children("PartObj"))
        if (const pugi::xml_attribute units = record.attribute(UnitSecondCircuits))
            recorded.unitSecondCircuits[static_cast<int>(idValue(textAt(record, PartIdPosition)))] =
                unitsOf(xml::text(units.value()));
    for (const pugi::xml_node record : root.child("MyCollection").children("CollObj")) {
        const pugi::xml_attribute options = record.attribute(Options);
        if (!options)
            malformed(u"a pairing record without its options"_s);
        recorded.options[textAt(record, PairingKeyPosition)] = optionsOf(xml::text(options.value()));
    }
    return recorded;
}

// The parts of a Parts row that the recorded ownership is compared with.
struct LineRow {
    qint32 quantity = 0;
    QString partNumber;
    std::set<int> secondCircuits;
};

bool ownersAgree(const std::vector<Ownership::Owner> &owners, const std::map<int, LineRow> &lines)
{
    return std::all_of(owners.begin(), owners.end(), [&lines](const Ownership::Owner &owner) {
        const auto line = lines.find(owner.partId);
        return line != lines.end() && owner.unit <= line->second.quantity;
    });
}

// Each line's option rows are the sum of the options of the records that
// name it, where all of those are known.
bool optionsAgree(Project &project, const RecordedOwnership &recorded)
{
    const PairingCollection &records = project.speakerStrobeEntries();
    // Together with the key lookup in the loop below, this catches a pairing that is on one side
    // and missing on the other.
    if (static_cast<size_t>(records.count()) != recorded.options.size())
        return false;
    std::map<int, std::map<QString, qint64>> onLines;
    // Amounts are added up per line and accessory, so several rows of the same accessory count as
    // one total. Accessories whose name starts with "@" stay out of the comparison.
    project.database().forEachRow(
        u"SELECT Accessory.PartID, Accessory.Accessory, Accessory.Quantity FROM Accessory INNER JOIN Parts ON "
        "Accessory.PartID = Parts.PartID WHERE Parts.VType = 'NASPKERSTRBE' AND Accessory.Accessory NOT LIKE '@%'"_s,
        {},
        [&onLines](const RowReader &row) { onLines[static_cast<int>(row.integer(0))][row.text(1)] += row.integer(2); });
    std::map<int, std::map<QString, qint64>> fromRecords;
    std::set<int> untold;
    for (const SpeakerStrobeRecord &record : records) {
        const auto found = recorded.options.find(record.keyId);
        if (found == recorded.options.end())
            return false;
        // A set, so a record naming the same line as strobe and speaker adds its options to that
        // line once.
        std::set<int> lines{record.strobeId, record.speakerId};
        for (const int line : lines) {
            // One record with unknown options makes the total of its lines impossible to work out,
            // so both lines are skipped in the comparison, even if other records on them are
            // known.
            if (!found->second) {
                untold.insert(line);
                continue;
            }
            std::map<QString, qint64> &sums = fromRecords[line];
            for (const PairingOption &option : *found->second)
                sums[option.partNumber] += option.quantity;
        }
    }
    for (auto &[line, sums] : fromRecords) {
        if (untold.count(line))
            continue;
        std::map<QString, qint64> rows = onLines[line];
        std::erase_if(rows, [](const auto &entry) { return entry.second == 0; });
        std::erase_if(sums, [](const auto &entry) { return entry.second == 0; });
        if (rows != sums)
            return false;
    }
    return true;
}

// Compares the recorded data with the rows loaded, because the attributes may no longer fit the
// records they stand on. It changes nothing in the project; the first disagreement rejects the
// whole record, not just the entry concerned.
bool agrees(Project &project, const RecordedOwnership &recorded)
{
    std::map<int, LineRow> lines;
    project.database().forEachRow(u"SELECT PartID, Quantity, PartNumber, SecondCircuitID, SecondCircuitDraw "
                                  "FROM Parts"_s,
                                  {}, [&lines](const RowReader &row) {
                                      LineRow &line = lines[static_cast<int>(row.integer(0))];
                                      line.quantity = static_cast<qint32>(row.integer(1));
                                      line.partNumber = row.text(2);
                                      // The draws are parsed along with the circuits, but just the
                                      // circuit ids are kept, as the unit check below asks for
                                      // nothing else.
                                      for (const SecondCircuitList::Pair &pair :
                                           SecondCircuitList::parse(row.text(3), row.text(4)).pairs)
                                          line.secondCircuits.insert(pair.circuitId);
                                  });
    // Must run before the module adds are checked, which look up owners' lines without testing
    // that they exist.
    for (const auto *things : {&recorded.powerSources, &recorded.circuits})
        for (const auto &[id, owners] : *things)
            if (!ownersAgree(owners, lines))
                return false;
    // A circuit a module's add brought: by a line of that part.
    for (const auto &moduleAdd : recorded.moduleAdds) {
        const auto owners = recorded.circuits.find(moduleAdd.first);
        if (owners == recorded.circuits.end()
            || std::none_of(owners->second.begin(), owners->second.end(), [&](const Ownership::Owner &owner) {
                   // at() cannot throw here: the owners of every recorded circuit were found among
                   // the lines above.
                   return lines.at(owner.partId).partNumber == moduleAdd.second;
               }))
            return false;
    }
    for (const auto &[partId, units] : recorded.unitSecondCircuits) {
        const auto line = lines.find(partId);
        if (line == lines.end())
            return false;
        // Each unit must lie within the line's quantity and be on a circuit from that line's own
        // second-circuit list.
        for (const auto &[unit, circuitId] : units)
            if (unit > line->second.quantity || !line->second.secondCircuits.count(circuitId))
                return false;
    }
    return optionsAgree(project, recorded);
}

// Applies what agrees has accepted, without checking again. Clearing comes first, so that it
// cannot remove the owners set after it.
void take(Project &project, const RecordedOwnership &recorded)
{
    Ownership ownership(project);
    ownership.clear();
    for (const auto &[id, owners] : recorded.powerSources)
        ownership.setPowerSourceOwners(id, owners);
    for (const auto &[id, owners] : recorded.circuits)
        ownership.setCircuitOwners(id, owners);
    for (const auto &[id, partNumber] : recorded.moduleAdds)
        project.database().exec(u"UPDATE Circuit SET ModuleAdd = ? WHERE CircuitID = ?"_s, {partNumber, id});
    // unitsOf has already expanded the runs, so units are set one at a time.
    for (const auto &[partId, units] : recorded.unitSecondCircuits)
        for (const auto &[unit, circuitId] : units)
            ownership.setUnitSecondCircuit(partId, unit, 1, circuitId);
    PairingCollection &records = project.speakerStrobeEntries();
    // Unknown options are passed as an empty list with false, which differs from a known empty
    // list, passed with true.
    for (const auto &[key, options] : recorded.options)
        records.setOptions(key, options.value_or(std::vector<PairingOption>{}), options.has_value());
}

} // namespace

// Expects the sections to hold their records already, since it adds attributes to existing
// elements and creates none. All texts are built first, so their lengths can be judged before the
// document gains any of them.
void write(Project &project, pugi::xml_node root)
{
    Ownership ownership(project);
    std::map<QString, QString> powerSources;
    std::map<QString, QString> circuits;
    std::map<QString, QString> moduleAdds;
    std::map<QString, QString> unitSeconds;
    std::map<QString, QString> options;
    for (const Ownership::Owned &owned : ownership.powerSources())
        powerSources[QString::number(owned.id)] = ownersText(owned.owners);
    for (const Ownership::Owned &owned : ownership.circuits())
        circuits[QString::number(owned.id)] = ownersText(owned.owners);
    project.database().forEachRow(
        u"SELECT CircuitID, ModuleAdd FROM Circuit WHERE IFNULL(ModuleAdd, '') <> ''"_s, {},
        [&moduleAdds](const RowReader &row) { moduleAdds[QString::number(row.integer(0))] = row.text(1); });
    for (const auto &[partId, units] : ownership.unitSecondCircuits())
        unitSeconds[QString::number(partId)] = runsText(units);
    for (const SpeakerStrobeRecord &record : project.speakerStrobeEntries())
        options[record.keyId] = optionsText(record);

    // The old mark goes first. If a text is then too long for the limit the file check enforces,
    // the return leaves the document unmarked: the save still works, and read will answer false
    // for it. One oversized text drops the entire ownership record, never a part of it.
    root.remove_attribute(Recorded);
    for (const auto *texts : {&powerSources, &circuits, &moduleAdds, &unitSeconds, &options})
        for (const auto &[id, text] : *texts)
            if (text.size() > InputLimits::MaxTextCharacters)
                return;
    root.append_attribute(Recorded).set_value(RecordedVersion);
    setOn(root.child("PowerSource"), "PSObj", PowerSourceIdPosition, BroughtBy, powerSources);
    setOn(root.child("Circuit"), "CircuitObj", CircuitIdPosition, BroughtBy, circuits);
    setOn(root.child("Circuit"), "CircuitObj", CircuitIdPosition, ModuleAdd, moduleAdds);
    setOn(root.child("Parts"), "PartObj", PartIdPosition, UnitSecondCircuits, unitSeconds);
    setOn(root.child("MyCollection"), "CollObj", PairingKeyPosition, Options, options);
}

// True means the recorded ownership was applied. On false nothing was applied, and it is up to the
// caller to go on without it.
bool read(Project &project, const pugi::xml_node &root)
{
    if (xml::attr(root, Recorded) != QLatin1String(RecordedVersion))
        return false;
    RecordedOwnership recorded;
    // Malformed ownership does not refuse the file; it counts as not recorded. Other exception
    // types pass through to the caller.
    try {
        recorded = readDocument(root);
    } catch (const SaveFileError &) {
        return false;
    }
    // Has to come before take, which overwrites the ownership held by the project.
    if (!agrees(project, recorded))
        return false;
    take(project, recorded);
    return true;
}

} // namespace bvst::SaveFileOwnership
