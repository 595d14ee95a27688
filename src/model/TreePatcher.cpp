#include "model/TreePatcher.h"

#include "model/TreeRows.h"
#include "platform/Database.h"
#include "platform/RowChanges.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace bvst {

namespace {

// The watched tables, in the order RowWatch::rows takes them.
enum WatchedTable : int { PowerSourceRows, CircuitRows, PartRows, AccessoryRows };

// Past this many changed rows a watch stops naming them: the tree is read whole.
constexpr std::size_t RowLimit = 100000;
// Up to this many changed rows the tree is always patched; past it, only
// while they are fewer than half of the tree's rows.
constexpr std::size_t AlwaysPatched = 64;

// One changed row as the table holds it now (none when it was deleted), and
// whether its own id is a whole number.
template <typename Node> struct Changed {
    qint64 rowId = 0;
    std::optional<Node> now;
    bool idWhole = true;
};

template <typename Node, typename Read, typename Whole>
std::vector<Changed<Node>> readChanged(Database &db, const std::unordered_set<qint64> &rows, const QString &sql,
                                       Read read, Whole whole)
{
    std::vector<Changed<Node>> changed;
    changed.reserve(rows.size());
    for (const qint64 rowId : rows) {
        Changed<Node> row{rowId, std::nullopt, true};
        db.forEachRow(sql, {rowId}, [&](const RowReader &values) {
            row.now = read(values);
            row.idWhole = whole(values);
        });
        changed.push_back(std::move(row));
    }
    // In rowid order, so that a patch does the same whatever order the rows were reported in.
    std::sort(changed.begin(), changed.end(), [](const auto &a, const auto &b) { return a.rowId < b.rowId; });
    return changed;
}

// Whether the table holds the id only once (in the row that changed).
bool heldOnce(Database &db, const QString &sql, int id)
{
    int rows = 0;
    db.forEachRow(sql, {id}, [&rows](const RowReader &) { ++rows; });
    return rows <= 1;
}

// Where a node with the key goes in a list ordered by it.
template <typename List, typename Key> auto placeOf(List &list, int key, Key keyOf)
{
    return std::lower_bound(list.begin(), list.end(), key,
                            [&keyOf](const auto &node, int k) { return keyOf(node) < k; });
}

int sourceKey(const PowerSourceNode &node) { return node.powerSourceId; }
int circuitKey(const CircuitNode &node) { return node.circuitId; }
int partKey(const PartLine &node) { return node.partId; }

} // namespace

// The changes to one copy of the tree and to its index. Ids are unique (the
// patcher reads whole otherwise), so a circuit is found by its CircuitID
// through the power source the index gives, a part line likewise; each list
// on the way is made the copy's own before it is changed (SharedRows::edit).
class TreePatch {
public:
    TreePatch(ConfigurationTree &tree, TreeRowIndex &index, Database &db) : tree_(tree), index_(index), db_(db) { }

