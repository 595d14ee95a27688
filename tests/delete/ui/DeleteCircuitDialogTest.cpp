#include "DeletionFixture.h"
#include "PickerGeometry.h"

#include "delete/AddedCircuitDeletion.h"
#include "delete/ui/DeleteCircuitDialog.h"
#include "delete/ui/DeletePickerDialog.h"
#include "delete/ui/DialogDeletePickers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// The Delete button with the dialog pickers; each dialog is driven by its control names.
class DeleteCircuitDialogTest : public GridDeletionTest {
protected:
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
    template <typename T> static T *control(QDialog &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    static void tick(QDialog &dialog, int row, bool on)
    {
        control<QTableWidget>(dialog, "grdDelete")->item(row, 4)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static QString text(QDialog &dialog, const char *label) { return control<QLabel>(dialog, label)->text(); }
    int shown = 0;
};

TEST_F(DeleteCircuitDialogTest, TicksSelectMaximumOkAndTheCloseBox)
{
    expectAdded(request(u"QV-MON-10"_s, 2, u"SLC 1"_s));
    const QStringList before = tableDump(db());

    // The close box after ticking: nothing changes.
    clickDeleteWith(u"QV-MON-10"_s, u"SLC 1"_s, [](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), u"frmDeleteCircuit"_s);
        EXPECT_EQ(dialog.windowTitle(), u"Delete Circuit"_s);
        EXPECT_EQ(control<QTableWidget>(dialog, "grdDelete")->rowCount(), 20);
        EXPECT_EQ(text(dialog, "lblMax"), u"20"_s);
        EXPECT_EQ(text(dialog, "lblMsg"),
                  u"Ten IDC circuit's represent One QV-MON-10. Select up to 20 Circuits to Delete (in multiples of 10) "
                  "then Click OK when complete."_s);
        tick(dialog, 0, true);
        EXPECT_EQ(text(dialog, "lblSelected"), u"1"_s);
        EXPECT_FALSE(control<QPushButton>(dialog, "cmdOK")->isEnabled());
        EXPECT_TRUE(text(dialog, "lblSelected").size() > 0);
        dialog.close();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tableDump(db()), before);

    // Ten ticks by hand and OK: one unit and its ten circuits go.
    clickDeleteWith(u"QV-MON-10"_s, u"SLC 1"_s, [](QDialog &dialog) {
        EXPECT_EQ(text(dialog, "lblSelected"), u"0"_s); // the earlier ticks are gone
        for (int row = 0; row < 10; ++row)
            tick(dialog, row, true);
        EXPECT_EQ(text(dialog, "lblSelected"), u"10"_s);
        EXPECT_TRUE(control<QPushButton>(dialog, "cmdOK")->isEnabled());
        control<QPushButton>(dialog, "cmdOK")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    EXPECT_EQ(rowOf(u"QV-MON-10"_s, u"SLC 1"_s).line.quantity, 1);
    invariants.expectAll();

    // Select Maximum and OK: the rest goes.
    clickDeleteWith(u"QV-MON-10"_s, u"SLC 1"_s, [](QDialog &dialog) {
        control<QPushButton>(dialog, "cmdSelectMax")->click();
        EXPECT_EQ(text(dialog, "lblSelected"), u"10"_s);
        control<QPushButton>(dialog, "cmdOK")->click();
    });
    EXPECT_EQ(tableDump(db()), atCreation);
}

// At the dialog's size the percent column says what it holds, and each
// circuit's tick and whole name are in view together.
TEST_F(DeleteCircuitDialogTest, TicksAndWholeNamesShowTogether)
{
    expectAdded(request(u"QV-MON-10"_s, 2, u"SLC 1"_s));
    clickDeleteWith(u"QV-MON-10"_s, u"SLC 1"_s, [](QDialog &dialog) {
        auto *grid = control<QTableWidget>(dialog, "grdDelete");
        EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), u"Percent Used"_s);
        expectTicksBesideWholeNames(grid, 0, DeletePickerDialog::DeleteColumn);
        dialog.close();
    });
    EXPECT_EQ(shown, 1);
}

// The ten circuits of one QV-MON-10 show at once: none is out of view until scrolled.
TEST_F(DeleteCircuitDialogTest, AModulesCircuitsShowWithoutScrolling)
{
    expectAdded(request(u"QV-MON-10"_s, 1, u"SLC 1"_s));
    clickDeleteWith(u"QV-MON-10"_s, u"SLC 1"_s, [](QDialog &dialog) {
        auto *grid = control<QTableWidget>(dialog, "grdDelete");
        ASSERT_EQ(grid->rowCount(), 10);
        const QRect inView = grid->viewport()->rect();
        for (int row = 0; row < grid->rowCount(); ++row)
            EXPECT_TRUE(inView.contains(grid->visualItemRect(grid->item(row, DeletePickerDialog::DeleteColumn))))
                << "row " << row;
        dialog.close();
    });
    EXPECT_EQ(shown, 1);
}

// The keyboard's place on a tick is framed round the whole cell, not by an
// empty box beside the tick where a text would stand.
TEST_F(DeleteCircuitDialogTest, TheKeyboardsPlaceOnATickFramesTheWholeCell)
{
    expectAdded(request(u"QV-MON-10"_s, 1, u"SLC 1"_s));
    clickDeleteWith(u"QV-MON-10"_s, u"SLC 1"_s, [](QDialog &dialog) {
        auto *grid = control<QTableWidget>(dialog, "grdDelete");
        dialog.activateWindow();
        grid->setFocus();
        const QRect cell = grid->visualItemRect(grid->item(0, DeletePickerDialog::DeleteColumn));
        const auto cellPicture = [&](int currentColumn) {
            grid->setCurrentCell(0, currentColumn);
            return grid->viewport()->grab().toImage().copy(cell);
        };
        const QImage framed = cellPicture(DeletePickerDialog::DeleteColumn);
        const QImage plain = cellPicture(0);
        ASSERT_TRUE(grid->hasFocus());
        QRect marked; // what the keyboard's place changes in the cell
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                if (framed.pixel(x, y) != plain.pixel(x, y))
                    marked |= QRect(x, y, 1, 1);
        ASSERT_FALSE(marked.isEmpty()) << "the keyboard's place is not shown";
        EXPECT_LE(marked.left(), 2);
        EXPECT_LE(marked.top(), 2);
        EXPECT_GE(marked.right(), cell.width() - 3);
        EXPECT_GE(marked.bottom(), cell.height() - 3);
        dialog.close();
    });
    EXPECT_EQ(shown, 1);
}

} // namespace
