/*
 * Drives the grid's form through toolbar actions, mouse and wheel events and header drags, and
 * checks what the view, its model and the remembered state hold afterwards. The fixture opens a
 * form over the prepared project; a typical test changes the tables, has the project requery, and
 * lets events run before it reads cell rectangles or drawn images. The memory belongs to the
 * fixture, so it outlives a form that is closed. Cell positions go stale when the layout changes,
 * so settle() stands between a change and a measurement, except where the program must redraw
 * without help.
 */
#include "../GridFixture.h"
#include "LoadedMachineWait.h"

#include "grid/ConfigurationGridModel.h"
#include "grid/GridActions.h"
#include "grid/GridMemory.h"
#include "grid/GridTableColumns.h"
#include "grid/ui/ConfigurationGridDelegate.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "grid/ui/ConfigurationGridView.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "widgets/PercentBar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace bvst;
using namespace bvst::test;

namespace {

constexpr auto PS = GridBandLevel::PowerSource;
constexpr auto CI = GridBandLevel::Circuit;
constexpr auto PA = GridBandLevel::Part;
constexpr auto AC = GridBandLevel::Accessory;

// Takes the place of the program's actions and notes the part ids it is called with, so a test can
// tell which cell started what and how often. The form gets a plain pointer to it, so it has to
// outlive the form.
class RecordingActions : public GridActions {
public:
    void editPart(const PartRowSnapshot &row) override { edited.push_back(row.line.partId); }
    void deleteRow(const PartRowSnapshot &row) override { deleted.push_back(row.line.partId); }
    void exportGrid() override { ++exports; }
    std::vector<int> edited;
    std::vector<int> deleted;
    int exports = 0;
};

class GridForm : public GridFixture {
protected:
    void SetUp() override
    {
        // The project must be filled and requeried first, because a form shows the tree as it
        // finds it and does not requery on opening.
        GridFixture::SetUp();
        openForm();
    }
    void TearDown() override
    {
        // The form works on the project, so it goes before the fixture below it is torn down.
        form.reset();
        GridFixture::TearDown();
    }
    void openForm()
    {
        // Assigning over an open form builds the new one before the old one is destroyed. A test
        // that needs the old one gone first calls form.reset() itself.
        form = std::make_unique<ConfigurationGridPane>(project, memory, &actions);
        form->resize(1000, 700);
        form->show();
        settle();
    }
    // Runs the waiting events and then forces a layout, so that rectangles and expansion read
    // afterwards belong to the current rows. A test about the program's own redrawing must not
    // call it, since it would do part of that work.
    void settle()
    {
        QApplication::processEvents();
        grid()->doItemsLayout();
    }
    ConfigurationGridView *grid() { return form->grid(); }
    ConfigurationGridModel *model() { return form->gridModel(); }
    // Looks the row up again on each call, which keeps tests clear of indexes that a requery has
    // made stale. A row that is not in the tree gives an invalid index.
    QModelIndex row(GridBandLevel band, int id) { return model()->indexOf({band, id}); }
    // Tells the row's own state, not whether it can be seen: a circuit can be open under a closed
    // power source.
    bool isOpen(GridBandLevel band, int id) { return grid()->isExpanded(row(band, id)); }
    void press(const char *key)
    {
        form->toolbarButton(QString::fromLatin1(key))->trigger();
        settle();
    }
    bool pressed(const char *key) { return form->toolbarButton(QString::fromLatin1(key))->isChecked(); }
    int dpi() { return grid()->logicalDpiX(); }
    // The stored width, which can be smaller than the drawn one when a caption or a cell needs
    // more room. Use columnPixels() or a cell rectangle for what is on the screen.
    int descriptionTwips()
    {
        return grid()->gridLayout().band(PA).column(QStringLiteral("PartDescription"))->widthTwips;
    }
    // In viewport coordinates, which is why clicks at this point are sent to the viewport and not
    // to the grid.
    QPoint centreOf(const QModelIndex &r, const char *key)
    {
        return grid()->cellRect(r, QString::fromLatin1(key)).center();
    }

    // Declared ahead of the form, like the actions, so that both are destroyed after it.
    GridMemory memory;
    RecordingActions actions;
    std::unique_ptr<ConfigurationGridPane> form;
};

TEST_F(GridForm, LoadsWithTheDefaultLayoutThePanelCaptionAndAccessoryPressed)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("frmGrid"));
    EXPECT_EQ(grid()->objectName(), QStringLiteral("grid1"));
    EXPECT_EQ(form->toolbar()->objectName(), QStringLiteral("Toolbar1"));
    EXPECT_EQ(form->caption(), QStringLiteral("4460 (QV Device Protocol) Configuration"));
    EXPECT_EQ(grid()->gridLayout(), GridLayout::defaults());
    EXPECT_TRUE(pressed("Accessory"));
    EXPECT_FALSE(pressed("PowerSource") || pressed("Circuit") || pressed("Part"));
    // Loading only shows the tree the project holds: it neither reads the
    // tables again nor rebuilds the circuit names.
    const quint64 requeries = project.requeryCount();
    // A copy taken before the form is closed, to compare with the names after the second form has
    // loaded.
    const CircuitNames names = project.circuitNames();
    form.reset();
    openForm();
    EXPECT_EQ(project.requeryCount(), requeries);
    EXPECT_EQ(project.circuitNames(), names);
    EXPECT_TRUE(row(CI, 20).isValid()) << "the tree's circuits are shown";

    const std::pair<const char *, const char *> tooltips[] = {
        {"PowerSource", "Power Source Level"}, {"Circuit", "Circuit Level"},   {"Part", "Part Level"},
        {"Accessory", "Accessory Level"},      {"Reset", "Reset Grid Format"}, {"Export", "Export Grid to Excel"}};
    for (const auto &[key, tip] : tooltips)
        EXPECT_EQ(form->toolbarButton(QString::fromLatin1(key))->toolTip(), QString::fromLatin1(tip));
}

