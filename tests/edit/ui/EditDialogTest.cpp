/*
 * Drives the Edit dialog the way a user does: a click on the Edit cell of the real grid runs the
 * real command, and the test acts on the open dialog with keys and clicks. EditingActions links
 * the two. Its editPart hands the command a runner that calls drive, which a test sets before
 * clickEdit, so the body of drive runs inside that click and has ended when the click returns.
 * Checks on the dialog stand in drive; checks on the database and on the number of opened dialogs
 * follow the click. openGrid has to come before clickEdit.
 */
#include "../EditFixture.h"

#include "edit/ui/CircuitChoiceDialog.h"
#include "edit/ui/EditCommand.h"
#include "edit/ui/EditDialog.h"
#include "edit/ui/OptionTableModel.h"
#include "edit/ui/RatingTableModel.h"
#include "grid/ConfigurationGridModel.h"
#include "grid/GridActions.h"
#include "grid/GridMemory.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "grid/ui/ConfigurationGridView.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

// The grid's Edit cell opens the Edit dialog through the real command; the
// test drives the dialog from inside the runner, where it is open.
class EditingActions : public GridActions {
public:
    // Keeps references only, so both arguments must outlive this object.
    EditingActions(Project &project, const Catalogue &catalogue) : project_(project), catalogue_(catalogue) { }
    void editPart(const PartRowSnapshot &row) override
    {
        EditCommand command(project_, catalogue_);
        // The runner takes the place of the modal loop: the command builds the dialog and passes
        // it in, and the counter rises even when no drive is set. A refused edit or a cancelled
        // choice does not get here, which the tests verify through opened.
        command.setDialogRunner([this](EditDialog &dialog) {
            ++opened;
            if (drive)
                drive(dialog);
        });
        command.setChooser(chooser);
        command.run(row);
    }
    void deleteRow(const PartRowSnapshot &) override { }
    void exportGrid() override { }

    // Read at each edit, so a test can replace it between two clicks.
    std::function<void(EditDialog &)> drive;
    // Asked for the circuit when a line is paired with several; nullopt cancels the edit.
    EditCommand::Chooser chooser;
    int opened = 0;

private:
    Project &project_;
    const Catalogue &catalogue_;
};

class EditDialogTest : public EditTest {
protected:
    void openGrid()
    {
        form = std::make_unique<ConfigurationGridPane>(project, memory, &actions);
        form->resize(1200, 800);
        form->show();
        // Triggers the toolbar's Part button as a user would, since clickEdit looks for rows of
        // the part level.
        form->toolbarButton(QStringLiteral("Part"))->trigger();
        QApplication::processEvents();
        // Lays the rows out at once, so that scrolling and cell rectangles are right before the
        // next paint.
        form->grid()->doItemsLayout();
    }
    void clickEdit(qint32 partId)
    {
        const QModelIndex index = form->gridModel()->indexOf({GridBandLevel::Part, partId});
        ASSERT_TRUE(index.isValid());
        // The cell rectangle is in viewport coordinates, so the row is scrolled into view first
        // and the click goes to the viewport, which receives the mouse events of an item view.
        form->grid()->scrollTo(index);
        const QPoint at = form->grid()->cellRect(index, QStringLiteral("Edit")).center();
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {}, at);
    }
    template <typename T> static T *child(EditDialog &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(QLatin1String(name));
        // EXPECT instead of ASSERT, because the fatal form can only be used in a function that
        // returns void.
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    GridMemory memory;
    EditingActions actions{project, catalogue};
    // Declared last so that it is destroyed first: the pane holds a pointer to actions and was
    // given memory.
    std::unique_ptr<ConfigurationGridPane> form;
};

