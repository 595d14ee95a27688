/*
 * Presents an immutable snapshot of the configuration tree as rows of a Qt item model. Each row is
 * a numbered entry in nodes_ with its place under the same number in links_; child lists hold
 * these numbers, and keyed_ finds a row by its key. setTree builds all rows anew inside a model
 * reset, while updateTree walks the last and the new snapshot side by side and signals what
 * differs. Nodes point straight into the snapshot, so it must stay alive while any node refers to
 * it. Model indexes carry the node number in scrambled form, and nodeOf leads from an index back
 * to its node.
 */
#include "grid/ConfigurationGridModel.h"

#include "model/CurrentArithmetic.h"

#include "grid/GridTableColumns.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace bvst {

namespace {

// childrenOf returns a reference, so an index without a node needs an empty list that outlives the
// call.
const std::vector<int> NoChildren;

int columnTotal(GridBandLevel band)
{
    // Counted at the first call and kept. The entries stand in the order of the GridBandLevel
    // values, because the band's number is the subscript.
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

// As in the other overloads, the child list is left out: a circuit whose parts alone differ is not
// itself reported changed, and syncChildrenOf deals with the parts.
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

// A node's number goes into its model indexes multiplied by an odd constant
// (and comes back by its inverse): Qt keeps persistent indexes, the open rows
// among them, in a hash of row and internal id that does not mix its bits,
// and consecutive numbers would crowd a few of its buckets.
constexpr quintptr Spread = static_cast<quintptr>(0x9E3779B97F4A7C15ULL);
// Newton's iteration for the inverse modulo the word size; it exists for odd numbers alone. The
// correct bits go 3, 6, 12, 24, 48, 96, so five steps cover 64 bits and the sixth is spare.
constexpr quintptr inverseOf(quintptr odd)
{
    quintptr inverse = odd; // right in the lowest 3 bits; each step doubles them
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}
constexpr quintptr Unspread = inverseOf(Spread);
// Unsigned multiplication wraps, so the product is 1 exactly when Unspread undoes Spread. An even
// constant would stop the build here.
static_assert(Spread * Unspread == 1);

// Where a tree row sits among its siblings: by id, equal ids by rowid
// (accessory rows by rowid), as the tree orders them.
std::pair<int, qint64> placeKey(const PowerSourceNode &n) { return {n.powerSourceId, n.rowId}; }
std::pair<int, qint64> placeKey(const CircuitNode &n) { return {n.circuitId, n.rowId}; }
std::pair<int, qint64> placeKey(const PartLine &n) { return {n.partId, n.rowId}; }
std::pair<int, qint64> placeKey(const AccessoryLine &n) { return {0, n.rowId}; }

// Room for half as many rows again. The rows the actions add later go into
// it: the first of them would otherwise move every row of a large
// configuration to a larger table, a pause at the first action after the
// rows were built that no later action has.
size_t withRoomToGrow(size_t rows) { return rows + rows / 2 + 16; }

} // namespace

ConfigurationGridModel::ConfigurationGridModel(QObject *parent) : QAbstractItemModel(parent) { }

void ConfigurationGridModel::setTree(ConfigurationTree tree)
{
    setTree(std::make_shared<const ConfigurationTree>(std::move(tree)));
}

// The tree must not be null, as it is dereferenced at once. beginResetModel comes first so that
// views hear of the reset while the old rows can still be read; the nodes are cleared right after
// the old snapshot is let go, before anything follows their pointers.
void ConfigurationGridModel::setTree(std::shared_ptr<const ConfigurationTree> tree)
{
    beginResetModel();
    tree_ = std::move(tree);
    nodes_.clear();
    links_.clear();
    freeNodes_.clear();
    topLevel_.clear();
    keyed_.clear();
    // An estimate with allowance for header and accessory rows; a wrong guess costs a reallocation
    // and nothing else. 100 parts and 20 circuits give 200 + 40 + 16 = 256, for which keepRoom
    // reserves 256 + 128 + 16 = 400.
    const size_t expected =
        static_cast<size_t>(tree_->partCount()) * 2 + static_cast<size_t>(tree_->circuitCount()) * 2 + 16;
    keepRoom(expected);
    const size_t keyedRows = static_cast<size_t>(tree_->partCount()) + static_cast<size_t>(tree_->circuitCount())
        + tree_->powerSources().size();
    keyed_.reserve(static_cast<qsizetype>(withRoomToGrow(keyedRows)));
    addChildren(-1, GridBandLevel::PowerSource, tree_->powerSources());
    // Now the real number of rows is known, and the spare room is measured again against it.
    keepRoom(nodes_.size());
    endResetModel();
}

// With a capacity of 400, 300 rows leave 100 spare, at least 300 / 4, and nothing happens; 330
// rows leave 70, less than 82, and 330 + 165 + 16 = 511 are reserved. The std::min keeps the
// unsigned subtraction from wrapping when rows exceeds the capacity.
void ConfigurationGridModel::keepRoom(size_t rows)
{
    // Less than a quarter spare is too little: a few actions would fill it.
    if (nodes_.capacity() - std::min(nodes_.capacity(), rows) >= rows / 4)
        return;
    nodes_.reserve(withRoomToGrow(rows));
    links_.reserve(nodes_.capacity());
}

ConfigurationGridModel::Change ConfigurationGridModel::updateTree(ConfigurationTree tree)
{
    return updateTree(std::make_shared<const ConfigurationTree>(std::move(tree)));
}

// Passing the snapshot already held returns an empty Change and sends no signal. Otherwise tree()
// gives the new snapshot from the exchange on, so a slot run by one of the row signals can meet
// rows that still show the last one.
ConfigurationGridModel::Change ConfigurationGridModel::updateTree(std::shared_ptr<const ConfigurationTree> tree)
{
    Change change;
    if (tree == tree_)
        return change;
    // The rows not yet brought in step still show the last snapshot, which
    // is kept until every row shows the new one.
    const std::shared_ptr<const ConfigurationTree> before = std::exchange(tree_, std::move(tree));
    syncChildren(-1, GridBandLevel::PowerSource, before->powerSources(), tree_->powerSources(), change);
    return change;
}

// Builds the rows under a parent (-1 for the top level) and everything below them. It sends no
// signals, so the caller must have a reset or an insertion open. Three items become four nodes,
// the header at row 0 and the items at rows 1 to 3; an empty list gets no header either.
template <typename Item>
void ConfigurationGridModel::addChildren(int parent, GridBandLevel band, const SharedRows<Item> &items)
{
    if (items.empty())
        return;
    std::vector<int> list;
    list.reserve(items.size() + 1);
    list.push_back(newNode(parent, 0, band, nullptr));
    nodes_[static_cast<size_t>(list.back())].header = true;
    for (size_t i = 0; i < items.size(); ++i)
        list.push_back(newNode(parent, static_cast<int>(i) + 1, band, &items[i]));
    // The numbers are gathered in a local list because newNode can grow nodes_ and move the
    // parent's child list with it. The loop below reads the local list for the same reason.
    childList(parent) = list;
    for (size_t i = 0; i < items.size(); ++i)
        addChildrenOf(list[i + 1], items[i]);
}

// The item's type decides at compile time which list lies below it. AccessoryLine matches no
// branch, which ends the recursion.
template <typename Item> void ConfigurationGridModel::addChildrenOf(int node, const Item &item)
{
    if constexpr (std::is_same_v<Item, PowerSourceNode>)
        addChildren(node, GridBandLevel::Circuit, item.circuits);
    else if constexpr (std::is_same_v<Item, CircuitNode>)
        addChildren(node, GridBandLevel::Part, item.parts);
    else if constexpr (std::is_same_v<Item, PartLine>)
        addChildren(node, GridBandLevel::Accessory, item.accessories);
}

template <typename Item>
void ConfigurationGridModel::syncChildrenOf(int node, const Item &before, const Item &after, Change &change)
{
    if constexpr (std::is_same_v<Item, PowerSourceNode>)
        syncChildren(node, GridBandLevel::Circuit, before.circuits, after.circuits, change);
    else if constexpr (std::is_same_v<Item, CircuitNode>)
        syncChildren(node, GridBandLevel::Part, before.parts, after.parts, change);
    else if constexpr (std::is_same_v<Item, PartLine>)
        syncChildren(node, GridBandLevel::Accessory, before.accessories, after.accessories, change);
}

// Brings the rows under one parent from before to after: removals, then insertions, then changed
// values, then the levels below. The existing rows must be those of before, and both lists must be
// sorted by placeKey. Lists that share their rows are skipped whole, and their nodes keep the item
// pointers they have.
template <typename Item>
void ConfigurationGridModel::syncChildren(int parent, GridBandLevel band, const SharedRows<Item> &before,
                                          const SharedRows<Item> &after, Change &change)
{
    // The very same rows: nothing under them differs either.
    if (before.shares(after))
        return;
    const QModelIndex parentRow = parentIndex(parent);
    // Yields nothing for the top level, which has no row of its own to open or close.
    const auto parentKey = [&]() -> std::optional<GridRowKey> {
        return parent < 0 ? std::nullopt : keyOf(nodes_[static_cast<size_t>(parent)]);
    };
    // New rows start closed; those with rows under them get their remembered state.
    const auto noteNewParents = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const Node &node = nodes_[static_cast<size_t>(childList(parent)[i])];
            if (!node.children.empty()) {
                if (const auto key = keyOf(node))
                    change.gainedChildren.push_back(*key);
            }
        }
    };

    // The header goes together with the last rows: a parent that had three rows loses rows 0 to 3.
    if (after.empty()) {
        beginRemoveRows(parentRow, 0, static_cast<int>(childList(parent).size()) - 1);
        const std::vector<int> gone = std::exchange(childList(parent), {});
        for (const int node : gone)
            freeNode(node);
        endRemoveRows();
        if (const auto key = parentKey())
            change.lostChildren.push_back(*key);
        return;
    }
    // The first rows bring the header along, so three new items take rows 0 to 3. The parent is
    // noted as having gained children, then those new rows that have children themselves, from row
    // 1 on to pass over the header.
    if (before.empty()) {
        beginInsertRows(parentRow, 0, static_cast<int>(after.size()));
        addChildren(parent, band, after);
        endInsertRows();
        if (const auto key = parentKey())
            change.gainedChildren.push_back(*key);
        noteNewParents(1, childList(parent).size());
        return;
    }

    // Match the rows of both lists by their place keys (both lists are in that order).
    std::vector<int> newOf(before.size(), -1);
    std::vector<int> oldOf(after.size(), -1);
    // A merge of two sorted lists; -1 stays where a row has no partner. Ids 1, 2, 4 before and 1,
    // 3, 4 after give newOf = {0, -1, 2} and oldOf = {0, -1, 2}: id 2 goes from row 2, and id 3
    // comes in at row 2.
    for (size_t i = 0, j = 0; i < before.size() && j < after.size();) {
        const auto was = placeKey(before[i]);
        const auto is = placeKey(after[j]);
        if (was < is) {
            ++i;
        } else if (is < was) {
            ++j;
        } else {
            newOf[i] = static_cast<int>(j);
            oldOf[j] = static_cast<int>(i);
            ++i;
            ++j;
        }
    }

    // Rows that went, last ones first so the rows before keep their places
    // (row r + 1 is tree row r: the header row comes first).
    for (size_t end = before.size(); end > 0;) {
        if (newOf[end - 1] >= 0) {
            --end;
            continue;
        }
        // Neighbours that went are removed in one step. If ids 2, 3 and 5 of 1 to 5 are gone, row
        // 5 is removed first and then rows 2 to 3 together.
        size_t first = end - 1;
        while (first > 0 && newOf[first - 1] < 0)
            --first;
        beginRemoveRows(parentRow, static_cast<int>(first) + 1, static_cast<int>(end));
        std::vector<int> &list = childList(parent);
        // The numbers are copied out before the erase, since freeNode needs them once the list no
        // longer has them.
        const std::vector<int> gone(list.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                    list.begin() + static_cast<std::ptrdiff_t>(end) + 1);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                   list.begin() + static_cast<std::ptrdiff_t>(end) + 1);
        renumber(list, first + 1);
        for (const int node : gone)
            freeNode(node);
        endRemoveRows();
        end = first;
    }

    // Rows that came, first ones first: row j + 1 is now where tree row j goes.
    for (size_t j = 0; j < after.size();) {
        if (oldOf[j] >= 0) {
            ++j;
            continue;
        }
        // Everything before j is in its final place by now, so a run of new rows can go in as one
        // range at rows j + 1 to end.
        size_t end = j;
        while (end < after.size() && oldOf[end] < 0)
            ++end;
        beginInsertRows(parentRow, static_cast<int>(j) + 1, static_cast<int>(end));
        std::vector<int> added;
        for (size_t k = j; k < end; ++k)
            added.push_back(newNode(parent, static_cast<int>(k) + 1, band, &after[k]));
        // This reference is taken after the newNode calls, which can move nodes_ and the child
        // lists in it, and is not used again once addChildrenOf may do the same.
        std::vector<int> &list = childList(parent);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(j) + 1, added.begin(), added.end());
        // The added nodes got their row numbers from newNode; the rows pushed down behind them are
        // what needs renumbering.
        renumber(list, end + 1);
        // The levels below are built before endInsertRows, so views meet the new rows with their
        // children in place and no further signals are needed for them.
        for (size_t k = j; k < end; ++k)
            addChildrenOf(added[k - j], after[k]);
        endInsertRows();
        noteNewParents(j + 1, end + 1);
        j = end;
    }

    // Rows that stay show the new snapshot; those whose values differ are
    // reported, a run of neighbours as one range.
    const int lastColumn = columnTotal(band) - 1;
    int runFirst = -1;
    int runLast = -1;
    // Reports the open run, if there is one. Changed rows 2, 3 and 5 give two signals, one for
    // rows 2 to 3 and one for row 5.
    const auto flush = [&] {
        if (runFirst < 0)
            return;
        Q_EMIT dataChanged(indexOfNode(childList(parent)[static_cast<size_t>(runFirst)]),
                           indexOfNode(childList(parent)[static_cast<size_t>(runLast)]).siblingAtColumn(lastColumn),
                           {Qt::DisplayRole, ValueRole});
        runFirst = -1;
    };
    for (size_t j = 0; j < after.size(); ++j) {
        if (oldOf[j] < 0) {
            flush();
            continue;
        }
        const Item &was = before[static_cast<size_t>(oldOf[j])];
        const Item &is = after[j];
        const int node = childList(parent)[j + 1];
        // Needed even when the values are equal, because the old snapshot may be freed once
        // updateTree returns. The key stays right without a new entry in keyed_, as matched rows
        // have the same id.
        nodes_[static_cast<size_t>(node)].item = &is;
        if (bvst::sameValues(was, is)) {
            flush();
        } else {
            if (runFirst < 0)
                runFirst = static_cast<int>(j) + 1;
            runLast = static_cast<int>(j) + 1;
        }
    }
    flush();
    // The levels below come last, when the rows of this level have their final places and item
    // pointers; the parent indexes and keys used further down are taken from those.
    for (size_t j = 0; j < after.size(); ++j) {
        if (oldOf[j] >= 0)
            syncChildrenOf(childList(parent)[j + 1], before[static_cast<size_t>(oldOf[j])], after[j], change);
    }
}

