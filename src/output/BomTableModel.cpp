/*
 * Answers the grid's reads from lines_, a copy of the bill held in memory, so painting and sorting
 * do not touch the database. reload() replaces the whole copy, once on construction and again on
 * each bomChanged. Ticks travel the other way: setData() and setAllDataSheets() write the table
 * first, then bring the copy into line and signal the change, without a reload. Rows are positions
 * in lines_, so they hold only until the next reload; a line is addressed in the table by its row
 * key.
 */
#include "output/BomTableModel.h"

#include "model/BomTable.h"
#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "platform/Database.h"

namespace bvst {

BomTableModel::BomTableModel(Project &project, QObject *parent) : QAbstractTableModel(parent), project_(project)
{
    connect(&project_, &Project::bomChanged, this, &BomTableModel::reload);
    reload();
}

QString BomTableModel::fieldName(int column)
{
    switch (column) {
    case HeaderIdColumn:
        return QStringLiteral("HeaderID");
    case QuantityColumn:
        return QStringLiteral("Quantity");
    case PartNumberColumn:
        return QStringLiteral("Part Number");
    case DescriptionColumn:
        return QStringLiteral("Description");
    case DataSheetColumn:
        return QStringLiteral("DataSheet");
    case ViewColumn:
        return QStringLiteral("View");
    case PrintColumn:
        return QStringLiteral("Print");
    case IncludeColumn:
        return QStringLiteral("Include");
    case C1Column:
        return QStringLiteral("C1");
    case C2Column:
        return QStringLiteral("C2");
    case C3Column:
        return QStringLiteral("C3");
    case C4Column:
        return QStringLiteral("C4");
    case SpeakerColumn:
        return QStringLiteral("Speaker");
    default:
        return QString();
    }
}

// Two captions differ from the table's column names; the others fall through to fieldName(), which
// gives empty text for a number outside the enum.
QString BomTableModel::headerCaption(int column)
{
    switch (column) {
    case DataSheetColumn:
        return QStringLiteral("Data Sheet");
    case IncludeColumn:
        return QStringLiteral("Print Select");
    default:
        return fieldName(column);
    }
}

int BomTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table has no children, so a valid parent gets 0; Qt's views ask this for cells as
    // well as for the root.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int BomTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

// The raw value behind a cell, shared by the display and sort roles. View, Print and Include have
// none and give an invalid QVariant, so the tick's cell shows no text beside its box.
QVariant BomTableModel::displayValue(const BomLine &line, int column) const
{
    switch (column) {
    case HeaderIdColumn:
        return line.headerId;
    case QuantityColumn:
        return line.quantity;
    case PartNumberColumn:
        return line.partNumber;
    case DescriptionColumn:
        return line.description;
    case DataSheetColumn:
        return line.dataSheet;
    case C1Column:
        return line.draws.c1;
    case C2Column:
        return line.draws.c2;
    case C3Column:
        return line.draws.c3;
    case C4Column:
        return line.draws.c4;
    case SpeakerColumn:
        return line.draws.speaker;
    default:
        return QVariant();
    }
}

QVariant BomTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const BomLine &bomLine = line(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Relies on the five draw columns standing together in the enum, from C1Column to
        // SpeakerColumn; a column inserted between them would be formatted as a current too.
        if (column >= C1Column && column <= SpeakerColumn)
            return currentText(displayValue(bomLine, column).toDouble());
        return displayValue(bomLine, column);
    case Qt::CheckStateRole:
        if (column == IncludeColumn)
            return bomLine.include ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case PictureKeyRole:
        // Without a data sheet the button cells get an empty picture key, the same answer as the
        // columns that have no picture.
        if (!bomLine.hasDataSheet())
            return QString();
        if (column == ViewColumn)
            return QStringLiteral("pdf");
        if (column == PrintColumn)
            return QStringLiteral("print");
        return QString();
    case HasDataSheetRole:
        return bomLine.hasDataSheet();
    case SortRole:
        // Draws are handed over as numbers, not as their display text, so that 10 sorts after 9
        // and not before it as text would.
        return column == IncludeColumn ? QVariant(bomLine.include ? 1 : 0) : displayValue(bomLine, column);
    default:
        return QVariant();
    }
}

QVariant BomTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headerCaption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags BomTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    // setData() tests this same flag, so the rule for which ticks may change is kept here alone.
    if (index.column() == IncludeColumn && line(index.row()).hasDataSheet())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool BomTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The validity test must stay ahead of flags(), and both ahead of the row access below. Edits
    // under another role are refused, so the default Qt::EditRole changes nothing.
    if (!index.isValid() || role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)
        || !project_.isOpen())
        return false;
    BomLine &bomLine = lines_.at(static_cast<size_t>(index.row()));
    // Only Qt::Checked counts as a tick; a partial state is stored as unticked.
    const bool include = value.toInt() == Qt::Checked;
    BomTable(project_.database()).setInclude(bomLine.rowKey, include);
    bomLine.include = include;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT includeStored();
    return true;
}

void BomTableModel::reload()
{
    // The copy is swapped between the two reset calls because views drop their indexes and
    // selection on a reset; changing the row count outside them would leave views with stale rows.
    // Without an open project the model becomes empty.
    beginResetModel();
    lines_ = project_.isOpen() ? BomTable(project_.database()).lines() : std::vector<BomLine>();
    endResetModel();
}

void BomTableModel::selectAllDataSheets() { setAllDataSheets(true); }

void BomTableModel::deselectAllDataSheets() { setAllDataSheets(false); }

void BomTableModel::setAllDataSheets(bool include)
{
    if (!project_.isOpen())
        return;
    BomTable(project_.database()).setIncludeOnDataSheetLines(include);
    // The copy follows the stored change line by line instead of being reloaded, which spares the
    // views a reset. Lines without a data sheet keep their tick as it was.
    for (BomLine &bomLine : lines_) {
        if (bomLine.hasDataSheet())
            bomLine.include = include;
    }
    // With no lines the last row would be -1 and its index invalid, so the range is signalled only
    // when there is one. includeStored goes out in either case.
    if (!lines_.empty())
        Q_EMIT dataChanged(index(0, IncludeColumn), index(rowCount() - 1, IncludeColumn), {Qt::CheckStateRole});
    Q_EMIT includeStored();
}

} // namespace bvst
