#include "model/ownership/Ownership.h"

#include "model/Circuits.h"
#include "model/Project.h"
#include "model/WorkingDatabaseSchema.h"
#include "platform/BulkInsert.h"
#include "platform/Database.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// The records of who brought one kind of thing: the rows naming a line (and
// unit) each, and the rows naming a group of lines.
struct OwnerTables {
    QLatin1String owners;
    QLatin1String groups;
    QLatin1String id;
    QLatin1String except; // the group's lines a thing naming it leaves out
};
const OwnerTables CircuitTables{"CircuitOwner"_L1, "CircuitOwnerGroup"_L1, "CircuitID"_L1,
                                "CircuitOwnerGroupExcept"_L1};
const OwnerTables PowerSourceTables{"PowerSourceOwner"_L1, "PowerSourceOwnerGroup"_L1, "PowerSourceID"_L1,
                                    "PowerSourceOwnerGroupExcept"_L1};
const OwnerTables &tablesOf(Ownership::Kind kind)
{
    return kind == Ownership::Kind::Circuit ? CircuitTables : PowerSourceTables;
}

// Where a write touches more owner rows than this, their indexes are built
// again afterwards, not kept up row by row.
template <typename Write> void writeOwnerRows(Database &db, qint64 rows, const Write &write)
{
    const bool many = rows > 50000;
    if (many)
        WorkingDatabaseSchema::dropOwnershipIndexes(db);
    write();
    if (many)
        WorkingDatabaseSchema::createIndexes(db);
}

// The first column of each row, in order.
std::vector<int> idsFrom(Database &db, const QString &sql, const QVariantList &values)
{
    std::vector<int> ids;
    db.forEachRow(sql, values, [&ids](const RowReader &row) { ids.push_back(static_cast<int>(row.integer(0))); });
    return ids;
}

const QString GroupsOfLine = u"SELECT DISTINCT GroupID FROM OwnerGroup WHERE PartID = ?"_s;
const QString LinesOfGroup = u"SELECT DISTINCT GroupID, PartID FROM OwnerGroup WHERE GroupID = ? ORDER BY PartID"_s;

// Any number of ids bound as one value, read back by `IN %1`.arg(BoundList):
// one statement, however many there are.
const QString BoundList = u"(SELECT value FROM json_each(?))"_s;
template <typename Ids> QString boundList(const Ids &ids)
{
    QStringList list;
    for (const auto id : ids)
        list << QString::number(id);
    return u"[%1]"_s.arg(list.join(u','));
}

// A group goes with the last thing naming it.
template <typename Ids> void dropUnnamed(Database &db, const Ids &groups)
{
    db.exec(u"DELETE FROM OwnerGroup WHERE GroupID IN %1 AND NOT EXISTS (SELECT 1 FROM CircuitOwnerGroup AS Named "
            "WHERE Named.GroupID = OwnerGroup.GroupID) AND NOT EXISTS (SELECT 1 FROM PowerSourceOwnerGroup AS Named "
            "WHERE Named.GroupID = OwnerGroup.GroupID)"_s.arg(BoundList),
            {boundList(groups)});
}

// The lines' units and the second circuits they draw from, of the rows `where` picks.
std::map<int, std::map<qint32, int>> unitRows(Database &db, const QString &where, const QVariantList &values)
{
    std::map<int, std::map<qint32, int>> lines;
    db.forEachRow(u"SELECT PartID, Unit, CircuitID FROM UnitSecondCircuit %1 ORDER BY PartID, Unit"_s.arg(where),
                  values, [&lines](const RowReader &row) {
                      lines[static_cast<int>(row.integer(0))][static_cast<qint32>(row.integer(1))] =
                          static_cast<int>(row.integer(2));
                  });
    return lines;
}

// One row of whole numbers, written through the statement.
void insertRow(BulkInsert &insert, std::initializer_list<qint64> values)
{
    for (const qint64 value : values)
        insert.integer(value);
    insert.run();
}

// Lists read as rows of a key and a member, in order, by key: each list is
// held once, shared by every thing that names it.
template <typename T> using SharedLists = std::map<int, std::shared_ptr<const std::vector<T>>>;
template <typename T> SharedLists<T> sharedLists(Database &db, const QString &sql, const QVariantList &values)
{
    std::map<int, std::vector<T>> lists;
    db.forEachRow(sql, values, [&lists](const RowReader &row) {
        lists[static_cast<int>(row.integer(0))].push_back(T{static_cast<int>(row.integer(1))});
    });
    SharedLists<T> shared;
    for (auto &[key, list] : lists)
        shared.emplace(key, std::make_shared<const std::vector<T>>(std::move(list)));
    return shared;
}