TEST_F(GridForm, EachBandDrawsItsOwnColumnsLeftToRightWithTheirWidthsAndFonts)
{
    press("Accessory");
    press("Part");
    // Cells of rows under a closed parent have no place on the screen, so the rows are opened
    // before any rectangle is measured.
    grid()->expandAll();
    settle();
    const QModelIndex part1 = row(PA, 1);
    // The first child row under a circuit or a part is a header, so the first accessory of part 1
    // is at row 1.
    const std::pair<GridBandLevel, QModelIndex> rows[] = {
        {PS, row(PS, 1)}, {CI, row(CI, 1)}, {PA, part1}, {AC, model()->index(1, 0, part1)}};
    const GridLayout defaults = GridLayout::defaults();
    for (const auto &[band, r] : rows) {
        ASSERT_TRUE(r.isValid());
        // Stays -1 until a visible column has been met, so the first one is not compared with a
        // neighbour.
        int right = -1;
        for (const GridColumn &column : defaults.band(band).columns) {
            const QRect cell = grid()->cellRect(r, column.key);
            SCOPED_TRACE(column.key.toStdString());
            if (column.hidden) {
                EXPECT_TRUE(cell.isNull());
                // Leaves the right edge as it was, so the next visible column is compared with the
                // last visible one and not with a hidden one.
                continue;
            }
            // The stored width, unless the caption or the widest cell (its
            // text and 3 pixels either side) needs more.
            int widestCell = 0;
            // Percent bars and buttons are not measured by text; for them the stored width and the
            // caption decide.
            if (column.kind == GridColumnKind::Text) {
                const QFontMetricsF metrics(grid()->cellFont(column));
                const int modelColumn = static_cast<int>(GridTableColumns::of(band).indexOf(column.key));
                // A std::function because the lambda calls itself. It goes down through the whole
                // model, open or closed, as the widest cell may be in a row that is not in view.
                const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
                    for (int i = 0; i < model()->rowCount(parent); ++i) {
                        const QModelIndex first = model()->index(i, 0, parent);
                        // Header rows are left out because captionPixels() already covers the
                        // caption.
                        if (!model()->isHeaderRow(first) && model()->band(first) == band) {
                            const QString text = model()->index(i, modelColumn, parent).data().toString();
                            // The exact width is rounded up before the padding is added: 83.2
                            // pixels of text need 84 + 6 = 90.
                            widestCell =
                                std::max(widestCell, static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 6);
                        }
                        walk(first);
                    }
                };
                walk(QModelIndex());
            }
            // The largest of the three wins. At 96 dots per inch a stored width of 5000 twips is
            // 333 pixels, so a text that needs 350 with its padding makes the column 350 wide.
            EXPECT_EQ(cell.width(),
                      std::max({GridLayout::twipsToPixels(column.widthTwips, dpi()), grid()->captionPixels(column),
                                widestCell}));
            if (right >= 0) {
                EXPECT_EQ(cell.left(), right); // next to the one before, in table order
            }
            // Not QRect::right(), which is one pixel less than left plus width and would make
            // neighbours seem to overlap.
            right = cell.left() + cell.width();
            // cellAt() has to undo cellRect(): the centre of a cell must lead back to the same
            // column.
            EXPECT_EQ(model()->columnKey(grid()->cellAt(cell.center())), column.key);
            const QFont font = grid()->cellFont(column);
            // A column without a point size of its own is drawn at 10 points.
            EXPECT_EQ(font.pointSize(), column.pointSize ? column.pointSize : 10);
            EXPECT_EQ(font.bold(), column.bold);
        }
    }
    // Bands sit one step deeper each, so their columns do not line up.
    EXPECT_NE(grid()->cellRect(row(PS, 1), QStringLiteral("Max")).left(),
              grid()->cellRect(row(CI, 1), QStringLiteral("Max")).left());
    EXPECT_LT(grid()->cellRect(row(PS, 1), QStringLiteral("PowerSource")).left(),
              grid()->cellRect(row(CI, 1), QStringLiteral("Circuit")).left());
}

// A circuit name longer than the column's stored width shows whole; once the
// user narrows the column, the cut name shows whole as a tooltip and stays
// cut through later changes; Reset fits the column to its names again.
TEST_F(GridForm, NamesShowWholeUnlessTheUserNarrowsTheColumnThenAsATooltip)
{
    const QString name = QStringLiteral("NAC 10 (QV-CONTROL-6) Expansion Circuit");
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = ? WHERE CircuitID = 20"), {name});
    // The tree still holds the short name until the requery, and column widths follow the model.
    project.requery();
    press("Circuit");
    settle();
    const int needed = QFontMetrics(grid()->cellFont(*grid()->gridLayout().band(CI).column(QStringLiteral("Circuit"))))
                           .horizontalAdvance(name);
    QRect cell = grid()->cellRect(row(CI, 20), QStringLiteral("Circuit"));
    // The 6 pixels are the padding of 3 on either side of the text.
    EXPECT_GE(cell.width(), needed + 6);
    EXPECT_EQ(grid()->toolTipAt(cell.center()), QString());
    // Another cell of the same row must not borrow the name's tooltip.
    EXPECT_EQ(grid()->toolTipAt(centreOf(row(CI, 20), "Max")), QString());

    // A width set by hand overrides the fit to the widest cell, and the requery that follows must
    // not widen the column again.
    grid()->setColumnPixels(CI, QStringLiteral("Circuit"), 60);
    project.requery();
    settle();
    cell = grid()->cellRect(row(CI, 20), QStringLiteral("Circuit"));
    EXPECT_EQ(cell.width(), 60);
    EXPECT_EQ(grid()->toolTipAt(cell.center()), name);

    press("Reset");
    // Reset leaves the rows closed, so circuit 20 has to be brought back into view before it can
    // be measured.
    press("Circuit");
    settle();
    cell = grid()->cellRect(row(CI, 20), QStringLiteral("Circuit"));
    EXPECT_GE(cell.width(), needed + 6);
    EXPECT_EQ(grid()->toolTipAt(cell.center()), QString());
}

