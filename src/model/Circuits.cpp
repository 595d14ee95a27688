#include "model/Circuits.h"

#include "model/CurrentArithmetic.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "model/ownership/OwnershipDerivation.h"
#include "platform/Database.h"
#include "platform/Xml.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace bvst {

namespace {

// A LIKE pattern that matches names beginning with the text, whatever
// characters the text holds.
QString beginsWithPattern(const QString &prefix)
{
    QString escaped = prefix;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

// Reads a whole number the way the naming rules need: blanks around it are
// ignored and the reading stops at the first character that is no digit.
int leadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    int value = 0;
    for (const QChar c : trimmed) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

struct KindPrefix {
    const char *elementStart; // first three characters of the template element's text
    const char *kind;         // the name's kind
};

constexpr KindPrefix SupplyCircuitKinds[] = {
    {"NAC", "NAC"},         {"Spe", "Speaker"}, {"Con", "Constant-Power"}, {"Res", "Resettable"},     {"SBU", "SBUS"},
    {"Doo", "Door-Holder"}, {"IDC", "IDC"},     {"Sou", "Sounder-Sync"},   {"Opt", "Option Modules"},
};

// A circuit as the renumbering reads it.
struct NumberedCircuit {
    qint64 rowKey = 0;
    int circuitId = 0;
    QString name;
    QString moduleAdd;
};

// Whether the name begins with the text as LIKE 'text%' finds it: the
// letters of the ASCII range in either case, every other character as it is.
bool beginsLike(const QString &name, const QString &text)
{
    if (name.size() < text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t a = name[i].unicode();
        const char16_t b = text[i].unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

// The installer wires by the loops' names: the panel's own loop is always
// "SLC 1" and the second loop "SLC 2", though the second loop's fixed id may
// lie below the panel loop's (and a file may number the panel's loop as it
// likes). The expanders' loops follow them in power-source, then circuit-id
// order, as the rows come.
void putPanelLoopsFirst(std::vector<NumberedCircuit *> &rows, Project &project)
{
    // One loop or none is in its place already: the panel's circuits are not read for it.
    if (rows.size() < 2)
        return;
    const std::set<int> panelCircuits = OwnershipDerivation::panelCircuits(project);
    const auto place = [&panelCircuits](const NumberedCircuit *row) {
        if (panelCircuits.count(row->circuitId))
            return 0;
        if (PanelChangingParts::isSecondLoop(row->circuitId, row->name, row->moduleAdd))
            return 1;
        return 2;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&place](const NumberedCircuit *a, const NumberedCircuit *b) { return place(a) < place(b); });
}

// The circuit's name with the number `n` in place of its own.
QString numberedName(const QString &kind, const QString &name, int n)
{
    const int current = Circuits::circuitNumber(name);
    if (current == n)
        return name;
    QString rest = name.mid(kind.size());
    const QString currentText = QString::number(current);
    const qsizetype at = rest.indexOf(currentText);
    if (at >= 0)
        rest.replace(at, currentText.size(), QString::number(n));
    return kind + rest;
}

// Every circuit as the renumbering reads it, by position: a kind may have
// thousands of circuits, most of which keep their numbers.
std::vector<NumberedCircuit> numberedCircuits(Project &project)
{
    std::vector<NumberedCircuit> all;
    project.database().forEachRow(
        QStringLiteral("SELECT rowid, CircuitID, Circuit, ModuleAdd FROM Circuit ORDER BY PowerSourceID, CircuitID"),
        {}, [&all](const RowReader &row) {
            all.push_back({row.integer(0), static_cast<int>(row.integer(1)), row.text(2), row.text(3)});
        });
    return all;
}

// The circuits of the kind among those read, in the order they are numbered.
std::vector<NumberedCircuit *> inNumberOrder(Project &project, const QString &kind, std::vector<NumberedCircuit> &all)
{
    std::vector<NumberedCircuit *> rows;
    for (NumberedCircuit &circuit : all)
        if (beginsLike(circuit.name, kind))
            rows.push_back(&circuit);
    if (kind == QLatin1String("SLC"))
        putPanelLoopsFirst(rows, project);
    return rows;
}

// Writes the circuits' new names (by rowid). Closing up a kind of
// thousands renames half of them: the pairs are bound as one value, as the
// owner records bind their ids, and written by one statement.
void writeNames(Database &db, const std::vector<std::pair<qint64, QString>> &names)
{
    if (names.empty())
        return;
    QJsonArray pairs;
    for (const auto &[rowKey, name] : names)
        pairs.append(QJsonArray{rowKey, name});
    db.exec(QStringLiteral("WITH Named(RowKey, Name) AS (SELECT json_extract(value, '$[0]'), json_extract(value, "
                           "'$[1]') FROM json_each(?)) UPDATE Circuit SET Circuit = Named.Name FROM Named WHERE "
                           "Circuit.rowid = Named.RowKey"),
            {QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact))});
}

// Numbers the circuits of one kind among those read (see renumberCircuits);
// the names it changes are changed among them too.
void renumberKind(Project &project, const QString &kind, const QSet<int> &newCircuitIds,
                  std::vector<NumberedCircuit> &all)
{
    Database &db = project.database();
    const std::vector<NumberedCircuit *> rows = inNumberOrder(project, kind, all);
    QHash<int, std::pair<QString, QString>> renamed; // by circuit id: old and new name
    // An SLC loop's counters count the devices of the circuit, not of its
    // number: each loop's counters go wherever its circuit's number goes.
    const bool loops = kind == QLatin1String("SLC");
    SlcCounters &counters = project.slcCounters();
    QHash<int, SlcCounters::Loop> loopCounters; // by new number
    QSet<int> vacated;
    std::vector<std::pair<qint64, QString>> renamedRows; // by rowid: the new name
    int n = 1;
    for (NumberedCircuit *circuit : rows) {
        NumberedCircuit &row = *circuit;
        const QString name = row.name;
        const int current = Circuits::circuitNumber(name);
        if (loops) {
            // A circuit just made has nothing on it yet, whatever its first name.
            const bool fresh = newCircuitIds.contains(row.circuitId);
            loopCounters.insert(n, fresh ? SlcCounters::Loop{} : counters.loop(current));
            if (!fresh)
                vacated.insert(current);
        }
        if (current != n) {
            const QString newName = numberedName(kind, name, n);
            renamedRows.emplace_back(row.rowKey, newName);
            renamed.insert(row.circuitId, {name, newName});
            row.name = newName;
        }
        ++n;
    }
    writeNames(db, renamedRows);
    if (loops) {
        // A number no loop has any more counts nothing.
        for (const int number : std::as_const(vacated))
            if (!loopCounters.contains(number))
                counters.setLoop(number, {});
        for (auto it = loopCounters.cbegin(); it != loopCounters.cend(); ++it)
            if (counters.loop(it.key()) != it.value())
                counters.setLoop(it.key(), it.value());
    }
    if (!renamed.isEmpty()) {
        // Pairing records name the circuits their lines stand on; they follow
        // those circuits (by id, not by name: a circuit just made may carry
        // an old name for a moment) or a later edit or delete would no longer
        // find its partner half.
        const auto lineCircuit = [&db](int partId) {
            return db.scalar(QStringLiteral("SELECT CircuitID FROM Parts WHERE PartID = ?"), {partId}).toInt();
        };
        project.speakerStrobeEntries().renameCircuits(renamed, lineCircuit);
        project.editSpeakerStrobeEntries().renameCircuits(renamed, lineCircuit);
    }
}

} // namespace