// Takes a freed number if there is one, else appends to nodes_ and links_ together so that both
// keep the same length. Putting the number into the parent's child list is left to the caller.
int ConfigurationGridModel::newNode(int parent, int row, GridBandLevel band, const void *item)
{
    Node node;
    node.band = band;
    node.item = item;
    int number = 0;
    if (!freeNodes_.empty()) {
        number = freeNodes_.back();
        freeNodes_.pop_back();
        // Overwrites the whole entry, which also makes it live again and clears its header flag.
        nodes_[static_cast<size_t>(number)] = std::move(node);
        links_[static_cast<size_t>(number)] = {parent, row};
    } else {
        number = static_cast<int>(nodes_.size());
        nodes_.push_back(std::move(node));
        links_.push_back({parent, row});
    }
    noteKey(number);
    return number;
}

void ConfigurationGridModel::freeNode(int number)
{
    const std::vector<int> children = std::exchange(nodes_[static_cast<size_t>(number)].children, {});
    for (const int child : children)
        freeNode(child);
    // Must come before item is cleared, because the key is read from the tree row that item points
    // to.
    forgetKey(number);
    Node &node = nodes_[static_cast<size_t>(number)];
    // From here on nodeOf gives null for indexes that still carry this number, until newNode hands
    // it out again.
    node.live = false;
    node.item = nullptr;
    links_[static_cast<size_t>(number)] = {Freed, 0};
    freeNodes_.push_back(number);
}