// A name whose exact width is a fraction of a pixel more than its width
// rounded to whole pixels is drawn whole, without an ellipsis.
TEST_F(GridForm, ANameAFractionOfAPixelWiderThanItsRoundedWidthShowsWhole)
{
    const QFont font = grid()->cellFont(*grid()->gridLayout().band(CI).column(QStringLiteral("Circuit")));
    QString name; // its width at the cell font rounds down to whole pixels
    // Which text has a fractional width depends on the font at hand, so the last letter is varied
    // until one fits. With an exact width of 240.4 and a rounded one of 240, a column sized by the
    // rounded width would cut the name.
    for (char letter = 'A'; letter <= 'Z' && name.isEmpty(); ++letter) {
        const QString candidate = QStringLiteral("NAC 10 (QV-CONTROL-6) Expansion Circuit ") + QLatin1Char(letter);
        if (QFontMetrics(font).horizontalAdvance(candidate) < QFontMetricsF(font).horizontalAdvance(candidate))
            name = candidate;
    }
    // If no letter fits, the test must fail here, because the rest would check an ordinary name
    // and prove nothing.
    ASSERT_FALSE(name.isEmpty());
    db().exec(QStringLiteral("UPDATE Circuit SET Circuit = ? WHERE CircuitID = 20"), {name});
    project.requery();
    press("Circuit");
    settle();
    const QRect cell = grid()->cellRect(row(CI, 20), QStringLiteral("Circuit"));
    // What the cell draws: the text within 3 pixels either side.
    EXPECT_EQ(QFontMetrics(font).elidedText(name, Qt::ElideRight, cell.width() - 6).toStdString(), name.toStdString());
    EXPECT_EQ(grid()->toolTipAt(cell.center()), QString());
}

TEST_F(GridForm, PercentCellsRoundHalvesToEvenAndClampTheBar)
{
    struct Case {
        int circuitId;
        float value;
        int shown;
    };
    // 62.5 and 63.5 lie halfway and go to the even neighbours 62 and 64, and 99.5 goes to 100 by
    // the same rule. 150 and -20 lie outside the range and end at 100 and 0.
    const Case cases[] = {{1, 62.5f, 62},   {2, 63.5f, 64}, {3, 62.4f, 62}, {4, 0.0f, 0},
                          {5, 150.0f, 100}, {6, -20.0f, 0}, {8, 99.5f, 100}};
    for (const Case &c : cases)
        db().exec(QStringLiteral("UPDATE Circuit SET ProgressBar = ? WHERE CircuitID = ?"), {c.value, c.circuitId});
    project.requery();
    press("Circuit");

    // One picture serves every case, so it is taken after the requery and with both power sources
    // open.
    const QImage image = grid()->viewport()->grab().toImage();
    const QColor barColour(49, 74, 255);
    // The position in the table's column list is also the model's column number.
    const int column = static_cast<int>(GridTableColumns::of(CI).indexOf(GridTableColumns::ProgressBar));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const QModelIndex r = row(CI, c.circuitId);
        EXPECT_EQ(ConfigurationGridDelegate::shownPercent(r.siblingAtColumn(column)), c.shown);
        const QRect cell = grid()->cellRect(r, GridTableColumns::ProgressBar);
        // An empty rectangle would make the pixel loop count nothing, and the case expecting 0
        // could then pass without a cell.
        ASSERT_FALSE(cell.isNull());
        // Along the cell's top line (above the text) the bar covers its share of the width.
        int barPixels = 0;
        // QRect::right() is the last pixel inside the cell and the loop stops before it, so a cell
        // 100 pixels wide has 99 of them looked at.
        for (int x = cell.left(); x < cell.right(); ++x)
            barPixels += QColor(image.pixel(x, cell.top() + 1)) == barColour ? 1 : 0;
        // Capped at one less than the width to match the loop above: a full bar in a cell of 100
        // pixels is counted as 99.
        const int expected = std::min(PercentBar::barWidth(c.shown, cell.width()), cell.width() - 1);
        EXPECT_EQ(barPixels, expected);
    }
}

TEST_F(GridForm, NoCellOpensAnEditor)
{
    press("Part");
    EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid()->selectionMode(), QAbstractItemView::NoSelection);
    const QModelIndex part = row(PA, 2);
    const QPoint number = centreOf(part, "PartNumber");
    // A double click, a typed letter and F2 are the usual ways into an item view's editor, which
    // for text would be a line edit among the grid's children.
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, number);
    QTest::keyClick(grid()->viewport(), Qt::Key_A);
    QTest::keyClick(grid()->viewport(), Qt::Key_F2);
    EXPECT_TRUE(grid()->findChildren<QLineEdit *>().isEmpty());
    EXPECT_EQ(model()->index(1, 0, row(CI, 1)).data().toString(), QStringLiteral("1"));
}

TEST_F(GridForm, LevelButtonsOpenTheGridToTheirLevel)
{
    press("Circuit");
    EXPECT_TRUE(pressed("Circuit"));
    EXPECT_FALSE(pressed("Accessory") || pressed("PowerSource") || pressed("Part"));
    EXPECT_TRUE(isOpen(PS, 1) && isOpen(PS, 2));
    EXPECT_FALSE(isOpen(CI, 1) || isOpen(CI, 2) || isOpen(CI, 20));
    // Pressing a level button also records the new state, for opened and closed rows alike.
    EXPECT_EQ(memory.expansion.recorded({PS, 2}), true);
    EXPECT_EQ(memory.expansion.recorded({CI, 1}), false);

    press("Accessory");
    EXPECT_TRUE(isOpen(CI, 1) && isOpen(PA, 1) && isOpen(PA, 4));

    // Coming from the deepest level, this has to close the parts again. A level button sets the
    // state of the rows below its level and does not merely open more.
    press("Part");
    EXPECT_TRUE(isOpen(CI, 1) && isOpen(CI, 20));
    EXPECT_FALSE(isOpen(PA, 1) || isOpen(PA, 4));
    EXPECT_EQ(memory.expansion.recorded({PA, 1}), false);

    // Level 1 forgets what was open below: opening a power source shows its circuits closed.
    press("PowerSource");
    EXPECT_TRUE(pressed("PowerSource"));
    EXPECT_FALSE(isOpen(PS, 1) || isOpen(PS, 2));
    // Circuit 1 was open at the part level two presses ago. If closing the power source had only
    // hidden that, it would show open here.
    grid()->expand(row(PS, 1));
    EXPECT_FALSE(isOpen(CI, 1));
    EXPECT_EQ(memory.expansion.recorded({PS, 1}), true); // the hand-made change is recorded
}

