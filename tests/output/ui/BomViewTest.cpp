/*
 * Drives the bill-of-materials view with simulated mouse, keyboard and wheel input and checks the
 * grid, the stored lines and the commands that result. Most tests put lines into the project
 * first, then build the view, then act on cells by row and column. What the view asks its
 * surroundings to do ends up in a Recorder, while ticks are read back from storage as well as from
 * the grid. The row numbers used throughout rest on the order in which the lines were added, since
 * the grid starts out unsorted.
 */
#include "../BomFixture.h"

#include "model/BomTable.h"
#include "model/CurrentArithmetic.h"
#include "output/BomGridLayout.h"
#include "output/BomPanelLine.h"
#include "output/BomTableModel.h"
#include "output/ui/BomGroupHeader.h"
#include "output/ui/BomPane.h"
#include "output/ui/BomView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace bvst;
using namespace bvst::test;

namespace {

using M = BomTableModel;

// Records what the toolbar and the data-sheet buttons ran.
struct Recorder {
    QStringList commands;
    QList<DataSheetFacts> shown;
    QList<DataSheetFacts> printed;

    BomViewActions actions()
    {
        // Each callback keeps a pointer to this Recorder and the bare name pointer. The Recorder
        // must therefore stay in place for as long as the view can call it, and the names must be
        // string literals, which live for the whole program.
        auto command = [this](const char *name) { return [this, name] { commands << QString::fromUtf8(name); }; };
        BomViewActions actions;
        actions.exportToExcel = command("excel");
        actions.exportToAccess = command("access");
        actions.exportToEcommerce = command("ecommerce");
        actions.printAllSelected = command("printAll");
        actions.exportTo2275 = command("2275");
        actions.showDataSheet = [this](const DataSheetFacts &facts) { shown << facts; };
        actions.printDataSheet = [this](const DataSheetFacts &facts) { printed << facts; };
        return actions;
    }
};

// Holds the view under test and the helpers that turn a row and column into a point to click. The
// helpers go through the view pointer, so they work only after makeView() or after a test has set
// that pointer itself.
class BomViewTest : public BomTest {
protected:
    void TearDown() override
    {
        // The view was built on the project, so it goes before the base class tears its part down.
        // A test that never made a view, or that cleared the pointer, leaves null here, which
        // delete accepts.
        delete view;
        BomTest::TearDown();
    }