    // Removes what a changed row no longer is, then puts in what it is now,
    // parents before children (a row whose parent is not in the tree stays
    // out of it, as in a whole read).
    void apply(std::vector<Changed<PowerSourceNode>> &sources, std::vector<Changed<CircuitNode>> &circuits,
               std::vector<Changed<PartLine>> &parts, std::vector<Changed<AccessoryLine>> &accessories)
    {
        for (const auto &row : sources) {
            const auto was = index_.powerSourceRows.constFind(row.rowId);
            if (was != index_.powerSourceRows.cend() && (!row.now || row.now->powerSourceId != *was))
                removeSource(*was);
        }
        for (const auto &row : circuits) {
            const auto was = index_.circuitRows.constFind(row.rowId);
            if (was != index_.circuitRows.cend()
                && (!row.now || row.now->circuitId != *was
                    || row.now->powerSourceId != index_.circuitSource.value(*was)))
                removeCircuit(*was);
        }
        for (const auto &row : parts) {
            const auto was = index_.partRows.constFind(row.rowId);
            if (was != index_.partRows.cend()
                && (!row.now || row.now->partId != *was || row.now->circuitId != index_.partCircuit.value(*was)))
                removePart(*was);
        }
        for (const auto &row : accessories) {
            const auto was = index_.accessoryRows.constFind(row.rowId);
            if (was != index_.accessoryRows.cend() && (!row.now || row.now->partId != *was))
                removeAccessory(row.rowId, *was);
        }

        for (auto &row : sources) {
            if (row.now)
                putSource(std::move(*row.now));
        }
        for (auto &row : circuits) {
            if (row.now)
                putCircuit(std::move(*row.now));
        }
        for (auto &row : parts) {
            if (row.now)
                putPart(std::move(*row.now));
        }
        for (auto &row : accessories) {
            if (row.now)
                putAccessory(std::move(*row.now));
        }
    }

private:
    // Reading, without making anything the copy's own.
    const PowerSourceNode *sourceIn(int powerSourceId) const
    {
        for (const PowerSourceNode &source : tree_.powerSources_) {
            if (source.powerSourceId == powerSourceId)
                return &source;
        }
        return nullptr;
    }
    const CircuitNode *circuitIn(int circuitId) const
    {
        const PowerSourceNode *source = sourceIn(index_.circuitSource.value(circuitId));
        if (!source)
            return nullptr;
        const auto at = placeOf(source->circuits, circuitId, circuitKey);
        return at != source->circuits.end() && at->circuitId == circuitId ? &*at : nullptr;
    }
    const PartLine *partIn(int partId) const
    {
        const CircuitNode *circuit = circuitIn(index_.partCircuit.value(partId));
        if (!circuit)
            return nullptr;
        const auto at = placeOf(circuit->parts, partId, partKey);
        return at != circuit->parts.end() && at->partId == partId ? &*at : nullptr;
    }

    // The same for changing: every list on the way becomes the copy's own.
    PowerSourceNode &source(int powerSourceId)
    {
        std::vector<PowerSourceNode> &sources = tree_.powerSources_.edit();
        return *std::find_if(sources.begin(), sources.end(),
                             [powerSourceId](const PowerSourceNode &s) { return s.powerSourceId == powerSourceId; });
    }
    std::vector<CircuitNode>::iterator circuit(int circuitId)
    {
        std::vector<CircuitNode> &circuits = source(index_.circuitSource.value(circuitId)).circuits.edit();
        return placeOf(circuits, circuitId, circuitKey);
    }
    std::vector<PartLine>::iterator part(int partId)
    {
        std::vector<PartLine> &parts = circuit(index_.partCircuit.value(partId))->parts.edit();
        return placeOf(parts, partId, partKey);
    }

    void forgetCircuit(const CircuitNode &circuit)
    {
        index_.circuitRows.remove(circuit.rowId);
        index_.circuitSource.remove(circuit.circuitId);
        for (const PartLine &line : circuit.parts)
            forgetPart(line);
    }
    void forgetPart(const PartLine &line)
    {
        index_.partRows.remove(line.rowId);
        index_.partCircuit.remove(line.partId);
        for (const AccessoryLine &accessory : line.accessories)
            index_.accessoryRows.remove(accessory.rowId);
    }

    void removeSource(int powerSourceId)
    {
        std::vector<PowerSourceNode> &sources = tree_.powerSources_.edit();
        const auto at = std::find_if(sources.begin(), sources.end(), [powerSourceId](const PowerSourceNode &s) {
            return s.powerSourceId == powerSourceId;
        });
        index_.powerSourceRows.remove(at->rowId);
        for (const CircuitNode &c : at->circuits)
            forgetCircuit(c);
        sources.erase(at);
    }
    void removeCircuit(int circuitId)
    {
        std::vector<CircuitNode> &circuits = source(index_.circuitSource.value(circuitId)).circuits.edit();
        const auto at = placeOf(circuits, circuitId, circuitKey);
        forgetCircuit(*at);
        circuits.erase(at);
    }
    void removePart(int partId)
    {
        std::vector<PartLine> &parts = circuit(index_.partCircuit.value(partId))->parts.edit();
        const auto at = placeOf(parts, partId, partKey);
        forgetPart(*at);
        parts.erase(at);
    }
    void removeAccessory(qint64 rowId, int partId)
    {
        std::vector<AccessoryLine> &accessories = part(partId)->accessories.edit();
        accessories.erase(accessoryPlace(accessories, rowId));
        index_.accessoryRows.remove(rowId);
    }
    static std::vector<AccessoryLine>::iterator accessoryPlace(std::vector<AccessoryLine> &accessories, qint64 rowId)
    {
        return std::lower_bound(accessories.begin(), accessories.end(), rowId,
                                [](const AccessoryLine &a, qint64 r) { return a.rowId < r; });
    }

