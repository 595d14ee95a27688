#pragma once

#include "grid/GridRowKey.h"
#include "model/ConfigurationTree.h"
#include "model/PartRowSnapshot.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace bvst {

// The configuration tree as a four-level item model, read-only. Every band's
// rows carry all columns of their table in table order (the grid's layout
// decides which show). Each parent's child list, and the top level, begins
// with a header row of the band below, so that each group of rows has its
// own column headers; header rows have no key and no children.
class ConfigurationGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        BandRole = Qt::UserRole + 1, // GridBandLevel as int
        HeaderRowRole,               // bool
        ColumnKeyRole,               // QString
        ValueRole,                   // the raw value (number, text or flag)
        RowIdRole,                   // PowerSourceID, CircuitID, PartID; 0 on accessory and header rows
    };

    explicit ConfigurationGridModel(QObject *parent = nullptr);

    // What a new snapshot of the tree changed in the rows.
    struct Change {
        // The rows were built anew (a reset of the model).
        bool rebuilt = false;
        // Rows that now have child rows and had none just before (new rows
        // with children among them): a view gives them their remembered state.
        std::vector<GridRowKey> gainedChildren;
        // Rows kept whose child rows are all gone: a view closes them, as a
        // row without children shows.
        std::vector<GridRowKey> lostChildren;
    };

    // Rebuilds the rows from a snapshot of the tree (a reset of the model).
    void setTree(ConfigurationTree tree);
    void setTree(std::shared_ptr<const ConfigurationTree> tree);
    // Takes a new snapshot of the tree and brings the rows shown in step
    // with it in place: rows of lines, circuits, power sources and accessory
    // rows that are gone are removed, new ones inserted, and rows whose
    // values differ reported changed, so a view keeps its open rows, current
    // row and scroll position. Lists of rows the new snapshot shares with the
    // last one (SharedRows) are not looked at: the cost follows the change.
    Change updateTree(ConfigurationTree tree);
    Change updateTree(std::shared_ptr<const ConfigurationTree> tree);
    const ConfigurationTree &tree() const { return *tree_; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    GridBandLevel band(const QModelIndex &index) const;
    bool isHeaderRow(const QModelIndex &index) const;
    QString columnKey(const QModelIndex &index) const;
    // The band of the rows directly under the parent (the top level: power sources).
    static GridBandLevel childBand(GridBandLevel parentBand)
    {
        return static_cast<GridBandLevel>(static_cast<int>(parentBand) + 1);
    }

    // Column 0 of a keyed row; invalid when no such row is shown.
    QModelIndex indexOf(const GridRowKey &key) const;
    std::optional<GridRowKey> rowKey(const QModelIndex &index) const;
    // The part line of a part row, with its circuit; empty for other rows.
    std::optional<PartRowSnapshot> partRow(const QModelIndex &index) const;

    // Text of a cell as the grid writes it; empty for button cells.
    static QString displayText(const QVariant &value);

private:
    struct Node {
        GridBandLevel band = GridBandLevel::PowerSource;
        bool header = false;
        bool live = true;
        // The tree row the node shows: a PowerSourceNode, CircuitNode,
        // PartLine or AccessoryLine as its band says; none on header rows.
        const void *item = nullptr;
        std::vector<int> children;
    };

    // The child rows of a parent in the tree, and where a tree row's children are.
    template <typename Item> void addChildren(int parent, GridBandLevel band, const SharedRows<Item> &items);
    template <typename Item>
    void syncChildren(int parent, GridBandLevel band, const SharedRows<Item> &before, const SharedRows<Item> &after,
                      Change &change);
    template <typename Item> void addChildrenOf(int node, const Item &item);
    template <typename Item> void syncChildrenOf(int node, const Item &before, const Item &after, Change &change);

    // Makes the node tables hold at least `rows` with room to grow beyond.
    void keepRoom(size_t rows);
    int newNode(int parent, int row, GridBandLevel band, const void *item);
    void freeNode(int node);
    void renumber(std::vector<int> &children, size_t from);
    std::vector<int> &childList(int parent) { return parent < 0 ? topLevel_ : nodes_[size_t(parent)].children; }
    QModelIndex indexOfNode(int node) const;
    QModelIndex parentIndex(int parent) const;
    quintptr idOf(int node) const;
    const Node *nodeOf(const QModelIndex &index) const;
    std::optional<GridRowKey> keyOf(const Node &node) const;
    const std::vector<int> &childrenOf(const QModelIndex &parent) const;
    QVariant cellValue(const Node &node, int column) const;
    void noteKey(int node);
    void forgetKey(int node);

    std::shared_ptr<const ConfigurationTree> tree_ = std::make_shared<const ConfigurationTree>();
    std::vector<Node> nodes_;
    // Where each node sits, apart from the rest of it: a view asks for the
    // parents of every open row after rows came or went, and these few bytes
    // a node stay in the cache.
    struct Link {
        int parent = -1; // node number, -1 for the top level, Freed for a free node
        int row = 0;     // place among the parent's children
    };
    static constexpr int Freed = -2;
    std::vector<Link> links_;
    std::vector<int> freeNodes_;
    std::vector<int> topLevel_;
    QHash<GridRowKey, int> keyed_;
};

} // namespace bvst
