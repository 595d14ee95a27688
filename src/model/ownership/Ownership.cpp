#include "model/ownership/Ownership.h"

#include "model/Project.h"
#include "model/WorkingDatabaseSchema.h"
#include "model/ownership/HangingRelation.h"
#include "platform/BulkInsert.h"
#include "platform/Database.h"

#include <algorithm>
#include <limits>
#include <map>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// Owner rows beyond which a write of them all builds their indexes afresh.
constexpr size_t ManyOwnerRows = 50000;

QString listed(const QStringList &names)
{
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(u", "_s) + u" and "_s + names.last();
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
    return std::any_of(thing.owners.begin(), thing.owners.end(), [&](const Ownership::Owner &owner) {
        return owner.partId != partId && !goingToo.count(owner.partId);
    });
}

} // namespace

void Ownership::bringCircuits(int partId, qint32 firstUnit, int perUnit, const std::vector<int> &ids)
{
    const int each = std::max(perUnit, 1);
    for (size_t i = 0; i < ids.size(); ++i)
        setCircuitOwners(ids[i], {{partId, firstUnit + static_cast<qint32>(i / static_cast<size_t>(each))}});
}

void Ownership::bringPowerSources(int partId, qint32 firstUnit, const std::vector<int> &ids)
{
    for (size_t i = 0; i < ids.size(); ++i)
        setPowerSourceOwners(ids[i], {{partId, firstUnit + static_cast<qint32>(i)}});
}

void Ownership::setOwners(const char *table, const char *idColumn, int id, const std::vector<Owner> &owners)
{
    Database &db = project_.database();
    db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(QLatin1String(table), QLatin1String(idColumn)), {id});
    for (const Owner &owner : owners)
        db.exec(
            u"INSERT INTO %1 (%2, PartID, Unit) VALUES (?, ?, ?)"_s.arg(QLatin1String(table), QLatin1String(idColumn)),
            {id, owner.partId, owner.unit});
}

void Ownership::setCircuitOwners(int circuitId, const std::vector<Owner> &owners)
{
    setOwners("CircuitOwner", "CircuitID", circuitId, owners);
}

void Ownership::setPowerSourceOwners(int powerSourceId, const std::vector<Owner> &owners)
{
    setOwners("PowerSourceOwner", "PowerSourceID", powerSourceId, owners);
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
    // Where many lines may have brought the same things, the rows number
    // the lines times the things: their indexes are built once afterwards,
    // not kept up row by row.
    size_t rows = 0;
    for (const std::vector<Owned> *things : {&circuits, &powerSources})
        for (const Owned &thing : *things)
            rows += thing.owners.size();
    const bool many = rows > ManyOwnerRows;
    if (many)
        WorkingDatabaseSchema::dropOwnershipIndexes(db);
    const auto insertAll = [&db](const char *table, const char *idColumn, const std::vector<Owned> &things) {
        if (things.empty())
            return;
        BulkInsert insert(
            db,
            u"INSERT INTO %1 (%2, PartID, Unit) VALUES (?, ?, ?)"_s.arg(QLatin1String(table), QLatin1String(idColumn)));
        for (const Owned &thing : things)
            for (const Owner &owner : thing.owners) {
                insert.integer(thing.id).integer(owner.partId).integer(owner.unit);
                insert.run();
            }
    };
    insertAll("CircuitOwner", "CircuitID", circuits);
    insertAll("PowerSourceOwner", "PowerSourceID", powerSources);
    if (many)
        WorkingDatabaseSchema::createIndexes(db);
    for (const UnitRun &run : units)
        insertUnitRun(db, run);
}

void Ownership::forgetCircuit(int circuitId)
{
    Database &db = project_.database();
    db.exec(u"DELETE FROM CircuitOwner WHERE CircuitID = ?"_s, {circuitId});
    db.exec(u"DELETE FROM UnitSecondCircuit WHERE CircuitID = ?"_s, {circuitId});
}

void Ownership::forgetPowerSource(int powerSourceId)
{
    project_.database().exec(u"DELETE FROM PowerSourceOwner WHERE PowerSourceID = ?"_s, {powerSourceId});
}

