#include "model/ConfigurationTree.h"

#include "platform/Database.h"

#include <QHash>

namespace bvst {

namespace {

float single(const Row &row, const char *column) { return row.value(QLatin1String(column)).toFloat(); }
int whole(const Row &row, const char *column) { return row.value(QLatin1String(column)).toInt(); }
QString text(const Row &row, const char *column) { return row.value(QLatin1String(column)).toString(); }
bool flag(const Row &row, const char *column) { return row.value(QLatin1String(column)).toInt() != 0; }

CurrentDrawValues drawOf(const Row &row)
{
    return {single(row, "C1"), single(row, "C2"), single(row, "C3"), single(row, "C4"), single(row, "Speaker")};
}

} // namespace

bool CircuitNode::isSpeakerCircuit() const { return name.contains(QLatin1String("speaker"), Qt::CaseInsensitive); }

ConfigurationTree ConfigurationTree::load(Database &db)
{
    ConfigurationTree tree;

    // Where each power source, circuit and part line sits in the tree, as
    // (index, index[, index]) paths, so children find their parent in O(1).
    QHash<int, size_t> powerSourceAt;
    QHash<int, std::pair<size_t, size_t>> circuitAt;
    QHash<int, std::tuple<size_t, size_t, size_t>> partAt;

    db.forEachRow(QStringLiteral("SELECT * FROM PowerSource ORDER BY PowerSourceID"), {}, [&](const Row &row) {
        PowerSourceNode node;
        node.powerSourceId = whole(row, "PowerSourceID");
        node.name = text(row, "PowerSource");
        node.max = single(row, "Max");
        node.used = single(row, "Used");
        node.progressBar = single(row, "ProgressBar");
        node.deleteTick = flag(row, "Delete");
        if (!powerSourceAt.contains(node.powerSourceId))
            powerSourceAt.insert(node.powerSourceId, tree.powerSources_.size());
        tree.powerSources_.push_back(std::move(node));
    });

    db.forEachRow(QStringLiteral("SELECT * FROM Circuit ORDER BY CircuitID"), {}, [&](const Row &row) {
        CircuitNode node;
        node.powerSourceId = whole(row, "PowerSourceID");
        const auto parent = powerSourceAt.constFind(node.powerSourceId);
        if (parent == powerSourceAt.cend())
            return;
        node.circuitId = whole(row, "CircuitID");
        node.name = text(row, "Circuit");
        node.max = single(row, "Max");
        node.used = single(row, "Used");
        node.progressBar = single(row, "ProgressBar");
        node.linkedCircuitId = whole(row, "LinkedCircuitID");
        node.locked = flag(row, "Locked");
        node.moduleAdd = text(row, "ModuleAdd");
        node.deleteTick = flag(row, "Delete");
        auto &circuits = tree.powerSources_[*parent].circuits;
        if (!circuitAt.contains(node.circuitId))
            circuitAt.insert(node.circuitId, {*parent, circuits.size()});
        circuits.push_back(std::move(node));
    });

    db.forEachRow(QStringLiteral("SELECT * FROM Parts ORDER BY PartID"), {}, [&](const Row &row) {
        PartLine line;
        line.circuitId = whole(row, "CircuitID");
        const auto parent = circuitAt.constFind(line.circuitId);
        if (parent == circuitAt.cend())
            return;
        line.partId = whole(row, "PartID");
        line.quantity = whole(row, "Quantity");
        line.partNumber = text(row, "PartNumber");
        line.description = text(row, "PartDescription");
        line.vType = text(row, "VType");
        line.circuitDraw = single(row, "CircuitDraw");
        line.draw = drawOf(row);
        line.device = single(row, "Device");
        line.module = single(row, "Module");
        line.secondCircuitId = text(row, "SecondCircuitID");
        line.secondCircuitDraw = text(row, "SecondCircuitDraw");
        line.relationId = whole(row, "RelationID");
        auto &parts = tree.powerSources_[parent->first].circuits[parent->second].parts;
        if (!partAt.contains(line.partId))
            partAt.insert(line.partId, {parent->first, parent->second, parts.size()});
        parts.push_back(std::move(line));
    });

    db.forEachRow(QStringLiteral("SELECT * FROM Accessory ORDER BY rowid"), {}, [&](const Row &row) {
        AccessoryLine line;
        line.partId = whole(row, "PartID");
        const auto parent = partAt.constFind(line.partId);
        if (parent == partAt.cend())
            return;
        line.quantity = whole(row, "Quantity");
        line.accessory = text(row, "Accessory");
        line.description = text(row, "AccessoryDescription");
        line.draw = drawOf(row);
        line.secondCircuitId = text(row, "SecondCircuitID");
        line.secondCircuitDraw = text(row, "SecondCircuitDraw");
        const auto [ps, circuit, part] = *parent;
        tree.powerSources_[ps].circuits[circuit].parts[part].accessories.push_back(std::move(line));
    });

    return tree;
}

const PowerSourceNode *ConfigurationTree::findPowerSource(int powerSourceId) const
{
    for (const PowerSourceNode &ps : powerSources_) {
        if (ps.powerSourceId == powerSourceId)
            return &ps;
    }
    return nullptr;
}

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