    // Photo detector (sheet), monitor module (none), horn (sheet), in that order.
    void addDevices()
    {
        add(QStringLiteral("QV-PHOTO"), 2);
        add(QStringLiteral("QV-MOD"), 1);
        add(QStringLiteral("HORN-1"), 4);
    }
    // Lines added before this call are in the grid from the start; lines added later reach it
    // through a rebinding. The generous width keeps the columns on screen, since a click needs a
    // cell that is really visible, and the pending events are run so that the layout has settled
    // before positions are measured.
    void makeView()
    {
        view = new BomView(project, recorder.actions());
        view->resize(1400, 500);
        view->show();
        QApplication::processEvents();
    }
    QTableView *grid() { return view->grid(); }
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }
    // The point is in viewport coordinates, so it must be sent to the viewport and not to the grid
    // itself.
    QPoint centre(int row, int column) { return grid()->visualRect(cell(row, column)).center(); }
    void click(int row, int column) { QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre(row, column)); }
    // Sends the move event straight to the widget, without touching the real pointer. The target
    // defaults to the grid's viewport; the header needs its own viewport passed in, with the point
    // in that widget's coordinates.
    void moveTo(const QPoint &point, QWidget *target = nullptr)
    {
        QWidget *widget = target ? target : grid()->viewport();
        QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    QString partNumberAt(int row) { return cell(row, M::PartNumberColumn).data().toString(); }
    // A twip is 1/1440 inch, so the result depends on the screen: at 96 dots per inch the
    // description's 6000 twips come to 400 pixels. Expected widths go through this conversion so
    // that the tests hold at other resolutions.
    int pixels(int twips) { return BomGridLayout::twipsToPixels(twips, grid()->logicalDpiX()); }

    // Checks the complete layout in one place, so that a test can call it again after each change
    // that should have restored it. It needs a view but no lines, and the empty bill uses it too.
    void expectLayout()
    {
        QHeaderView *header = grid()->horizontalHeader();
        for (int column = 0; column < M::ColumnCount; ++column)
            EXPECT_EQ(grid()->isColumnHidden(column), !BomGridLayout::isShown(column)) << column;
        EXPECT_EQ(grid()->columnWidth(M::QuantityColumn), pixels(1000));
        EXPECT_EQ(grid()->columnWidth(M::DescriptionColumn), pixels(6000));
        EXPECT_EQ(grid()->columnWidth(M::DataSheetColumn), pixels(1500));
        EXPECT_EQ(grid()->columnWidth(M::ViewColumn), pixels(650));
        EXPECT_EQ(grid()->columnWidth(M::PrintColumn), pixels(650));
        // The part number has no width of its own in twips and keeps the header's default.
        EXPECT_EQ(grid()->columnWidth(M::PartNumberColumn), header->defaultSectionSize());
        EXPECT_EQ(header->font().pointSize(), BomGridLayout::ColumnHeaderPointSize);
        EXPECT_FALSE(header->sectionsMovable());
        EXPECT_FALSE(grid()->verticalHeader()->isVisible());
        EXPECT_EQ(grid()->selectionMode(), QAbstractItemView::NoSelection);
        EXPECT_TRUE(grid()->isSortingEnabled());

        BomGroupHeader *groups = view->groupHeader();
        // Guards the indexing below. A failed assertion leaves only this helper, and the calling
        // test carries on.
        ASSERT_EQ(groups->groups().size(), 2);
        EXPECT_EQ(groups->groups()[0].key, QStringLiteral("ID_PartInfo"));
        EXPECT_EQ(groups->groups()[1].caption, QStringLiteral("Data Sheet Information"));
        EXPECT_EQ(groups->font().pointSize(), BomGridLayout::GroupHeaderPointSize);
        // Each group spans exactly its columns' headers.
        EXPECT_EQ(groups->groupRect(0).width(), pixels(1000) + header->defaultSectionSize() + pixels(6000));
        // QRect::right() is the last pixel inside the rectangle, so adding 1 means that the second
        // group starts directly after the first, with neither gap nor overlap.
        EXPECT_EQ(groups->groupRect(1).left(), groups->groupRect(0).right() + 1);
        // The last column's width is read from the grid instead of being computed, so the check
        // follows whatever width that column was given.
        EXPECT_EQ(groups->groupRect(1).width(), pixels(1500) + 2 * pixels(650) + grid()->columnWidth(M::IncludeColumn));
    }

    Recorder recorder;
    BomView *view = nullptr;
};

TEST_F(BomViewTest, TheGridShowsTwoColumnGroupsWithTheirCaptionsWidthsAndHiddenColumns)
{
    addDevices();
    makeView();
    EXPECT_EQ(view->objectName(), QStringLiteral("frmBOM"));
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Bill Of Materials"));
    EXPECT_EQ(grid()->objectName(), QStringLiteral("gridBOM"));
    EXPECT_EQ(view->gridCaption()->text(), QStringLiteral("Bill Of Materials"));
    EXPECT_TRUE(view->gridCaption()->font().bold());
    QStringList captions;
    // The columns are named one by one in the expected order, because the model also has columns
    // that the grid hides.
    for (int column : {M::QuantityColumn, M::PartNumberColumn, M::DescriptionColumn, M::DataSheetColumn, M::ViewColumn,
                       M::PrintColumn, M::IncludeColumn})
        captions << grid()->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions,
              (QStringList{"Quantity", "Part Number", "Description", "Data Sheet", "View", "Print", "Print Select"}));
    // Lines come in the table's order, not sorted.
    EXPECT_EQ(partNumberAt(0), QStringLiteral("QV-PHOTO"));
    EXPECT_EQ(partNumberAt(2), QStringLiteral("HORN-1"));
    expectLayout();
}

TEST_F(BomViewTest, EveryRebindingLaysTheGridOutAgain)
{
    addDevices();
    makeView();
    // Spoils one hidden column and one width on purpose. Without this the check below would pass
    // on the old layout even if the rebinding did nothing.
    grid()->setColumnHidden(M::HeaderIdColumn, false);
    grid()->setColumnWidth(M::DescriptionColumn, 50);

    // The part is already listed, so its line changes and no new one appears: the count stays at
    // 3.
    add(QStringLiteral("QV-MOD"), 1); // another part of the program changes a line
    ASSERT_EQ(grid()->model()->rowCount(), 3);
    expectLayout();

    // Two is the full quantity of this part, so its line disappears and the others move up. The
    // horn goes from row 2 to row 1, which is why the pictures are looked for there.
    lines.removeFromBom(QStringLiteral("QV-PHOTO"), 2, {});
    ASSERT_EQ(grid()->model()->rowCount(), 2);
    expectLayout();
    EXPECT_EQ(cell(1, M::ViewColumn).data(M::PictureKeyRole).toString(), QStringLiteral("pdf"));
    EXPECT_EQ(cell(1, M::PrintColumn).data(M::PictureKeyRole).toString(), QStringLiteral("print"));
}