TEST_F(GridForm, ResetGoesBackToTheDefaultLayoutAndRecordsIt)
{
    press("Circuit");
    grid()->setColumnPixels(PA, QStringLiteral("PartDescription"), 600);
    // Makes sure that the width really left the default, as the check after the reset would
    // otherwise pass without a reset.
    EXPECT_NE(descriptionTwips(), 5000);

    press("Reset");
    EXPECT_EQ(descriptionTwips(), 5000);
    // The button goes back to its state at loading although no row is open, so after a reset it
    // does not describe the expansion.
    EXPECT_TRUE(pressed("Accessory"));
    EXPECT_FALSE(pressed("Circuit"));
    // The rebind shows every row closed and the reset opens none.
    EXPECT_FALSE(isOpen(PS, 1) || isOpen(PS, 2));

    // What was recorded is the default, so the next requery keeps it.
    project.requery();
    settle();
    EXPECT_EQ(descriptionTwips(), 5000);
    EXPECT_FALSE(isOpen(PS, 1));
}

TEST_F(GridForm, ARequeryKeepsWidthsAndExpansionByKey)
{
    press("Accessory");
    grid()->collapse(row(CI, 1)); // the user closes one circuit
    grid()->collapse(row(PS, 2)); // and a power source whose circuit stays open
    grid()->setColumnPixels(PA, QStringLiteral("PartDescription"), 420);
    // Worked out at the screen's own resolution, as the form has to do: 420 pixels are 6300 twips
    // at 96 dots per inch.
    const int widened = GridLayout::pixelsToTwips(420, dpi());

    addPartAndRequery(21, 5, 2); // the first line on the empty circuit 21
    // Gives part 5 a child row, so that it could be open at all and finding it closed means
    // something.
    insertAccessory(5, QStringLiteral("QV-OPT"), QStringLiteral("Relay base"), 2);
    project.requery();
    settle();

    EXPECT_EQ(descriptionTwips(), widened);
    EXPECT_FALSE(isOpen(CI, 1));
    EXPECT_TRUE(isOpen(PS, 1) && isOpen(CI, 2) && isOpen(PA, 1));
    EXPECT_FALSE(isOpen(PS, 2));
    EXPECT_TRUE(isOpen(CI, 20)); // open under its closed power source
    // New rows get the grid's default, not their neighbours' state.
    EXPECT_FALSE(isOpen(CI, 21));
    EXPECT_FALSE(isOpen(PA, 5));

    grid()->expand(row(PS, 2));
    settle();
    EXPECT_TRUE(grid()->visualRect(row(PA, 4)).isValid()); // circuit 20's line shows at once
    // Buttons stay buttons after a restore.
    EXPECT_EQ(grid()->gridLayout().band(PA).column(QStringLiteral("Edit"))->kind, GridColumnKind::CellButton);
}

TEST_F(GridForm, AChangeThatKeepsEveryRowKeepsTheViewAndShowsTheNewValues)
{
    // Low enough for the rows not to fit, since a scroll position can be kept or lost only when
    // there is something to scroll.
    form->resize(1000, 160);
    press("Accessory");
    grid()->collapse(row(PA, 1)); // the user closes one line
    grid()->setCurrentIndex(row(PA, 4));
    settle();
    QScrollBar *bar = grid()->verticalScrollBar();
    // With a smaller range, the value 3 set next would be cut to the maximum.
    ASSERT_GT(bar->maximum(), 3);
    bar->setValue(3);
    settle();
    // Qt keeps a persistent index on its row through inserts and removals, and a model reset makes
    // it invalid. That it still equals row 3's index later shows that the row survived.
    const QPersistentModelIndex part3 = row(PA, 3);
    const QRect quantityCell = grid()->cellRect(part3, QStringLiteral("Quantity"));
    ASSERT_FALSE(quantityCell.isNull());
    // Cuts the same rectangle out of a new picture on each call, so two results differ only if the
    // drawing there does.
    const auto drawnQuantity = [&] { return grid()->viewport()->grab().toImage().copy(quantityCell); };
    const QImage before = drawnQuantity();
    // A reset would make the view drop its expansion, current row and persistent indexes, so
    // counting none is what the checks below rest on.
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);

    db().exec(QStringLiteral("UPDATE Parts SET Quantity = 9 WHERE PartID = 3"));
    db().exec(QStringLiteral("UPDATE Circuit SET Used = 2.5, ProgressBar = 50 WHERE CircuitID = 2"));
    project.requery();
    settle();

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(grid()->currentIndex(), row(PA, 4));
    EXPECT_FALSE(isOpen(PA, 1));
    EXPECT_TRUE(isOpen(PS, 1) && isOpen(CI, 1) && isOpen(CI, 20) && isOpen(PA, 4));
    EXPECT_EQ(QModelIndex(part3), row(PA, 3));
    const int quantity = static_cast<int>(GridTableColumns::of(PA).indexOf(QStringLiteral("Quantity")));
    EXPECT_EQ(QModelIndex(part3).siblingAtColumn(quantity).data().toString(), QStringLiteral("9"));
    const int used = static_cast<int>(GridTableColumns::of(CI).indexOf(QStringLiteral("Used")));
    EXPECT_EQ(row(CI, 2).siblingAtColumn(used).data().toString(), QStringLiteral("2.5"));
    // The cell is drawn again with the new value, and with the old one once it is back.
    EXPECT_EQ(grid()->cellRect(part3, QStringLiteral("Quantity")), quantityCell);
    EXPECT_NE(drawnQuantity(), before);
    // The quantity part 3 had at the start, so the cell must look exactly as in the first picture.
    db().exec(QStringLiteral("UPDATE Parts SET Quantity = 4 WHERE PartID = 3"));
    project.requery();
    settle();
    EXPECT_EQ(drawnQuantity(), before);
    EXPECT_EQ(resets.count(), 0);
    // The remembered expansion is still the view's.
    EXPECT_EQ(memory.expansion.recorded({PA, 1}), false);
    EXPECT_EQ(memory.expansion.recorded({CI, 1}), true);
}