// The units of a run, each its own row, in one statement.
void insertUnitRun(Database &db, const Ownership::UnitRun &run)
{
    db.exec(u"WITH RECURSIVE Units(Unit) AS (SELECT ? UNION ALL SELECT Unit + 1 FROM Units WHERE Unit < ?) "
            "INSERT INTO UnitSecondCircuit (PartID, Unit, CircuitID) SELECT ?, Unit, ? FROM Units"_s,
            {run.first, run.last, run.partId, run.circuitId});
}

// Whether a line not going with `partId` may have brought the thing as well.
bool sharedWithOthers(const Ownership::Owned &thing, int partId, const std::set<int> &goingToo)
{
    return std::ranges::any_of(thing.owners, [&](const Ownership::Owner &owner) {
        return owner.partId != partId && !goingToo.count(owner.partId);
    });
}

// The rows naming the line (bound once) for a thing that no other line is
// named for: a thing naming a group has two lines at the least. A line named
// twice for one thing (once for each of two units) still brought it alone.
// Each probe stops at the first other line, through the owners' indexes.
QString aloneRows(const OwnerTables &table, const QString &lines = u"Own.PartID = ?"_s)
{
    return u"SELECT Own.%2 AS Id, Own.Unit, Own.PartID FROM %1 AS Own WHERE %3 AND NOT EXISTS (SELECT 1 FROM %1 AS "
           "Other WHERE Other.%2 = Own.%2 AND Other.PartID <> Own.PartID)"_s.arg(table.owners, table.id, lines);
}

// How a line is named in messages, from its part number and circuit.
QString lineCalled(const QVariant &partNumber, const QVariant &circuit)
{
    return u"the %1 on %2"_s.arg(partNumber.toString(), circuit.toString());
}
const QString GoneLine = u"a part line that is no longer in the configuration"_s;

} // namespace

const std::vector<Ownership::Owner> &Ownership::Owners::list() const
{
    if (!list_ && groupLines_) {
        std::vector<Owner> kept;
        std::ranges::copy_if(*groupLines_, std::back_inserter(kept),
                             [this](const Owner &owner) { return !leavesOut(owner.partId); });
        list_ = std::make_shared<const std::vector<Owner>>(std::move(kept));
    }
    return list_ ? *list_ : NoOwners;
}

Ownership::Owners Ownership::Owners::allBut(std::vector<int> out) const
{
    const size_t lines = groupLines().size();
    if (group_ > 0 && out.size() * 2 <= lines && lines - out.size() >= 2)
        return leavingOut(std::move(out));
    std::vector<Owner> kept;
    std::ranges::copy_if(groupLines(), std::back_inserter(kept),
                         [&out](const Owner &line) { return !std::ranges::binary_search(out, line.partId); });
    return kept;
}

// What a line brought anew (a deletion too gives a supply line the power
// sources of the supplies that went) may hang lines from it that hung from
// nothing the sharing read: its mark of the rows no longer stands.
void Ownership::bringCircuits(int partId, qint32 firstUnit, int perUnit, const std::vector<int> &ids)
{
    if (!ids.empty())
        project_.sharingMark().reset();
    const int each = std::max(perUnit, 1);
    for (size_t i = 0; i < ids.size(); ++i)
        setCircuitOwners(ids[i], {{partId, firstUnit + static_cast<qint32>(i / static_cast<size_t>(each))}});
}

void Ownership::bringPowerSources(int partId, qint32 firstUnit, const std::vector<int> &ids)
{
    if (!ids.empty())
        project_.sharingMark().reset();
    for (size_t i = 0; i < ids.size(); ++i)
        setPowerSourceOwners(ids[i], {{partId, firstUnit + static_cast<qint32>(i)}});
}

void Ownership::setOwners(Kind kind, int id, const std::vector<Owner> &owners)
{
    const OwnerTables &table = tablesOf(kind);
    Database &db = project_.database();
    const int group = db.scalar(u"SELECT GroupID FROM %1 WHERE %2 = ?"_s.arg(table.groups, table.id), {id}).toInt();
    db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table.owners, table.id), {id});
    db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table.except, table.id), {id});
    if (group > 0 && std::ranges::all_of(owners, [](const Owner &o) { return o.unit == 0; })) {
        // Still the group's, but for the lines the owners leave out, where they are few.
        std::set<int> kept;
        std::ranges::transform(owners, std::inserter(kept, kept.end()), &Owner::partId);
        const Owners whole = Owners::group(group, sharedLists<Owner>(db, LinesOfGroup, {group})[group]);
        std::vector<int> out;
        for (const Owner &line : whole.groupLines())
            if (!kept.erase(line.partId))
                out.push_back(line.partId);
        if (const Owners named = whole.allBut(out); kept.empty() && named.groupId() > 0) {
            BulkInsert leftOut(db, u"INSERT INTO %1 (%2, PartID) VALUES (?, ?)"_s.arg(table.except, table.id));
            for (const int line : named.except())
                insertRow(leftOut, {id, line});
            return;
        }
    }
    db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table.groups, table.id), {id});
    for (const Owner &owner : owners)
        db.exec(u"INSERT INTO %1 (%2, PartID, Unit) VALUES (?, ?, ?)"_s.arg(table.owners, table.id),
                {id, owner.partId, owner.unit});
    if (group > 0)
        dropUnnamed(db, std::array{group});
}