// Restores the rule that a node's row in links_ equals its position in the child list, which
// indexOfNode relies on. Rows before from have not moved and are left alone.
void ConfigurationGridModel::renumber(std::vector<int> &children, size_t from)
{
    for (size_t i = from; i < children.size(); ++i)
        links_[static_cast<size_t>(children[i])].row = static_cast<int>(i);
}

void ConfigurationGridModel::noteKey(int node)
{
    // Header and accessory rows have no key and are passed over. If two rows have the same key,
    // the one noted later replaces the earlier.
    if (const auto key = keyOf(nodes_[static_cast<size_t>(node)]))
        keyed_.insert(*key, node);
}

void ConfigurationGridModel::forgetKey(int node)
{
    const auto key = keyOf(nodes_[static_cast<size_t>(node)]);
    if (!key)
        return;
    const auto found = keyed_.find(*key);
    // The entry may belong to another row with the same key; comparing the number keeps that row
    // findable.
    if (found != keyed_.end() && *found == node)
        keyed_.erase(found);
}

// Node 0 gets Spread itself, and id 0 belongs to no node. The product may wrap, since the inverse
// works modulo the same word size.
quintptr ConfigurationGridModel::idOf(int node) const { return (static_cast<quintptr>(node) + 1) * Spread; }

QModelIndex ConfigurationGridModel::indexOfNode(int node) const
{
    return createIndex(links_[static_cast<size_t>(node)].row, 0, idOf(node));
}