TEST_F(GridForm, AChangeOfRowsChangesThemInPlaceAndOpensTheRememberedRowsAgain)
{
    struct Case {
        const char *change;
        std::function<void()> apply;
    };
    // The cases run on one project and build on each other. The part deleted by the second stays
    // gone in the third, which is why the checks after the loop can look at the results of several
    // cases.
    const Case cases[] = {
        {"a line added", [&] { insertPart(1, 5, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), 1); }},
        {"a line deleted", [&] { db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 2")); }},
        {"a circuit's lines changed",
         [&] { db().exec(QStringLiteral("UPDATE Parts SET CircuitID = 21 WHERE PartID = 4")); }},
        {"a power source added", [&] { insertPowerSource(3, QStringLiteral("QV-PS6"), 6.0); }},
    };
    press("Accessory");
    // Closed by hand after everything was opened, which leaves circuit 20 open beneath a closed
    // power source.
    grid()->collapse(row(CI, 2));
    grid()->collapse(row(PS, 2));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        // A new spy for each case, so its count starts at zero.
        QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
        {
            // The requery runs inside the unit of work, ahead of the commit. The block ends before
            // settle(), so the checks see the grid after the unit is over.
            UnitOfWork work(db());
            c.apply();
            project.requery();
            work.commit();
        }
        settle();
        EXPECT_EQ(resets.count(), 0);
        EXPECT_FALSE(isOpen(CI, 2));
        EXPECT_FALSE(isOpen(PS, 2));
        EXPECT_TRUE(isOpen(PS, 1) && isOpen(CI, 1) && isOpen(PA, 1));
        // The third case moves part 4, circuit 20's one line, to circuit 21. Without child rows
        // circuit 20 cannot be open, so the expected state is read from the tree.
        EXPECT_EQ(isOpen(CI, 20), !project.tree().findCircuit(20)->parts.empty()); // open under its closed source
        // Nothing the restore did was taken for the user's doing.
        EXPECT_EQ(memory.expansion.recorded({CI, 2}), false);
        EXPECT_EQ(memory.expansion.recorded({PS, 1}), true);
        // The rows are the new tree's and are laid out.
        EXPECT_EQ(model()->rowCount(row(CI, 1)), static_cast<int>(project.tree().findCircuit(1)->parts.size()) + 1);
        // The one added to the count above is the header row: after the first case circuit 1 holds
        // parts 1, 2 and 5 and has four child rows. The row looked at here is part 1's first
        // accessory, behind its header.
        EXPECT_TRUE(grid()->visualRect(model()->index(1, 0, row(PA, 1))).isValid());
    }
    EXPECT_TRUE(row(PS, 3).isValid());
    EXPECT_FALSE(isOpen(PS, 3)); // a new row starts closed
    EXPECT_FALSE(row(PA, 2).isValid());
    // Circuit 21 had no lines when the rows were opened, so nothing was
    // remembered of it: with its first line it starts closed.
    EXPECT_FALSE(isOpen(CI, 21));
}

// The region of the widget drawn since the watch began.
class PaintWatch : public QObject {
public:
    // Qt drops an event filter when the filtering object is destroyed, so a watch ends with its
    // scope.
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // False passes the event on, so the widget still paints itself while it is being watched.
        return false;
    }
};

