/*
 * Fixed layout figures for the bill grid, keyed by the model's column numbers; the groups also
 * decide which columns are visible.
 */
#include "output/BomGridLayout.h"

#include "output/BomTableModel.h"

namespace bvst::BomGridLayout {

QString gridCaption() { return QStringLiteral("Bill Of Materials"); }

QList<ColumnGroup> groups()
{
    using M = BomTableModel;
    return {
        {QStringLiteral("ID_PartInfo"),
         QStringLiteral("Part Information"),
         {M::QuantityColumn, M::PartNumberColumn, M::DescriptionColumn}},
        {QStringLiteral("ID_Datasheet"),
         QStringLiteral("Data Sheet Information"),
         {M::DataSheetColumn, M::ViewColumn, M::PrintColumn, M::IncludeColumn}},
    };
}

bool isShown(int column)
{
    // Membership in a group is the only test, so a column left out of groups(), such as
    // HeaderIdColumn or C1Column, is hidden.
    for (const ColumnGroup &group : groups()) {
        if (group.columns.contains(column))
            return true;
    }
    return false;
}

int widthTwips(int column)
{
    switch (column) {
    case BomTableModel::QuantityColumn:
        return 1000;
    case BomTableModel::DescriptionColumn:
        return 6000;
    case BomTableModel::DataSheetColumn:
        return 1500;
    case BomTableModel::ViewColumn:
    case BomTableModel::PrintColumn:
        return 650;
    default:
        return 0;
    }
}

// Adding half an inch's twips before dividing rounds to the nearest pixel for widths of zero or
// more: 1000 twips at 96 dpi are 66.67 pixels and give 67.
int twipsToPixels(int twips, int dotsPerInch) { return (twips * dotsPerInch + TwipsPerInch / 2) / TwipsPerInch; }

} // namespace bvst::BomGridLayout