TEST_F(BomViewTest, ViewAndPrintShowTheirPicturesAndActOnlyOnLinesWithADataSheet)
{
    addDevices();
    makeView();
    for (int row = 0; row < 3; ++row) {
        // Row 1 is the monitor module, the one device of the three without a data sheet.
        const bool sheet = row != 1;
        EXPECT_EQ(cell(row, M::ViewColumn).data(M::PictureKeyRole).toString(), sheet ? "pdf" : "") << row;
        EXPECT_EQ(cell(row, M::PrintColumn).data(M::PictureKeyRole).toString(), sheet ? "print" : "") << row;
    }
    // The button is drawn on every line; the picture only where there is a sheet.
    const QImage withSheet = grid()->viewport()->grab(grid()->visualRect(cell(0, M::ViewColumn))).toImage();
    // Both images come from the same column, one with a sheet and one without, so the drawing
    // itself is compared and not just the key the model reports.
    const QImage withoutSheet = grid()->viewport()->grab(grid()->visualRect(cell(1, M::ViewColumn))).toImage();
    EXPECT_NE(withSheet, withoutSheet);

    click(1, M::ViewColumn);
    click(1, M::PrintColumn);
    EXPECT_TRUE(recorder.shown.isEmpty());
    EXPECT_TRUE(recorder.printed.isEmpty());

    // The horn is the third line, so a handler that took the wrong row would hand over another
    // part's facts.
    click(2, M::ViewColumn);
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].partNumber, QStringLiteral("HORN-1"));
    EXPECT_EQ(recorder.shown[0].fileName, QStringLiteral("horn_sheet"));
    click(0, M::PrintColumn);
    ASSERT_EQ(recorder.printed.size(), 1);
    EXPECT_EQ(recorder.printed[0].partNumber, QStringLiteral("QV-PHOTO"));
    EXPECT_EQ(recorder.printed[0].webAddress, QStringLiteral("https://sheets.example/photo.pdf"));
    // Other cells are no buttons.
    click(0, M::DescriptionColumn);
    // One sheet shown and one printed make 2; a click on the description that counted as a button
    // would make it 3.
    EXPECT_EQ(recorder.shown.size() + recorder.printed.size(), 2);
}

// The panel's line, which a new configuration gets before it is shown,
// appears in the pane shown over the empty bill with its alarm current booked.
TEST_F(BomViewTest, ThePaneShowsThePanelLineSeededIntoTheEmptyBillOfMaterials)
{
    openPanel(QStringLiteral("RN4460H"));
    BomPane pane(project, recorder.actions());
    // The pane creates its view inside this widget, which deletes it as its child. Being declared
    // after the pane, the host is destroyed first.
    QWidget host;
    host.resize(1400, 500);
    ASSERT_TRUE(pane.createBomPane(&host));
    // Borrowed so that grid(), cell() and click() work on the pane's view. The pointer has to be
    // cleared before the test ends, or TearDown() would delete a widget that the host has already
    // deleted.
    view = pane.view();
    view->resize(1400, 500);
    host.show();
    QApplication::processEvents();
    const float usedBefore = powerSource1().value(QStringLiteral("Used")).toFloat();
    // The starting point matters: the panel's line is added only to a bill that lists nothing, as
    // the refused second attempt at the end shows.
    ASSERT_EQ(grid()->model()->rowCount(), 0);

    ASSERT_TRUE(BomPanelLine(project).addPanelToBom(QStringLiteral("RN4460H")));
    pane.setBomGridIcons();

    ASSERT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(partNumberAt(0), QStringLiteral("4460"));
    EXPECT_EQ(cell(0, M::QuantityColumn).data().toInt(), 1);
    EXPECT_EQ(cell(0, M::DescriptionColumn).data().toString(), QStringLiteral("4460 panel, PX protocol"));
    EXPECT_EQ(cell(0, M::IncludeColumn).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(0, M::ViewColumn).data(M::PictureKeyRole).toString(), QStringLiteral("pdf"));
    // The current is looked up by the full model name and not by the shortened 4460 that the grid
    // shows.
    const float alarm = static_cast<float>(catalogue.currentDraw(QStringLiteral("RN4460H"), {}, {}, false).c2);
    EXPECT_TRUE(sameBits(powerSource1().value(QStringLiteral("Used")).toFloat(),
                         static_cast<float>(addCurrents(usedBefore, alarm))));
    expectLayout();

    // The panel's sheet is viewed under the catalogue part number of its model.
    click(0, M::ViewColumn);
    // Three names meet here: the grid shows 4460, the part number handed over is RN4460SS, and the
    // file name still follows the opened model, RN4460H.
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].partNumber, QStringLiteral("RN4460SS"));
    EXPECT_EQ(recorder.shown[0].fileName, QStringLiteral("DS-RN4460H"));
    EXPECT_EQ(recorder.shown[0].webAddress, QStringLiteral("https://sheets.example/DS-RN4460SS.pdf"));

    // A bill that lists anything is left alone.
    EXPECT_FALSE(BomPanelLine(project).addPanelToBom(QStringLiteral("RN4460H")));
    EXPECT_EQ(lineCount(), 1);
    view = nullptr; // the host owns it
}