    void putSource(PowerSourceNode now)
    {
        if (index_.powerSourceRows.contains(now.rowId)) {
            const PowerSourceNode *was = sourceIn(now.powerSourceId);
            now.circuits = was->circuits;
            if (!(now == *was))
                source(now.powerSourceId) = std::move(now);
            return;
        }
        now.circuits = circuitsOf(now.powerSourceId);
        index_.powerSourceRows.insert(now.rowId, now.powerSourceId);
        std::vector<PowerSourceNode> &sources = tree_.powerSources_.edit();
        sources.insert(placeOf(sources, now.powerSourceId, sourceKey), std::move(now));
    }
    void putCircuit(CircuitNode now)
    {
        if (index_.circuitRows.contains(now.rowId)) {
            const CircuitNode *was = circuitIn(now.circuitId);
            now.parts = was->parts;
            if (!(now == *was))
                *circuit(now.circuitId) = std::move(now);
            return;
        }
        if (!sourceIn(now.powerSourceId))
            return;
        now.parts = partsOf(now.circuitId);
        noteCircuit(now);
        std::vector<CircuitNode> &circuits = source(now.powerSourceId).circuits.edit();
        circuits.insert(placeOf(circuits, now.circuitId, circuitKey), std::move(now));
    }
    void putPart(PartLine now)
    {
        if (index_.partRows.contains(now.rowId)) {
            const PartLine *was = partIn(now.partId);
            now.accessories = was->accessories;
            if (!(now == *was))
                *part(now.partId) = std::move(now);
            return;
        }
        if (!index_.circuitSource.contains(now.circuitId))
            return;
        now.accessories = accessoriesOf(now.partId);
        notePart(now);
        std::vector<PartLine> &parts = circuit(now.circuitId)->parts.edit();
        parts.insert(placeOf(parts, now.partId, partKey), std::move(now));
    }
    void putAccessory(AccessoryLine now)
    {
        if (index_.accessoryRows.contains(now.rowId)) {
            const PartLine *owner = partIn(now.partId);
            const auto at = std::find_if(owner->accessories.begin(), owner->accessories.end(),
                                         [&now](const AccessoryLine &a) { return a.rowId == now.rowId; });
            if (!(now == *at)) {
                std::vector<AccessoryLine> &accessories = part(now.partId)->accessories.edit();
                *accessoryPlace(accessories, now.rowId) = std::move(now);
            }
            return;
        }
        if (!index_.partCircuit.contains(now.partId))
            return;
        index_.accessoryRows.insert(now.rowId, now.partId);
        std::vector<AccessoryLine> &accessories = part(now.partId)->accessories.edit();
        accessories.insert(accessoryPlace(accessories, now.rowId), std::move(now));
    }

    // The rows under a parent that has just come into the tree: rows that
    // were out of it for want of that parent come in with it.
    SharedRows<CircuitNode> circuitsOf(int powerSourceId)
    {
        SharedRows<CircuitNode> circuits;
        db_.forEachRow(TreeRows::circuitsOfSource(), {powerSourceId}, [&](const RowReader &values) {
            CircuitNode node = TreeRows::circuit(values);
            node.parts = partsOf(node.circuitId);
            noteCircuit(node);
            circuits.push_back(std::move(node));
        });
        return circuits;
    }
    SharedRows<PartLine> partsOf(int circuitId)
    {
        SharedRows<PartLine> parts;
        db_.forEachRow(TreeRows::partsOfCircuit(), {circuitId}, [&](const RowReader &values) {
            PartLine line = TreeRows::part(values);
            line.accessories = accessoriesOf(line.partId);
            notePart(line);
            parts.push_back(std::move(line));
        });
        return parts;
    }
    SharedRows<AccessoryLine> accessoriesOf(int partId)
    {
        SharedRows<AccessoryLine> accessories;
        db_.forEachRow(TreeRows::accessoriesOfPart(), {partId}, [&](const RowReader &values) {
            AccessoryLine line = TreeRows::accessory(values);
            index_.accessoryRows.insert(line.rowId, line.partId);
            accessories.push_back(std::move(line));
        });
        return accessories;
    }
    void noteCircuit(const CircuitNode &node)
    {
        index_.circuitRows.insert(node.rowId, node.circuitId);
        index_.circuitSource.insert(node.circuitId, node.powerSourceId);
    }
    void notePart(const PartLine &line)
    {
        index_.partRows.insert(line.rowId, line.partId);
        index_.partCircuit.insert(line.partId, line.circuitId);
    }

