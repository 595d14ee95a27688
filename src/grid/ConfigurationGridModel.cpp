#include "grid/ConfigurationGridModel.h"

#include "model/CurrentArithmetic.h"

#include "grid/GridTableColumns.h"

#include <array>
#include <utility>

namespace bvst {

namespace {

const std::vector<int> NoChildren;

int columnTotal(GridBandLevel band)
{
    static const std::array<int, GridBandCount> totals = {
        static_cast<int>(GridTableColumns::of(GridBandLevel::PowerSource).size()),
        static_cast<int>(GridTableColumns::of(GridBandLevel::Circuit).size()),
        static_cast<int>(GridTableColumns::of(GridBandLevel::Part).size()),
        static_cast<int>(GridTableColumns::of(GridBandLevel::Accessory).size()),
    };
    return totals[static_cast<size_t>(band)];
}

const QStringList &columnKeys(GridBandLevel band)
{
    static const std::array<QStringList, GridBandCount> keys = {
        GridTableColumns::of(GridBandLevel::PowerSource), GridTableColumns::of(GridBandLevel::Circuit),
        GridTableColumns::of(GridBandLevel::Part), GridTableColumns::of(GridBandLevel::Accessory)};
    return keys[static_cast<size_t>(band)];
}

// Whether two snapshots of one row hold the same values in every column the
// row's value() gives, field by field: making every cell a QVariant to
// compare would cost more than all the rest of a refresh.
bool sameValues(const PowerSourceNode &a, const PowerSourceNode &b)
{
    return a.powerSourceId == b.powerSourceId && a.name == b.name && a.max == b.max && a.used == b.used
        && a.progressBar == b.progressBar && a.deleteTick == b.deleteTick;
}

bool sameValues(const CircuitNode &a, const CircuitNode &b)
{
    return a.powerSourceId == b.powerSourceId && a.circuitId == b.circuitId && a.name == b.name && a.max == b.max
        && a.used == b.used && a.progressBar == b.progressBar && a.linkedCircuitId == b.linkedCircuitId
        && a.locked == b.locked && a.moduleAdd == b.moduleAdd && a.deleteTick == b.deleteTick;
}

bool sameValues(const PartLine &a, const PartLine &b)
{
    return a.circuitId == b.circuitId && a.partId == b.partId && a.quantity == b.quantity
        && a.partNumber == b.partNumber && a.description == b.description && a.vType == b.vType
        && a.circuitDraw == b.circuitDraw && a.draw == b.draw && a.device == b.device && a.module == b.module
        && a.secondCircuitId == b.secondCircuitId && a.secondCircuitDraw == b.secondCircuitDraw
        && a.relationId == b.relationId;
}

bool sameValues(const AccessoryLine &a, const AccessoryLine &b)
{
    return a.partId == b.partId && a.quantity == b.quantity && a.accessory == b.accessory
        && a.description == b.description && a.draw == b.draw && a.secondCircuitId == b.secondCircuitId
        && a.secondCircuitDraw == b.secondCircuitDraw;
}

} // namespace

ConfigurationGridModel::ConfigurationGridModel(QObject *parent) : QAbstractItemModel(parent) { }

void ConfigurationGridModel::setTree(ConfigurationTree tree)
{
    setTree(std::make_shared<const ConfigurationTree>(std::move(tree)));
}

void ConfigurationGridModel::setTree(std::shared_ptr<const ConfigurationTree> tree)
{
    beginResetModel();
    tree_ = std::move(tree);
    nodes_.clear();
    topLevel_.clear();
    keyed_.clear();
    nodes_.reserve(static_cast<size_t>(tree_->partCount()) * 2 + static_cast<size_t>(tree_->circuitCount()) * 2 + 16);

    const auto &sources = tree_->powerSources();
    addChildren(topLevel_, -1, GridBandLevel::PowerSource, static_cast<int>(sources.size()),
                [](Node &n, int i) { n.source = i; });
    for (const int sourceNode : topLevel_) {
        if (nodes_[sourceNode].header)
            continue;
        const int s = nodes_[sourceNode].source;
        const auto &circuits = sources[s].circuits;
        std::vector<int> circuitNodes;
        addChildren(circuitNodes, sourceNode, GridBandLevel::Circuit, static_cast<int>(circuits.size()),
                    [s](Node &n, int i) {
                        n.source = s;
                        n.circuit = i;
                    });
        nodes_[sourceNode].children = circuitNodes;
        for (const int circuitNode : circuitNodes) {
            if (nodes_[circuitNode].header)
                continue;
            const int c = nodes_[circuitNode].circuit;
            const auto &parts = circuits[c].parts;
            std::vector<int> partNodes;
            addChildren(partNodes, circuitNode, GridBandLevel::Part, static_cast<int>(parts.size()),
                        [s, c](Node &n, int i) {
                            n.source = s;
                            n.circuit = c;
                            n.part = i;
                        });
            nodes_[circuitNode].children = partNodes;
            for (const int partNode : partNodes) {
                if (nodes_[partNode].header)
                    continue;
                const int p = nodes_[partNode].part;
                std::vector<int> accessoryNodes;
                addChildren(accessoryNodes, partNode, GridBandLevel::Accessory,
                            static_cast<int>(parts[p].accessories.size()), [s, c, p](Node &n, int i) {
                                n.source = s;
                                n.circuit = c;
                                n.part = p;
                                n.accessory = i;
                            });
                nodes_[partNode].children = accessoryNodes;
            }
        }
    }
    keyed_.reserve(qsizetype{tree_->partCount()} + tree_->circuitCount() + static_cast<qsizetype>(sources.size()));
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (const auto key = keyOf(nodes_[i]))
            keyed_.insert(*key, static_cast<int>(i));
    }
    endResetModel();
}

