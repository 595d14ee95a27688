#include "model/ConfigurationTree.h"

#include "model/WorkingDatabaseSchema.h"
#include "platform/Database.h"

#include <QHash>

namespace bvst {

namespace {

// Reads a row of a working table by column position: the queries list every
// column of the table in table order, so the positions are the table's own.
class TableRow {
public:
    explicit TableRow(const RowReader &row) : row_(row) { }

    double single(int column) const { return row_.real(column); }
    int whole(int column) const { return static_cast<int>(row_.integer(column)); }
    QString text(int column) const { return row_.text(column); }
    bool flag(int column) const { return row_.integer(column) != 0; }

    // The five draw columns, which follow each other from `c1` on.
    CurrentDrawValues draw(int c1) const
    {
        return {single(c1), single(c1 + 1), single(c1 + 2), single(c1 + 3), single(c1 + 4)};
    }

private:
    const RowReader &row_;
};

static_assert(PartsColumn::Speaker == PartsColumn::C1 + 4 && AccessoryColumn::Speaker == AccessoryColumn::C1 + 4);

QVariant number(double value) { return QVariant(static_cast<float>(value)); }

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

PartLine partLineOf(const RowReader &values)
{
    const TableRow row(values);
    PartLine line;
    line.circuitId = row.whole(PartsColumn::CircuitID);
    line.partId = row.whole(PartsColumn::PartID);
    line.quantity = row.whole(PartsColumn::Quantity);
    line.partNumber = row.text(PartsColumn::PartNumber);
    line.description = row.text(PartsColumn::PartDescription);
    line.vType = row.text(PartsColumn::VType);
    line.circuitDraw = row.single(PartsColumn::CircuitDraw);
    line.draw = row.draw(PartsColumn::C1);
    line.device = row.single(PartsColumn::Device);
    line.module = row.single(PartsColumn::Module);
    line.secondCircuitId = row.text(PartsColumn::SecondCircuitID);
    line.secondCircuitDraw = row.text(PartsColumn::SecondCircuitDraw);
    line.relationId = row.whole(PartsColumn::RelationID);
    return line;
}

AccessoryLine accessoryLineOf(const RowReader &values)
{
    const TableRow row(values);
    AccessoryLine line;
    line.partId = row.whole(AccessoryColumn::PartID);
    line.quantity = row.whole(AccessoryColumn::Quantity);
    line.accessory = row.text(AccessoryColumn::Accessory);
    line.description = row.text(AccessoryColumn::AccessoryDescription);
    line.draw = row.draw(AccessoryColumn::C1);
    line.secondCircuitId = row.text(AccessoryColumn::SecondCircuitID);
    line.secondCircuitDraw = row.text(AccessoryColumn::SecondCircuitDraw);
    return line;
}

} // namespace

bool CircuitNode::isSpeakerCircuit() const { return name.contains(QLatin1String("speaker"), Qt::CaseInsensitive); }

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

ConfigurationTree ConfigurationTree::load(Database &db)
{
    ConfigurationTree tree;

    // Where each power source, circuit and part line sits in the tree, as
    // (index, index[, index]) paths, so children find their parent in O(1).
    QHash<int, size_t> powerSourceAt;
    QHash<int, std::pair<size_t, size_t>> circuitAt;
    QHash<int, std::tuple<size_t, size_t, size_t>> partAt;

    db.forEachRow(WorkingTables::PowerSource.selectAll(QStringLiteral("PowerSourceID")), {},
                  [&](const RowReader &values) {
                      const TableRow row(values);
                      PowerSourceNode node;
                      node.powerSourceId = row.whole(PowerSourceColumn::PowerSourceID);
                      node.name = row.text(PowerSourceColumn::PowerSource);
                      node.max = row.single(PowerSourceColumn::Max);
                      node.used = row.single(PowerSourceColumn::Used);
                      node.progressBar = row.single(PowerSourceColumn::ProgressBar);
                      node.deleteTick = row.flag(PowerSourceColumn::Delete);
                      if (!powerSourceAt.contains(node.powerSourceId))
                          powerSourceAt.insert(node.powerSourceId, tree.powerSources_.size());
                      tree.powerSources_.push_back(std::move(node));
                  });

    db.forEachRow(WorkingTables::Circuit.selectAll(QStringLiteral("CircuitID")), {}, [&](const RowReader &values) {
        const TableRow row(values);
        CircuitNode node;
        node.powerSourceId = row.whole(CircuitColumn::PowerSourceID);
        const auto parent = powerSourceAt.constFind(node.powerSourceId);
        if (parent == powerSourceAt.cend())
            return;
        node.circuitId = row.whole(CircuitColumn::CircuitID);
        node.name = row.text(CircuitColumn::Circuit);
        node.max = row.single(CircuitColumn::Max);
        node.used = row.single(CircuitColumn::Used);
        node.progressBar = row.single(CircuitColumn::ProgressBar);
        node.linkedCircuitId = row.whole(CircuitColumn::LinkedCircuitID);
        node.locked = row.flag(CircuitColumn::Locked);
        node.moduleAdd = row.text(CircuitColumn::ModuleAdd);
        node.deleteTick = row.flag(CircuitColumn::Delete);
        auto &circuits = tree.powerSources_[*parent].circuits;
        if (!circuitAt.contains(node.circuitId))
            circuitAt.insert(node.circuitId, {*parent, circuits.size()});
        circuits.push_back(std::move(node));
    });

    db.forEachRow(WorkingTables::Parts.selectAll(QStringLiteral("PartID")), {}, [&](const RowReader &values) {
        PartLine line = partLineOf(values);
        const auto parent = circuitAt.constFind(line.circuitId);
        if (parent == circuitAt.cend())
            return;
        auto &parts = tree.powerSources_[parent->first].circuits[parent->second].parts;
        if (!partAt.contains(line.partId))
            partAt.insert(line.partId, {parent->first, parent->second, parts.size()});
        parts.push_back(std::move(line));
    });

    db.forEachRow(WorkingTables::Accessory.selectAll(QStringLiteral("rowid")), {}, [&](const RowReader &values) {
        AccessoryLine line = accessoryLineOf(values);
        const auto parent = partAt.constFind(line.partId);
        if (parent == partAt.cend())
            return;
        const auto [ps, circuit, part] = *parent;
        tree.powerSources_[ps].circuits[circuit].parts[part].accessories.push_back(std::move(line));
    });

    return tree;
}

std::optional<PartLine> ConfigurationTree::loadPart(Database &db, int partId)
{
    std::optional<PartLine> line;
    // The first line with the id, should the table hold it twice.
    db.forEachRow(WorkingTables::Parts.selectWhere(QStringLiteral("PartID = ?")), {partId},
                  [&line](const RowReader &row) {
                      if (!line)
                          line = partLineOf(row);
                  });
    if (!line)
        return std::nullopt;
    db.forEachRow(WorkingTables::Accessory.selectWhere(QStringLiteral("PartID = ?"), QStringLiteral("rowid")), {partId},
                  [&line](const RowReader &accessory) { line->accessories.push_back(accessoryLineOf(accessory)); });
    return line;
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