void Ownership::tidyGroups(const std::vector<int> &groupIds)
{
    if (groupIds.empty())
        return;
    Database &db = project_.database();
    for (const int group : groupIds) {
        const qint64 lines =
            db.scalar(u"SELECT COUNT(DISTINCT PartID) FROM OwnerGroup WHERE GroupID = ?"_s, {group}).toLongLong();
        for (const OwnerTables *table : {&CircuitTables, &PowerSourceTables}) {
            // A line left out that is no longer one of the group's is left
            // out no more; a thing then left with one line (or none) names
            // it alone, which unit cannot be told.
            db.exec(u"DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE GroupID = ?) AND PartID NOT IN (SELECT "
                    "PartID FROM OwnerGroup WHERE GroupID = ?)"_s.arg(table->except, table->id, table->groups),
                    {group, group});
            const std::vector<int> few =
                idsFrom(db,
                        u"SELECT %2 FROM %3 AS Named WHERE GroupID = ? AND (SELECT COUNT(*) FROM %1 WHERE %1.%2 = "
                        "Named.%2) >= ?"_s.arg(table->except, table->id, table->groups),
                        {group, lines - 1});
            if (few.empty())
                continue;
            const QVariantList bound{boundList(few)};
            db.exec(u"INSERT INTO %1 (%2, PartID, Unit) SELECT Few.value, OwnerGroup.PartID, 0 FROM json_each(?) AS "
                    "Few INNER JOIN OwnerGroup ON OwnerGroup.GroupID = ? WHERE OwnerGroup.PartID NOT IN (SELECT PartID "
                    "FROM %3 WHERE %3.%2 = Few.value) ORDER BY Few.value, OwnerGroup.PartID"_s.arg(
                        table->owners, table->id, table->except),
                    {bound.front(), group});
            for (const QLatin1String records : {table->except, table->groups})
                db.exec(u"DELETE FROM %1 WHERE %2 IN %3"_s.arg(records, table->id, BoundList), bound);
        }
    }
    dropUnnamed(db, groupIds);
}

void Ownership::setUnitSecondCircuit(int partId, qint32 firstUnit, qint32 units, int circuitId)
{
    if (units < 1)
        return;
    Database &db = project_.database();
    const qint64 last = qint64{firstUnit} + units - 1;
    db.exec(u"DELETE FROM UnitSecondCircuit WHERE PartID = ? AND Unit BETWEEN ? AND ?"_s, {partId, firstUnit, last});
    insertUnitRun(db, {partId, firstUnit, static_cast<qint32>(last), circuitId});
}

void Ownership::tellAll(const std::vector<Owned> &circuits, const std::vector<Owned> &powerSources,
                        const std::vector<UnitRun> &units)
{
    Database &db = project_.database();
    // Where many lines may have brought the same things and no group names
    // them (each thing a different set of lines), the rows number the lines
    // times the things.
    qint64 rows = 0;
    for (const std::vector<Owned> *things : {&circuits, &powerSources})
        for (const Owned &thing : *things)
            if (thing.owners.groupId() == 0)
                rows += static_cast<qint64>(thing.owners.size());
    std::set<int> groups;
    const auto insertAll = [&](const OwnerTables &table, const std::vector<Owned> &things) {
        if (things.empty())
            return;
        BulkInsert insert(db, u"INSERT INTO %1 (%2, PartID, Unit) VALUES (?, ?, ?)"_s.arg(table.owners, table.id));
        BulkInsert named(db, u"INSERT INTO %1 (%2, GroupID) VALUES (?, ?)"_s.arg(table.groups, table.id));
        BulkInsert member(db, u"INSERT INTO OwnerGroup (GroupID, PartID) VALUES (?, ?)"_s);
        BulkInsert out(db, u"INSERT INTO %1 (%2, PartID) VALUES (?, ?)"_s.arg(table.except, table.id));
        for (const Owned &thing : things) {
            if (const int group = thing.owners.groupId(); group > 0) {
                // The group's lines once, then each thing naming it, with
                // the lines it leaves out.
                if (groups.insert(group).second)
                    for (const Owner &owner : thing.owners.groupLines())
                        insertRow(member, {group, owner.partId});
                insertRow(named, {thing.id, group});
                for (const int line : thing.owners.except())
                    insertRow(out, {thing.id, line});
                continue;
            }
            for (const Owner &owner : thing.owners)
                insertRow(insert, {thing.id, owner.partId, owner.unit});
        }
    };
    writeOwnerRows(db, rows, [&] {
        insertAll(CircuitTables, circuits);
        insertAll(PowerSourceTables, powerSources);
    });
    for (const UnitRun &run : units)
        insertUnitRun(db, run);
}

