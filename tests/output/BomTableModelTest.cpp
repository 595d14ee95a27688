/*
 * Drives BomTableModel over a project whose bill of materials holds three known lines, and
 * compares what the model shows with what the database table stores. The fixture fills the table
 * before it builds the model, so the row numbers used below follow from the order of the add()
 * calls. Changes then go in through the model itself, through project operations the model
 * follows, or straight into the table, after which the tests call reload() or notifyBomChanged()
 * before reading cells again. Cells are read back with at() and tick(), stored values with
 * storedInclude() and bomRow().
 */
#include "BomFixture.h"
#include "CheckedModel.h"

#include "catalogue/PartDetails.h"
#include "grid/ConfigurationGridModel.h"
#include "output/BomTableModel.h"

using namespace bvst;
using namespace bvst::test;

namespace {

using M = BomTableModel;

class BomTableModelTest : public BomTest {
protected:
    void SetUp() override
    {
        BomTest::SetUp();
        add(QStringLiteral("QV-PHOTO"), 2); // row 0, data sheet
        add(QStringLiteral("QV-MOD"), 1);   // row 1, none
        add(QStringLiteral("HORN-1"), 4);   // row 2, data sheet
        model = std::make_unique<M>(project);
        checked = std::make_unique<CheckedModel>(model.get());
    }
    QModelIndex at(int row, int column) { return model->index(row, column); }
    // A cell without a check state would also come out as Qt::Unchecked, the enum's zero value, so
    // this helper cannot tell a missing box from an unticked one. The test of the pictures checks
    // separately that the role holds a valid value.
    Qt::CheckState tick(int row) { return at(row, M::IncludeColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(); }

    // Members are destroyed in reverse order, so the wrapper below goes before the model it points
    // to. Keep the two in this order.
    std::unique_ptr<M> model;
    std::unique_ptr<CheckedModel> checked;
};

// Small currents read in plain decimal notation, as the grid and the current
// boxes show them; the sort keeps the numbers.
TEST_F(BomTableModelTest, SmallCurrentsShowInPlainDecimalNotationAsInEveryPane)
{
    db().exec(QStringLiteral(
        "UPDATE BOM SET C1 = 0.0006, C2 = 0.00009, Speaker = 0.000001 WHERE \"Part Number\" = 'QV-MOD'"));
    // The statement above went straight to the table, so the model has to be told before its cells
    // are read.
    project.notifyBomChanged();
    int row = 0;
    // The row is searched for instead of assumed. If the part is missing, the loop stops at
    // rowCount() and the assertion ends the test before that row is used.
    while (row < model->rowCount() && at(row, M::PartNumberColumn).data().toString() != QLatin1String("QV-MOD"))
        ++row;
    ASSERT_LT(row, model->rowCount());
    EXPECT_EQ(at(row, M::C1Column).data().toString(), QStringLiteral("0.0006"));
    // The usual general format switches to an exponent below 0.0001, which would give 9e-05 here
    // and 1e-06 for the speaker current. 0.0006 stays decimal in either notation.
    EXPECT_EQ(at(row, M::C2Column).data().toString(), QStringLiteral("0.00009"));
    EXPECT_EQ(at(row, M::SpeakerColumn).data().toString(), QStringLiteral("0.000001"));
    EXPECT_DOUBLE_EQ(at(row, M::C2Column).data(M::SortRole).toDouble(), 0.00009);
    EXPECT_EQ(at(row, M::C2Column).data().toString(), PartDetailsBuilder::currentText(0.00009));
    // Widened to double, 0.00009f differs from 0.00009 after about eight digits, so the text has
    // to stop at single precision to come out short.
    EXPECT_EQ(PartDetailsBuilder::currentText(0.00009f), QStringLiteral("0.00009"));
    EXPECT_EQ(ConfigurationGridModel::displayText(QVariant(0.00009f)), QStringLiteral("0.00009"));
    EXPECT_EQ(ConfigurationGridModel::displayText(QVariant(0.0006f)), QStringLiteral("0.0006"));
}

TEST_F(BomTableModelTest, ColumnsAreTheTableColumnsWithTheViewOnlyButtonsBetweenDataSheetAndTick)
{
    // Both lists are gathered by column number, so the comparisons below pin the order of the
    // columns as well as their names.
    QStringList names;
    QStringList captions;
    for (int column = 0; column < model->columnCount(); ++column) {
        names << M::fieldName(column);
        captions << model->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(names,
              (QStringList{"HeaderID", "Quantity", "Part Number", "Description", "DataSheet", "View", "Print",
                           "Include", "C1", "C2", "C3", "C4", "Speaker"}));
    // Seven captions from Quantity on end with the tick column. Those of the header ID and the
    // currents are not compared.
    EXPECT_EQ(captions.mid(M::QuantityColumn, 7),
              (QStringList{"Quantity", "Part Number", "Description", "Data Sheet", "View", "Print", "Print Select"}));
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(at(0, M::PartNumberColumn).data().toString(), QStringLiteral("QV-PHOTO"));
    EXPECT_EQ(at(2, M::QuantityColumn).data().toInt(), 4);
    EXPECT_EQ(at(0, M::DescriptionColumn).data().toString(), QStringLiteral("Photo detector"));
    EXPECT_EQ(at(2, M::DataSheetColumn).data().toString(), QStringLiteral("horn_sheet"));
    // The draw is that of the whole line, not of one piece: 0.08 for four horns is 0.02 each.
    EXPECT_FLOAT_EQ(at(2, M::C2Column).data().toFloat(), 0.08f);
    // The button columns hold no value of their own.
    EXPECT_FALSE(at(0, M::ViewColumn).data().isValid());
}

TEST_F(BomTableModelTest, PicturesAndTheEditableTickBelongToLinesWithADataSheet)
{
    for (int row = 0; row < 3; ++row) {
        // The line itself says whether it has a sheet, and the expectations for its row follow
        // from that answer.
        const bool sheet = model->line(row).hasDataSheet();
        SCOPED_TRACE(row);
        EXPECT_EQ(at(row, M::ViewColumn).data(M::PictureKeyRole).toString(), sheet ? QStringLiteral("pdf") : QString());
        EXPECT_EQ(at(row, M::PrintColumn).data(M::PictureKeyRole).toString(),
                  sheet ? QStringLiteral("print") : QString());
        EXPECT_EQ(bool(at(row, M::IncludeColumn).flags() & Qt::ItemIsUserCheckable), sheet);
        EXPECT_TRUE(at(row, M::IncludeColumn).data(Qt::CheckStateRole).isValid()); // every line shows its box
        for (int column = 0; column < M::ColumnCount; ++column) {
            // The tick is the one column that may take input. Elsewhere neither the editable nor
            // the checkable flag may be set, with or without a sheet.
            if (column != M::IncludeColumn) {
                EXPECT_FALSE(at(row, column).flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
            }
        }
    }
    EXPECT_TRUE(at(0, M::DescriptionColumn).data(M::PictureKeyRole).toString().isEmpty());
}

TEST_F(BomTableModelTest, ATickIsStoredAtOnceAndRefusedOnALineWithoutADataSheet)
{
    // Counts the signals, so that one tick is seen to announce exactly one change to the views.
    int changed = 0;
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    EXPECT_TRUE(model->setData(at(0, M::IncludeColumn), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_EQ(tick(0), Qt::Unchecked);
    EXPECT_EQ(changed, 1);

    // A refusal has to show twice: setData() returns false and the table keeps its value. The same
    // holds for the quantity below, which stays 2 although 9 was offered.
    EXPECT_FALSE(model->setData(at(1, M::IncludeColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-MOD")));
    EXPECT_FALSE(model->setData(at(0, M::QuantityColumn), 9, Qt::EditRole));
    EXPECT_EQ(bomRow(QStringLiteral("QV-PHOTO")).value(QStringLiteral("Quantity")).toInt(), 2);

    // A tick survives the model being built again from the table.
    M again(project);
    EXPECT_EQ(again.index(0, M::IncludeColumn).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
}

TEST_F(BomTableModelTest, SelectAndDeselectAllTouchExactlyTheLinesWithADataSheet)
{
    // The line has to be ticked for this half of the test: had deselecting touched it, the tick
    // would be gone.
    storeInclude(QStringLiteral("QV-MOD"), true); // a stray tick on a line without a sheet stays
    model->reload();
    model->deselectAllDataSheets();
    EXPECT_EQ(tick(0), Qt::Unchecked);
    EXPECT_EQ(tick(1), Qt::Checked);
    EXPECT_EQ(tick(2), Qt::Unchecked);
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_FALSE(storedInclude(QStringLiteral("HORN-1")));
    EXPECT_TRUE(storedInclude(QStringLiteral("QV-MOD")));

    // The second half needs the opposite start. With the line unticked, a selection that reached
    // it would show as a tick.
    storeInclude(QStringLiteral("QV-MOD"), false);
    model->reload();
    model->selectAllDataSheets();
    EXPECT_EQ(tick(0), Qt::Checked);
    EXPECT_EQ(tick(1), Qt::Unchecked);
    EXPECT_TRUE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_TRUE(storedInclude(QStringLiteral("HORN-1")));
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-MOD")));
}

TEST_F(BomTableModelTest, FollowsTheLinesThatOtherPartsOfTheProgramChange)
{
    int resets = 0;
    QObject::connect(model.get(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    add(QStringLiteral("QV-MOD"), 3);
    // Adding a part already listed raises its line from 1 to 1 + 3 = 4 and leaves it in row 1.
    EXPECT_EQ(at(1, M::QuantityColumn).data().toInt(), 4);
    // Taking away both pieces removes the line, so the remaining rows move up by one and QV-MOD is
    // now row 0.
    lines.removeFromBom(QStringLiteral("QV-PHOTO"), 2, {});
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(at(0, M::PartNumberColumn).data().toString(), QStringLiteral("QV-MOD"));
    // One reset for the addition and one for the removal.
    EXPECT_EQ(resets, 2);

    // After the project reset the model shows nothing and writes nothing.
    project.reset();
    model->reload();
    EXPECT_EQ(model->rowCount(), 0);
    // No expectation follows, so the check is that the call returns normally with no lines to work
    // on.
    model->selectAllDataSheets();
}

} // namespace