QModelIndex ConfigurationGridModel::parentIndex(int parent) const
{
    return parent < 0 ? QModelIndex() : indexOfNode(parent);
}

const ConfigurationGridModel::Node *ConfigurationGridModel::nodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // Undoes idOf: node 5 has the id 6 * Spread, which times Unspread is 6, less 1 is 5. An id of
    // 0 wraps to the largest value and fails the range check.
    const quintptr number = index.internalId() * Unspread - 1;
    if (number >= nodes_.size() || !nodes_[number].live)
        return nullptr;
    return &nodes_[number];
}

// An invalid index stands for the root. A foreign index, or one whose node has been freed, gives
// the empty list and not the top level.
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
    return createIndex(row, column, idOf(children[static_cast<size_t>(row)]));
}

QModelIndex ConfigurationGridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.model() != this)
        return {};
    const quintptr number = child.internalId() * Unspread - 1;
    // Reads links_ alone and leaves nodes_ untouched. The top level (-1) and freed nodes (-2) are
    // both negative, so both have no parent.
    if (number >= links_.size() || links_[number].parent < 0)
        return {};
    return indexOfNode(links_[number].parent);
}

int ConfigurationGridModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention child rows hang under column 0, so the other cells of a row report none.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(childrenOf(parent).size());
}