// A unit of work that takes rows away and changes the values of others
// draws the changed rows in view again, and so does a change of values
// alone after it.
TEST_F(GridForm, ChangedRowsInViewAreDrawnAgainWhetherOrNotRowsWent)
{
    press("Accessory");
    const int quantity = static_cast<int>(GridTableColumns::of(PA).indexOf(QStringLiteral("Quantity")));
    struct Case {
        const char *change;
        const char *rowsGoing; // nothing when no row goes
        int shown;
    };
    // Part 2 lies above part 3, so in the first case the changed row also moves up. The second
    // case starts from what the first left behind.
    const Case cases[] = {
        {"a line deleted and another's quantity changed", "DELETE FROM Parts WHERE PartID = 2", 9},
        {"a quantity changed alone", nullptr, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        // Set up anew for each case and before the change, so that painting from an earlier case
        // cannot satisfy this one.
        PaintWatch watch(grid()->viewport());
        {
            UnitOfWork work(db());
            if (c.rowsGoing)
                db().exec(QString::fromLatin1(c.rowsGoing));
            db().exec(QStringLiteral("UPDATE Parts SET Quantity = ? WHERE PartID = 3"), {c.shown});
            project.requery();
            work.commit();
        }
        // As the program's event loop runs, with no lay-out asked for here.
        QApplication::processEvents();
        // The second round runs what the first one queued, such as a repaint that follows a
        // delayed layout.
        QApplication::processEvents();
        const QModelIndex part3 = row(PA, 3);
        EXPECT_EQ(part3.siblingAtColumn(quantity).data().toString(), QString::number(c.shown));
        // Measured after the change, because the cell may have moved when a row above it went.
        const QRect cell = grid()->cellRect(part3, QStringLiteral("Quantity"));
        ASSERT_FALSE(cell.isNull());
        // For a rectangle, QRegion::contains() is already true when the two overlap.
        EXPECT_TRUE(watch.painted.contains(cell));
    }
}

// An add inserts its rows in place; the row the user had scrolled to stays
// at the top of the view, and the sideways scroll stays too.
TEST_F(GridForm, AnAddKeepsTheViewWhereTheUserLeftIt)
{
    // Narrow as well as low, because the test needs both scroll bars to have a range.
    form->resize(400, 160);
    press("Accessory");
    settle();
    QScrollBar *down = grid()->verticalScrollBar();
    ASSERT_GT(down->maximum(), 3);
    // Part 3 belongs to circuit 2, below the place where part 5 is going to be added. Keeping the
    // bar's number would therefore move another row to the top; the row has to be kept instead.
    grid()->scrollTo(row(PA, 3), QAbstractItemView::PositionAtTop);
    QScrollBar *across = grid()->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    // The middle of the range, so a jump to either end would show.
    across->setValue(across->maximum() / 2);
    settle();
    // The hit may fall on any column, so it is brought to column 0 before it is compared with the
    // row's index.
    ASSERT_EQ(grid()->indexAt(QPoint(1, 1)).siblingAtColumn(0), row(PA, 3));
    const int acrossBefore = across->value();
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    {
        UnitOfWork work(db());
        insertPart(1, 5, QStringLiteral("NOADDR"), QStringLiteral("IDAHEATDETCT"), 1);
        project.requery();
        work.commit();
    }
    settle();
    ASSERT_EQ(resets.count(), 0);
    EXPECT_EQ(grid()->indexAt(QPoint(1, 1)).siblingAtColumn(0), row(PA, 3));
    EXPECT_EQ(across->value(), acrossBefore);
}

// A column the user has not sized stays as wide as its widest cell while
// rows come, go and change in place: wider when a longer text comes, back
// again when it goes.
TEST_F(GridForm, ColumnsFollowTheirWidestCellAsRowsComeGoAndChange)
{
    press("Accessory");
    settle();
    const GridLayout defaults = GridLayout::defaults();
    // The stored width, unless the caption or the widest cell in any row
    // (its text and 3 pixels either side) needs more.
    const auto expectedWidth = [&](GridBandLevel band, const QString &key) {
        // Taken from the defaults, which holds as long as no step sizes a column by hand.
        const GridColumn &column = *defaults.band(band).column(key);
        const QFontMetricsF metrics(grid()->cellFont(column));
        const int modelColumn = static_cast<int>(GridTableColumns::of(band).indexOf(key));
        int widestCell = 0;
        // Walks the current model on each call, so the expected width follows the rows as they are
        // after the latest step. Closed rows count as well.
        const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int i = 0; i < model()->rowCount(parent); ++i) {
                const QModelIndex first = model()->index(i, 0, parent);
                if (!model()->isHeaderRow(first) && model()->band(first) == band) {
                    const QString text = model()->index(i, modelColumn, parent).data().toString();
                    widestCell = std::max(widestCell, static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 6);
                }
                walk(first);
            }
        };
        walk(QModelIndex());
        return std::max(
            {GridLayout::twipsToPixels(column.widthTwips, dpi()), grid()->captionPixels(column), widestCell});
    };
    const QString longNumber = QStringLiteral("QV-PART-NUMBER-LONGER-THAN-ANY-OTHER");
    const QString longAccessory = QStringLiteral("QV-ACCESSORY-NAME-LONGER-THAN-ANY-OTHER");
    struct Step {
        const char *change;
        std::function<void()> apply;
    };
    // The order matters: part 5 is added, renamed twice, given an accessory and deleted again. The
    // last step leaves a long part number on part 4, which the comparison after the loop depends
    // on.
    const Step steps[] = {
        {"a line with a long part number added",
         [&] { insertPart(1, 5, longNumber, QStringLiteral("IDAHEATDETCT"), 1); }},
        {"its part number made short",
         [&] { db().exec(QStringLiteral("UPDATE Parts SET PartNumber = 'QV-5' WHERE PartID = 5")); }},
        {"made long again",
         [&] { db().exec(QStringLiteral("UPDATE Parts SET PartNumber = ? WHERE PartID = 5"), {longNumber}); }},
        {"a long accessory added under it",
         [&] { insertAccessory(5, longAccessory, QStringLiteral("Relay base"), 1); }},
        {"the line deleted with its accessory",
         [&] {
             db().exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = 5"));
             db().exec(QStringLiteral("DELETE FROM Parts WHERE PartID = 5"));
         }},
        {"a long part number moved to another circuit",
         [&] {
             db().exec(QStringLiteral("UPDATE Parts SET PartNumber = ?, CircuitID = 21 WHERE PartID = 4"),
                       {longNumber});
         }},
    };
    // Taken before the first step, while the model holds the fixture's short part numbers.
    const int shortWidth = expectedWidth(PA, QStringLiteral("PartNumber"));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        {
            UnitOfWork work(db());
            step.apply();
            project.requery();
            work.commit();
        }
        settle();
        // Both bands are checked after every step, so a column that missed growing or shrinking is
        // caught at the step where it happened.
        EXPECT_EQ(grid()->columnPixels(PA, QStringLiteral("PartNumber")),
                  expectedWidth(PA, QStringLiteral("PartNumber")));
        EXPECT_EQ(grid()->columnPixels(AC, QStringLiteral("Accessory")),
                  expectedWidth(AC, QStringLiteral("Accessory")));
    }
    // The long texts did widen the columns while they were there.
    EXPECT_GT(expectedWidth(PA, QStringLiteral("PartNumber")), shortWidth);
}

