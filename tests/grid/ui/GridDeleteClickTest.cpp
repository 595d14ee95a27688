/*
 * Follows a deletion from a real mouse click on the grid's Delete cell through to the
 * bill-of-materials view. The click arrives at DeletingActions, which runs RowDeletion with the
 * base fixture's context and pickers, while the prompt is answered from a scripted list. Parts
 * must be added before open() builds the two windows; both are built on the same project, so the
 * test can check that one deletion shows in each without reloading either.
 */
#include "DeletionFixture.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/GridActions.h"
#include "grid/GridMemory.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "grid/ui/ConfigurationGridView.h"
#include "output/BomTableModel.h"
#include "output/ui/BomView.h"
#include "platform/ui/RedrawGuard.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <optional>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// The Delete button wired as the program wires it: the grid's deletion, with
// the grid form's drawing frozen while the tables change.
class DeletingActions final : public GridActions {
public:
    DeletingActions(const RuleContext &context, DeletePickers &pickers) : context_(context), pickers_(pickers) { }
    void editPart(const PartRowSnapshot &) override { }
    void deleteRow(const PartRowSnapshot &row) override
    {
        // Held in an optional so that RowDeletion decides through the callback when the freeze
        // starts and ends. A guard still held when run() returns or throws is destroyed with this
        // scope.
        std::optional<RedrawGuard> frozen;
        RowDeletion(context_, pickers_, [this, &frozen](bool freeze) {
            if (freeze) {
                frozen.emplace(window);
                // Sampled at once, because the guard is gone again by the time the click returns
                // to the test.
                frozenWhileDeleting = RedrawGuard::anyFrozen();
            } else {
                frozen.reset();
            }
        }).run(row);
    }
    void exportGrid() override { }

    // Not owned. open() sets it once the form exists, and it is valid only until TearDown() resets
    // that form.
    QWidget *window = nullptr;
    bool frozenWhileDeleting = false;

private:
    const RuleContext &context_;
    DeletePickers &pickers_;
};

class GridDeleteClick : public GridDeletionTest {
protected:
    void TearDown() override
    {
        // The views were built on the fixture's project, so they go before the base class cleans
        // up.
        form.reset();
        bom.reset();
        GridDeletionTest::TearDown();
    }
    void open()
    {
        form = std::make_unique<ConfigurationGridPane>(project, memory, &actions);
        actions.window = form.get();
        form->resize(1000, 700);
        form->show();
        bom = std::make_unique<BomView>(project, BomViewActions{});
        bom->show();
        settle();
    }
    void settle()
    {
        // Delivers pending events such as show and resize; the forced layout then makes the cell
        // rectangles current for the next click.
        QApplication::processEvents();
        form->grid()->doItemsLayout();
    }
    ConfigurationGridView *grid() { return form->findChild<ConfigurationGridView *>(u"grid1"_s); }
    QModelIndex partRowIndex(int partId) { return form->gridModel()->indexOf({GridBandLevel::Part, partId}); }
    QStringList bomParts()
    {
        QStringList parts;
        const BomTableModel *model = bom->model();
        for (int row = 0; row < model->rowCount(); ++row)
            parts << model->data(model->index(row, BomTableModel::PartNumberColumn)).toString();
        return parts;
    }
    void clickDeleteOf(int partId)
    {
        // A row inside a collapsed band has no cell to click, so everything is expanded and laid
        // out before its rectangle is asked for.
        form->expandGridLevel(3);
        settle();
        const QModelIndex row = partRowIndex(partId);
        ASSERT_TRUE(row.isValid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRect(row, u"Delete"_s).center());
        settle();
    }

    // Declared before the form because members are destroyed in reverse order: the form holds on
    // to the memory and the actions.
    GridMemory memory;
    DeletingActions actions{context, pickers};
    std::unique_ptr<ConfigurationGridPane> form;
    std::unique_ptr<BomView> bom;
};

TEST_F(GridDeleteClick, YesOnTheQuestionDeletesTheLineAndBothViewsShowIt)
{
    expectAdded(request(u"QV-PS"_s, 2, u"SLC 1"_s));
    // The strobe brings VN-TR along as a second bill-of-materials line, so deleting it has to
    // remove both.
    expectAdded(withCandela(request(u"VN-ST-W"_s, 3, u"NAC 2"_s, {u"VN-TR"_s}), u"15 Candela"_s, u"15"_s));
    open();
    ASSERT_TRUE(grid());
    // Taken while the row exists; the id can still be looked up after the deletion.
    const int strobe = rowOf(u"VN-ST-W"_s, u"NAC 2"_s).line.partId;
    ASSERT_TRUE(bomParts().contains(u"VN-ST-W"_s));
    ASSERT_TRUE(bomParts().contains(u"VN-TR"_s));

    // Cancel: nothing goes.
    prompts->answers = {PromptAnswer::Cancel};
    clickDeleteOf(strobe);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].text, u"Do you wish to delete VN-ST-W from NAC 2?"_s);
    EXPECT_TRUE(partRowIndex(strobe).isValid());

    prompts->answers = {PromptAnswer::Ok};
    clickDeleteOf(strobe);
    EXPECT_TRUE(actions.frozenWhileDeleting);
    EXPECT_FALSE(RedrawGuard::anyFrozen());
    EXPECT_FALSE(partRowIndex(strobe).isValid());
    EXPECT_FALSE(bomParts().contains(u"VN-ST-W"_s));
    EXPECT_FALSE(bomParts().contains(u"VN-TR"_s));
    EXPECT_TRUE(bomParts().contains(u"QV-PS"_s));
    // The strobe was the only part added to NAC 2 here, and the circuit's own row must outlive it.
    EXPECT_EQ(form->gridModel()->indexOf({GridBandLevel::Circuit, circuitId(u"NAC 2"_s)}).isValid(), true);
    invariants.expectAll();
}

} // namespace
