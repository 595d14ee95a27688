#include "CheckedModel.h"
#include "GridFixture.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/GridTableColumns.h"
#include "platform/Database.h"

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <vector>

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
    CheckedModel checked{&model};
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

// What a model told its views while it took a new tree.
// Accessory rows, which have no key, are counted apart.
struct ModelSignals {
    explicit ModelSignals(Model &model)
    {
        QObject::connect(&model, &Model::modelReset, &context, [this] { ++resets; });
        QObject::connect(&model, &Model::rowsInserted, &context,
                         [this](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
        QObject::connect(&model, &Model::rowsRemoved, &context,
                         [this](const QModelIndex &, int first, int last) { removed += last - first + 1; });
        QObject::connect(&model, &Model::dataChanged, &context,
                         [this, &model](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             EXPECT_EQ(topLeft.parent(), bottomRight.parent());
                             EXPECT_EQ(topLeft.column(), 0);
                             EXPECT_EQ(bottomRight.column(), model.columnCount(topLeft.parent()) - 1);
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                                 if (const auto key = model.rowKey(model.index(row, 0, topLeft.parent())))
                                     changed.push_back(*key);
                                 else
                                     ++changedWithoutKey;
                             }
                         });
    }
    QObject context;
    int resets = 0;
    int inserted = 0;
    int removed = 0;
    std::vector<GridRowKey> changed;
    int changedWithoutKey = 0;
};

TEST_F(GridModel, ATreeWithTheSameRowsChangesOnlyTheValuesOfTheRowsThatDiffer)
{
    const QPersistentModelIndex part3 = model.indexOf({GridBandLevel::Part, 3});
    const QPersistentModelIndex accessory = model.index(1, 0, model.indexOf({GridBandLevel::Part, 4}));
    const QPersistentModelIndex header = model.index(0, 0, model.indexOf({GridBandLevel::Circuit, 1}));
    ModelSignals heard(model);

    db().exec(QStringLiteral("UPDATE Parts SET Quantity = 9 WHERE PartID = 3"));
    db().exec(QStringLiteral("UPDATE Circuit SET Used = 1.5, ProgressBar = 50 WHERE CircuitID IN (2, 3)"));
    db().exec(QStringLiteral("UPDATE Accessory SET Quantity = 7 WHERE PartID = 4"));
    project.requery();
    EXPECT_FALSE(model.updateTree(project.tree()).rebuilt);

    EXPECT_EQ(heard.resets, 0);
    // Circuits 2 and 3 are neighbours under one parent: one range for both.
    const std::vector<GridRowKey> expected = {
        {GridBandLevel::Circuit, 2}, {GridBandLevel::Circuit, 3}, {GridBandLevel::Part, 3}};
    ASSERT_EQ(heard.changed.size(), expected.size());
    EXPECT_EQ(heard.changedWithoutKey, 1); // part 4's accessory row
    for (const GridRowKey &key : expected)
        EXPECT_NE(std::find(heard.changed.begin(), heard.changed.end(), key), heard.changed.end()) << key.id;
    // The rows stay where they were and show the new values.
    ASSERT_TRUE(part3.isValid() && accessory.isValid() && header.isValid());
    EXPECT_EQ(QModelIndex(part3), model.indexOf({GridBandLevel::Part, 3}));
    EXPECT_EQ(cell(part3, QStringLiteral("Quantity")), QStringLiteral("9"));
    EXPECT_EQ(cell(model.indexOf({GridBandLevel::Circuit, 3}), QStringLiteral("Used")), QStringLiteral("1.5"));
    EXPECT_EQ(cell(accessory, QStringLiteral("Quantity")), QStringLiteral("7"));
    EXPECT_TRUE(model.isHeaderRow(header));
    EXPECT_EQ(model.partRow(part3)->line.quantity, 9);

    // The same tree again changes nothing.
    heard.changed.clear();
    EXPECT_FALSE(model.updateTree(project.tree()).rebuilt);
    EXPECT_TRUE(heard.changed.empty());
    EXPECT_EQ(heard.resets, 0);
}

// Every row of one model (header or not, key, every cell's text) is the
// same row of the other, under the same parent.
void expectSameRows(const Model &held, const Model &built, const QModelIndex &heldParent = {},
                    const QModelIndex &builtParent = {})
{
    ASSERT_EQ(held.rowCount(heldParent), built.rowCount(builtParent));
    ASSERT_EQ(held.columnCount(heldParent), built.columnCount(builtParent));
    for (int row = 0; row < built.rowCount(builtParent); ++row) {
        const QModelIndex a = held.index(row, 0, heldParent);
        const QModelIndex b = built.index(row, 0, builtParent);
        ASSERT_EQ(held.isHeaderRow(a), built.isHeaderRow(b));
        ASSERT_EQ(held.rowKey(a), built.rowKey(b));
        ASSERT_EQ(a.parent(), heldParent);
        for (int column = 0; column < built.columnCount(builtParent); ++column)
            ASSERT_EQ(a.siblingAtColumn(column).data(), b.siblingAtColumn(column).data()) << row << ", " << column;
        expectSameRows(held, built, a, b);
    }
}

TEST_F(GridModel, ATreeWithOtherRowsInsertsAndRemovesThemInPlace)
{
    struct Case {
        const char *change;
        std::function<void()> apply;
        GridRowKey shown;    // a row that shows afterwards
        GridRowKey notShown; // and one that no longer does
        int inserted;        // rows inserted and removed, header rows included,
        int removed;         // each under its parent (their children come and go with them)
    };
    const Case cases[] = {
        {"a part line added",
         [&] { insertPart(21, 5, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), 1); },
         {GridBandLevel::Part, 5},
         {GridBandLevel::Part, 99},
         2,
         0},
        {"a part line deleted",
         [&] { db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 2")); },
         {GridBandLevel::Part, 1},
         {GridBandLevel::Part, 2},
         0,
         1},
        {"a line moved to another circuit",
         [&] { db().exec(QStringLiteral("UPDATE Parts SET CircuitID = 21 WHERE PartID = 4")); },
         {GridBandLevel::Part, 4},
         {GridBandLevel::Part, 99},
         2,
         2},
        {"an accessory row added",
         [&] { db().exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory) VALUES (3, 1, 'X')")); },
         {GridBandLevel::Part, 3},
         {GridBandLevel::Part, 99},
         2,
         0},
        {"an accessory row deleted",
         [&] { db().exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = 4")); },
         {GridBandLevel::Part, 4},
         {GridBandLevel::Part, 99},
         0,
         2},
        {"a circuit added",
         [&] { insertCircuit(2, 22, QStringLiteral("NAC 7"), 3.0); },
         {GridBandLevel::Circuit, 22},
         {GridBandLevel::Circuit, 99},
         1,
         0},
        {"a power source added",
         [&] { insertPowerSource(3, QStringLiteral("QV-PS6"), 6.0); },
         {GridBandLevel::PowerSource, 3},
         {GridBandLevel::PowerSource, 99},
         1,
         0},
        {"a power source deleted",
         [&] {
             db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 4"));
             db().exec(QStringLiteral("DELETE FROM Circuit WHERE PowerSourceID = 2"));
             db().exec(QStringLiteral("DELETE FROM PowerSource WHERE PowerSourceID = 2"));
         },
         {GridBandLevel::PowerSource, 1},
         {GridBandLevel::Circuit, 20},
         0,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        const QPersistentModelIndex kept = model.indexOf({GridBandLevel::Part, 1});
        {
            UnitOfWork work(db()); // each case starts from the fixture's rows
            c.apply();
            project.requery();
            ModelSignals heard(model);
            EXPECT_FALSE(model.updateTree(project.tree()).rebuilt);
            EXPECT_EQ(heard.resets, 0);
            EXPECT_EQ(heard.inserted, c.inserted);
            EXPECT_EQ(heard.removed, c.removed);
            EXPECT_TRUE(heard.changed.empty());
            const QModelIndex shown = model.indexOf(c.shown);
            ASSERT_TRUE(shown.isValid());
            EXPECT_EQ(model.rowKey(shown), c.shown);
            EXPECT_FALSE(model.indexOf(c.notShown).isValid());
            // The rows under a parent are the new tree's.
            if (const CircuitNode *nac6 = project.tree().findCircuit(21)) {
                EXPECT_EQ(model.rowCount(model.indexOf({GridBandLevel::Circuit, 21})),
                          nac6->parts.empty() ? 0 : static_cast<int>(nac6->parts.size()) + 1);
            }
            // Rows that stayed keep their indexes; every row is the one a new model would show.
            EXPECT_EQ(QModelIndex(kept), model.indexOf({GridBandLevel::Part, 1}));
            Model built;
            built.setTree(project.tree());
            expectSameRows(model, built);
            // the work rolls back here
        }
        project.requery();
        EXPECT_FALSE(model.updateTree(project.tree()).rebuilt);
        Model built;
        built.setTree(project.tree());
        expectSameRows(model, built);
    }
    EXPECT_EQ(model.rowCount(model.indexOf({GridBandLevel::Part, 1})), 3);
}

// A large configuration on NAC 6, every other line with an accessory row.
class LargeGridModel : public GridFixture {
protected:
    // The lines numbered from `first` up to `last`, in one unit of work.
    void addLines(int first, int last)
    {
        UnitOfWork work(db());
        for (int partId = first; partId <= last; ++partId) {
            insertPart(21, partId, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), 1);
            if (partId % 2 == 0)
                insertAccessory(partId, QStringLiteral("@ 15 cd"), QStringLiteral("Candela Rating"), 1);
        }
        work.commit();
        project.requery();
    }

    static qint64 heapInUse()
    {
        const struct mallinfo2 heap = mallinfo2();
        return static_cast<qint64>(heap.uordblks) + static_cast<qint64>(heap.hblkhd);
    }
};

// The rows are built with room to spare: the lines the next actions add go
// into it, rather than the first of them moving every row already built to
// a larger table (the first action after a large configuration was built or
// opened paid for that, and no later one did). A tenth more lines take no
// more memory than their own rows.
TEST_F(LargeGridModel, TheLinesAddedAfterTheRowsWereBuiltMoveNoneOfThem)
{
    constexpr int Built = 8000;
    addLines(101, 100 + Built);
    Model rows;
    // The tree the rows were built from stays, so that only what the rows
    // take is counted, not the tree they let go.
    const std::shared_ptr<const ConfigurationTree> built = project.sharedTree();
    rows.setTree(built);
    addLines(101 + Built, 100 + Built + Built / 10);

    const qint64 before = heapInUse();
    const Model::Change change = rows.updateTree(project.sharedTree());
    const qint64 grown = heapInUse() - before;

    EXPECT_FALSE(change.rebuilt);
    EXPECT_TRUE(rows.indexOf({GridBandLevel::Part, 100 + Built + Built / 10}).isValid());
    // Moving the rows would take a table twice the size of theirs: some 850 kB more here.
    EXPECT_LT(grown, 128 * 1024);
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