TEST_F(GridForm, HeaderCellsFollowTheirColumnsWidthAndThePalette)
{
    press("Part");
    const QModelIndex header = model()->index(0, 0, row(CI, 1));
    ASSERT_TRUE(model()->isHeaderRow(header));
    const auto drawn = [&] {
        // The rectangle is read again on each call, so the picture grows with the column.
        const QRect cell = grid()->cellRect(header, QStringLiteral("PartNumber"));
        return grid()->viewport()->grab().toImage().copy(cell);
    };
    const auto rightEdge = [](const QImage &image) {
        QList<QRgb> edge;
        for (int y = 0; y < image.height(); ++y)
            edge << image.pixel(image.width() - 1, y);
        return edge;
    };
    const QImage before = drawn();
    // Drawing twice must give the same picture, or the comparisons below would say nothing about
    // width and colours.
    EXPECT_EQ(drawn(), before); // drawn again, the same

    // The 40 pixels are added to the drawn width and not to the stored one, which may be smaller.
    grid()->setColumnPixels(PA, QStringLiteral("PartNumber"), before.width() + 40);
    settle();
    const QImage wider = drawn();
    ASSERT_EQ(wider.width(), before.width() + 40);
    // Compares the last column of pixels in both pictures. A header drawn at its old width would
    // leave something else at the new edge.
    EXPECT_EQ(rightEdge(wider), rightEdge(before)); // the border moved with the width

    QPalette palette = grid()->palette();
    palette.setColor(QPalette::Button, QColor(200, 40, 40));
    palette.setColor(QPalette::Window, QColor(200, 40, 40));
    grid()->setPalette(palette);
    settle();
    // The width has not changed since the last picture, so a header drawing kept from before the
    // palette change would be found equal here.
    EXPECT_NE(drawn(), wider);
}

TEST_F(GridForm, LoadingAFileAppliesTheDefaultLayoutNotThePreviousProjects)
{
    press("Accessory");
    // Leaves a width in the memory that must not reach the loaded project.
    grid()->setColumnPixels(PA, QStringLiteral("PartDescription"), 420);

    // The save-file loader's last requery.
    form->setLoadingSaveFile(true);
    project.requery();
    settle();
    // The requery uses up the mark, so it applies to one load and later requeries restore as
    // usual.
    EXPECT_FALSE(form->loadingSaveFile());
    EXPECT_EQ(descriptionTwips(), 5000);
    EXPECT_FALSE(isOpen(PS, 1));
    // An ordinary requery puts back what is remembered. Finding the default once more shows that
    // the memory was overwritten and not just passed over once.
    project.requery();
    settle();
    EXPECT_EQ(descriptionTwips(), 5000);

    // The next project's form starts from the default too, whatever was remembered.
    grid()->setColumnPixels(PA, QStringLiteral("PartDescription"), 420);
    press("Accessory");
    // Closed before the project is emptied, so that no form is watching while its rows go.
    form.reset();
    project.reset();
    ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
    openForm();
    EXPECT_EQ(grid()->gridLayout(), GridLayout::defaults());
    EXPECT_FALSE(isOpen(PS, 1));
    GridLayout remembered = GridLayout::defaults();
    // Loading keeps whatever the buffer lacks. Starting from a width of 1 shows that the buffer
    // does hold this column, since a missing entry would leave the 1 and fail the comparison.
    remembered.setColumnWidth(PA, QStringLiteral("PartDescription"), 1);
    ASSERT_TRUE(remembered.loadFromBuffer(memory.layoutBuffer));
    EXPECT_EQ(remembered, GridLayout::defaults());
}

TEST_F(GridForm, OneWheelEventScrollsOneRow)
{
    form->resize(1000, 160);
    press("Accessory");
    QScrollBar *bar = grid()->verticalScrollBar();
    // Position 2 has to be reachable, or the bar would stop at its end and hide a wrong step.
    ASSERT_GT(bar->maximum(), 2);
    const QPoint inside(50, 20);
    const QPoint global = grid()->viewport()->mapToGlobal(inside);
    // Qt counts 120 units for one notch of a common wheel, and a negative delta scrolls down. The
    // pixel delta is left empty, so the view has only the angle to go by.
    auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(inside), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid()->viewport(), &wheel);
    };
    turn(-360); // three notches towards the user: still one row
    EXPECT_EQ(bar->value(), 1);
    turn(-120);
    EXPECT_EQ(bar->value(), 2);
    turn(120);
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(GridForm, ABurstOfResizesWritesTheSplittersOnce)
{
    std::vector<std::pair<int, int>> writes;
    // Catches the values in place of the settings, so that the number of writes can be counted.
    form->setSplitterWriter([&](int option, int mid) { writes.emplace_back(option, mid); });
    QTimer *timer = form->findChild<QTimer *>(QStringLiteral("tmrDraw"));
    ASSERT_TRUE(timer);
    // The values change with each step, so the one write shows which was kept: the last step is 9,
    // giving 150 + 9 = 159 and 380 - 9 = 371.
    for (int step = 0; step < 10; ++step) {
        form->noteNavigationSplitters(150 + step, 380 - step);
        form->resize(1000 - step * 10, 700);
        QApplication::processEvents();
    }
    // Nothing may be written while the resizes keep coming; the values wait for the timer.
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(timer->isActive());
    // Waits for the write itself and not for a fixed time, so a slow machine only makes the test
    // longer, up to the limit.
    ASSERT_TRUE(QTest::qWaitFor([&writes] { return !writes.empty(); }, test::loadedMachineWaitMs()))
        << "the form did not write its splitters " << test::withinLoadedMachineWait();
    // Comparing the whole list checks the number of writes together with their values.
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{159, 371}}));
    EXPECT_FALSE(timer->isActive()); // nothing more is pending

    // Left to itself the form writes section "Splitter Bar" of the settings.
    form->setSplitterWriter(nullptr);
    openForm();
    form->noteNavigationSplitters(210, 333);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return Settings::read(Settings::SplitterBar, QStringLiteral("Outlook_Mid")) == QStringLiteral("333"); },
        test::loadedMachineWaitMs()))
        << "the form did not write \"Outlook_Mid\" " << test::withinLoadedMachineWait();
    // The wait above ends on "Outlook_Mid", so the other value has to be stored by then too.
    EXPECT_EQ(Settings::read(Settings::SplitterBar, QStringLiteral("Outlook_Option")), QStringLiteral("210"));
}