TEST_F(BomViewTest, TickingWithTheMouseIsStoredAtOnceOnlyOnLinesWithADataSheet)
{
    addDevices();
    makeView();
    // A line with a sheet starts out ticked, so the first click must clear it and the second set
    // it again.
    ASSERT_TRUE(storedInclude(QStringLiteral("QV-PHOTO")));
    click(0, M::IncludeColumn);
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_EQ(cell(0, M::IncludeColumn).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    click(0, M::IncludeColumn);
    EXPECT_TRUE(storedInclude(QStringLiteral("QV-PHOTO")));

    click(1, M::IncludeColumn);
    // The module's line starts unticked and must stay so; storage and grid are both checked, since
    // either could change without the other.
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-MOD")));
    EXPECT_EQ(cell(1, M::IncludeColumn).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // No other cell is edited by a click.
    click(0, M::QuantityColumn);
    EXPECT_EQ(bomRow(QStringLiteral("QV-PHOTO")).value(QStringLiteral("Quantity")).toInt(), 2);

    // The space bar toggles the current line's tick the same way.
    grid()->setCurrentIndex(cell(2, M::IncludeColumn));
    // The key acts on the current cell, which the grid still has although its selection mode is
    // NoSelection.
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_FALSE(storedInclude(QStringLiteral("HORN-1")));
    grid()->setCurrentIndex(cell(1, M::IncludeColumn));
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-MOD")));
}

TEST_F(BomViewTest, SelectAllAndDeselectAllTickExactlyTheLinesWithADataSheet)
{
    addDevices();
    // Both values are the opposite of what adding the devices stored. The horn gives Select
    // something to change, and the ticked module would reveal a Deselect that also touched lines
    // without a sheet. They are stored before the view is built, so it reads them from the start.
    storeInclude(QStringLiteral("QV-MOD"), true);
    storeInclude(QStringLiteral("HORN-1"), false);
    makeView();

    view->toolbarAction(QStringLiteral("Select"))->trigger();
    EXPECT_TRUE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_TRUE(storedInclude(QStringLiteral("HORN-1")));
    // The grid must follow the stored value without being rebuilt by the test.
    EXPECT_EQ(cell(2, M::IncludeColumn).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    view->toolbarAction(QStringLiteral("Deselect"))->trigger();
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_FALSE(storedInclude(QStringLiteral("HORN-1")));
    EXPECT_TRUE(storedInclude(QStringLiteral("QV-MOD"))); // no sheet: keeps its value
    EXPECT_EQ(cell(0, M::IncludeColumn).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(cell(1, M::IncludeColumn).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(BomViewTest, AnEmptyBillOfMaterialsIsLaidOutAndItsCommandsChangeNothing)
{
    makeView();
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    expectLayout();
    view->setGridIcons(0);
    view->runToolbarKey(QStringLiteral("Select"));
    view->runToolbarKey(QStringLiteral("Deselect"));
    EXPECT_EQ(lineCount(), 0);
    // Without lines there is no cell under this point, so the move has nothing to explain and the
    // text stays empty.
    moveTo(QPoint(10, 10));
    EXPECT_EQ(view->gridToolTip(), QString());
}

TEST_F(BomViewTest, TheToolbarKeysRunTheirCommandsInTheirOrder)
{
    makeView();
    QToolBar *toolbar = view->toolbar();
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("Toolbar1"));
    QStringList layout;
    // Separators become "|" and buttons their key, so a single comparison covers order and
    // grouping. PrintAll and DLX2275, for instance, stand together with no separator between them.
    for (QAction *action : toolbar->actions())
        layout << (action->isSeparator() ? QStringLiteral("|") : action->data().toString());
    EXPECT_EQ(layout,
              (QStringList{"Excel", "|", "Access", "|", "Ecomm", "|", "PrintAll", "DLX2275", "|", "Select", "|",
                           "Deselect", "|"}));

    struct Button {
        const char *key;
        const char *caption;
        const char *toolTip;
        const char *command; // nullptr: the view's own command
    };
    // The texts are compared exactly, including the space at the end of the "Deselect All "
    // caption.
    const Button buttons[] = {
        {"Excel", "Export to Excel", "Export BOM to Excel", "excel"},
        {"Access", "Export to Access", "Export BOM to Access", "access"},
        {"Ecomm", "Export to Ecommerce", "Export BOM to Ecommerce", "ecommerce"},
        {"PrintAll", "Print All Selected", "Print All Selected Data Sheets", "printAll"},
        {"DLX2275", "Export to 2275 Form", "Export to 2275", "2275"},
        {"Select", "Select All", "Select All Data Sheets", nullptr},
        {"Deselect", "Deselect All ", "Deselect All Data Sheets", nullptr},
    };
    for (const Button &button : buttons) {
        SCOPED_TRACE(button.key);
        QAction *action = view->toolbarAction(QString::fromUtf8(button.key));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), QString::fromUtf8(button.caption));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(button.toolTip));
        // Cleared for each button, so the list must hold exactly the one command just run. Select
        // and Deselect are handled by the view itself and must leave it empty.
        recorder.commands.clear();
        action->trigger();
        EXPECT_EQ(recorder.commands, button.command ? QStringList{QString::fromUtf8(button.command)} : QStringList());
    }
    // Every button shows its caption and picture; the work-form button is the
    // one way to its export, whose menu entry the frame hides.
    for (const Button &button : buttons) {
        SCOPED_TRACE(button.key);
        QAction *action = view->toolbarAction(QString::fromUtf8(button.key));
        EXPECT_TRUE(action->isVisible());
        EXPECT_FALSE(action->icon().isNull());
        QWidget *shown = toolbar->widgetForAction(action);
        ASSERT_TRUE(shown);
        // isHidden() tells whether this button itself was hidden, whatever the state of the
        // widgets around it.
        EXPECT_FALSE(shown->isHidden());
    }

    recorder.commands.clear();
    // The command is recorded as "excel" but its key is "Excel", so the lower-case spelling must
    // run nothing.
    view->runToolbarKey(QStringLiteral("excel")); // keys are compared exactly
    view->runToolbarKey(QStringLiteral("Unknown"));
    EXPECT_TRUE(recorder.commands.isEmpty());
}

// The moves build on each other: a cell on a line without a sheet leaves the previous text
// standing, so each expected text depends on the step before it.
TEST_F(BomViewTest, MovingOverTheGridExplainsTheDataSheetCellsOfLinesThatHaveOne)
{
    addDevices();
    makeView();
    moveTo(centre(0, M::IncludeColumn));
    EXPECT_EQ(view->gridToolTip(), QStringLiteral("Uncheck to remove from Print ALL"));
    moveTo(centre(1, M::ViewColumn)); // no sheet: unchanged
    EXPECT_EQ(view->gridToolTip(), QStringLiteral("Uncheck to remove from Print ALL"));
    // Unticks the line, so the same cell must now offer the opposite action.
    click(0, M::IncludeColumn);
    moveTo(centre(0, M::IncludeColumn));
    EXPECT_EQ(view->gridToolTip(), QStringLiteral("Check to add to Print ALL"));
    moveTo(centre(2, M::ViewColumn));
    EXPECT_EQ(view->gridToolTip(), QStringLiteral("View Data Sheet"));
    moveTo(centre(1, M::DescriptionColumn)); // no sheet: unchanged
    EXPECT_EQ(view->gridToolTip(), QStringLiteral("View Data Sheet"));
    moveTo(centre(2, M::PrintColumn));
    EXPECT_EQ(view->gridToolTip(), QStringLiteral("Print Data Sheet"));
    // On a line that has a sheet, a cell with nothing to explain clears the text, whereas on a
    // line without one it is left as it was.
    moveTo(centre(2, M::DescriptionColumn));
    EXPECT_EQ(view->gridToolTip(), QString());

    // Sets a text first; otherwise the empty result over the header would prove nothing.
    moveTo(centre(0, M::ViewColumn));
    EXPECT_EQ(view->gridToolTip(), QStringLiteral("View Data Sheet"));
    QHeaderView *header = grid()->horizontalHeader();
    moveTo(QPoint(header->sectionViewportPosition(M::ViewColumn) + 5, header->height() / 2), header->viewport());
    EXPECT_EQ(view->gridToolTip(), QString());
    moveTo(centre(0, M::ViewColumn));
    // Three lines do not fill a view 500 pixels high, so a point 3 pixels above the bottom edge
    // lies over no line.
    moveTo(QPoint(5, grid()->viewport()->height() - 3)); // below the last line
    EXPECT_EQ(view->gridToolTip(), QString());
}

TEST_F(BomViewTest, OneWheelNotchOverTheGridScrollsOneLine)
{
    // The lines are written straight to the table, so their part numbers need not exist in the
    // catalogue. Forty of them are far more than the reduced height can show.
    BomTable table(db());
    for (int i = 0; i < 40; ++i) {
        BomLine line;
        line.quantity = 1;
        // Pads the number to two digits, giving PART-00 to PART-39.
        line.partNumber = QStringLiteral("PART-%1").arg(i, 2, 10, QLatin1Char('0'));
        table.append(line);
    }
    makeView();
    view->resize(800, 300);
    QApplication::processEvents();
    QScrollBar *bar = grid()->verticalScrollBar();
    // Leaves room to scroll, so that a value of 1 below comes from the size of the step and not
    // from reaching the end of the bar.
    ASSERT_GT(bar->maximum(), 2);
    const QPoint overGrid = grid()->viewport()->mapToGlobal(QPoint(20, 20));

    // Qt counts 120 units to a wheel notch, negative when turned towards the user, so this is one
    // step down.
    view->mouseWheel(-120, overGrid);
    EXPECT_EQ(bar->value(), 1);
    view->mouseWheel(-120, overGrid);
    // Down to 2 and back up to 1, which covers both directions.
    view->mouseWheel(120, overGrid);
    EXPECT_EQ(bar->value(), 1);
    view->mouseWheel(-120, view->toolbar()->mapToGlobal(QPoint(5, 5))); // outside the grid
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(BomViewTest, AHeaderClickSortsByThatColumnAndTheButtonsStillFindTheirLine)
{
    add(QStringLiteral("QV-PHOTO"), 2);
    add(QStringLiteral("HORN-1"), 4);
    makeView();
    ASSERT_EQ(partNumberAt(0), QStringLiteral("QV-PHOTO"));
    QHeaderView *header = grid()->horizontalHeader();
    // Ten pixels into the section hits the header's label area and stays clear of its left edge,
    // where a press could start a resize instead.
    const QPoint section(header->sectionViewportPosition(M::PartNumberColumn) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, section);
    EXPECT_EQ(partNumberAt(0), QStringLiteral("HORN-1"));

    // Row 0 is now the horn, though the photo detector still comes first in the table. A lookup by
    // the unsorted row would print the wrong sheet.
    click(0, M::PrintColumn);
    ASSERT_EQ(recorder.printed.size(), 1);
    EXPECT_EQ(recorder.printed[0].partNumber, QStringLiteral("HORN-1"));
    // The same check for a write: shown row 1 is the photo detector, so its tick is cleared and
    // the horn's remains.
    click(1, M::IncludeColumn);
    EXPECT_FALSE(storedInclude(QStringLiteral("QV-PHOTO")));
    EXPECT_TRUE(storedInclude(QStringLiteral("HORN-1")));

    // The tick sorts too: unticked lines first.
    add(QStringLiteral("QV-MOD"), 1); // rebinding brings the table's order back
    // The order is now photo, horn, module, with only the horn ticked. Sorting by the tick must
    // therefore move the horn from row 1 to the last row, 2.
    ASSERT_EQ(partNumberAt(0), QStringLiteral("QV-PHOTO"));
    const QPoint tickSection(header->sectionViewportPosition(M::IncludeColumn) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, tickSection);
    EXPECT_EQ(cell(2, M::PartNumberColumn).data().toString(), QStringLiteral("HORN-1"));
}

} // namespace
