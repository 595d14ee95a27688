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

    // Rebuilds the rows from a snapshot of the tree (a reset of the model).
    void setTree(ConfigurationTree tree);
    void setTree(std::shared_ptr<const ConfigurationTree> tree);
    // Takes a new snapshot of the tree. When it has the rows shown now (the
    // same keys in the same order under the same parents, the same number of
    // accessory rows under each part line), only the values are replaced and
    // the rows whose values differ are reported changed, so a view keeps its
    // open rows, current row and scroll position; otherwise the rows are
    // rebuilt as setTree does. Gives whether the rows were rebuilt.
    bool updateTree(ConfigurationTree tree);
    bool updateTree(std::shared_ptr<const ConfigurationTree> tree);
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
        int parent = -1; // node number, -1 for the top level
        int row = 0;     // place among the parent's children
        GridBandLevel band = GridBandLevel::PowerSource;
        bool header = false;
        int source = -1; // index into the tree's vectors at this level
        int circuit = -1;
        int part = -1;
        int accessory = -1;
        std::vector<int> children;
    };

    void addChildren(std::vector<int> &list, int parent, GridBandLevel band, int count,
                     const std::function<void(Node &, int)> &place);
    int addNode(Node node);
    const Node *nodeOf(const QModelIndex &index) const;
    std::optional<GridRowKey> keyOf(const Node &node) const;
    const std::vector<int> &childrenOf(const QModelIndex &parent) const;
    QVariant cellValue(const Node &node, int column) const;
    static bool sameRows(const ConfigurationTree &a, const ConfigurationTree &b);
    bool sameValues(const ConfigurationTree &before, const Node &node) const;
    void reportChangedValues(const ConfigurationTree &before);

    std::shared_ptr<const ConfigurationTree> tree_ = std::make_shared<const ConfigurationTree>();
    std::vector<Node> nodes_;
    std::vector<int> topLevel_;
    QHash<GridRowKey, int> keyed_;
};

} // namespace bvst