TEST_F(GridForm, TheGridFillsTheFormRightOfTheToolbarAndKeepsItsWidthWhenTooNarrow)
{
    const int toolbar = form->toolbar()->width();
    // 420 twips are 28 pixels at 96 dots per inch.
    EXPECT_EQ(toolbar, GridLayout::twipsToPixels(420, dpi()));
    EXPECT_EQ(grid()->x(), toolbar);
    EXPECT_EQ(grid()->width(), 1000 - toolbar);
    form->resize(toolbar + 200, 300);
    // Read straight after the resize: a shown widget gets its resize event at once, so no settle()
    // is needed.
    EXPECT_EQ(grid()->width(), 200);
    // QRect::bottom() is the last row of pixels inside, so a height of 300 starting at 0 ends at
    // 299.
    EXPECT_EQ(grid()->geometry().bottom(), 299);
    form->resize(toolbar - 10, 300); // narrower than the toolbar: the grid keeps its width
    EXPECT_EQ(grid()->width(), 200);
}

TEST_F(GridForm, EditAndDeleteCellsShowTooltipsAndCallTheActionsWithTheRow)
{
    press("Part");
    const QModelIndex part1 = row(PA, 1);
    const QModelIndex part3 = row(PA, 3);
    EXPECT_EQ(grid()->toolTipAt(centreOf(part1, "Edit")), QStringLiteral("Edit Part"));
    EXPECT_EQ(grid()->toolTipAt(centreOf(part3, "Delete")), QStringLiteral("Delete Part"));
    EXPECT_EQ(grid()->toolTipAt(centreOf(part1, "PartNumber")), QString());
    const QModelIndex partHeader = model()->index(0, 0, row(CI, 1));
    // The header row has a cell in the button column too, but there is no part behind it to edit.
    EXPECT_EQ(grid()->toolTipAt(centreOf(partHeader, "Edit")), QString());
    EXPECT_EQ(grid()->toolTipAt(QPoint(5, grid()->viewport()->height() - 2)), QString());

    QHelpEvent help(QEvent::ToolTip, centreOf(part1, "Delete"),
                    grid()->viewport()->mapToGlobal(centreOf(part1, "Delete")));
    // Goes the way a resting mouse would, through the viewport's event handling, while the checks
    // above ask toolTipAt() directly.
    QApplication::sendEvent(grid()->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Delete Part"));

    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centreOf(part1, "Edit"));
    ASSERT_EQ(actions.edited, std::vector<int>{1});
    // There is no current part row until one is clicked, so this has to hold before the row is
    // read.
    ASSERT_TRUE(form->currentPartRow());
    EXPECT_EQ(form->currentPartRow()->line.partId, 1);
    EXPECT_EQ(form->currentPartRow()->circuit.name, QStringLiteral("SLC 1"));
    EXPECT_EQ(form->currentPartRow()->line.accessories.size(), 2u);

    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centreOf(part3, "Delete"));
    EXPECT_EQ(actions.deleted, std::vector<int>{3});
    // Part 3 is in circuit 2, so the current row follows the latest click and no longer describes
    // part 1.
    EXPECT_EQ(form->currentPartRow()->circuit.circuitId, 2);
    // A click beside the buttons starts nothing.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centreOf(part3, "PartDescription"));
    // Still one edit and one deletion in total.
    EXPECT_EQ(actions.edited.size() + actions.deleted.size(), 2u);

    press("Export");
    EXPECT_EQ(actions.exports, 1);
    // Export acts at once and names no state of the grid, so its button must not stay pressed as a
    // level button does.
    EXPECT_FALSE(form->toolbarButton(QStringLiteral("Export"))->isChecked());
}

TEST_F(GridForm, DraggingAHeaderBorderSizesTheBandsColumnAndRecordsIt)
{
    press("Part");
    const QModelIndex header = model()->index(0, 0, row(CI, 1));
    ASSERT_TRUE(model()->isHeaderRow(header));
    const QRect description = grid()->cellRect(header, QStringLiteral("PartDescription"));
    // Left plus width is the line between this column and the next, one pixel beyond
    // QRect::right().
    const QPoint border(description.left() + description.width(), description.center().y());
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(grid()->viewport(), border + QPoint(45, 0));
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, border + QPoint(45, 0));

    // Measured against the drawn width from before the drag, so the column must follow the mouse
    // pixel for pixel.
    EXPECT_EQ(grid()->columnPixels(PA, QStringLiteral("PartDescription")), description.width() + 45);
    // Every part row of every circuit follows, and the new width is what a requery puts back.
    EXPECT_EQ(grid()->cellRect(row(PA, 4), QStringLiteral("PartDescription")).width(), description.width() + 45);
    project.requery();
    settle();
    EXPECT_EQ(grid()->columnPixels(PA, QStringLiteral("PartDescription")), description.width() + 45);
}

} // namespace

// A header caption is never cut short: the grid draws a column at least as
// wide as its caption needs, and leaves the stored width alone.
TEST_F(GridForm, EveryColumnIsAtLeastAsWideAsItsCaption)
{
    const QFontMetrics metrics(grid()->font());
    for (const GridBandLevel band : {PS, CI, PA, AC})
        for (const GridColumn *column : grid()->gridLayout().band(band).visibleColumns()) {
            // A button column's caption is a single blank, so there is no text to make room for.
            if (column->kind == GridColumnKind::CellButton)
                continue;
            SCOPED_TRACE(column->caption.toStdString());
            EXPECT_GT(grid()->columnPixels(band, column->key), metrics.horizontalAdvance(column->caption));
        }

    GridLayout narrow = grid()->gridLayout();
    ASSERT_TRUE(narrow.setColumnWidth(PA, QStringLiteral("PartNumber"), 150));
    // 150 twips are 10 pixels at 96 dots per inch, far less than the caption needs, so the grid
    // has to widen the column by itself.
    grid()->setGridLayout(narrow);
    EXPECT_GT(grid()->columnPixels(PA, QStringLiteral("PartNumber")),
              metrics.horizontalAdvance(QStringLiteral("Part Number")));
    // The extra width is used for drawing only. If it were written back, a layout stored later
    // would carry a width nobody chose.
    EXPECT_EQ(grid()->gridLayout().band(PA).column(QStringLiteral("PartNumber"))->widthTwips, 150);
}