    ConfigurationTree &tree_;
    TreeRowIndex &index_;
    Database &db_;
};

void TreePatcher::watch(Database &db)
{
    watch_ = db.watchRows({QByteArrayLiteral("PowerSource"), QByteArrayLiteral("Circuit"), QByteArrayLiteral("Parts"),
                           QByteArrayLiteral("Accessory")},
                          RowLimit);
}

void TreePatcher::follow(Database &db)
{
    watch(db);
    tree_ = std::make_shared<const ConfigurationTree>();
    index_.clear();
}

void TreePatcher::resume(Database &db)
{
    watch(db);
    // A new watch asks for everything until it is first cleared.
    watch_->clear();
}

void TreePatcher::stop()
{
    watch_.reset();
    tree_ = std::make_shared<const ConfigurationTree>();
    index_.clear();
}

void TreePatcher::forget()
{
    if (watch_)
        watch_->markEverything();
}

std::shared_ptr<const ConfigurationTree> TreePatcher::current(Database &db)
{
    if (!watch_) {
        ++wholeReads_;
        return std::make_shared<const ConfigurationTree>(ConfigurationTree::load(db));
    }
    if (watch_->empty())
        return tree_;
    const std::size_t changed = watch_->rowCount();
    const bool worthPatching = !watch_->everything() && index_.idsUnique
        && (changed <= AlwaysPatched || changed * 2 <= static_cast<std::size_t>(index_.rowCount()));
    bool patched = false;
    try {
        patched = worthPatching && patch(db);
    } catch (...) {
        // The index may be half changed: the next tree is read whole.
        watch_->markEverything();
        throw;
    }
    if (!patched) {
        tree_ = std::make_shared<const ConfigurationTree>(ConfigurationTree::load(db, &index_));
        ++wholeReads_;
    }
    watch_->clear();
    return tree_;
}

bool TreePatcher::patch(Database &db)
{
    auto sources = readChanged<PowerSourceNode>(db, watch_->rows(PowerSourceRows), TreeRows::powerSourceAt(),
                                                TreeRows::powerSource, TreeRows::powerSourceIdWhole);
    auto circuits = readChanged<CircuitNode>(db, watch_->rows(CircuitRows), TreeRows::circuitAt(), TreeRows::circuit,
                                             TreeRows::circuitIdWhole);
    auto parts =
        readChanged<PartLine>(db, watch_->rows(PartRows), TreeRows::partAt(), TreeRows::part, TreeRows::partIdWhole);
    auto accessories = readChanged<AccessoryLine>(db, watch_->rows(AccessoryRows), TreeRows::accessoryAt(),
                                                  TreeRows::accessory, [](const RowReader &) { return true; });

    // A row that takes an id (new, or changed) must hold it alone, as a whole
    // number; else the tree is read whole, and followed so until the ids
    // are unique again.
    const auto unique = [&db](const auto &rows, const QHash<qint64, int> &known, const QString &sql, auto idOf) {
        for (const auto &row : rows) {
            if (!row.now)
                continue;
            const auto was = known.constFind(row.rowId);
            if (was != known.cend() && *was == idOf(*row.now))
                continue;
            if (!row.idWhole || !heldOnce(db, sql, idOf(*row.now)))
                return false;
        }
        return true;
    };
    if (!unique(sources, index_.powerSourceRows, TreeRows::powerSourcesWithId(), sourceKey)
        || !unique(circuits, index_.circuitRows, TreeRows::circuitsWithId(), circuitKey)
        || !unique(parts, index_.partRows, TreeRows::partsWithId(), partKey))
        return false;

    ConfigurationTree next = *tree_;
    TreePatch(next, index_, db).apply(sources, circuits, parts, accessories);
    tree_ = std::make_shared<const ConfigurationTree>(std::move(next));
    return true;
}

} // namespace bvst