CircuitNumbering::CircuitNumbering(Project &project)
{
    std::vector<NumberedCircuit> all = numberedCircuits(project);
    // The kinds deleting lines (renumberBroughtKinds) or power sources close up.
    for (const char *kind : {"IDC", "SLC", "NAC", "Speaker", "Constant-Power", "Resettable", "Door-Holder", "SBUS"}) {
        const QString named = QString::fromLatin1(kind);
        int at = 0;
        for (const NumberedCircuit *row : inNumberOrder(project, named, all))
            places_[row->circuitId] = {named, row->name, at++};
    }
}

QString CircuitNumbering::nameOnceGone(int circuitId, const std::set<int> &gone) const
{
    const auto place = places_.find(circuitId);
    if (place == places_.end())
        return {};
    int before = 0;
    for (const int id : gone)
        if (const auto other = places_.find(id);
            other != places_.end() && other->second.kind == place->second.kind && other->second.at < place->second.at)
            ++before;
    return numberedName(place->second.kind, place->second.name, place->second.at - before + 1);
}

int Circuits::highestNumberOf(const QString &kind)
{
    int highest = 0;
    const auto names = project_.database().rows(
        QStringLiteral("SELECT Circuit FROM Circuit WHERE Circuit LIKE ? ESCAPE '\\'"), {beginsWithPattern(kind)});
    for (const Row &row : names) {
        QString name = row.value(QStringLiteral("Circuit")).toString();
        int number = 0;
        if (kind == QLatin1String("NAC")) {
            const qsizetype paren = name.indexOf(QLatin1Char('('), 0, Qt::CaseInsensitive);
            if (paren >= 0)
                name = name.left(qMax(0, paren - 1));
            number = leadingNumber(name.remove(QStringLiteral("NAC ")));
        } else if (kind == QLatin1String("IDC")) {
            // Only the two-wire IDC circuits that supplies bring are counted.
            if (!name.contains(QLatin1String("(2-Wire)"), Qt::CaseInsensitive))
                continue;
            name.remove(QStringLiteral("(2-Wire)"), Qt::CaseInsensitive);
            number = leadingNumber(name.remove(QStringLiteral("IDC ")));
        } else {
            number = leadingNumber(name.remove(kind + QLatin1Char(' ')));
        }
        highest = qMax(highest, number);
    }
    return highest;
}