int Ownership::freeGroupId() const
{
    return project_.database().scalar(u"SELECT IFNULL(MAX(GroupID), 0) + 1 FROM OwnerGroup"_s).toInt();
}

void Ownership::forget(Kind kind, const std::vector<int> &ids)
{
    if (ids.empty())
        return;
    const OwnerTables &table = tablesOf(kind);
    Database &db = project_.database();
    const QVariantList bound{boundList(ids)};
    const std::vector<int> groups =
        idsFrom(db, u"SELECT DISTINCT GroupID FROM %1 WHERE %2 IN %3"_s.arg(table.groups, table.id, BoundList), bound);
    // Power sources that each of many lines may have brought (a chain of
    // supplies told from the rows) are many rows.
    const qint64 rows =
        db.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 IN %3"_s.arg(table.owners, table.id, BoundList), bound)
            .toLongLong();
    writeOwnerRows(db, rows, [&] {
        for (const QLatin1String records : {table.owners, table.groups, table.except})
            db.exec(u"DELETE FROM %1 WHERE %2 IN %3"_s.arg(records, table.id, BoundList), bound);
        if (kind == Kind::Circuit)
            db.exec(u"DELETE FROM UnitSecondCircuit WHERE CircuitID IN %1"_s.arg(BoundList), bound);
    });
    dropUnnamed(db, groups);
}

void Ownership::forgetLine(int partId)
{
    Database &db = project_.database();
    for (const char *table : {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit", "CircuitOwnerGroupExcept",
                              "PowerSourceOwnerGroupExcept"})
        db.exec(u"DELETE FROM %1 WHERE PartID = ?"_s.arg(QLatin1String(table)), {partId});
    // What it may have brought with a group stays with the group's other lines.
    const std::vector<int> groups = idsFrom(db, GroupsOfLine, {partId});
    db.exec(u"DELETE FROM OwnerGroup WHERE PartID = ?"_s, {partId});
    tidyGroups(groups);
}