bool ConfigurationGridModel::updateTree(ConfigurationTree tree)
{
    return updateTree(std::make_shared<const ConfigurationTree>(std::move(tree)));
}

bool ConfigurationGridModel::updateTree(std::shared_ptr<const ConfigurationTree> tree)
{
    if (!sameRows(*tree_, *tree)) {
        setTree(std::move(tree));
        return true;
    }
    const std::shared_ptr<const ConfigurationTree> before = std::exchange(tree_, std::move(tree));
    reportChangedValues(*before);
    return false;
}

bool ConfigurationGridModel::sameRows(const ConfigurationTree &a, const ConfigurationTree &b)
{
    const auto &sourcesA = a.powerSources();
    const auto &sourcesB = b.powerSources();
    if (sourcesA.size() != sourcesB.size())
        return false;
    for (size_t s = 0; s < sourcesA.size(); ++s) {
        const auto &circuitsA = sourcesA[s].circuits;
        const auto &circuitsB = sourcesB[s].circuits;
        if (sourcesA[s].powerSourceId != sourcesB[s].powerSourceId || circuitsA.size() != circuitsB.size())
            return false;
        for (size_t c = 0; c < circuitsA.size(); ++c) {
            const auto &partsA = circuitsA[c].parts;
            const auto &partsB = circuitsB[c].parts;
            if (circuitsA[c].circuitId != circuitsB[c].circuitId || partsA.size() != partsB.size())
                return false;
            for (size_t p = 0; p < partsA.size(); ++p) {
                if (partsA[p].partId != partsB[p].partId
                    || partsA[p].accessories.size() != partsB[p].accessories.size())
                    return false;
            }
        }
    }
    return true;
}