TEST_F(EditDialogTest, TheEditCellOpensTheDialogOnTheLineAndCancelChangesNothing)
{
    // Both calls add to the same part on NAC 1, so the line holds 4 + 6 = 10 units over two
    // ratings.
    const qint32 strobes = addStrobes(4, QStringLiteral("NAC 1"), QStringLiteral("15/75 Candela"),
                                      QStringLiteral("1575"), {QStringLiteral("VN-WBB")});
    addStrobes(6, QStringLiteral("NAC 1"), QStringLiteral("30 Candela"), QStringLiteral("30"));
    openGrid();
    const QStringList before = addpart::tableDump(db());

    actions.drive = [&](EditDialog &dialog) {
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit"));
        EXPECT_EQ(child<QLabel>(dialog, "lblPartNumber")->text(), QStringLiteral("VN-ST-W"));
        auto *quantity = child<QLineEdit>(dialog, "txtQuantity");
        EXPECT_EQ(quantity->text(), QStringLiteral("10"));
        EXPECT_EQ(child<QComboBox>(dialog, "cmbCircuit")->currentText(), QStringLiteral("NAC 1"));
        // A strobe has no speaker half, so its speaker box and tap grid are off, while the tab
        // with the candela grid stays.
        EXPECT_FALSE(child<QComboBox>(dialog, "cmbSpeaker")->isEnabled());
        auto *tabs = child<QTabWidget>(dialog, "tabEdit");
        EXPECT_TRUE(tabs->isTabVisible(0));
        EXPECT_TRUE(child<QTableView>(dialog, "grdCandela")->isEnabled());
        EXPECT_FALSE(child<QTableView>(dialog, "grdWattTap")->isEnabled());
        EXPECT_FALSE(child<QLabel>(dialog, "lblSpeakerWattTap")->isEnabled());

        // Edit the first rating (15 Candela) through the cell editor: typed, committed with Enter.
        QTableView *grid = child<QTableView>(dialog, "grdCandela");
        RatingTableModel *model = dialog.candelaModel();
        const int totalRow = model->rowCount() - 1;
        EXPECT_EQ(model->index(totalRow, 0).data().toString(), QStringLiteral("Total"));
        EXPECT_EQ(model->index(totalRow, 1).data().toInt(), 10);
        EXPECT_FALSE(model->flags(model->index(totalRow, 1)) & Qt::ItemIsEditable);
        const QModelIndex first = model->index(0, RatingTableModel::QuantityColumn);
        grid->setFocus();
        grid->setCurrentIndex(first);
        grid->edit(first);
        QApplication::processEvents();
        auto *editor = grid->findChild<QSpinBox *>(QStringLiteral("quantityEditor"));
        // A failed ASSERT in this lambda leaves only the lambda, after which the test goes on
        // behind clickEdit.
        ASSERT_TRUE(editor);
        // The old value is selected so that the typed digit replaces it instead of being added to
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("3"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(first.data().toInt(), 3);
        // The ratings are now 3 + 4 + 6 = 13 against a quantity of 10, so 3 have to be taken away;
        // an excess is shown in bold red.
        EXPECT_EQ(model->index(totalRow, 0).data().toString(), QStringLiteral("Total (Sub 3)"));
        EXPECT_EQ(model->index(totalRow, 1).data().toInt(), 13);
        EXPECT_EQ(model->index(totalRow, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        EXPECT_TRUE(model->index(totalRow, 0).data(Qt::FontRole).value<QFont>().bold());

        // Typed and reverted with Escape: the cell keeps its value.
        grid->edit(first);
        QApplication::processEvents();
        // The first editor closed with its commit, so the new one is looked up again.
        editor = grid->findChild<QSpinBox *>(QStringLiteral("quantityEditor"));
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("9"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(first.data().toInt(), 3);

        // The Total row follows the quantity box.
        quantity->setText(QStringLiteral("15"));
        // 13 of 15 units are split, so 2 are missing; a shortfall is shown in green.
        EXPECT_EQ(model->index(totalRow, 0).data().toString(), QStringLiteral("Total (Add 2)"));
        EXPECT_EQ(model->index(totalRow, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0x80, 0));
        // The back box is included and follows the quantity (the match box is set by default).
        OptionTableModel *options = dialog.optionModel();
        // Row 1 is the back box, included when the line was added. Row 0 is the trim ring, not
        // included, so its quantity stays 0 although the match box is on.
        EXPECT_EQ(options->index(1, OptionTableModel::QuantityColumn).data().toInt(), 15);
        EXPECT_EQ(options->index(0, OptionTableModel::QuantityColumn).data().toInt(), 0);
        // Ticking the trim ring by key behaves as by mouse.
        QTableView *optionGrid = child<QTableView>(dialog, "grdOptional");
        // The option grid must be on the current tab to be visible and take the focus and the key.
        tabs->setCurrentIndex(1);
        optionGrid->setFocus();
        optionGrid->setCurrentIndex(options->index(0, OptionTableModel::IncludedColumn));
        QTest::keyClick(optionGrid, Qt::Key_Space);
        EXPECT_EQ(options->index(0, OptionTableModel::IncludedColumn).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(options->index(0, OptionTableModel::QuantityColumn).data().toInt(), 15);

        QTest::mouseClick(child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    };
    clickEdit(strobes);
    EXPECT_EQ(actions.opened, 1);
    // The whole database dump is compared, so the check is not limited to the edited line.
    EXPECT_EQ(addpart::tableDump(db()), before);

    // Reopening shows the stored values again.
    actions.drive = [&](EditDialog &dialog) {
        // The 3 typed at 15 Candela went with the cancelled dialog.
        EXPECT_EQ(dialog.candelaModel()->index(0, 1).data().toInt(), 0);
        EXPECT_EQ(child<QLineEdit>(dialog, "txtQuantity")->text(), QStringLiteral("10"));
        dialog.reject();
    };
    clickEdit(strobes);
    EXPECT_EQ(actions.opened, 2);
    EXPECT_EQ(addpart::tableDump(db()), before);
}

TEST_F(EditDialogTest, OtherLinesOpenWithOnlyTheOptionsTabAndRefusalsShowABox)
{
    const qint32 detectors = added(request(QStringLiteral("QV-PS"), 3, QStringLiteral("SLC 1")));
    openGrid();
    actions.drive = [&](EditDialog &dialog) {
        // Tab 0 holds the rating grids and is hidden for a detector; tab 1 holds the options.
        EXPECT_FALSE(child<QTabWidget>(dialog, "tabEdit")->isTabVisible(0));
        EXPECT_TRUE(child<QTabWidget>(dialog, "tabEdit")->isTabVisible(1));
        EXPECT_EQ(child<QComboBox>(dialog, "cmbCircuit")->currentText(), QStringLiteral("SLC 1"));
        // Unticking the match box is remembered for the next opening.
        auto *match = child<QCheckBox>(dialog, "chkMatch");
        EXPECT_TRUE(match->isChecked());
        child<QTabWidget>(dialog, "tabEdit")->setCurrentIndex(1);
        dialog.show();
        // The box is unticked in a dialog that is then rejected: the setting is kept all the same,
        // apart from the edit itself.
        QTest::mouseClick(match, Qt::LeftButton);
        dialog.reject();
    };
    clickEdit(detectors);
    actions.drive = [&](EditDialog &dialog) {
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkMatch")->isChecked());
        dialog.reject();
    };
    clickEdit(detectors);
    EXPECT_EQ(actions.opened, 2);

    // A line on a supplied speaker circuit is refused before any dialog.
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = 'Speaker 9', LinkedCircuitID = 2 WHERE CircuitID = "
                             "(SELECT CircuitID FROM Parts WHERE PartID = ?)"),
              {detectors});
    project.requery();
    form->grid()->doItemsLayout();
    prompts->messages.clear();
    EditCommand(project, catalogue).run(row(detectors));
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Edit Part"));
    EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompts->messages[0].text,
              QStringLiteral("Cannot edit QV-PS, this feature has not been implemented yet. If "
                             "you wish to add another QV-PS then use the Add button."));
    EXPECT_EQ(actions.opened, 2);
}

TEST_F(EditDialogTest, TheChooserPicksOneCircuitAndItsCloseBoxOpensNothing)
{
    addVoiceSystem();
    const auto a = addSpeakerStrobes(2, QStringLiteral("NAC 2"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                                     QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    addSpeakerStrobes(3, QStringLiteral("NAC 3"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                      QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    QStringList offered;
    actions.chooser = [&](const QStringList &circuits, const QString &) -> std::optional<QString> {
        offered = circuits;
        return std::nullopt;
    };
    EditingActions &edit = actions;
    // The speaker line carries 2 + 3 units paired with NAC 2 and NAC 3, so the command has to ask
    // which group is meant.
    edit.editPart(row(a.second));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("NAC 2"), QStringLiteral("NAC 3")}));
    EXPECT_EQ(actions.opened, 0);

    actions.chooser = [](const QStringList &, const QString &) {
        return std::optional<QString>(QStringLiteral("NAC 3"));
    };
    actions.drive = [&](EditDialog &dialog) {
        // Only the 3 units paired with NAC 3 are up for editing, not the 5 of the whole speaker
        // line.
        EXPECT_EQ(child<QLineEdit>(dialog, "txtQuantity")->text(), QStringLiteral("3"));
        EXPECT_EQ(child<QComboBox>(dialog, "cmbCircuit")->currentText(), QStringLiteral("NAC 3"));
        EXPECT_EQ(child<QComboBox>(dialog, "cmbSpeaker")->currentText(), QStringLiteral("Speaker 1"));
        dialog.reject();
    };
    edit.editPart(row(a.second));
    EXPECT_EQ(actions.opened, 1);
}

TEST_F(EditDialogTest, TheChoiceDialogListsSortedAndRefusesOkWithoutASelection)
{
    CircuitChoiceDialog dialog({QStringLiteral("NAC 3"), QStringLiteral("NAC 10"), QStringLiteral("NAC 2")},
                               QStringLiteral("Pick"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Circuit"));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstCircuits"));
    ASSERT_TRUE(list);
    // The names are sorted as text: 1 comes before 2, so NAC 10 is ahead of NAC 2, and NAC 3 ends
    // up in row 2.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("NAC 10"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblChoiceText"))->text(), QStringLiteral("Pick"));
    dialog.pressOk();
    ASSERT_EQ(prompts->messages.size(), 1u);
    EXPECT_EQ(prompts->messages[0].text, QStringLiteral("No Circuit Selected. Select a Circuit."));
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
    // The refused OK leaves no choice behind, and the same dialog accepts a second try.
    EXPECT_FALSE(dialog.chosen());
    list->setCurrentRow(2);
    dialog.pressOk();
    EXPECT_EQ(dialog.chosen(), std::optional<QString>(QStringLiteral("NAC 3")));
}

TEST_F(EditDialogTest, OkCommitsAndClosesARefusalKeepsTheDialogOpen)
{
    const qint32 strobes =
        addStrobes(4, QStringLiteral("NAC 1"), QStringLiteral("15/75 Candela"), QStringLiteral("1575"));
    openGrid();
    int shown = 0;
    actions.drive = [&](EditDialog &dialog) {
        dialog.show();
        auto *quantity = child<QLineEdit>(dialog, "txtQuantity");
        // 5 units on a split of 4: refused by the split check, the dialog stays open.
        quantity->setText(QStringLiteral("5"));
        QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        ASSERT_EQ(prompts->messages.size(), 1u);
        EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Exclamation);
        EXPECT_TRUE(prompts->messages[0].text.endsWith(QStringLiteral("Add 1 to the Strobe Candela grid.")));
        EXPECT_TRUE(dialog.isVisible());
        // Row 1 is 15/75 Candela, raised from 4 to 5 so that the split matches the quantity and
        // the second OK passes.
        dialog.candelaModel()->setData(dialog.candelaModel()->index(1, RatingTableModel::QuantityColumn), 5);
        QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ++shown;
    };
    prompts->messages.clear();
    clickEdit(strobes);
    // Shows that drive ran to its end, which a failed ASSERT in it would have cut short.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(partRow(strobes).value(QStringLiteral("Quantity")).toInt(), 5);
    EXPECT_TRUE(state.configurationChanged);
    // The grid shows the committed line.
    const QModelIndex index = form->gridModel()->indexOf({GridBandLevel::Part, strobes});
    ASSERT_TRUE(index.isValid());
    // Read from the project's tree without a requery by the test, so the edit itself must have
    // refreshed it.
    EXPECT_EQ(project.tree().findPart(strobes)->quantity, 5);
}

bool inside(const QWidget *widget, const QWidget *container)
{
    // An open cell editor is a descendant of the grid and counts as inside. A null widget gives
    // false, since it can happen that no widget has the focus.
    return widget && (widget == container || container->isAncestorOf(widget));
}

// Presses a key where the focus is, as the keyboard does.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up at every press, so a key goes wherever the previous one left the
    // focus.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, key, modifiers);
    QApplication::processEvents();
}

// Tab goes through a grid's cells and past its last one on to the next
// control, Shift+Tab back out before its first; OK, Cancel and the option tab
// are all reached by keyboard. Enter presses OK unless a cell editor is open.
TEST_F(EditDialogTest, TheKeyboardLeavesTheGridsAndEnterPressesOk)
{
    const qint32 strobes =
        addStrobes(4, QStringLiteral("NAC 1"), QStringLiteral("15/75 Candela"), QStringLiteral("1575"));
    openGrid();
    actions.drive = [&](EditDialog &dialog) {
        int okPresses = 0;
        // Takes the place of the commit: it counts the presses and returns false, which keeps the
        // dialog open for the next ones.
        dialog.setOkHandler([&okPresses](EditDialog &) {
            ++okPresses;
            return false;
        });
        dialog.show();
        dialog.activateWindow();
        // Qt gives a widget the keyboard focus only in the active window, so the key presses have
        // to wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto *grid = child<QTableView>(dialog, "grdCandela");
        RatingTableModel *model = dialog.candelaModel();

        // From the first cell, Tab walks the cells and then leaves the grid.
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, RatingTableModel::LabelColumn));
        QApplication::processEvents();
        const int cells = model->rowCount() * model->columnCount();
        int presses = 0;
        // From the first cell, cells - 1 presses reach the last one and one more leaves, so 8 rows
        // of 2 columns would take 16. The limit ends the loop if Tab does not leave the grid, and
        // presses then differs from cells.
        while (inside(QApplication::focusWidget(), grid) && presses <= cells) {
            pressKey(Qt::Key_Tab);
            ++presses;
        }
        EXPECT_FALSE(inside(QApplication::focusWidget(), grid));
        EXPECT_EQ(presses, cells);

        // Shift+Tab on the first cell goes back to the control before the grid.
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, RatingTableModel::LabelColumn));
        QApplication::processEvents();
        // Qt reports Shift+Tab as Backtab with the Shift modifier, not as Tab.
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(inside(QApplication::focusWidget(), grid));

        // Onward from the grid every control of the dialog comes round.
        QSet<QString> reached;
        grid->setFocus();
        // Starts on the last cell, so the first Tab leaves the grid. The limit of three times the
        // cells leaves room for going through the grid again on the way round.
        grid->setCurrentIndex(model->index(model->rowCount() - 1, RatingTableModel::QuantityColumn));
        for (int i = 0; i < 3 * cells && reached.size() < 3; ++i) {
            pressKey(Qt::Key_Tab);
            const QWidget *focus = QApplication::focusWidget();
            for (const char *name : {"cmdOK", "cmdCancel"})
                if (focus && focus->objectName() == QLatin1String(name))
                    reached.insert(QLatin1String(name));
            // The tab bar is made by the tab widget itself, so it is recognised by its type and
            // not by a name.
            if (qobject_cast<const QTabBar *>(focus))
                reached.insert(QStringLiteral("tabs"));
        }
        EXPECT_EQ(reached, (QSet<QString>{"cmdOK", "cmdCancel", "tabs"}));

        // Enter in the quantity box presses OK; in an open cell editor it only ends the editing.
        child<QLineEdit>(dialog, "txtQuantity")->setFocus();
        pressKey(Qt::Key_Return);
        EXPECT_EQ(okPresses, 1);
        const QModelIndex first = model->index(0, RatingTableModel::QuantityColumn);
        grid->setFocus();
        grid->setCurrentIndex(first);
        grid->edit(first);
        QApplication::processEvents();
        ASSERT_TRUE(grid->findChild<QSpinBox *>(QStringLiteral("quantityEditor")));
        // The first Enter commits the open editor and stops there; the second finds no editor and
        // reaches OK.
        pressKey(Qt::Key_Return);
        EXPECT_EQ(okPresses, 1);
        pressKey(Qt::Key_Return);
        EXPECT_EQ(okPresses, 2);
        // The handler keeps the dialog open, so the test has to close it.
        dialog.reject();
    };
    clickEdit(strobes);
    EXPECT_EQ(actions.opened, 1);
}

