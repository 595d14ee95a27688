#pragma once

#include "model/BomLine.h"

#include <QAbstractTableModel>

#include <vector>

namespace bvst {

class Project;

// The bill-of-materials grid's model over table BOM of the open project: one
// row per line in the table's order, the table's columns plus the View and
// Print button columns, which exist only here. The tick is editable on lines
// with a data sheet and every change of it is stored at once. The model
// reads the table again whenever the project says its lines changed.
class BomTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        HeaderIdColumn,
        QuantityColumn,
        PartNumberColumn,
        DescriptionColumn,
        DataSheetColumn,
        ViewColumn,
        PrintColumn,
        IncludeColumn,
        C1Column,
        C2Column,
        C3Column,
        C4Column,
        SpeakerColumn,
        ColumnCount
    };
    enum Role {
        // The key of the cell's picture ("pdf", "print"); empty for none.
        PictureKeyRole = Qt::UserRole + 1,
        HasDataSheetRole,
        // What a header click sorts by: the shown value, the tick as 0 or 1.
        SortRole,
    };

    explicit BomTableModel(Project &project, QObject *parent = nullptr);

    // The column's name: the table's column, or "View" and "Print".
    static QString fieldName(int column);
    static QString headerCaption(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const BomLine &line(int row) const { return lines_.at(static_cast<size_t>(row)); }

    // Reads every line again (the grid rebuilds and lays itself out again).
    void reload();
    // Ticks or unticks every line that has a data sheet and stores them.
    void selectAllDataSheets();
    void deselectAllDataSheets();

Q_SIGNALS:
    // A tick was stored (by the user or by Select All / Deselect All).
    void includeStored();

private:
    QVariant displayValue(const BomLine &line, int column) const;
    void setAllDataSheets(bool include);

    Project &project_;
    std::vector<BomLine> lines_;
};

} // namespace bvst