void Ownership::joinLine(int from, int to, qint32 unitsBefore, qint32 unitsMoved)
{
    if (from == to)
        return;
    Database &db = project_.database();
    for (const char *table : {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit"}) {
        const QString name = QLatin1String(table);
        db.exec(u"UPDATE %1 SET Unit = Unit + ? WHERE PartID = ? AND Unit > 0"_s.arg(name), {unitsBefore, from});
        db.exec(u"UPDATE %1 SET PartID = ? WHERE PartID = ?"_s.arg(name), {to, from});
    }
    for (const OwnerTables *table : {&CircuitTables, &PowerSourceTables}) {
        // Where both lines may have brought one thing, it is named once for the merged line.
        db.exec(u"DELETE FROM %1 WHERE PartID = ? AND rowid NOT IN (SELECT MIN(rowid) FROM %1 WHERE PartID = ? "
                "GROUP BY %2, Unit)"_s.arg(table->owners, table->id),
                {to, to});
        // A thing naming a group the merged line may have brought unless both
        // lines were left out of it (or the one that was in the group).
        const QString inGroupWith =
            u"%1 IN (SELECT Named.%1 FROM %2 AS Named INNER JOIN OwnerGroup ON "
            "OwnerGroup.GroupID = Named.GroupID WHERE OwnerGroup.PartID = ?)"_s.arg(table->id, table->groups);
        db.exec(u"DELETE FROM %1 WHERE PartID = ? AND %3 AND %2 NOT IN (SELECT %2 FROM %1 WHERE PartID = ?)"_s.arg(
                    table->except, table->id, inGroupWith),
                {to, from, from});
        db.exec(u"DELETE FROM %1 WHERE PartID = ? AND %2"_s.arg(table->except, inGroupWith), {from, to});
        db.exec(u"UPDATE %1 SET PartID = ? WHERE PartID = ?"_s.arg(table->except), {to, from});
    }
    const std::vector<int> groups = idsFrom(db, GroupsOfLine, {from});
    db.exec(u"UPDATE OwnerGroup SET PartID = ? WHERE PartID = ?"_s, {to, from});
    db.exec(u"DELETE FROM OwnerGroup WHERE PartID = ? AND rowid NOT IN (SELECT MIN(rowid) FROM OwnerGroup WHERE "
            "PartID = ? GROUP BY GroupID)"_s,
            {to, to});
    tidyGroups(groups);
    // The merged line says which second circuit each unit draws from only
    // if both lines could say so for every unit of theirs.
    if (db.scalar(u"SELECT COUNT(*) FROM UnitSecondCircuit WHERE PartID = ?"_s, {to}).toLongLong()
        != qint64{unitsBefore} + unitsMoved)
        db.exec(u"DELETE FROM UnitSecondCircuit WHERE PartID = ?"_s, {to});
}

void Ownership::closeUpUnits(int partId, const std::set<qint32> &gone)
{
    if (gone.empty())
        return;
    Database &db = project_.database();
    const QString units = boundList(gone);
    for (const char *table : {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit"}) {
        const QString name = QLatin1String(table);
        db.exec(u"DELETE FROM %1 WHERE PartID = ? AND Unit IN %2"_s.arg(name, BoundList), {partId, units});
        // Each remaining unit behind the first that went moves up by the
        // number of units that went before it: a running count over its
        // units and those that went, in unit order (a unit that went has no
        // row any more, so none stands level with a remaining one).
        db.exec(u"WITH Gone(Unit) AS %2, Units(RowKey, Unit) AS (SELECT rowid, Unit FROM %1 WHERE PartID = ? AND "
                "Unit > 0 AND Unit > ? UNION ALL SELECT NULL, Unit FROM Gone), Moved(RowKey, Unit) AS (SELECT RowKey, "
                "Unit - SUM(RowKey IS NULL) OVER (ORDER BY Unit) FROM Units) UPDATE %1 SET Unit = Moved.Unit FROM "
                "Moved WHERE %1.rowid = Moved.RowKey"_s.arg(name, BoundList),
                {units, partId, *gone.begin()});
    }
}

void Ownership::clear()
{
    Database &db = project_.database();
    for (const char *table :
         {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit", "OwnerGroup", "CircuitOwnerGroup",
          "PowerSourceOwnerGroup", "CircuitOwnerGroupExcept", "PowerSourceOwnerGroupExcept"})
        db.exec(u"DELETE FROM %1"_s.arg(QLatin1String(table)));
}

std::vector<Ownership::Owned> Ownership::owned(Kind kind, std::optional<int> partId, int id) const
{
    const OwnerTables &table = tablesOf(kind);
    Database &db = project_.database();
    // Which rows: of the things named line by line (`own`), of those naming
    // a group (`named`), and of those groups' lines (`lines`).
    QString own = u"1"_s;
    QString named = own;
    QString lines = own;
    QVariantList values;
    if (partId) {
        own = u"%2 IN (SELECT %2 FROM %1 WHERE PartID = ?)"_s.arg(table.owners, table.id);
        named = lines = u"GroupID IN (SELECT GroupID FROM OwnerGroup WHERE PartID = ?)"_s;
        values = {*partId};
    } else if (id > 0) {
        own = named = u"%1 = ?"_s.arg(table.id);
        lines = u"GroupID IN (SELECT GroupID FROM %1 WHERE %2 = ?)"_s.arg(table.groups, table.id);
        values = {id};
    }
    std::vector<std::pair<int, std::vector<Owner>>> lineByLine; // each thing named line by line, with its lines
    db.forEachRow(
        u"SELECT %2, PartID, Unit FROM %1 WHERE %3 ORDER BY %2, Unit, PartID"_s.arg(table.owners, table.id, own),
        values, [&lineByLine](const RowReader &row) {
            const int thing = static_cast<int>(row.integer(0));
            if (lineByLine.empty() || lineByLine.back().first != thing)
                lineByLine.emplace_back(thing, std::vector<Owner>{});
            lineByLine.back().second.push_back({static_cast<int>(row.integer(1)), static_cast<qint32>(row.integer(2))});
        });
    std::vector<Owned> all;
    all.reserve(lineByLine.size());
    for (auto &[thing, owners] : lineByLine)
        all.push_back({thing, std::move(owners)});
    if (id > 0 && !all.empty())
        return all; // a thing named line by line names no group
    // The things that name a group: one list of the group's lines, in the
    // order of their ids and each with unit 0, shared by them all.
    const auto groups = sharedLists<Owner>(
        db, u"SELECT GroupID, PartID FROM OwnerGroup WHERE %1 ORDER BY GroupID, PartID"_s.arg(lines), values);
    if (!groups.empty()) {
        const size_t plain = all.size();
        // The lines each thing leaves out of its group, sorted.
        const auto out = sharedLists<int>(db,
                                          u"SELECT %2, PartID FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE %4) ORDER "
                                          "BY %2, PartID"_s.arg(table.except, table.id, table.groups, named),
                                          values);
        db.forEachRow(u"SELECT %2, GroupID FROM %1 WHERE %3 ORDER BY %2"_s.arg(table.groups, table.id, named), values,
                      [&](const RowReader &row) {
                          const int thing = static_cast<int>(row.integer(0));
                          const auto group = groups.find(static_cast<int>(row.integer(1)));
                          if (group == groups.end())
                              return;
                          const auto left = out.find(thing);
                          auto lineList =
                              Owners::group(group->first, group->second, left == out.end() ? nullptr : left->second);
                          if (!partId || !lineList.leavesOut(*partId))
                              all.push_back({thing, std::move(lineList)});
                      });
        std::inplace_merge(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(plain), all.end(),
                           [](const Owned &a, const Owned &b) { return a.id < b.id; });
    }
    if (partId) {
        const auto unitOf = [line = *partId](const Owned &thing) {
            const Owner &first = thing.owners.front();
            return thing.isClear() && first.partId == line ? first.unit : std::numeric_limits<qint32>::max();
        };
        std::ranges::stable_sort(all, {}, unitOf);
    }
    return all;
}

std::vector<Ownership::Owner> Ownership::ownersOf(Kind kind, int id) const
{
    const std::vector<Owned> thing = owned(kind, {}, id);
    return thing.empty() ? std::vector<Owner>{} : thing.front().owners.list();
}

std::vector<int> Ownership::powerSourcesAlone(int partId) const
{
    return idsFrom(
        project_.database(),
        u"SELECT Id FROM (%1) GROUP BY Id ORDER BY MIN(Unit) = 0, MIN(Unit), Id"_s.arg(aloneRows(PowerSourceTables)),
        {partId});
}

std::map<int, qint64> Ownership::powerSourceCountsAlone() const
{
    std::map<int, qint64> counts;
    project_.database().forEachRow(
        u"SELECT PartID, COUNT(DISTINCT Id) FROM (%1) GROUP BY PartID"_s.arg(aloneRows(PowerSourceTables, u"1"_s)), {},
        [&counts](const RowReader &row) { counts[static_cast<int>(row.integer(0))] = row.integer(1); });
    return counts;
}

bool Ownership::leavesSomethingShared() const
{
    return project_.database()
        .scalar(u"SELECT EXISTS (SELECT 1 FROM OwnerGroup) OR EXISTS (SELECT 1 FROM CircuitOwner WHERE Unit = 0 "
                "GROUP BY CircuitID HAVING COUNT(DISTINCT PartID) > 1) OR EXISTS (SELECT 1 FROM PowerSourceOwner "
                "WHERE Unit = 0 GROUP BY PowerSourceID HAVING COUNT(DISTINCT PartID) > 1)"_s)
        .toBool();
}

std::map<qint32, int> Ownership::unitSecondCircuits(int partId) const
{
    return unitRows(project_.database(), u"WHERE PartID = ?"_s, {partId})[partId];
}

std::map<int, std::map<qint32, int>> Ownership::unitSecondCircuits() const
{
    return unitRows(project_.database(), {}, {});
}

std::map<int, qint64> Ownership::circuitCounts(const std::vector<int> &partIds) const
{
    std::map<int, qint64> counts;
    Database &db = project_.database();
    // What each brought or may have brought alone, and through its groups:
    // a group's circuits are counted once for each of its lines.
    const auto add = [&](const RowReader &row) {
        const int line = static_cast<int>(row.integer(0));
        if (std::ranges::binary_search(partIds, line))
            counts[line] += row.integer(1);
    };
    db.forEachRow(u"SELECT PartID, COUNT(DISTINCT CircuitID) FROM CircuitOwner GROUP BY PartID"_s, {}, add);
    db.forEachRow(u"SELECT OwnerGroup.PartID, SUM(Named.Circuits) FROM OwnerGroup INNER JOIN (SELECT GroupID, "
                  "COUNT(*) AS Circuits FROM CircuitOwnerGroup GROUP BY GroupID) AS Named ON Named.GroupID = "
                  "OwnerGroup.GroupID GROUP BY OwnerGroup.PartID"_s,
                  {}, add);
    // Less what each was left out of.
    db.forEachRow(u"SELECT PartID, -COUNT(*) FROM CircuitOwnerGroupExcept GROUP BY PartID"_s, {}, add);
    return counts;
}

QString Ownership::bringsSomething(const QString &line)
{
    // Each table is searched by its index of lines: a single line costs a
    // look-up in each, and a query of every line is driven from the records
    // (a few lines) rather than from each row of Parts.
    return u"(%1 IN (SELECT PartID FROM CircuitOwner) OR %1 IN (SELECT PartID FROM PowerSourceOwner) OR %1 IN (SELECT "
           "PartID FROM OwnerGroup))"_s.arg(line);
}

std::vector<QByteArray> Ownership::recordTables()
{
    std::vector<QByteArray> tables{"OwnerGroup"};
    for (const OwnerTables *table : {&CircuitTables, &PowerSourceTables})
        for (const QLatin1String name : {table->owners, table->groups, table->except})
            tables.emplace_back(name.data(), name.size());
    return tables;
}

bool Ownership::bringsAnything(int partId) const
{
    return project_.database().scalar(u"SELECT %1"_s.arg(bringsSomething(u"?"_s)), {partId, partId, partId}).toBool();
}

bool Ownership::bringsAnythingAlone(int partId) const
{
    return project_.database()
        .scalar(u"SELECT EXISTS (%1) OR EXISTS (%2)"_s.arg(aloneRows(CircuitTables), aloneRows(PowerSourceTables)),
                {partId, partId})
        .toBool();
}

QString Ownership::lineName(int partId) const
{
    const Row line = project_.database().firstRow(
        u"SELECT Parts.PartNumber, Circuit.Circuit FROM Parts LEFT JOIN Circuit ON Parts.CircuitID = "
        "Circuit.CircuitID WHERE Parts.PartID = ?"_s,
        {partId});
    return line.isEmpty() ? GoneLine : lineCalled(line.value(u"PartNumber"_s), line.value(u"Circuit"_s));
}

QString Ownership::joined(const QStringList &names, const QString &word)
{
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(u", "_s) + u" "_s + word + u" "_s + names.last();
}

QStringList Ownership::linesInList(const std::vector<int> &partIds) const
{
    std::map<int, QString> names;
    project_.database().forEachRow(
        u"SELECT Parts.PartID, Parts.PartNumber, Circuit.Circuit, EXISTS (SELECT 1 FROM Parts AS Other WHERE "
        "Other.PartNumber = Parts.PartNumber AND Other.PartID <> Parts.PartID) FROM Parts LEFT JOIN Circuit ON "
        "Parts.CircuitID = Circuit.CircuitID WHERE Parts.PartID IN %1"_s.arg(BoundList),
        {boundList(partIds)}, [&names](const RowReader &row) {
            const QVariant partNumber = row.value(1);
            names[static_cast<int>(row.integer(0))] =
                row.integer(3) != 0 ? lineCalled(partNumber, row.value(2)) : partNumber.toString();
        });
    QStringList listed;
    for (const int partId : partIds)
        listed << (names.contains(partId) ? names[partId] : GoneLine);
    return listed;
}

QString Ownership::unclearMessage(Kind kind, const QString &line, const QStringList &things, const QStringList &others)
{
    return u"It cannot be told which %1 %2 brought: %3 may also have been brought by %4. Nothing was deleted."_s.arg(
        kind == Kind::Circuit ? u"circuits"_s : u"power sources"_s, line, joined(things), joined(others));
}

QString Ownership::unclearUnitsMessage(const QString &line)
{
    return u"It cannot be told which circuits belong to which unit of %1. Select all of its circuits to delete it "
           "whole. Nothing was deleted."_s.arg(line);
}

QString Ownership::unclearSecondCircuitsMessage(const QString &line, const QStringList &circuits)
{
    return u"It cannot be told which of the circuits %1 each unit of %2 draws its power from. Select all of its "
           "circuits to delete it whole. Nothing was deleted."_s.arg(joined(circuits), line);
}

std::vector<int> Ownership::idsOf(const std::vector<Owned> &things)
{
    std::vector<int> ids(things.size());
    std::ranges::transform(things, ids.begin(), &Owned::id);
    return ids;
}

QString Ownership::powerSourceLabel(int powerSourceId) const
{
    const Row label = project_.database().firstRow(
        u"SELECT (SELECT PowerSource FROM PowerSource WHERE PowerSourceID = ?) AS Name, (SELECT Circuit FROM Circuit "
        "WHERE PowerSourceID = ? ORDER BY CircuitID LIMIT 1) AS First"_s,
        {powerSourceId, powerSourceId});
    const QString name = label.value(u"Name"_s).toString();
    const QString first = label.value(u"First"_s).toString();
    return first.isEmpty() ? name : u"%1 (with %2)"_s.arg(name, first);
}

QString Ownership::unclearOptionsMessage(const QString &line)
{
    return u"It cannot be told which units of %1 carry its options, so its units cannot be taken apart. Delete or "
           "edit all of its units together. Nothing was changed."_s.arg(line);
}

bool Ownership::sharesWithOthers(int partId, const std::set<int> &goingToo) const
{
    const auto shared = [&](const Owned &thing) { return sharedWithOthers(thing, partId, goingToo); };
    return std::ranges::any_of(circuitsOf(partId), shared) || std::ranges::any_of(powerSourcesOf(partId), shared);
}

std::set<int> Ownership::othersSharing(Kind kind, int partId, const std::optional<std::vector<int>> &among) const
{
    // A group's lines are read once, not once per thing: thousands of
    // look-alike lines may each share thousands of things. A line the group
    // leaves out of every one of the things shares none of them.
    struct Seen {
        const std::vector<Owner> *lines = nullptr;
        int things = 0;
        std::map<int, int> leftOut;
    };
    const std::vector<Owned> things = owned(kind, partId);
    std::map<int, Seen> groups;
    std::set<int> others;
    for (const Owned &thing : things) {
        if (among && std::ranges::find(*among, thing.id) == among->end())
            continue;
        if (const int group = thing.owners.groupId(); group > 0) {
            Seen &seen = groups[group];
            seen.lines = &thing.owners.groupLines();
            ++seen.things;
            for (const int out : thing.owners.except())
                ++seen.leftOut[out];
            continue;
        }
        for (const Owner &owner : thing.owners)
            if (owner.partId != partId)
                others.insert(owner.partId);
    }
    for (const auto &[group, seen] : groups)
        for (const Owner &line : *seen.lines)
            if (const auto out = seen.leftOut.find(line.partId);
                line.partId != partId && (out == seen.leftOut.end() || out->second < seen.things))
                others.insert(line.partId);
    return others;
}

void Ownership::settle(int partId, const std::vector<int> &circuits, const std::vector<int> &powerSources)
{
    std::set<int> groups;
    const auto settleAll = [&](Kind kind, const std::vector<int> &own) {
        for (const Owned &thing : owned(kind, partId)) {
            if (!sharedWithOthers(thing, partId, {}))
                continue;
            const bool its = std::ranges::find(own, thing.id) != own.end();
            // What stays with a group stays with the group's other lines:
            // the line leaves the group once, below.
            if (thing.owners.groupId() > 0) {
                groups.insert(thing.owners.groupId());
                if (!its)
                    continue;
            }
            std::vector<Owner> owners{{partId, 0}};
            if (!its) {
                owners = thing.owners;
                std::erase_if(owners, [partId](const Owner &o) { return o.partId == partId; });
            }
            setOwners(kind, thing.id, owners);
        }
    };
    settleAll(Kind::Circuit, circuits);
    settleAll(Kind::PowerSource, powerSources);
    if (groups.empty())
        return;
    project_.database().exec(u"DELETE FROM OwnerGroup WHERE PartID = ? AND GroupID IN %1"_s.arg(BoundList),
                             {partId, boundList(groups)});
    // tidyGroups drops what left it out of the groups it has left.
    tidyGroups({groups.begin(), groups.end()});
}

Ownership::Brought Ownership::wholeLine(int partId, const std::set<int> &goingToo) const
{
    Brought brought{circuitsOf(partId), powerSourcesOf(partId)};
    Circuits circuits(project_);
    // What only this line (or lines going with it) may have brought goes
    // with it, whichever unit brought it.
    const auto check = [&](Kind kind, const std::vector<Owned> &things) {
        QStringList unclear;
        QStringList others;
        std::set<int> named; // each other line is named once, however many things it may have brought
        for (const Owned &thing : things) {
            if (!sharedWithOthers(thing, partId, goingToo))
                continue;
            for (const Owner &owner : thing.owners)
                if (owner.partId != partId && !goingToo.count(owner.partId) && named.insert(owner.partId).second)
                    if (const QString other = lineName(owner.partId); !others.contains(other))
                        others << other;
            unclear << (kind == Kind::Circuit ? circuits.circuitName(thing.id) : powerSourceLabel(thing.id));
        }
        if (unclear.isEmpty())
            return;
        throw OwnershipUnclear(unclearMessage(kind, lineName(partId), unclear, others));
    };
    check(Kind::Circuit, brought.circuits);
    check(Kind::PowerSource, brought.powerSources);
    return brought;
}

} // namespace bvst
