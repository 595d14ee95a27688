/*
 * Runs the delete picker for power supplies through its real widgets, which are found by object
 * name. Each test adds supplies, then calls clickDeleteWith, which looks up the grid row and runs
 * RowDeletion with a callback for the dialogs it opens. That callback acts in the middle of the
 * deletion, so a tick, a click on OK or a close decides how the run ends. The checks after the
 * call compare what is left in the grid, the database and the recorded prompts.
 */
#include "DeletionFixture.h"
#include "PickerGeometry.h"
#include "SavedProject.h"

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "delete/PowerSupplyDeletion.h"
#include "delete/ui/DeletePickerDialog.h"
#include "delete/ui/DialogDeletePickers.h"
#include "widgets/PercentBarDelegate.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// The Delete button with the dialog pickers; "Delete Power Supply" is driven by its control names.
class DeletePowerSupplyDialogTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that its own setup cannot replace the answer to the
        // supply question given here.
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
    }
    // The row is looked up anew in each call, so a second deletion works with the quantity the
    // first one left. The dialog is shown and pending events are run before drive gets it, because
    // checks on cell positions and scroll bars need a finished layout.
    void clickDeleteWith(const QString &part, const QString &circuit, const std::function<void(QDialog &)> &drive)
    {
        DialogDeletePickers dialogs(context, nullptr, [&](QDialog &dialog) {
            ++shown;
            dialog.show();
            QApplication::processEvents();
            drive(dialog);
        });
        RowDeletion(context, dialogs).run(rowOf(part, circuit));
    }
    // The type has to fit as well as the name: findChild gives null for a widget of that name with
    // another class.
    template <typename T> static T *control(QDialog &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // Column 4 holds the check box. Setting its state signals the change within the call, so a
    // refusal has already cleared the tick and given its message when this returns.
    static void tick(QDialog &dialog, int row, bool on)
    {
        control<QTableWidget>(dialog, "grdDelete")->item(row, 4)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static bool ticked(QDialog &dialog, int row)
    {
        return control<QTableWidget>(dialog, "grdDelete")->item(row, 4)->checkState() == Qt::Checked;
    }
    static QString text(QDialog &dialog, const char *label) { return control<QLabel>(dialog, label)->text(); }
    // OFFSET counts from 0, so row 1 is the second supply in order of rowid. The tests use the
    // same number for the picker's row, which holds as long as the picker lists supplies in that
    // order.
    int powerSourceOfRow(int row)
    {
        return db()
            .scalar(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = 'GRPS-24QS6' ORDER BY rowid "
                    "LIMIT 1 OFFSET ?"_s,
                    {row})
            .toInt();
    }
    // Counts the dialogs of a whole test, whichever kind they are; it is not set back between two
    // calls of clickDeleteWith.
    int shown = 0;
};

// One add of quantity 2 gives two supplies with the same name, so the picker's rows can be told
// apart by position alone. Row 0 is free to go and row 1 is in use.
TEST_F(DeletePowerSupplyDialogTest, TicksRefusalsOkAndTheCloseBox)
{
    expectAdded(request(u"GRPS-24QS6"_s, 2, u"NAC 1"_s));
    invariants.extendBaseline();
    // The second supply feeds another model: its tick is refused.
    const QString fedCircuit =
        db().scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? ORDER BY CircuitID LIMIT 1"_s,
                    {powerSourceOfRow(1)})
            .toString();
    expectAdded(request(u"GRPS-24QS8"_s, 1, fedCircuit));
    invariants.extendBaseline();
    const QStringList before = tableDump(db());

    // The close box after ticking: nothing changes.
    clickDeleteWith(u"GRPS-24QS6"_s, u"NAC 1"_s, [](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), u"frmDeletePowerSupply"_s);
        EXPECT_EQ(dialog.windowTitle(), u"Delete Power Supply"_s);
        EXPECT_EQ(text(dialog, "lblMsg"), u"Select Power Supplies to delete. Click OK when complete."_s);
        EXPECT_EQ(control<QTableWidget>(dialog, "grdDelete")->rowCount(), 2);
        EXPECT_EQ(control<QTableWidget>(dialog, "grdDelete")->horizontalHeaderItem(0)->text(), u"Power Source"_s);
        EXPECT_EQ(control<QTableWidget>(dialog, "grdDelete")->horizontalHeaderItem(3)->text(), u"Percent Used"_s);
        EXPECT_TRUE(
            qobject_cast<PercentBarDelegate *>(control<QTableWidget>(dialog, "grdDelete")->itemDelegateForColumn(3)));
        // The helper scrolls the list to each name and compares cells with the viewport, so it
        // needs the dialog on screen.
        expectTicksBesideWholeNames(control<QTableWidget>(dialog, "grdDelete"), 0, DeletePickerDialog::DeleteColumn);
        EXPECT_EQ(text(dialog, "lblMax"), u"2"_s);
        EXPECT_EQ(text(dialog, "lblSelected"), u"0"_s);
        tick(dialog, 0, true);
        EXPECT_EQ(text(dialog, "lblSelected"), u"1"_s);
        EXPECT_TRUE(control<QPushButton>(dialog, "cmdOK")->isEnabled());
        // Closing a QDialog rejects it, so the tick just made must not reach the database.
        dialog.close();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tableDump(db()), before);

    // A refused tick stays clear and is not counted; the first is ticked anew and OK deletes it.
    prompts->messages.clear();
    clickDeleteWith(u"GRPS-24QS6"_s, u"NAC 1"_s, [this](QDialog &dialog) {
        EXPECT_FALSE(ticked(dialog, 0)); // the earlier tick is gone
        // The Delete button's own question is already recorded when the picker opens. Clearing
        // here leaves the refusal as the one message to count.
        prompts->messages.clear();
        tick(dialog, 1, true);
        EXPECT_FALSE(ticked(dialog, 1));
        EXPECT_EQ(text(dialog, "lblSelected"), u"0"_s);
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages[0].text,
                  u"Cannot Delete Power Supply! This power supply currently has other power supplies connected to it. "
                  "You will have to remove GRPS-24QS8 in order to delete this power supply."_s);
        EXPECT_EQ(prompts->messages[0].title, u"Cannot Delete"_s);
        tick(dialog, 0, true);
        // click runs the connected slots before it returns, so the result can be read on the next
        // line.
        control<QPushButton>(dialog, "cmdOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    // Two supplies less the one ticked leaves the line standing with quantity 1.
    EXPECT_EQ(rowOf(u"GRPS-24QS6"_s, u"NAC 1"_s).line.quantity, 1);
    invariants.expectAll();
}

// After Open from a file that does not say who brought what, OK asks in the
// choice dialog which circuits a line on the supply brought, and deletes.
TEST_F(DeletePowerSupplyDialogTest, OkAsksWhichCircuitsALineOnTheSupplyBroughtAfterOpen)
{
    expectAdded(request(u"GRPS-24QS6"_s, 2, u"NAC 1"_s));
    invariants.extendBaseline();
    // The id is kept from before the save, so that the callback can check that row 1 is still the
    // same supply after the file is opened.
    const int going = powerSourceOfRow(1);
    const QString host =
        db().scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? ORDER BY CircuitID LIMIT 1"_s, {going})
            .toString();
    expectAdded(request(u"QV-FFT"_s, 1, host));
    expectAdded(request(u"QV-FFT"_s, 2, u"Panel Modules"_s));
    // A fatal failure inside the helper would return from the helper alone; this wrapper stops the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    prompts->messages.clear();
    QStringList choices;
    QString question;
    // The same callback serves both dialogs and tells them apart by object name: the picker first,
    // then the choice dialog that its OK leads to.
    clickDeleteWith(u"GRPS-24QS6"_s, u"NAC 1"_s, [&](QDialog &dialog) {
        if (dialog.objectName() == u"frmChoiceDelete"_s) {
            question = control<QLabel>(dialog, "lblChoiceText")->text();
            auto *list = control<QListWidget>(dialog, "lstCircuits");
            for (int i = 0; i < list->count(); ++i)
                choices << list->item(i)->text();
            // The last entry is QV-FFT 3, which is why that circuit has to be missing at the end.
            list->item(list->count() - 1)->setCheckState(Qt::Checked);
            control<QPushButton>(dialog, "cmdOK")->click();
            return;
        }
        ASSERT_EQ(powerSourceOfRow(1), going);
        tick(dialog, 1, true);
        control<QPushButton>(dialog, "cmdOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    EXPECT_EQ(shown, 2);
    // One QV-FFT on the supply's circuit and two on Panel Modules make three candidates, of which
    // one has to be chosen.
    EXPECT_EQ(choices, (QStringList{u"QV-FFT 1 (SLC)"_s, u"QV-FFT 2 (SLC)"_s, u"QV-FFT 3 (SLC)"_s}));
    EXPECT_EQ(question,
              u"It cannot be told which circuits the QV-FFT on %1 brought. Select the 1 circuit(s) that go "
              "with it."_s.arg(host));
    ASSERT_EQ(prompts->messages.size(), 1); // the Delete button's own question
    EXPECT_EQ(rowOf(u"GRPS-24QS6"_s, u"NAC 1"_s).line.quantity, 1);
    EXPECT_EQ(rowOf(u"QV-FFT"_s, u"Panel Modules"_s).line.quantity, 2);
    // The line on the deleted supply's circuit is gone, and the Panel Modules line of two is the
    // one row left.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts WHERE PartNumber = 'QV-FFT'"_s).toInt(), 1);
    EXPECT_TRUE(circuitRow(u"QV-FFT 3 (SLC)"_s).isEmpty());
    invariants.expectAll();
}

// A supply line no power source of its part number is left for (a file
// that kept the line alone) has nothing to pick: after its question it
// goes as a line, with what it brought, and no box asks to remove
// connections that are not there.
TEST_F(DeletePowerSupplyDialogTest, ASupplyWithoutPowerSourcesGoesAsALineWithoutADialog)
{
    expectAdded(request(u"GRPS-24QS6"_s, 1, u"NAC 1"_s));
    // Renaming the power source leaves the line in place, but a search by its part number now
    // finds nothing to list.
    db().exec(u"UPDATE PowerSource SET PowerSource = 'elsewhere' WHERE PowerSource = 'GRPS-24QS6'"_s);
    prompts->messages.clear();
    clickDeleteWith(u"GRPS-24QS6"_s, u"NAC 1"_s, [](QDialog &) {});
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, u"Delete Auxiliary Power Supply"_s);
    EXPECT_EQ(lines(u"GRPS-24QS6"_s), 0);
    // The renamed power source has to be gone too, or the dump would still show it. So the
    // deletion cannot depend on its name.
    EXPECT_EQ(tableDump(db()), atCreation) << "the line went with the power source it brought";
}

} // namespace