int ConfigurationGridModel::columnCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return columnTotal(GridBandLevel::PowerSource);
    const Node *node = nodeOf(parent);
    // Counts the columns of the band below the parent. Accessory has none below it, and childBand
    // would give 4 there, past the end of the totals table.
    if (!node || node->header || node->band == GridBandLevel::Accessory)
        return 0;
    return columnTotal(childBand(node->band));
}

bool ConfigurationGridModel::hasChildren(const QModelIndex &parent) const { return rowCount(parent) > 0; }

// The casts hold because a node's band and the type of its item are set together. Header rows have
// a null item, so callers must sort them out first, as data() does.
QVariant ConfigurationGridModel::cellValue(const Node &node, int column) const
{
    // A grid column's position is its table column's; the part lines' Edit
    // and Delete columns lie beyond the table and hold nothing.
    switch (node.band) {
    case GridBandLevel::PowerSource:
        return static_cast<const PowerSourceNode *>(node.item)->value(column);
    case GridBandLevel::Circuit:
        return static_cast<const CircuitNode *>(node.item)->value(column);
    case GridBandLevel::Part:
        return static_cast<const PartLine *>(node.item)->value(column);
    case GridBandLevel::Accessory:
        return static_cast<const AccessoryLine *>(node.item)->value(column);
    }
    return {};
}