bool ConfigurationGridModel::sameValues(const ConfigurationTree &before, const Node &node) const
{
    const PowerSourceNode &was = before.powerSources()[static_cast<size_t>(node.source)];
    const PowerSourceNode &is = tree_->powerSources()[static_cast<size_t>(node.source)];
    if (node.band == GridBandLevel::PowerSource)
        return bvst::sameValues(was, is);
    const CircuitNode &wasCircuit = was.circuits[static_cast<size_t>(node.circuit)];
    const CircuitNode &isCircuit = is.circuits[static_cast<size_t>(node.circuit)];
    if (node.band == GridBandLevel::Circuit)
        return bvst::sameValues(wasCircuit, isCircuit);
    const PartLine &wasPart = wasCircuit.parts[static_cast<size_t>(node.part)];
    const PartLine &isPart = isCircuit.parts[static_cast<size_t>(node.part)];
    if (node.band == GridBandLevel::Part)
        return bvst::sameValues(wasPart, isPart);
    return bvst::sameValues(wasPart.accessories[static_cast<size_t>(node.accessory)],
                            isPart.accessories[static_cast<size_t>(node.accessory)]);
}

void ConfigurationGridModel::reportChangedValues(const ConfigurationTree &before)
{
    // Siblings sit next to each other among the nodes, so a run of changed
    // siblings goes out as one range.
    int first = -1;
    int last = -1;
    const auto flush = [&] {
        if (first < 0)
            return;
        const Node &top = nodes_[static_cast<size_t>(first)];
        const Node &bottom = nodes_[static_cast<size_t>(last)];
        Q_EMIT dataChanged(createIndex(top.row, 0, static_cast<quintptr>(first)),
                           createIndex(bottom.row, columnTotal(bottom.band) - 1, static_cast<quintptr>(last)),
                           {Qt::DisplayRole, ValueRole});
        first = -1;
    };
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node &node = nodes_[i];
        if (node.header || sameValues(before, node)) {
            flush();
            continue;
        }
        if (first >= 0 && nodes_[static_cast<size_t>(last)].parent != node.parent)
            flush();
        if (first < 0)
            first = static_cast<int>(i);
        last = static_cast<int>(i);
    }
    flush();
}

void ConfigurationGridModel::addChildren(std::vector<int> &list, int parent, GridBandLevel band, int count,
                                         const std::function<void(Node &, int)> &place)
{
    if (count == 0)
        return;
    Node header;
    header.parent = parent;
    header.row = 0;
    header.band = band;
    header.header = true;
    list.push_back(addNode(header));
    for (int i = 0; i < count; ++i) {
        Node node;
        node.parent = parent;
        node.row = i + 1;
        node.band = band;
        place(node, i);
        list.push_back(addNode(node));
    }
}

int ConfigurationGridModel::addNode(Node node)
{
    nodes_.push_back(std::move(node));
    return static_cast<int>(nodes_.size() - 1);
}

const ConfigurationGridModel::Node *ConfigurationGridModel::nodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() >= nodes_.size())
        return nullptr;
    return &nodes_[index.internalId()];
}

const std::vector<int> &ConfigurationGridModel::childrenOf(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return topLevel_;
    const Node *node = nodeOf(parent);
    return node ? node->children : NoChildren;
}

QModelIndex ConfigurationGridModel::index(int row, int column, const QModelIndex &parent) const
{
    const std::vector<int> &children = childrenOf(parent);
    if (row < 0 || column < 0 || row >= static_cast<int>(children.size()) || column >= columnCount(parent))
        return {};
    return createIndex(row, column, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex ConfigurationGridModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeOf(child);
    if (!node || node->parent < 0)
        return {};
    return createIndex(nodes_[static_cast<size_t>(node->parent)].row, 0, static_cast<quintptr>(node->parent));
}

int ConfigurationGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(childrenOf(parent).size());
}

int ConfigurationGridModel::columnCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return columnTotal(GridBandLevel::PowerSource);
    const Node *node = nodeOf(parent);
    if (!node || node->header || node->band == GridBandLevel::Accessory)
        return 0;
    return columnTotal(childBand(node->band));
}

bool ConfigurationGridModel::hasChildren(const QModelIndex &parent) const { return rowCount(parent) > 0; }