// At the dialog's size the grids never need a sideways scroll bar, and the
// grid of a split the line does not have is not judged against its quantity.
TEST_F(EditDialogTest, TheGridsFitTheirWidthAndADisabledSplitShowsAPlainTotal)
{
    const qint32 strobes = addStrobes(4, QStringLiteral("NAC 1"), QStringLiteral("15/75 Candela"),
                                      QStringLiteral("1575"), {QStringLiteral("VN-WBB")});
    openGrid();
    actions.drive = [&](EditDialog &dialog) {
        dialog.show();
        QApplication::processEvents();
        auto *tabs = child<QTabWidget>(dialog, "tabEdit");
        for (const int tab : {0, 1}) {
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            for (const char *name : {"grdCandela", "grdWattTap", "grdOptional"}) {
                auto *grid = child<QTableView>(dialog, name);
                // Grids on the tab not shown have no settled geometry to measure.
                if (!grid->isVisible())
                    continue;
                SCOPED_TRACE(name);
                EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
                const int lastColumn = grid->model()->columnCount() - 1;
                // The right edge of the last column is its left edge plus its width; it must lie
                // within the viewport, as a hidden scroll bar alone does not prove that nothing is
                // cut off.
                EXPECT_LE(grid->columnViewportPosition(lastColumn) + grid->columnWidth(lastColumn),
                          grid->viewport()->width());
            }
        }
        // The description is cut to the grid; its tooltip holds the whole text.
        const QModelIndex description = dialog.optionModel()->index(0, OptionTableModel::DescriptionColumn);
        EXPECT_EQ(description.data(Qt::ToolTipRole), description.data(Qt::DisplayRole));

        auto *wattTaps = child<QTableView>(dialog, "grdWattTap");
        ASSERT_FALSE(wattTaps->isEnabled());
        // No tap is set against 4 units, which would be a shortfall in green if this split
        // counted; the label stays plain and black.
        const QModelIndex total = dialog.wattTapModel()->index(dialog.wattTapModel()->rowCount() - 1, 0);
        EXPECT_EQ(total.data().toString(), QStringLiteral("Total"));
        EXPECT_EQ(total.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
        dialog.reject();
    };
    clickEdit(strobes);
    EXPECT_EQ(actions.opened, 1);
}

// A rating grid shows every rating and its Total row whole, without a
// scroll bar: a line with more ratings than the drawn size holds (five
// candelas and six taps of a speaker-strobe, seven candelas of a strobe)
// makes the dialog taller, one whose ratings fit keeps the drawn size. With
// the grid at either screen size.
TEST_F(EditDialogTest, EveryRatingAndTheTotalRowShowWholeWithoutAScrollBar)
{
    addVoiceSystem();
    const qint32 speakerStrobes =
        addSpeakerStrobes(3, QStringLiteral("NAC 1"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                          QStringLiteral("Speaker 1"), QStringLiteral("1/8 Watt Tap"))
            .first;
    const qint32 strobes =
        addStrobes(4, QStringLiteral("NAC 2"), QStringLiteral("15/75 Candela"), QStringLiteral("1575"));
    const qint32 hornStrobes = added(withCandela(request(QStringLiteral("VN-HS-W"), 2, QStringLiteral("NAC 3")),
                                                 QStringLiteral("15 Candela"), QStringLiteral("15")));
    struct Case {
        const char *what;
        qint32 partId;
        int candelaRows; // the ratings and the Total row
        int wattTapRows;
        bool drawnSize;
    };
    // A line without a speaker half has a tap grid of 1 row, the Total row alone. The
    // horn-strobe's four candelas and its Total row fit the drawn height.
    const Case cases[] = {
        {"a speaker-strobe", speakerStrobes, 6, 7, false},
        {"a strobe", strobes, 8, 1, false},
        {"a horn-strobe", hornStrobes, 5, 1, true},
    };
    // 15 twips make a pixel here: 6210 / 15 = 414 and 5235 / 15 = 349.
    const QSize drawn(414, 349); // the dialog as drawn, 6210 by 5235 twips
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        // The old pane goes first; openGrid would otherwise build the new one while the old still
        // uses the same memory and actions.
        form.reset();
        openGrid();
        form->resize(size);
        QApplication::processEvents();
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1x%2, %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(QLatin1String(c.what))
                             .toStdString());
            actions.drive = [&](EditDialog &dialog) {
                dialog.show();
                QApplication::processEvents();
                const std::pair<const char *, int> grids[] = {{"grdCandela", c.candelaRows},
                                                              {"grdWattTap", c.wattTapRows}};
                for (const auto &[name, rows] : grids) {
                    SCOPED_TRACE(name);
                    auto *grid = child<QTableView>(dialog, name);
                    ASSERT_EQ(grid->model()->rowCount(), rows);
                    const int total = rows - 1;
                    EXPECT_TRUE(grid->model()->index(total, 0).data().toString().startsWith(QStringLiteral("Total")));
                    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
                    // The first row at 0 shows that the grid is not scrolled, and the lower edge
                    // of the Total row within the viewport that nothing is cut off.
                    EXPECT_EQ(grid->rowViewportPosition(0), 0);
                    EXPECT_LE(grid->rowViewportPosition(total) + grid->rowHeight(total), grid->viewport()->height())
                        << "the Total row shows whole";
                }
                // Only the height follows the number of rows; the width stays as drawn.
                EXPECT_EQ(dialog.width(), drawn.width());
                if (c.drawnSize)
                    EXPECT_EQ(dialog.height(), drawn.height());
                else
                    EXPECT_GT(dialog.height(), drawn.height());
                EXPECT_LE(dialog.height(), dialog.screen()->availableGeometry().height());
                dialog.reject();
            };
            clickEdit(c.partId);
        }
    }
    // Two sizes with three lines each.
    EXPECT_EQ(actions.opened, 6);
}

} // namespace