QVariant ConfigurationGridModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeOf(index);
    if (!node)
        return {};
    const QStringList &keys = columnKeys(node->band);
    // value() gives an empty string for a column outside the list, where operator[] would not
    // check the range.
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
        // A header row shows the column's key as its text.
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
    // Shown and nothing else: no cell can be edited, selected or dragged. A
    // row without child rows says so while it has none, and a view laying
    // its rows out need not look for it among the open ones.
    const Node *node = nodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    return node->children.empty() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::ItemIsEnabled;
}

GridBandLevel ConfigurationGridModel::band(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    // An index without a node also answers PowerSource, so this result alone does not tell whether
    // the row exists.
    return node ? node->band : GridBandLevel::PowerSource;
}

bool ConfigurationGridModel::isHeaderRow(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node && node->header;
}

// Works for header rows too, since the key depends on the band and the column alone.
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
    return indexOfNode(*found);
}

std::optional<GridRowKey> ConfigurationGridModel::rowKey(const QModelIndex &index) const
{
    const Node *node = nodeOf(index);
    return node ? keyOf(*node) : std::nullopt;
}

std::optional<GridRowKey> ConfigurationGridModel::keyOf(const Node &node) const
{
    // The null check also covers freed nodes, whose item has been cleared.
    if (node.header || !node.item)
        return std::nullopt;
    switch (node.band) {
    case GridBandLevel::PowerSource:
        // The band is part of the key, so a power source, a circuit and a part with the same id
        // stay apart in keyed_.
        return GridRowKey{node.band, static_cast<const PowerSourceNode *>(node.item)->powerSourceId};
    case GridBandLevel::Circuit:
        return GridRowKey{node.band, static_cast<const CircuitNode *>(node.item)->circuitId};
    case GridBandLevel::Part:
        return GridRowKey{node.band, static_cast<const PartLine *>(node.item)->partId};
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
    PartRowSnapshot snapshot;
    snapshot.line = *static_cast<const PartLine *>(node->item);
    // nodes_ is contiguous, so the distance from its start is the node's number. Part rows are
    // created under circuits alone, so the parent is a real node and its item a CircuitNode.
    const int circuit = links_[static_cast<size_t>(node - nodes_.data())].parent;
    snapshot.circuit = *static_cast<const CircuitNode *>(nodes_[static_cast<size_t>(circuit)].item);
    // Clears the list in the snapshot's own circuit, so the snapshot does not carry the circuit's
    // part lines along; the tree keeps its list.
    snapshot.circuit.parts.clear();
    return snapshot;
}

QString ConfigurationGridModel::displayText(const QVariant &value)
{
    switch (value.typeId()) {
    // Widened to double, a float 0.1 reads 0.10000000149; seven digits cut off that tail.
    case QMetaType::Float:
        // Seven significant digits: what a single-precision value really holds.
        return currentText(static_cast<double>(value.toFloat()), 7);
    case QMetaType::Double:
        return currentText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Text and whole numbers come out as Qt converts them, and an invalid value becomes an empty
    // string.
    default:
        return value.toString();
    }
}

} // namespace bvst