std::vector<int> Circuits::addPowerSource(const QString &partNumber, int units, const pugi::xml_node &configElement)
{
    std::vector<int> ids;
    Database &db = project_.database();
    UnitOfWork work(db);
    int powerSourceId = static_cast<int>(db.nextId(QStringLiteral("PowerSource"), QStringLiteral("PowerSourceID")));
    int circuitId = nextCircuitId();
    QHash<QString, int> nextNumber;
    for (const KindPrefix &prefix : SupplyCircuitKinds) {
        const QString kind = QString::fromLatin1(prefix.kind);
        nextNumber.insert(kind, highestNumberOf(kind) + 1);
    }

    const double max = xml::text(configElement.first_attribute().value()).trimmed().toDouble();
    const double used = xml::attr(configElement.parent(), "InitialDraw").trimmed().toDouble();
    for (int unit = 0; unit < units; ++unit) {
        db.exec(QStringLiteral("INSERT INTO PowerSource (PowerSourceID, PowerSource, Max, Used, ProgressBar) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {powerSourceId, partNumber, max, used, percentUsed(used, max)});
        ids.push_back(powerSourceId);
        for (const pugi::xml_node element : configElement.children()) {
            if (element.type() != pugi::node_element)
                continue;
            const QString text = xml::text(element.child_value());
            // An element of no known kind keeps its own text as its name.
            QString name = text.trimmed();
            for (const KindPrefix &prefix : SupplyCircuitKinds) {
                if (!text.startsWith(QLatin1String(prefix.elementStart)))
                    continue;
                const QString kind = QString::fromLatin1(prefix.kind);
                const int number = nextNumber[kind]++;
                name = kind + QLatin1Char(' ') + QString::number(number);
                if (kind == QLatin1String("IDC"))
                    name += QStringLiteral(" (2-Wire)");
                break;
            }
            db.exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                                   "VALUES (?, ?, ?, ?, 0, 0)"),
                    {powerSourceId, circuitId++, name, xml::attr(element, "cMax").trimmed().toDouble()});
        }
        ++powerSourceId;
    }
    work.commit();
    return ids;
}

std::vector<int> Circuits::addCircuits(const QString &kind, int count, int powerSourceId, double capacity,
                                       const QString &suffix, const std::optional<std::vector<int>> &links,
                                       const QString &modulePartNumber)
{
    std::vector<int> ids;
    ProjectWork work(project_);
    Database &db = project_.database();
    int id = nextCircuitId();
    QSet<int> added;
    for (int i = 1; i <= count; ++i) {
        QString name = kind + QLatin1Char(' ') + QString::number(i);
        if (!suffix.isEmpty())
            name += QLatin1Char(' ') + suffix;
        int linked = 0;
        if (links && static_cast<size_t>(i - 1) < links->size())
            linked = (*links)[static_cast<size_t>(i - 1)];
        db.exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar, "
                               "LinkedCircuitID, Locked, ModuleAdd) VALUES (?, ?, ?, ?, 0, 0, ?, 0, ?)"),
                {powerSourceId, id, name, capacity, linked, modulePartNumber});
        added.insert(id);
        ids.push_back(id);
        ++id;
    }
    renumber({kind}, added);
    work.commit();
    return ids;
}

void Circuits::renumberCircuits(const QString &kind) { renumber({kind}, {}); }

void Circuits::renumberCircuits(const QStringList &kinds) { renumber(kinds, {}); }

void Circuits::renumberBroughtKinds(const QStringList &more)
{
    QStringList kinds{QStringLiteral("IDC"), QStringLiteral("SLC"), QStringLiteral("NAC"), QStringLiteral("Speaker")};
    for (const QString &kind : more)
        if (!kinds.contains(kind))
            kinds << kind;
    renumber(kinds, {});
}

