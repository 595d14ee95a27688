/*
 * Builds an in-memory snapshot of four working tables and answers lookups, counts and cell reads
 * from it. `load` runs its queries parents first, because each child row is placed through the
 * position map that the level above has filled, and a row with no entry there is skipped. The
 * finders and counters walk the finished nested lists in order. The `value` methods turn a table
 * column position into the matching field, so a node can be read like a table row.
 */
#include "model/ConfigurationTree.h"

#include "model/TreeRowIndex.h"
#include "model/TreeRows.h"
#include "model/WorkingDatabaseSchema.h"
#include "platform/Database.h"

#include <QHash>

#include <tuple>
#include <vector>

namespace bvst {

namespace {

// Narrows to single precision: a field holding 0.1 comes back as the nearest float, which widens
// to about 0.100000001, so the result need not equal the double field it was made from.
QVariant number(double value) { return QVariant(static_cast<float>(value)); }

// `offset` counts from the C1 column, which needs C1 to C4 and the speaker column to be adjacent
// and in this order in the table. An offset outside 0 to 4, negative ones included, gives an
// invalid QVariant.
QVariant drawValue(const CurrentDrawValues &d, int offset)
{
    switch (offset) {
    case 0:
        return number(d.c1);
    case 1:
        return number(d.c2);
    case 2:
        return number(d.c3);
    case 3:
        return number(d.c4);
    case 4:
        return number(d.speaker);
    default:
        return {};
    }
}

} // namespace

// Goes by the name alone: "Rear SPEAKERS 2" counts, so renaming a circuit can change the answer.
bool CircuitNode::isSpeakerCircuit() const { return name.contains(QLatin1String("speaker"), Qt::CaseInsensitive); }

// A position without a case gives an invalid QVariant, not an error, so a new table column reads
// as no value until it gets a case here.
QVariant PowerSourceNode::value(int column) const
{
    switch (column) {
    case PowerSourceColumn::PowerSourceID:
        return powerSourceId;
    case PowerSourceColumn::PowerSource:
        return name;
    case PowerSourceColumn::Max:
        return number(max);
    case PowerSourceColumn::Used:
        return number(used);
    case PowerSourceColumn::ProgressBar:
        return number(progressBar);
    case PowerSourceColumn::Delete:
        return deleteTick;
    default:
        return {};
    }
}

QVariant CircuitNode::value(int column) const
{
    switch (column) {
    case CircuitColumn::PowerSourceID:
        return powerSourceId;
    case CircuitColumn::CircuitID:
        return circuitId;
    case CircuitColumn::Circuit:
        return name;
    case CircuitColumn::Max:
        return number(max);
    case CircuitColumn::Used:
        return number(used);
    case CircuitColumn::ProgressBar:
        return number(progressBar);
    case CircuitColumn::LinkedCircuitID:
        return linkedCircuitId;
    case CircuitColumn::Locked:
        return locked;
    case CircuitColumn::ModuleAdd:
        return moduleAdd;
    case CircuitColumn::Delete:
        return deleteTick;
    default:
        return {};
    }
}

// The draw columns have no cases of their own: column C1 + 2 reaches the default branch, becomes
// offset 2 and gives `draw.c3`. A position that is neither listed nor a draw column ends there too
// and comes back invalid. The second circuit's draw is kept as text, so it does not pass through
// `number`.
QVariant PartLine::value(int column) const
{
    switch (column) {
    case PartsColumn::CircuitID:
        return circuitId;
    case PartsColumn::PartID:
        return partId;
    case PartsColumn::Quantity:
        return quantity;
    case PartsColumn::PartNumber:
        return partNumber;
    case PartsColumn::PartDescription:
        return description;
    case PartsColumn::VType:
        return vType;
    case PartsColumn::CircuitDraw:
        return number(circuitDraw);
    case PartsColumn::Device:
        return number(device);
    case PartsColumn::Module:
        return number(module);
    case PartsColumn::SecondCircuitID:
        return secondCircuitId;
    case PartsColumn::SecondCircuitDraw:
        return secondCircuitDraw;
    case PartsColumn::RelationID:
        return relationId;
    default:
        return drawValue(draw, column - PartsColumn::C1);
    }
}

// Draw columns take the same default route as in `PartLine::value`, but counted from the C1 of the
// accessory table.
QVariant AccessoryLine::value(int column) const
{
    switch (column) {
    case AccessoryColumn::PartID:
        return partId;
    case AccessoryColumn::Quantity:
        return quantity;
    case AccessoryColumn::Accessory:
        return accessory;
    case AccessoryColumn::AccessoryDescription:
        return description;
    case AccessoryColumn::SecondCircuitID:
        return secondCircuitId;
    case AccessoryColumn::SecondCircuitDraw:
        return secondCircuitDraw;
    default:
        return drawValue(draw, column - AccessoryColumn::C1);
    }
}

// The id check runs with or without a caller's index; without one it writes to the local `noted`,
// which is dropped at the end, and the row maps stay unfilled. A caller's index is cleared first,
// so entries of an earlier load do not linger.
ConfigurationTree ConfigurationTree::load(Database &db, TreeRowIndex *index)
{
    ConfigurationTree tree;
    std::vector<PowerSourceNode> &sources = tree.powerSources_.edit();
    TreeRowIndex noted;
    TreeRowIndex &at = index ? *index : noted;
    at.clear();

    // Where each power source, circuit and part line sits in the tree, as
    // (index, index[, index]) paths, so children find their parent in O(1).
    // The first row with an id is the parent of its children.
    QHash<int, size_t> powerSourceAt;
    // Positions and not pointers, since a later push_back may reallocate a vector and move its
    // nodes.
    QHash<int, std::pair<size_t, size_t>> circuitAt;
    QHash<int, std::tuple<size_t, size_t, size_t>> partAt;
    // Rows come by id: an id held twice, or out of order, comes right after the one before.
    const auto follows = [&at](bool whole, int id, std::optional<int> &last) {
        // Ids 3, 5, 5 clear the flag at the second 5, and 3, 5, 4 clear it at the 4. An id that is
        // not whole clears it as well. Later rows in good order do not set it again.
        if (!whole || (last && id <= *last))
            at.idsUnique = false;
        last = id;
    };

    std::optional<int> lastSource;
    db.forEachRow(TreeRows::allPowerSources(), {}, [&](const RowReader &values) {
        PowerSourceNode node = TreeRows::powerSource(values);
        follows(TreeRows::powerSourceIdWhole(values), node.powerSourceId, lastSource);
        // QHash::insert replaces an existing entry, so without this test children would go to the
        // last row with the id. The size is read before the push_back and is therefore the
        // position this node is about to take, 0 for the first.
        if (!powerSourceAt.contains(node.powerSourceId))
            powerSourceAt.insert(node.powerSourceId, sources.size());
        if (index)
            at.powerSourceRows.insert(node.rowId, node.powerSourceId);
        sources.push_back(std::move(node));
    });

    std::optional<int> lastCircuit;
    db.forEachRow(TreeRows::allCircuits(), {}, [&](const RowReader &values) {
        CircuitNode node = TreeRows::circuit(values);
        // Checked before the parent lookup, so a repeated id is noticed even on a circuit that is
        // then left out of the tree.
        follows(TreeRows::circuitIdWhole(values), node.circuitId, lastCircuit);
        const auto parent = powerSourceAt.constFind(node.powerSourceId);
        if (parent == powerSourceAt.cend())
            return;
        std::vector<CircuitNode> &circuits = sources[*parent].circuits.edit();
        if (!circuitAt.contains(node.circuitId))
            circuitAt.insert(node.circuitId, {*parent, circuits.size()});
        if (index) {
            at.circuitRows.insert(node.rowId, node.circuitId);
            at.circuitSource.insert(node.circuitId, node.powerSourceId);
        }
        circuits.push_back(std::move(node));
    });

    std::optional<int> lastPart;
    db.forEachRow(TreeRows::allParts(), {}, [&](const RowReader &values) {
        PartLine line = TreeRows::part(values);
        follows(TreeRows::partIdWhole(values), line.partId, lastPart);
        const auto parent = circuitAt.constFind(line.circuitId);
        if (parent == circuitAt.cend())
            return;
        // Follows the stored path down: (1, 0) appends to the first circuit of the second power
        // source.
        std::vector<PartLine> &parts = sources[parent->first].circuits.edit()[parent->second].parts.edit();
        if (!partAt.contains(line.partId))
            partAt.insert(line.partId, {parent->first, parent->second, parts.size()});
        if (index) {
            at.partRows.insert(line.rowId, line.partId);
            at.partCircuit.insert(line.partId, line.circuitId);
        }
        parts.push_back(std::move(line));
    });

    // There is no `follows` check here, as several accessory rows may carry the same PartID.
    db.forEachRow(TreeRows::allAccessories(), {}, [&](const RowReader &values) {
        AccessoryLine line = TreeRows::accessory(values);
        const auto parent = partAt.constFind(line.partId);
        if (parent == partAt.cend())
            return;
        const auto [ps, circuit, part] = *parent;
        if (index)
            at.accessoryRows.insert(line.rowId, line.partId);
        sources[ps].circuits.edit()[circuit].parts.edit()[part].accessories.push_back(std::move(line));
    });

    if (sources.empty())
        tree.powerSources_.clear();
    return tree;
}

std::optional<PartLine> ConfigurationTree::loadPart(Database &db, int partId)
{
    std::optional<PartLine> line;
    // The first line with the id, should the table hold it twice.
    db.forEachRow(TreeRows::partsWithId(), {partId}, [&line](const RowReader &row) {
        if (!line)
            line = TreeRows::part(row);
    });
    // The accessory callback dereferences `line`, so the second query may run only once a part was
    // found.
    if (!line)
        return std::nullopt;
    db.forEachRow(TreeRows::accessoriesOfPart(), {partId},
                  [&line](const RowReader &accessory) { line->accessories.push_back(TreeRows::accessory(accessory)); });
    return line;
}

// The pointer aims into this snapshot's own rows; do not keep it after the snapshot is changed or
// destroyed. The same holds for the other two finders.
const PowerSourceNode *ConfigurationTree::findPowerSource(int powerSourceId) const
{
    for (const PowerSourceNode &ps : powerSources_) {
        if (ps.powerSourceId == powerSourceId)
            return &ps;
    }
    return nullptr;
}

// Searches in tree order, so if an id is held twice, the match under the earlier power source
// wins.
const CircuitNode *ConfigurationTree::findCircuit(int circuitId) const
{
    for (const PowerSourceNode &ps : powerSources_) {
        for (const CircuitNode &circuit : ps.circuits) {
            if (circuit.circuitId == circuitId)
                return &circuit;
        }
    }
    return nullptr;
}

// Scans part lines until one matches, as the position maps of `load` do not outlive it; the cost
// grows with the tree.
const PartLine *ConfigurationTree::findPart(int partId) const
{
    for (const PowerSourceNode &ps : powerSources_) {
        for (const CircuitNode &circuit : ps.circuits) {
            for (const PartLine &part : circuit.parts) {
                if (part.partId == partId)
                    return &part;
            }
        }
    }
    return nullptr;
}

// Counts what hangs in the tree, so circuits that `load` skipped for want of a parent are not
// included.
int ConfigurationTree::circuitCount() const
{
    int count = 0;
    for (const PowerSourceNode &ps : powerSources_)
        count += static_cast<int>(ps.circuits.size());
    return count;
}

int ConfigurationTree::partCount() const
{
    int count = 0;
    for (const PowerSourceNode &ps : powerSources_) {
        for (const CircuitNode &circuit : ps.circuits)
            count += static_cast<int>(circuit.parts.size());
    }
    return count;
}

} // namespace bvst
