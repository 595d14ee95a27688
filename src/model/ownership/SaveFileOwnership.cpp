#include "model/ownership/SaveFileOwnership.h"

#include "model/Project.h"
#include "model/SaveFileCheck.h"
#include "model/SaveFileLayout.h"
#include "model/ownership/OwnershipCheck.h"
#include "platform/Database.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

namespace bvst::SaveFileOwnership {

namespace {

using namespace Qt::StringLiterals;

// Why a file's record of who brought what was passed over: the user is not
// told (who brought what is told again from the rows, as for a file without
// a record), so the reason goes to the program's log for support.
Q_LOGGING_CATEGORY(ownershipLog, "bvst.ownership")

void logPassedOver(const QString &finding)
{
    qCInfo(ownershipLog).noquote()
        << "The file's record of who brought what is passed over and told again from its rows:" << finding;
}

constexpr const char *Mark = "Ownership";
constexpr const char *Rows = "OwnershipRows";

// The attributes the record sets on the records of the sections, in the
// order the digest takes them, each with the form of the record that
// brought it: "3" brought groups of lines, "4" things naming a group but some
// of its lines. Each form is marked with its own version, so that a reader
// that knows only the earlier forms passes a later one over; an attribute
// means nothing in a form before its own, and the digest seals those its
// form has.
enum Name { BroughtBy, ModuleAdd, UnitSecondCircuits, Options, BroughtByGroup, OwnerGroups, BroughtByGroupExcept };
struct FormAttribute {
    const char *name;
    int form;
};
constexpr std::array<FormAttribute, 7> RecordAttributes = {{{"BroughtBy", 2},
                                                            {"ModuleAdd", 2},
                                                            {"UnitSecondCircuits", 2},
                                                            {"Options", 2},
                                                            {"BroughtByGroup", 3},
                                                            {"OwnerGroups", 3},
                                                            {"BroughtByGroupExcept", 4}}};
constexpr int FirstForm = 2;
constexpr int LastForm = 4;

std::optional<int> formOf(const pugi::xml_node &root)
{
    const QString mark = xml::attr(root, Mark);
    for (int form = FirstForm; form <= LastForm; ++form)
        if (mark == QString::number(form))
            return form;
    return std::nullopt;
}

// The record's attribute where the form has it.
pugi::xml_attribute attributeOf(const pugi::xml_node &record, Name name, int form)
{
    const auto &[text, since] = RecordAttributes[name];
    return since <= form ? record.attribute(text) : pugi::xml_attribute();
}

// Where the record's attributes go: the records of a section, each with its
// id at a place among its values.
struct Records {
    const char *section;
    const char *record;
    int idPosition;
};
constexpr Records PowerSourceObjects{"PowerSource", "PSObj", 0};
constexpr Records CircuitObjects{"Circuit", "CircuitObj", 1};
constexpr Records PartObjects{"Parts", "PartObj", 1};
constexpr Records PairingObjects{"MyCollection", "CollObj", 0};

auto recordsOf(const pugi::xml_node &root, const Records &records)
{
    return root.child(records.section).children(records.record);
}

QString textAt(const pugi::xml_node &record, int position)
{
    const SaveFileCheck::RecordValues values = SaveFileCheck::valuesOf(record);
    return position < values.size() ? xml::text(values[position]) : QString();
}

QString textOf(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The items' texts, comma-separated.
template <typename Items, typename Text> QString joined(const Items &items, const Text &text)
{
    QStringList texts;
    for (const auto &item : items)
        texts << text(item);
    return texts.join(u',');
}

// Units in runs of the same second circuit: "1-2:3,3:5".
QString runsText(const std::map<qint32, int> &units)
{
    QStringList runs;
    for (auto at = units.begin(); at != units.end();) {
        auto last = at;
        for (auto next = std::next(at);
             next != units.end() && next->first == last->first + 1 && next->second == at->second; ++next)
            last = next;
        runs << (last == at ? u"%1:%2"_s.arg(at->first).arg(at->second)
                            : u"%1-%2:%3"_s.arg(at->first).arg(last->first).arg(at->second));
        at = std::next(last);
    }
    return runs.join(u',');
}

QString optionsText(const SpeakerStrobeRecord &record)
{
    if (!record.optionsKnown)
        return u"?"_s;
    return joined(record.options, [](const PairingOption &option) {
        return QString::fromLatin1(QUrl::toPercentEncoding(option.partNumber)) + u':'
            + QString::number(option.quantity);
    });
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The digest of the rows and the record as a reader of the saved file gets
// them back: a text of blanks alone comes back empty and line ends as
// single line feeds, an attribute's line ends and tabs as blanks. Each text
// goes in with its length, so no two documents give the same stream.
class RowsDigest {
public:
    void addText(std::string_view text, bool attribute)
    {
        std::string read;
        if (!std::ranges::all_of(text, isXmlSpace)) {
            read.reserve(text.size());
            for (size_t i = 0; i < text.size(); ++i) {
                char c = text[i];
                if (c == '\r' && !attribute && i + 1 < text.size() && text[i + 1] == '\n')
                    continue;
                if (c == '\r')
                    c = attribute ? ' ' : '\n';
                else if (attribute && (c == '\n' || c == '\t'))
                    c = ' ';
                read += c;
            }
        }
        addLength(read.size());
        hash_.addData(QByteArrayView(read.data(), static_cast<qsizetype>(read.size())));
    }
    void addLength(quint64 length)
    {
        const quint64 bytes = qToLittleEndian(length);
        hash_.addData(QByteArrayView(reinterpret_cast<const char *>(&bytes), sizeof bytes));
    }
    QByteArray hex() const { return hash_.result().toHex(); }

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

// The values of a section's records that the digest takes (`OwnershipRows`).
struct RowValues {
    const char *section;
    const SaveFileLayout::TableSection *records; // none: every value
    std::vector<int> columns;
};
const std::array<RowValues, 5> &rowValues()
{
    using namespace SaveFileLayout;
    static const std::array<RowValues, 5> values = {{
        {"PowerSource", &PowerSourceRecords, {PowerSourceColumn::PowerSourceID, PowerSourceColumn::PowerSource}},
        {"Circuit",
         &CircuitRecords,
         {CircuitColumn::PowerSourceID, CircuitColumn::CircuitID, CircuitColumn::Circuit, CircuitColumn::Max,
          CircuitColumn::LinkedCircuitID}},
        {"Parts",
         &PartRecords,
         {PartsColumn::CircuitID, PartsColumn::PartID, PartsColumn::Quantity, PartsColumn::PartNumber,
          PartsColumn::VType, PartsColumn::SecondCircuitID, PartsColumn::SecondCircuitDraw}},
        {"Accessory",
         &AccessoryRecords,
         {AccessoryColumn::PartID, AccessoryColumn::Quantity, AccessoryColumn::Accessory}},
        {"MyCollection", nullptr, {}},
    }};
    return values;
}

QByteArray digestOf(const pugi::xml_node &root, int form)
{
    RowsDigest digest;
    digest.addText(std::to_string(form), true);
    for (const RowValues &section : rowValues()) {
        digest.addText(section.section, false);
        for (const pugi::xml_node record : root.child(section.section).children()) {
            if (record.type() != pugi::node_element)
                continue;
            digest.addText(record.name(), false);
            const SaveFileCheck::RecordValues values = SaveFileCheck::valuesOf(record);
            digest.addLength(static_cast<quint64>(values.size()));
            if (!section.records) {
                for (const char *value : values)
                    digest.addText(value, false);
            } else {
                for (const int column : section.columns) {
                    const int position = section.records->positionOf(column);
                    digest.addText(position < values.size() ? values[position] : "", false);
                }
            }
            for (const auto &[name, since] : RecordAttributes) {
                if (since > form)
                    continue;
                const pugi::xml_attribute attribute = record.attribute(name);
                digest.addText(attribute ? "1" : "0", true);
                if (attribute)
                    digest.addText(attribute.value(), true);
            }
        }
    }
    return digest.hex();
}

[[noreturn]] void malformed(const QString &what) { throw SaveFileError(what); }
// A value or list as written, and what it should have been: the owners "12:x".
[[noreturn]] void malformed(const char *what, std::string_view text)
{
    malformed(u"%1 \"%2\""_s.arg(QLatin1String(what), textOf(text)));
}

// The items of a comma-separated attribute, read straight from the parsed
// text: a file may hold millions of them.
template <typename Visit> void forEachItem(std::string_view text, const Visit &visit)
{
    while (true) {
        const size_t comma = text.find(',');
        visit(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return;
        text.remove_prefix(comma + 1);
    }
}

// The items, each split at its last colon.
template <typename Visit> void forEachPair(std::string_view text, const Visit &visit)
{
    forEachItem(text, [&visit](std::string_view item) {
        const size_t colon = item.rfind(':');
        if (colon == std::string_view::npos)
            malformed(u"\"%1\" is not a pair"_s.arg(textOf(item)));
        visit(item.substr(0, colon), item.substr(colon + 1));
    });
}

// A whole number written as digits alone, in [0, maximum].
qint64 wholeNumber(std::string_view text, qint64 maximum, const char *what)
{
    qint64 value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > maximum)
        malformed(u"the %1 \"%2\""_s.arg(QLatin1String(what), textOf(text)));
    return value;
}

int idOf(std::string_view text) { return static_cast<int>(wholeNumber(text, InputLimits::MaxId, "id")); }
qint32 unitOf(std::string_view text) { return static_cast<qint32>(wholeNumber(text, InputLimits::MaxCount, "unit")); }

std::vector<Ownership::Owner> ownersOf(const char *text)
{
    std::vector<Ownership::Owner> owners;
    std::unordered_set<int> lines;
    forEachPair(text, [&](std::string_view part, std::string_view unit) {
        const Ownership::Owner owner{idOf(part), unitOf(unit)};
        // A line is named once for one thing.
        if (owner.partId < 1 || !lines.insert(owner.partId).second)
            malformed("the owners", text);
        owners.push_back(owner);
    });
    return owners;
}

// The runs as written, none walked: "1-2:3,3:5".
std::vector<Ownership::UnitRun> runsOf(int partId, const char *text)
{
    std::vector<Ownership::UnitRun> runs;
    forEachPair(text, [&](std::string_view run, std::string_view circuit) {
        const size_t dash = run.find('-');
        const qint32 first = unitOf(run.substr(0, dash));
        const qint32 last = dash == std::string_view::npos ? first : unitOf(run.substr(dash + 1));
        if (first < 1 || last < first)
            malformed("the units", text);
        runs.push_back({partId, first, last, idOf(circuit)});
    });
    return runs;
}

PairingCollection::RecordOptions optionsOf(const char *text)
{
    const std::string_view written(text);
    if (written == "?")
        return {{}, false};
    PairingCollection::RecordOptions read;
    if (written.empty())
        return read;
    std::set<QString> named;
    forEachPair(written, [&](std::string_view part, std::string_view count) {
        const PairingOption option{
            QUrl::fromPercentEncoding(QByteArray(part.data(), static_cast<qsizetype>(part.size()))), unitOf(count)};
        if (option.partNumber.isEmpty() || !named.insert(option.partNumber).second)
            malformed("the options", text);
        read.options.push_back(option);
    });
    return read;
}

// Ids, comma-separated, each once ("3,4").
template <typename Visit> void forEachId(const char *written, const char *what, const Visit &visit)
{
    std::unordered_set<int> named;
    forEachItem(written, [&](std::string_view item) {
        const int id = idOf(item);
        if (id < 1 || !named.insert(id).second)
            malformed(what, written);
        visit(id);
    });
}

// The id of a record, at its place among the record's values.
int recordId(const pugi::xml_node &record, const Records &records)
{
    const SaveFileCheck::RecordValues values = SaveFileCheck::valuesOf(record);
    if (records.idPosition >= values.size())
        malformed(u"a record without its id"_s);
    return idOf(values[records.idPosition]);
}

// A claim of the lines, or of a group (but some of its lines), that brought a thing.
std::optional<Recorded::Claim> claimOf(const pugi::xml_node &record, int id, int form)
{
    const pugi::xml_attribute owners = attributeOf(record, BroughtBy, form);
    const pugi::xml_attribute group = attributeOf(record, BroughtByGroup, form);
    const pugi::xml_attribute except = attributeOf(record, BroughtByGroupExcept, form);
    if (owners && group)
        malformed(u"a thing claimed for lines and for a group"_s);
    if (except && !group)
        malformed(u"lines left out of no group"_s);
    if (owners)
        return Recorded::Claim{id, ownersOf(owners.value()), 0, {}};
    if (!group)
        return std::nullopt;
    Recorded::Claim claim{id, {}, idOf(group.value()), {}};
    if (claim.group < 1)
        malformed("the group", group.value());
    if (except)
        forEachId(except.value(), "the lines left out", [&claim](int line) { claim.except.push_back(line); });
    std::ranges::sort(claim.except);
    return claim;
}

Recorded readDocument(const pugi::xml_node &root, int form)
{
    Recorded recorded;
    for (const pugi::xml_node record : recordsOf(root, PowerSourceObjects))
        if (std::optional<Recorded::Claim> claim = claimOf(record, recordId(record, PowerSourceObjects), form))
            recorded.powerSources.push_back(std::move(*claim));
    for (const pugi::xml_node record : recordsOf(root, CircuitObjects)) {
        const pugi::xml_attribute part = attributeOf(record, ModuleAdd, form);
        if (!part && !attributeOf(record, BroughtBy, form) && !attributeOf(record, BroughtByGroup, form))
            continue;
        const int id = recordId(record, CircuitObjects);
        if (std::optional<Recorded::Claim> claim = claimOf(record, id, form))
            recorded.circuits.push_back(std::move(*claim));
        if (part)
            recorded.moduleAdds.emplace_back(id, xml::text(part.value()));
    }
    for (const pugi::xml_node record : recordsOf(root, PartObjects)) {
        if (const pugi::xml_attribute units = attributeOf(record, UnitSecondCircuits, form))
            recorded.unitSecondCircuits.push_back(runsOf(recordId(record, PartObjects), units.value()));
        if (const pugi::xml_attribute groups = attributeOf(record, OwnerGroups, form)) {
            const int partId = recordId(record, PartObjects);
            forEachId(groups.value(), "the groups",
                      [&recorded, partId](int group) { recorded.groups[group].push_back(partId); });
        }
    }
    for (const pugi::xml_node record : recordsOf(root, PairingObjects)) {
        const pugi::xml_attribute options = attributeOf(record, Options, form);
        if (!options)
            malformed(u"a pairing record without its options"_s);
        recorded.options.insert(textAt(record, PairingObjects.idPosition), optionsOf(options.value()));
    }
    return recorded;
}

} // namespace

void write(Project &project, pugi::xml_node root)
{
    Ownership ownership(project);
    // Each attribute's name and value, in the order they are set on a
    // record, by the records and the record's id.
    std::map<const Records *, std::map<QString, std::vector<std::pair<Name, QString>>>> texts;
    bool tooLong = false;
    int form = FirstForm; // the first that has every attribute set
    const auto set = [&](const Records &records, const QString &id, Name name, const QString &text) {
        texts[&records][id].emplace_back(name, text);
        tooLong = tooLong || text.size() > InputLimits::MaxTextCharacters;
        form = std::max(form, RecordAttributes[name].form);
    };
    // A group's lines are written once, each line naming its groups.
    std::map<int, QStringList> lineGroups;
    std::set<int> groupsListed;
    const auto claim = [&](const Records &records, const Ownership::Owned &owned) {
        const QString id = QString::number(owned.id);
        const int group = owned.owners.groupId();
        if (group == 0) {
            set(records, id, BroughtBy, joined(owned.owners, [](const Ownership::Owner &owner) {
                    return u"%1:%2"_s.arg(owner.partId).arg(owner.unit);
                }));
            return;
        }
        set(records, id, BroughtByGroup, QString::number(group));
        if (!owned.owners.except().empty())
            set(records, id, BroughtByGroupExcept,
                joined(owned.owners.except(), [](int line) { return QString::number(line); }));
        if (groupsListed.insert(group).second)
            for (const Ownership::Owner &owner : owned.owners.groupLines())
                lineGroups[owner.partId] << QString::number(group);
    };
    for (const Ownership::Owned &owned : ownership.powerSources())
        claim(PowerSourceObjects, owned);
    for (const Ownership::Owned &owned : ownership.circuits())
        claim(CircuitObjects, owned);
    project.database().forEachRow(
        u"SELECT CircuitID, ModuleAdd FROM Circuit WHERE IFNULL(ModuleAdd, '') <> ''"_s, {},
        [&set](const RowReader &row) { set(CircuitObjects, QString::number(row.integer(0)), ModuleAdd, row.text(1)); });
    for (const auto &[partId, groups] : lineGroups)
        set(PartObjects, QString::number(partId), OwnerGroups, groups.join(u','));
    for (const auto &[partId, units] : ownership.unitSecondCircuits())
        set(PartObjects, QString::number(partId), UnitSecondCircuits, runsText(units));
    for (const SpeakerStrobeRecord &record : project.speakerStrobeEntries())
        set(PairingObjects, record.keyId, Options, optionsText(record));

    root.remove_attribute(Mark);
    root.remove_attribute(Rows);
    if (tooLong)
        return;
    root.append_attribute(Mark).set_value(form);
    for (const auto &[records, byId] : texts)
        for (pugi::xml_node record : recordsOf(root, *records))
            if (const auto found = byId.find(textAt(record, records->idPosition)); found != byId.end())
                for (const auto &[name, text] : found->second)
                    record.append_attribute(RecordAttributes[name].name).set_value(xml::utf8(text).c_str());
    seal(root);
}

void seal(pugi::xml_node root)
{
    root.remove_attribute(Rows);
    root.append_attribute(Rows).set_value(digestOf(root, formOf(root).value_or(FirstForm)).constData());
}

std::optional<Recorded> read(const pugi::xml_node &root)
{
    const std::optional<int> form = formOf(root);
    if (!form)
        return std::nullopt;
    const pugi::xml_attribute rows = root.attribute(Rows);
    if (!rows) {
        logPassedOver(u"the record carries no digest of its rows"_s);
        return std::nullopt;
    }
    if (digestOf(root, *form) != QByteArray(rows.value())) {
        logPassedOver(u"the rows do not match the record's digest"_s);
        return std::nullopt;
    }
    try {
        return readDocument(root, *form);
    } catch (const SaveFileError &e) {
        logPassedOver(u"the record cannot be read: "_s + e.message());
        return std::nullopt;
    }
}

bool take(Project &project, const Recorded &recorded, const OwnershipDerivation::Looks &looks)
{
    if (!looks)
        return false;
    // What the rows tell of the units the record leaves untold is taken with it.
    std::vector<Ownership::UnitRun> units;
    if (const QString found = OwnershipCheck::firstFinding(project, recorded, looks, &units); !found.isEmpty()) {
        logPassedOver(found);
        return false;
    }
    Ownership ownership(project);
    ownership.clear();
    // Each group's lines once, shared by the things naming it.
    std::map<int, Ownership::Owners> groups;
    for (const auto &[group, members] : recorded.groups) {
        auto owners = std::make_shared<std::vector<Ownership::Owner>>();
        std::ranges::transform(members, std::back_inserter(*owners), [](int partId) {
            return Ownership::Owner{partId, 0};
        });
        std::ranges::sort(*owners);
        groups.emplace(group, Ownership::Owners::group(group, std::move(owners)));
    }
    const auto told = [&groups](const std::vector<Recorded::Claim> &claims) {
        std::vector<Ownership::Owned> things;
        things.reserve(claims.size());
        for (const Recorded::Claim &claim : claims)
            things.push_back({claim.id,
                              claim.group == 0           ? Ownership::Owners(claim.owners)
                                  : claim.except.empty() ? groups.at(claim.group)
                                                         : groups.at(claim.group).leavingOut(claim.except)});
        return things;
    };
    for (const std::vector<Ownership::UnitRun> &runs : recorded.unitSecondCircuits)
        units.insert(units.end(), runs.begin(), runs.end());
    ownership.tellAll(told(recorded.circuits), told(recorded.powerSources), units);
    for (const auto &[id, partNumber] : recorded.moduleAdds)
        project.database().exec(u"UPDATE Circuit SET ModuleAdd = ? WHERE CircuitID = ?"_s, {partNumber, id});
    project.speakerStrobeEntries().setOptions(recorded.options);
    return true;
}

} // namespace bvst::SaveFileOwnership
