#include "GridFixture.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/GridTableColumns.h"

using namespace bvst;
using namespace bvst::test;

namespace {

using Model = ConfigurationGridModel;

class GridModel : public GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        model.setTree(project.tree());
    }
    QString cell(const QModelIndex &row, const QString &key)
    {
        const int column = static_cast<int>(GridTableColumns::of(model.band(row)).indexOf(key));
        return row.siblingAtColumn(column).data().toString();
    }
    Model model;
};

TEST_F(GridModel, EachGroupOfRowsStartsWithAHeaderRowOfItsBand)
{
    ASSERT_EQ(model.rowCount(), 3); // header, power sources 1 and 2
    const QModelIndex header = model.index(0, 0);
    EXPECT_TRUE(model.isHeaderRow(header));
    EXPECT_FALSE(model.hasChildren(header));
    EXPECT_FALSE(model.rowKey(header).has_value());
    EXPECT_EQ(model.columnCount(), GridTableColumns::of(GridBandLevel::PowerSource).size());

    const QModelIndex source1 = model.index(1, 0);
    EXPECT_EQ(cell(source1, QStringLiteral("PowerSource")), QStringLiteral("RN4460SS Control Panel"));
    EXPECT_EQ(model.rowCount(source1), 8); // header and seven circuits
    EXPECT_EQ(model.columnCount(source1), GridTableColumns::of(GridBandLevel::Circuit).size());
    const QModelIndex slc = model.index(1, 0, source1);
    EXPECT_EQ(model.band(slc), GridBandLevel::Circuit);
    EXPECT_EQ(cell(slc, QStringLiteral("Circuit")), QStringLiteral("SLC 1"));
    EXPECT_EQ(cell(slc, QStringLiteral("Max")), QStringLiteral("0.4"));
    EXPECT_EQ(model.rowCount(slc), 3); // header, parts 1 and 2
    const QModelIndex part1 = model.index(1, 0, slc);
    EXPECT_EQ(model.columnCount(slc), GridTableColumns::of(GridBandLevel::Part).size());
    EXPECT_EQ(cell(part1, QStringLiteral("PartNumber")), QStringLiteral("QV-PHOTO"));
    EXPECT_EQ(cell(part1, QStringLiteral("Quantity")), QStringLiteral("2"));
    EXPECT_EQ(cell(part1, QStringLiteral("Edit")), QString());
    ASSERT_EQ(model.rowCount(part1), 3); // header and two accessories, in table order
    EXPECT_EQ(cell(model.index(1, 0, part1), QStringLiteral("Accessory")), QStringLiteral("QV-OPT"));
    EXPECT_EQ(cell(model.index(2, 0, part1), QStringLiteral("Accessory")), QStringLiteral("@ 15 cd"));
    EXPECT_EQ(model.rowCount(model.index(2, 0, slc)), 0); // part 2 has no accessories
    EXPECT_EQ(model.rowCount(model.index(1, 0, part1)), 0);

    // The empty circuit 21 has no rows at all, not even a header.
    const QModelIndex nac6 = model.indexOf({GridBandLevel::Circuit, 21});
    ASSERT_TRUE(nac6.isValid());
    EXPECT_FALSE(model.hasChildren(nac6));
}

TEST_F(GridModel, KeyedRowsAreFoundByKeyAndGiveTheirKeyBack)
{
    const GridRowKey keys[] = {{GridBandLevel::PowerSource, 2},
                               {GridBandLevel::Circuit, 20},
                               {GridBandLevel::Part, 4},
                               {GridBandLevel::Part, 3}};
    for (const GridRowKey &key : keys) {
        const QModelIndex at = model.indexOf(key);
        ASSERT_TRUE(at.isValid()) << key.id;
        EXPECT_EQ(model.rowKey(at), key);
        EXPECT_EQ(at.data(Model::RowIdRole).toInt(), key.id);
    }
    EXPECT_FALSE(model.indexOf({GridBandLevel::Part, 99}).isValid());
    // Keys of one table never match another's.
    EXPECT_NE(model.indexOf({GridBandLevel::Circuit, 1}), model.indexOf({GridBandLevel::PowerSource, 1}));
}

TEST_F(GridModel, NoCellIsEditableOrSelectable)
{
    const QModelIndex part = model.indexOf({GridBandLevel::Part, 1});
    for (const QModelIndex &row : {model.index(0, 0), model.index(1, 0), part, model.index(1, 0, part)}) {
        for (int column = 0; column < model.columnCount(row.parent()); ++column) {
            const Qt::ItemFlags flags = model.flags(row.siblingAtColumn(column));
            EXPECT_FALSE(flags.testFlag(Qt::ItemIsEditable));
            EXPECT_FALSE(flags.testFlag(Qt::ItemIsSelectable));
        }
    }
    EXPECT_FALSE(model.setData(part, QStringLiteral("x")));
}

TEST_F(GridModel, OnlyTheButtonCellsOfPartRowsHaveTooltips)
{
    const QModelIndex part = model.indexOf({GridBandLevel::Part, 3});
    const int edit = static_cast<int>(GridTableColumns::of(GridBandLevel::Part).indexOf(QStringLiteral("Edit")));
    const int remove = static_cast<int>(GridTableColumns::of(GridBandLevel::Part).indexOf(QStringLiteral("Delete")));
    EXPECT_EQ(part.siblingAtColumn(edit).data(Qt::ToolTipRole).toString(), QStringLiteral("Edit Part"));
    EXPECT_EQ(part.siblingAtColumn(remove).data(Qt::ToolTipRole).toString(), QStringLiteral("Delete Part"));
    EXPECT_FALSE(part.siblingAtColumn(0).data(Qt::ToolTipRole).isValid());
    // The power source's hidden Delete tick is no button.
    const QModelIndex source = model.indexOf({GridBandLevel::PowerSource, 1});
    EXPECT_FALSE(source.siblingAtColumn(5).data(Qt::ToolTipRole).isValid());
    const QModelIndex partHeader = model.index(0, 0, model.indexOf({GridBandLevel::Circuit, 2}));
    EXPECT_FALSE(partHeader.siblingAtColumn(edit).data(Qt::ToolTipRole).isValid());
}

TEST_F(GridModel, APartRowSnapshotCarriesTheLineItsAccessoriesAndItsCircuit)
{
    const auto snapshot = model.partRow(model.indexOf({GridBandLevel::Part, 1}));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->line.partNumber, QStringLiteral("QV-PHOTO"));
    EXPECT_EQ(snapshot->line.accessories.size(), 2u);
    EXPECT_EQ(snapshot->circuit.circuitId, 1);
    EXPECT_EQ(snapshot->circuit.name, QStringLiteral("SLC 1"));
    EXPECT_EQ(snapshot->circuit.powerSourceId, 1);
    EXPECT_TRUE(snapshot->circuit.parts.empty());
    EXPECT_FALSE(model.partRow(model.indexOf({GridBandLevel::Circuit, 1})).has_value());
}

TEST(GridModelText, NumbersShowWhatASinglePrecisionValueHolds)
{
    EXPECT_EQ(Model::displayText(QVariant(0.4f)), QStringLiteral("0.4"));
    EXPECT_EQ(Model::displayText(QVariant(62.5f)), QStringLiteral("62.5"));
    EXPECT_EQ(Model::displayText(QVariant(qint32(7))), QStringLiteral("7"));
    EXPECT_EQ(Model::displayText(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(Model::displayText(QVariant()), QString());
}

} // namespace