QVariant ConfigurationGridModel::cellValue(const Node &node, int column) const
{
    // A grid column's position is its table column's; the part lines' Edit
    // and Delete columns lie beyond the table and hold nothing.
    const PowerSourceNode &source = tree_->powerSources()[static_cast<size_t>(node.source)];
    switch (node.band) {
    case GridBandLevel::PowerSource:
        return source.value(column);
    case GridBandLevel::Circuit:
        return source.circuits[static_cast<size_t>(node.circuit)].value(column);
    case GridBandLevel::Part:
        return source.circuits[static_cast<size_t>(node.circuit)].parts[static_cast<size_t>(node.part)].value(column);
    case GridBandLevel::Accessory:
        return source.circuits[static_cast<size_t>(node.circuit)]
            .parts[static_cast<size_t>(node.part)]
            .accessories[static_cast<size_t>(node.accessory)]
            .value(column);
    }
    return {};
}

QVariant ConfigurationGridModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return {};
    const QStringList &keys = columnKeys(node->band);
    const QString key = keys.value(index.column());
    switch (role) {
    case BandRole:
        return static_cast<int>(node->band);
    case HeaderRowRole:
        return node->header;
    case ColumnKeyRole:
        return key;
    case RowIdRole: {
        const auto id = rowKey(index);
        return id ? id->id : 0;
    }
    case ValueRole:
        return node->header ? QVariant() : cellValue(*node, index.column());
    case Qt::DisplayRole:
        return node->header ? QVariant(key) : QVariant(displayText(cellValue(*node, index.column())));
    case Qt::ToolTipRole:
        if (node->header || node->band != GridBandLevel::Part)
            return {};
        if (key == GridTableColumns::Edit)
            return QStringLiteral("Edit Part");
        if (key == GridTableColumns::Delete)
            return QStringLiteral("Delete Part");
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ConfigurationGridModel::flags(const QModelIndex &index) const
{
    // Shown and nothing else: no cell can be edited, selected or dragged.
    return nodeOf(index) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

GridBandLevel ConfigurationGridModel::band(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node ? node->band : GridBandLevel::PowerSource;
}

bool ConfigurationGridModel::isHeaderRow(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node && node->header;
}

QString ConfigurationGridModel::columnKey(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node ? columnKeys(node->band).value(index.column()) : QString();
}

QModelIndex ConfigurationGridModel::indexOf(const GridRowKey &key) const
{
    const auto found = keyed_.constFind(key);
    if (found == keyed_.cend())
        return {};
    return createIndex(nodes_[static_cast<size_t>(*found)].row, 0, static_cast<quintptr>(*found));
}

std::optional<GridRowKey> ConfigurationGridModel::rowKey(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node ? keyOf(*node) : std::nullopt;
}

std::optional<GridRowKey> ConfigurationGridModel::keyOf(const Node &node) const
{
    if (node.header)
        return std::nullopt;
    const PowerSourceNode &source = tree_->powerSources()[static_cast<size_t>(node.source)];
    switch (node.band) {
    case GridBandLevel::PowerSource:
        return GridRowKey{node.band, source.powerSourceId};
    case GridBandLevel::Circuit:
        return GridRowKey{node.band, source.circuits[static_cast<size_t>(node.circuit)].circuitId};
    case GridBandLevel::Part:
        return GridRowKey{
            node.band, source.circuits[static_cast<size_t>(node.circuit)].parts[static_cast<size_t>(node.part)].partId};
    case GridBandLevel::Accessory:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<PartRowSnapshot> ConfigurationGridModel::partRow(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    if (!node || node->header || node->band != GridBandLevel::Part)
        return std::nullopt;
    const CircuitNode &circuit =
        tree_->powerSources()[static_cast<size_t>(node->source)].circuits[static_cast<size_t>(node->circuit)];
    PartRowSnapshot snapshot;
    snapshot.line = circuit.parts[static_cast<size_t>(node->part)];
    snapshot.circuit = circuit;
    snapshot.circuit.parts.clear();
    return snapshot;
}

QString ConfigurationGridModel::displayText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Float:
        // Seven significant digits: what a single-precision value really holds.
        return currentText(static_cast<double>(value.toFloat()), 7);
    case QMetaType::Double:
        return currentText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace bvst