void Ownership::forgetLine(int partId)
{
    Database &db = project_.database();
    for (const char *table : {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit"})
        db.exec(u"DELETE FROM %1 WHERE PartID = ?"_s.arg(QLatin1String(table)), {partId});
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
    // Where both lines may have brought one thing, it is named once for the merged line.
    for (const char *table : {"CircuitOwner", "PowerSourceOwner"}) {
        const QString name = QLatin1String(table);
        const QString id = name == "CircuitOwner"_L1 ? u"CircuitID"_s : u"PowerSourceID"_s;
        db.exec(u"DELETE FROM %1 WHERE PartID = ? AND rowid NOT IN (SELECT MIN(rowid) FROM %1 WHERE PartID = ? "
                "GROUP BY %2, Unit)"_s.arg(name, id),
                {to, to});
    }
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
    for (const char *table : {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit"}) {
        const QString name = QLatin1String(table);
        for (const qint32 unit : gone)
            db.exec(u"DELETE FROM %1 WHERE PartID = ? AND Unit = ?"_s.arg(name), {partId, unit});
        // Each remaining unit moves up by the number of units that went before it.
        for (const Row &row :
             db.rows(u"SELECT rowid AS RowKey, Unit FROM %1 WHERE PartID = ? AND Unit > 0 ORDER BY Unit"_s.arg(name),
                     {partId})) {
            const qint32 unit = row.value(u"Unit"_s).toInt();
            const auto before = static_cast<qint32>(std::distance(gone.begin(), gone.lower_bound(unit)));
            if (before > 0)
                db.exec(u"UPDATE %1 SET Unit = ? WHERE rowid = ?"_s.arg(name), {unit - before, row.value(u"RowKey"_s)});
        }
    }
}

void Ownership::dropLastUnits(int partId, qint32 quantity, qint32 units)
{
    std::set<qint32> gone;
    for (qint32 unit = std::max<qint32>(quantity - units + 1, 1); unit <= quantity; ++unit)
        gone.insert(unit);
    closeUpUnits(partId, gone);
}

void Ownership::clear()
{
    Database &db = project_.database();
    for (const char *table : {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit"})
        db.exec(u"DELETE FROM %1"_s.arg(QLatin1String(table)));
}

std::vector<Ownership::Owned> Ownership::owned(const char *table, const char *idColumn, int partId) const
{
    // Every thing the line is named for, with every line named for it.
    const QString sql = partId > 0
        ? u"SELECT %2 AS Id, PartID, Unit FROM %1 WHERE %2 IN (SELECT %2 FROM %1 WHERE PartID = ?) "
          "ORDER BY %2, Unit, PartID"_s
        : u"SELECT %2 AS Id, PartID, Unit FROM %1 ORDER BY %2, Unit, PartID"_s;
    std::vector<Owned> all;
    project_.database().forEachRow(
        sql.arg(QLatin1String(table), QLatin1String(idColumn)), partId > 0 ? QVariantList{partId} : QVariantList{},
        [&all](const RowReader &row) {
            const int id = static_cast<int>(row.integer(0));
            if (all.empty() || all.back().id != id)
                all.push_back({id, {}});
            all.back().owners.push_back({static_cast<int>(row.integer(1)), static_cast<qint32>(row.integer(2))});
        });
    if (partId > 0) {
        // In the line's unit order; what it may have brought last.
        const auto unitOf = [partId](const Owned &thing) {
            const Owner &first = thing.owners.front();
            return thing.isClear() && first.partId == partId ? first.unit : std::numeric_limits<qint32>::max();
        };
        std::stable_sort(all.begin(), all.end(),
                         [&unitOf](const Owned &a, const Owned &b) { return unitOf(a) < unitOf(b); });
    }
    return all;
}

std::vector<Ownership::Owner> Ownership::ownersOf(const char *table, const char *idColumn, int id) const
{
    std::vector<Owner> owners;
    project_.database().forEachRow(
        u"SELECT PartID, Unit FROM %1 WHERE %2 = ? ORDER BY Unit, PartID"_s.arg(QLatin1String(table),
                                                                                QLatin1String(idColumn)),
        {id}, [&owners](const RowReader &row) {
            owners.push_back({static_cast<int>(row.integer(0)), static_cast<qint32>(row.integer(1))});
        });
    return owners;
}

std::vector<Ownership::Owned> Ownership::circuitsOf(int partId) const
{
    return partId > 0 ? owned("CircuitOwner", "CircuitID", partId) : std::vector<Owned>{};
}

std::vector<Ownership::Owned> Ownership::powerSourcesOf(int partId) const
{
    return partId > 0 ? owned("PowerSourceOwner", "PowerSourceID", partId) : std::vector<Owned>{};
}

std::vector<Ownership::Owner> Ownership::circuitOwners(int circuitId) const
{
    return ownersOf("CircuitOwner", "CircuitID", circuitId);
}

std::vector<Ownership::Owner> Ownership::powerSourceOwners(int powerSourceId) const
{
    return ownersOf("PowerSourceOwner", "PowerSourceID", powerSourceId);
}

std::vector<Ownership::Owned> Ownership::circuits() const { return owned("CircuitOwner", "CircuitID", 0); }

std::vector<Ownership::Owned> Ownership::powerSources() const { return owned("PowerSourceOwner", "PowerSourceID", 0); }

std::map<qint32, int> Ownership::unitSecondCircuits(int partId) const
{
    std::map<qint32, int> units;
    project_.database().forEachRow(u"SELECT Unit, CircuitID FROM UnitSecondCircuit WHERE PartID = ? ORDER BY Unit"_s,
                                   {partId}, [&units](const RowReader &row) {
                                       units[static_cast<qint32>(row.integer(0))] = static_cast<int>(row.integer(1));
                                   });
    return units;
}

std::map<int, std::map<qint32, int>> Ownership::unitSecondCircuits() const
{
    std::map<int, std::map<qint32, int>> lines;
    project_.database().forEachRow(u"SELECT PartID, Unit, CircuitID FROM UnitSecondCircuit ORDER BY PartID, Unit"_s, {},
                                   [&lines](const RowReader &row) {
                                       lines[static_cast<int>(row.integer(0))][static_cast<qint32>(row.integer(1))] =
                                           static_cast<int>(row.integer(2));
                                   });
    return lines;
}

std::map<int, qint64> Ownership::circuitCountsOfOwners(const std::vector<int> &circuitIds) const
{
    std::map<int, qint64> counts;
    if (circuitIds.empty())
        return counts;
    QStringList marks;
    QVariantList ids;
    for (const int id : circuitIds) {
        marks << u"?"_s;
        ids << id;
    }
    project_.database().forEachRow(
        u"SELECT PartID, COUNT(DISTINCT CircuitID) FROM CircuitOwner WHERE PartID IN (SELECT PartID FROM "
        "CircuitOwner WHERE CircuitID IN (%1)) GROUP BY PartID"_s.arg(marks.join(u", "_s)),
        ids, [&counts](const RowReader &row) { counts[static_cast<int>(row.integer(0))] = row.integer(1); });
    return counts;
}

bool Ownership::bringsAnything(int partId) const
{
    return project_.database()
               .scalar(u"SELECT (SELECT COUNT(*) FROM CircuitOwner WHERE PartID = ?) + "
                       "(SELECT COUNT(*) FROM PowerSourceOwner WHERE PartID = ?)"_s,
                       {partId, partId})
               .toInt()
        > 0;
}

std::vector<int> Ownership::bringingLinesOn(int circuitId) const
{
    std::vector<int> lines;
    project_.database().forEachRow(
        u"SELECT PartID FROM Parts WHERE CircuitID = ? AND (PartID IN (SELECT PartID FROM CircuitOwner) OR "
        "PartID IN (SELECT PartID FROM PowerSourceOwner)) ORDER BY PartID"_s,
        {circuitId}, [&lines](const RowReader &row) { lines.push_back(static_cast<int>(row.integer(0))); });
    return lines;
}

std::set<int> Ownership::circuitsHangingFrom(int partId) const
{
    return HangingRelation(project_).hangingFrom({HangingRelation::Kind::Line, partId}).circuits;
}

QString Ownership::lineName(int partId) const
{
    const Row line = project_.database().firstRow(
        u"SELECT Parts.PartNumber, Circuit.Circuit FROM Parts LEFT JOIN Circuit ON Parts.CircuitID = "
        "Circuit.CircuitID WHERE Parts.PartID = ?"_s,
        {partId});
    if (line.isEmpty())
        return u"a part line that is no longer in the configuration"_s;
    return u"the %1 on %2"_s.arg(line.value(u"PartNumber"_s).toString(), line.value(u"Circuit"_s).toString());
}

QString Ownership::lineInList(int partId) const
{
    const Row line = project_.database().firstRow(
        u"SELECT PartNumber, (SELECT COUNT(*) FROM Parts AS Other WHERE Other.PartNumber = Parts.PartNumber) AS Lines "
        "FROM Parts WHERE PartID = ?"_s,
        {partId});
    if (line.isEmpty() || line.value(u"Lines"_s).toInt() > 1)
        return lineName(partId);
    return line.value(u"PartNumber"_s).toString();
}

QStringList Ownership::linesInList(const std::vector<int> &partIds) const
{
    QStringList names;
    for (const int partId : partIds)
        names << lineInList(partId);
    return names;
}

QString Ownership::unclearCircuitsMessage(const QString &line, const QStringList &circuits, const QStringList &others)
{
    return u"It cannot be told which circuits %1 brought: %2 may also have been brought by %3. Nothing was "
           "deleted."_s.arg(line, listed(circuits), listed(others));
}

QString Ownership::unclearPowerSourcesMessage(const QString &line, const QStringList &sources,
                                              const QStringList &others)
{
    return u"It cannot be told which power sources %1 brought: %2 may also have been brought by %3. Nothing was "
           "deleted."_s.arg(line, listed(sources), listed(others));
}

QString Ownership::unclearUnitsMessage(const QString &line)
{
    return u"It cannot be told which circuits belong to which unit of %1. Select all of its circuits to delete it "
           "whole. Nothing was deleted."_s.arg(line);
}

QString Ownership::unclearSecondCircuitsMessage(const QString &line, const QStringList &circuits)
{
    return u"It cannot be told which of the circuits %1 each unit of %2 draws its power from. Select all of its "
           "circuits to delete it whole. Nothing was deleted."_s.arg(listed(circuits), line);
}

std::vector<int> Ownership::idsOf(const std::vector<Owned> &things)
{
    std::vector<int> ids;
    ids.reserve(things.size());
    for (const Owned &thing : things)
        ids.push_back(thing.id);
    return ids;
}

QString Ownership::powerSourceLabel(int powerSourceId) const
{
    Database &db = project_.database();
    const QString name =
        db.scalar(u"SELECT PowerSource FROM PowerSource WHERE PowerSourceID = ?"_s, {powerSourceId}).toString();
    const QString first =
        db.scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? ORDER BY CircuitID LIMIT 1"_s, {powerSourceId})
            .toString();
    return first.isEmpty() ? name : u"%1 (with %2)"_s.arg(name, first);
}

QString Ownership::unclearOptionsMessage(const QString &line)
{
    return u"It cannot be told which units of %1 carry its options, so its units cannot be taken apart. Delete or "
           "edit all of its units together. Nothing was changed."_s.arg(line);
}

bool Ownership::sharesWithOthers(int partId, const std::set<int> &goingToo) const
{
    for (const std::vector<Owned> &things : {circuitsOf(partId), powerSourcesOf(partId)})
        if (std::any_of(things.begin(), things.end(),
                        [&](const Owned &thing) { return sharedWithOthers(thing, partId, goingToo); }))
            return true;
    return false;
}

void Ownership::settle(int partId, const std::vector<int> &circuits, const std::vector<int> &powerSources)
{
    const auto settleAll = [&](const std::vector<Owned> &things, const std::vector<int> &own, bool sources) {
        for (const Owned &thing : things) {
            if (!sharedWithOthers(thing, partId, {}))
                continue;
            std::vector<Owner> owners{{partId, 0}};
            if (std::find(own.begin(), own.end(), thing.id) == own.end()) {
                owners = thing.owners;
                std::erase_if(owners, [partId](const Owner &o) { return o.partId == partId; });
            }
            if (sources)
                setPowerSourceOwners(thing.id, owners);
            else
                setCircuitOwners(thing.id, owners);
        }
    };
    settleAll(circuitsOf(partId), circuits, false);
    settleAll(powerSourcesOf(partId), powerSources, true);
}

Ownership::Brought Ownership::wholeLine(int partId, const std::set<int> &goingToo) const
{
    Brought brought{circuitsOf(partId), powerSourcesOf(partId)};
    const auto circuitName = [this](int id) {
        return project_.database().scalar(u"SELECT Circuit FROM Circuit WHERE CircuitID = ?"_s, {id}).toString();
    };
    // What only this line (or lines going with it) may have brought goes
    // with it, whichever unit brought it.
    const auto check = [&](const std::vector<Owned> &things, bool powerSources) {
        QStringList unclear;
        QStringList others;
        for (const Owned &thing : things) {
            if (!sharedWithOthers(thing, partId, goingToo))
                continue;
            for (const Owner &owner : thing.owners) {
                if (owner.partId == partId || goingToo.count(owner.partId))
                    continue;
                const QString other = lineName(owner.partId);
                if (!others.contains(other))
                    others << other;
            }
            unclear << (powerSources ? powerSourceLabel(thing.id) : circuitName(thing.id));
        }
        if (unclear.isEmpty())
            return;
        throw OwnershipUnclear(powerSources ? unclearPowerSourcesMessage(lineName(partId), unclear, others)
                                            : unclearCircuitsMessage(lineName(partId), unclear, others));
    };
    check(brought.circuits, false);
    check(brought.powerSources, true);
    return brought;
}

} // namespace bvst