void Circuits::renumber(const QStringList &kinds, const QSet<int> &newCircuitIds)
{
    ProjectWork work(project_);
    // Every kind's circuits are read at once; a name a kind changes is the
    // name the next kind finds.
    std::vector<NumberedCircuit> all = numberedCircuits(project_);
    for (const QString &kind : kinds)
        renumberKind(project_, kind, newCircuitIds, all);
    work.commit();
}

int Circuits::circuitNumber(const QString &name)
{
    const qsizetype firstBlank = name.indexOf(QLatin1Char(' '));
    if (firstBlank < 0)
        return 1;
    const qsizetype secondBlank = name.indexOf(QLatin1Char(' '), firstBlank + 1);
    const QString word =
        secondBlank < 0 ? name.mid(firstBlank + 1) : name.mid(firstBlank + 1, secondBlank - firstBlank - 1);
    if (word.isEmpty())
        return 1;
    for (const QChar c : word) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 1;
    }
    bool ok = false;
    const int number = word.toInt(&ok);
    return ok ? number : 1;
}

int Circuits::nextCircuitId()
{
    return static_cast<int>(project_.database().nextId(QStringLiteral("Circuit"), QStringLiteral("CircuitID")));
}

int Circuits::circuitKey(const QString &name) const { return project_.circuitNames().key(name); }

int Circuits::linkedCircuitId(const QString &name)
{
    return project_.database()
        .scalar(QStringLiteral("SELECT LinkedCircuitID FROM Circuit WHERE Circuit = ? ORDER BY rowid LIMIT 1"), {name})
        .toInt();
}

int Circuits::circuitId(const QString &name)
{
    return project_.database()
        .scalar(QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit = ? ORDER BY rowid LIMIT 1"), {name})
        .toInt();
}

QString Circuits::circuitName(int circuitId)
{
    return project_.database()
        .scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE CircuitID = ? LIMIT 1"), {circuitId})
        .toString();
}

int Circuits::circuitPowerSourceId(int circuitId)
{
    return project_.database()
        .scalar(QStringLiteral("SELECT PowerSourceID FROM Circuit WHERE CircuitID = ? LIMIT 1"), {circuitId})
        .toInt();
}

int Circuits::partPowerSourceId(int partId)
{
    return project_.database()
        .scalar(QStringLiteral("SELECT Circuit.PowerSourceID FROM Parts INNER JOIN Circuit "
                               "ON Parts.CircuitID = Circuit.CircuitID WHERE Parts.PartID = ? LIMIT 1"),
                {partId})
        .toInt();
}

QString Circuits::powerSourceName(int powerSourceId)
{
    return project_.database()
        .scalar(QStringLiteral("SELECT PowerSource FROM PowerSource WHERE PowerSourceID = ? LIMIT 1"), {powerSourceId})
        .toString();
}

bool Circuits::partExists(const QString &partNumber)
{
    return project_.database()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNumber = ?"), {partNumber})
               .toInt()
        > 0;
}

int Circuits::circuitCount()
{
    return project_.database().scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit")).toInt();
}

QStringList Circuits::circuitNamesInRowOrder()
{
    QStringList names;
    for (const Row &row : project_.database().rows(QStringLiteral("SELECT Circuit FROM Circuit ORDER BY rowid")))
        names.append(row.value(QStringLiteral("Circuit")).toString());
    return names;
}

QList<int> Circuits::circuitsLike(const QString &pattern, int aboveCircuitId, int powerSourceId,
                                  const QString &broughtBy)
{
    QList<int> ids;
    project_.database().forEachRow(
        QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit LIKE ? ESCAPE '\\' AND CircuitID > ? AND "
                       "(? = 0 OR PowerSourceID = ?) AND (IFNULL(?, '') = '' OR ModuleAdd = ?) ORDER BY CircuitID"),
        {pattern, aboveCircuitId, powerSourceId, powerSourceId, broughtBy, broughtBy},
        [&ids](const RowReader &row) { ids.append(static_cast<int>(row.integer(0))); });
    return ids;
}

QStringList Circuits::circuitsSuppliedBy(int circuitId)
{
    QStringList names;
    for (const Row &row : project_.database().rows(
             QStringLiteral("SELECT Circuit FROM Circuit WHERE LinkedCircuitID = ? ORDER BY CircuitID"), {circuitId}))
        names.append(row.value(QStringLiteral("Circuit")).toString());
    return names;
}

void Circuits::renameCircuit(int powerSourceId, int circuitId, const QString &name)
{
    project_.database().exec(QStringLiteral("UPDATE Circuit SET Circuit = ? WHERE PowerSourceID = ? AND CircuitID = ?"),
                             {name, powerSourceId, circuitId});
}

} // namespace bvst
