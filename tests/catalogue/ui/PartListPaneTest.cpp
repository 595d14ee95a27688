/*
 * Drives the part list pane much as a user would, by choosing categories, picking rows, dragging
 * the splitter and switching tabs, and checks texts, visibility and geometry of real widgets. A
 * category click fills the list and sets frames and tabs; a row click then fills the details,
 * selectors and current boxes. The pane is built on a catalogue, project state and counters owned
 * by the fixture, and tests change these to see the pane follow. Widgets are measured in pixels,
 * while design sizes and the stored splitter position are in twips, 15 to a pixel.
 */
#include "../CatalogueFixture.h"

#include "ScriptedPrompter.h"
#include "catalogue/SlcLoopSummary.h"
#include "catalogue/ui/CandelaSelector.h"
#include "catalogue/ui/CurrentDrawStrip.h"
#include "catalogue/ui/PartListPane.h"
#include "catalogue/ui/SlcCountersFrame.h"
#include "catalogue/ui/SlcSummaryWindow.h"
#include "catalogue/ui/WattTapSelector.h"
#include "model/ProjectState.h"
#include "model/SlcCounters.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace bvst;
using bvst::test::IntelligentPanel;

namespace {

// A node of level 1: key, caption and the caption of the root above it.
CategoryNode categoryNode(const char *key, const char *text)
{
    return {1, QString::fromLatin1(key), QString::fromLatin1(text), QStringLiteral("Circuit Options - RN4460SS")};
}
// Level 2, with the caption of its category as parent and not the key: the horn type names
// Notification Appliances, not NA.
CategoryNode typeNode(const char *key, const char *text, const char *parent)
{
    return {2, QString::fromLatin1(key), QString::fromLatin1(text), QString::fromLatin1(parent)};
}

const CategoryNode Notification = categoryNode("NA", "Notification Appliances");
const CategoryNode Batteries = categoryNode("BT", "Batteries");
const CategoryNode Telephones = categoryNode("TF", "Fire Fighter Telephone");
const CategoryNode Addressable = categoryNode("IDA", "Addressable Initiating Devices");

class PartListPaneTest : public bvst::test::CatalogueTest {
protected:
    // State and settings are prepared before the pane is made. Removing the settings file lets the
    // splitter start at its design position, whatever an earlier test stored.
    void SetUp() override
    {
        CatalogueTest::SetUp();
        log = test::ScriptedPrompter::install();
        Folders::setProgramFolderOverride(test::fixtureCatalogueFolder());
        QFile::remove(Settings::path());
        state.panelPartNumber = IntelligentPanel;
        state.systemVoltage = 24;
        form = makeForm();
    }
    void TearDown() override
    {
        // The pane goes first, while the program folder it was made with is still in force.
        form.reset();
        Folders::setProgramFolderOverride(QString());
    }

    // Shows the pane at a fixed size, because places are checked in pixels and the layouts of
    // hidden widgets are not applied.
    std::unique_ptr<PartListPane> makeForm()
    {
        auto made = std::make_unique<PartListPane>(catalogue, state, counters);
        made->resize(900, 500);
        made->show();
        return made;
    }

    // Clicks the row of the part number (rows count from 1).
    void clickPart(const QString &partNumber)
    {
        // itemClick counts rows from 1 and the tree from 0, hence row - 1. FAIL leaves this helper
        // but not the test that called it.
        for (int row = 1; row <= form->partList()->topLevelItemCount(); ++row)
            if (form->partList()->topLevelItem(row - 1)->text(0) == partNumber) {
                form->itemClick(row);
                return;
            }
        FAIL() << "no row " << partNumber.toStdString();
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (int row = 0; row < form->partList()->topLevelItemCount(); ++row)
            texts.append(form->partList()->topLevelItem(row)->text(0));
        return texts;
    }

    std::array<QString, 4> currents() const
    {
        return {form->currentStrip()->text(0), form->currentStrip()->text(1), form->currentStrip()->text(2),
                form->currentStrip()->text(3)};
    }

    // Lets the layouts place what changed.
    void settle() const
    {
        // A null receiver means that the posted layout requests of all widgets are delivered now
        // instead of when the event loop next runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        form->layout()->activate();
    }

    // Looks a widget up by object name; the name has to exist, as heightOf() uses the result
    // straight away.
    QWidget *child(const char *name) const { return form->findChild<QWidget *>(QString::fromLatin1(name)); }
    int heightOf(const char *name) const { return child(name)->height(); }

    std::shared_ptr<test::ScriptedPrompter::Log> log;
    ProjectState state;
    SlcCounters counters;
    // Declared last and therefore destroyed before the state and counters it was built on.
    std::unique_ptr<PartListPane> form;
};

TEST_F(PartListPaneTest, CategoryClickListsThePartsAndSetsFramesAndTabs)
{
    form->nodeClick(Notification);
    EXPECT_EQ(rowTexts(), (QStringList{"HS-1", "SP-1"}));
    // The category decides which frame has a height: here the manufacturer frame with 510 / 15 =
    // 34, for addressable devices the loop counters with 1080 / 15 = 72.
    EXPECT_EQ(heightOf("fraCompany"), 34); // 510 twips
    EXPECT_EQ(heightOf("fraSLC"), 0);
    EXPECT_TRUE(form->tabs()->isTabVisible(PartListPane::CandelaTab));
    EXPECT_EQ(form->tabs()->currentIndex(), PartListPane::CandelaTab);
    // No row looks picked, and the details stay empty, until the user picks one.
    EXPECT_EQ(form->partList()->currentItem(), nullptr);
    EXPECT_TRUE(form->partList()->selectedItems().isEmpty());
    EXPECT_TRUE(form->partNumberShown().isEmpty());
    QTreeWidget *list = form->partList();
    // The row's rectangle can be relied on once the layout has run; the click then goes through
    // the viewport like a real one, not through itemClick() as in clickPart().
    settle();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem *>{list->topLevelItem(1)});
    EXPECT_EQ(form->partNumberShown(), QStringLiteral("SP-1"));
    form->nodeClick(Notification);
    EXPECT_TRUE(form->partList()->selectedItems().isEmpty());
    EXPECT_TRUE(form->partNumberShown().isEmpty());

    form->chooseManufacturer(1); // Corvanne lists again
    EXPECT_EQ(rowTexts(), (QStringList{"SS-1", "ST-1"}));
    // The list holds one N/A row here instead of being empty. The type also decides on the tab,
    // which is hidden for horns and shown for speakers.
    form->nodeClick(typeNode("NAHORNAPPLNC", "Horn", "Notification Appliances"));
    EXPECT_FALSE(form->tabs()->isTabVisible(PartListPane::CandelaTab));
    EXPECT_EQ(rowTexts(), (QStringList{"N/A"}));
    form->nodeClick(typeNode("NASPEAKERDVC", "Speaker", "Notification Appliances"));
    EXPECT_TRUE(form->tabs()->isTabVisible(PartListPane::CandelaTab));

    form->nodeClick(Addressable);
    EXPECT_EQ(heightOf("fraCompany"), 0);
    EXPECT_EQ(heightOf("fraSLC"), 72); // 1080 twips
    EXPECT_FALSE(form->tabs()->isTabVisible(PartListPane::CandelaTab));

    // The root empties the list and the details and leaves the frames.
    clickPart(QStringLiteral("PD-1"));
    form->nodeClick({0, QString(), QStringLiteral("Circuit Options - RN4460SS"), QString()});
    EXPECT_EQ(form->partList()->topLevelItemCount(), 0);
    EXPECT_TRUE(form->partNumberShown().isEmpty());
    EXPECT_EQ(heightOf("fraSLC"), 72);
    EXPECT_EQ(currents(), (std::array<QString, 4>{"0", "0", "0", "0"}));
}

TEST_F(PartListPaneTest, HeaderClickReversesEachGroupAndKeepsDiscontinuedLast)
{
    form->nodeClick(Telephones);
    // Two groups, each in order of character codes: 9TF, ZB-1, ab-0, and after them the
    // discontinued -1TF, AB-2. Lower case sorts behind upper case, which is why ab-0 follows ZB-1.
    EXPECT_EQ(rowTexts(), (QStringList{"9TF", "ZB-1", "ab-0", "-1TF", "AB-2"}));
    Q_EMIT form->partList()->header()->sectionClicked(1); // "Description" sorts nothing
    EXPECT_EQ(rowTexts(), (QStringList{"9TF", "ZB-1", "ab-0", "-1TF", "AB-2"}));
    Q_EMIT form->partList()->header()->sectionClicked(0);
    // Each group is turned round by itself, so AB-2 comes to stand before -1TF and both stay at
    // the end.
    EXPECT_EQ(rowTexts(), (QStringList{"ab-0", "ZB-1", "9TF", "AB-2", "-1TF"}));
}

TEST_F(PartListPaneTest, OptionBoxesSkipAdditionalAndIncompatibleAndPreTickRequired)
{
    form->nodeClick(Addressable);
    clickPart(QStringLiteral("PD-1"));
    const QList<QCheckBox *> boxes = form->optionBoxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->objectName(), QStringLiteral("chkOptions0"));
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("B-1 - Standard base"));
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_EQ(boxes[1]->objectName(), QStringLiteral("chkOptions1"));
    EXPECT_FALSE(boxes[1]->isChecked());
    EXPECT_EQ(boxes[0]->y(), 3);  // 45 twips
    EXPECT_EQ(boxes[1]->y(), 54); // 45 + 630 + 135
    // The part itself comes first, followed by the ticked options; the second box is not ticked
    // and adds nothing.
    EXPECT_EQ(form->selectedPartNumbers(), (QStringList{"PD-1", "B-1"}));
    EXPECT_EQ(form->descriptionShown(), QStringLiteral("Photoelectric detector"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblNote"))->text(), QStringLiteral("Mount on a base."));
    EXPECT_FALSE(form->findChild<QLabel *>(QStringLiteral("imgNote"))->isHidden());
    // A part without options leaves only the hidden first box.
    clickPart(QStringLiteral("SPLIT-1"));
    EXPECT_EQ(form->optionBoxes().size(), 1);
    EXPECT_TRUE(form->optionBoxes()[0]->isHidden());
    // The box that stays behind hidden must not add a number of its own.
    EXPECT_EQ(form->selectedPartNumbers(), (QStringList{"SPLIT-1"}));
}

TEST_F(PartListPaneTest, TheTypeCodeShowsTheRightSelectorAndTheCurrentBoxes)
{
    form->nodeClick(Notification);
    clickPart(QStringLiteral("HS-1"));
    EXPECT_FALSE(form->candelaSelector()->isHidden());
    EXPECT_TRUE(form->wattTapSelector()->isHidden());
    EXPECT_EQ(form->tabs()->currentIndex(), PartListPane::CandelaTab);
    EXPECT_EQ(form->candelaSelector()->xmlCandelaText(), QStringLiteral("15")); // lowest offered rating
    EXPECT_EQ(currents(), (std::array<QString, 4>{"0", "0.035", "0", "0.036"}));

    clickPart(QStringLiteral("SP-1")); // a speaker leaves the boxes as they were
    EXPECT_TRUE(form->candelaSelector()->isHidden());
    EXPECT_FALSE(form->wattTapSelector()->isHidden());
    EXPECT_EQ(form->wattTapSelector()->availability(),
              (TapAvailability{true, true, false, true, false, false, false, false}));
    // Slot 0 is the lowest available tap, and it is chosen without a click.
    EXPECT_EQ(form->wattTapSelector()->wattTapText(), QStringLiteral("1/8 Watt Tap"));
    EXPECT_EQ(currents()[1], QStringLiteral("0.035"));

    form->chooseManufacturer(1);
    clickPart(QStringLiteral("SS-1"));
    EXPECT_FALSE(form->candelaSelector()->isHidden());
    EXPECT_FALSE(form->wattTapSelector()->isHidden());

    // The supply type is changed after the pane was built, and the next click uses it. It stays
    // set for PS-1 below, whose second value is therefore 0.25 and not 0.2.
    state.powerSupplyType = QStringLiteral("Filtered");
    clickPart(QStringLiteral("ST-1"));
    EXPECT_EQ(currents()[1], QStringLiteral("0.031"));

    form->nodeClick(categoryNode("PS", "Auxiliary Power Supplies"));
    clickPart(QStringLiteral("PS-1"));
    EXPECT_FALSE(form->tabs()->isTabVisible(PartListPane::CandelaTab));
    EXPECT_EQ(currents(), (std::array<QString, 4>{"0.1", "0.25", "0.1", "0.2"}));
    form->nodeClick(Telephones);
    // Nines are put in first so that the zeros afterwards must come from the click.
    form->currentStrip()->setTexts({"9", "9", "9", "9"});
    clickPart(QStringLiteral("ZB-1")); // CurrentDraw "False"
    EXPECT_EQ(currents(), (std::array<QString, 4>{"0", "0", "0", "0"}));
}

TEST_F(PartListPaneTest, RowClicksMoveTheBoldAndASecondClickDoesNothing)
{
    form->nodeClick(Telephones);
    clickPart(QStringLiteral("ZB-1"));
    EXPECT_TRUE(form->partList()->topLevelItem(1)->font(0).bold());
    // The boxes get a text that no part has; if the second click filled the details again, the x
    // would be gone.
    form->currentStrip()->setTexts({"x", "x", "x", "x"});
    clickPart(QStringLiteral("ZB-1"));
    EXPECT_EQ(currents()[0], QStringLiteral("x"));
    clickPart(QStringLiteral("9TF"));
    EXPECT_FALSE(form->partList()->topLevelItem(1)->font(0).bold());
    EXPECT_TRUE(form->partList()->topLevelItem(0)->font(1).bold());
    // The picked row's bold texts stay whole in their columns where the list
    // has the room (the part number beside its 16-pixel picture, 3 pixels
    // either side of a text); every cell's whole text is its tooltip.
    const QTreeWidgetItem *picked = form->partList()->topLevelItem(0);
    for (int column = 0; column < 2; ++column) {
        EXPECT_LE(QFontMetrics(picked->font(column)).horizontalAdvance(picked->text(column)) + 6
                      + (column == 0 ? 16 : 0),
                  form->partList()->columnWidth(column))
            << picked->text(column).toStdString();
        for (int row = 0; row < form->partList()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = form->partList()->topLevelItem(row);
            EXPECT_EQ(item->toolTip(column), item->text(column));
        }
    }
    // Both indexes count rows from 1: ZB-1 was row 2 and 9TF is row 1.
    EXPECT_EQ(form->previousPartIndex(), 2);
    EXPECT_EQ(form->currentPartIndex(), 1);

    form->nodeClick(categoryNode("VS", "Voice Systems"));
    form->currentStrip()->setTexts({"x", "x", "x", "x"});
    clickPart(QStringLiteral("N/A"));
    EXPECT_EQ(form->partNumberShown(), QStringLiteral("N/A"));
    EXPECT_EQ(currents(), (std::array<QString, 4>{"0", "0", "0", "0"}));
    // The N/A row shows its number and zero currents but is not set in bold as a picked part is.
    EXPECT_FALSE(form->partList()->topLevelItem(0)->font(0).bold());
}

TEST_F(PartListPaneTest, SplitterKeepsBothSidesWholeAndIsRemembered)
{
    EXPECT_EQ(form->splitterPosition(), PartListPane::DesignSplitterPosition);
    form->nodeClick(Notification); // the manufacturer frame widens what the list column needs
    settle();

    // Handle 1 lies between the first two widgets; handle 0 of a QSplitter is always hidden.
    QSplitterHandle *handle = form->splitter()->handle(1);
    struct Case {
        int dragPixels;
        const QWidget *side; // the side that the drag squeezes to what it needs
    };
    // 2000 pixels are more than the 900 of the pane, so each drag ends at the limit of the side it
    // presses on.
    for (const Case &c : {Case{-2000, form->listColumn()}, Case{+2000, form->tabs()}}) {
        const QPoint grip(handle->width() / 2, 5);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(handle, grip + QPoint(c.dragPixels, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(c.dragPixels, 0));
        settle();
        EXPECT_EQ(c.side->width(), c.side->minimumSizeHint().width()) << c.dragPixels;
        // The position in twips is the list column's width times 15, and it is in the settings as
        // soon as the drag is over. The default of 0 would give away a value that was not stored.
        EXPECT_EQ(form->splitterPosition(), form->listColumn()->width() * 15.0);
        EXPECT_EQ(Settings::readDouble(Settings::SplitterBar, QStringLiteral("Explorer_Optional"), 0),
                  form->splitterPosition());
    }
    // The next pane starts where the last drag left the splitter.
    const double last = form->splitterPosition();
    // The old pane is gone before the new one is made, so the position has to travel by way of the
    // settings.
    form.reset();
    form = makeForm();
    EXPECT_EQ(form->splitterPosition(), last);
}

// The stored position comes from the settings file and may be anything: the
// pane still shows the list column left of the tabs, both inside it.
TEST_F(PartListPaneTest, AnyStoredSplitterPositionGivesAnOrderlyPane)
{
    // The texts are a value near the int limit, its negative, one far beyond any int, two that are
    // not finite, and an ordinary one. Each is stored before a new pane is made.
    for (const char *stored : {"2147483600", "-2147483600", "1e300", "nan", "inf", "3600.5"}) {
        Settings::write(Settings::SplitterBar, QStringLiteral("Explorer_Optional"), QString::fromLatin1(stored));
        form.reset();
        form = makeForm();
        settle();
        const QWidget *list = form->listColumn();
        const QWidget *tabs = form->tabs();
        EXPECT_GT(list->width(), 0) << stored;
        EXPECT_GT(tabs->width(), 0) << stored;
        EXPECT_LT(list->geometry().right(), tabs->geometry().left()) << stored;
        EXPECT_LE(tabs->geometry().right(), form->splitter()->width()) << stored;
    }
}

TEST_F(PartListPaneTest, CurrentStripPushesTheListDown)
{
    // A widget's own position is relative to its parent; mapping into the pane makes list and tabs
    // comparable.
    const auto placeOf = [this](const QWidget *widget) {
        return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
    };
    settle();
    const QRect hidden = placeOf(form->partList());
    form->setCurrentDrawShown(true);
    settle();
    // 440 / 15 is 29.33, and the fraction is dropped; the list must lose the same 29 in height
    // that it moves down.
    EXPECT_EQ(form->currentStrip()->height(), 29); // 440 twips
    EXPECT_EQ(placeOf(form->partList()).y(), hidden.y() + 29);
    EXPECT_EQ(placeOf(form->partList()).height(), hidden.height() - 29);
    EXPECT_EQ(placeOf(form->tabs()).y(), 29);
    form->setCurrentDrawShown(false);
    settle();
    // Hiding the strip has to give back the very same rectangle, or repeated toggling would make
    // the list creep.
    EXPECT_EQ(placeOf(form->partList()), hidden);
    EXPECT_EQ(form->currentStrip()->height(), 0);
    // Restoring sets the state it is given: false on a hidden strip leaves it hidden.
    form->restoreCurrentDrawPane(false);
    EXPECT_FALSE(form->isCurrentDrawShown());
    form->restoreCurrentDrawPane(true);
    EXPECT_TRUE(form->isCurrentDrawShown());
}

// At the default dividers of a small main window the pane is narrower than
// the add bar's design width; the Add button must stay inside the bar.
// A candela selector whose shown captions need more than the frame's drawn width.
class WideCandelaSelector : public CandelaChooser {
public:
    // 480 pixels are more than the 317 that the selector has at its drawn size, so the frame has
    // to grow.
    QSize minimumSizeHint() const override { return {480, 60}; }
};

TEST_F(PartListPaneTest, TheCandelaFrameGrowsToWhatTheCaptionsNeed)
{
    // No delete is needed here: the frame becomes the selector's Qt parent and so its owner.
    form->setCandelaSelector(new WideCandelaSelector);
    form->nodeClick(Notification);
    clickPart(QStringLiteral("HS-1"));
    settle();
    QWidget *selector = form->candelaSelector();
    const QWidget *frame = selector->parentWidget();
    EXPECT_EQ(selector->width(), 480);
    // The selector's right edge must lie inside the frame with at least one pixel to spare.
    EXPECT_LT(selector->geometry().right(), frame->width() - 1);

    // A selector that needs less keeps the drawn size.
    form->setCandelaSelector(new CandelaChooser);
    // A second click on the row already picked does nothing, so another part is clicked in between
    // to have the new selector filled.
    clickPart(QStringLiteral("SP-1"));
    clickPart(QStringLiteral("HS-1"));
    settle();
    // Fractions are dropped here too: 4760 / 15 = 317.33 and 5000 / 15 = 333.33.
    EXPECT_EQ(form->candelaSelector()->width(), 317); // 4760 twips
    EXPECT_EQ(frame->width(), 333);                   // 5000 twips
}

// Where the settings column is narrower than the boxes' drawn width, the
// boxes narrow with it, so the page does not scroll sideways while every
// rating caption still shows whole.
TEST_F(PartListPaneTest, ANarrowSettingsColumnDoesNotScrollSideways)
{
    form->resize(760, 500);
    form->nodeClick(Notification);
    form->chooseManufacturer(1);
    clickPart(QStringLiteral("SS-1")); // a speaker-strobe shows both boxes
    settle();
    const auto *page = form->findChild<QScrollArea *>(QStringLiteral("picContainer1"));
    ASSERT_NE(page, nullptr);
    // Stops the test if the column turns out wide enough, because the checks below would then pass
    // without the boxes having narrowed.
    ASSERT_LT(page->viewport()->width(), 333) << "the column must be narrower than the boxes' drawn width";
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    for (const QWidget *selector :
         {static_cast<QWidget *>(form->candelaSelector()), static_cast<QWidget *>(form->wattTapSelector())}) {
        // Narrowing ends at the minimum size hint, the width at which the captions still show
        // whole.
        EXPECT_GE(selector->width(), selector->minimumSizeHint().width());
        EXPECT_LE(selector->parentWidget()->geometry().right(), page->viewport()->width());
    }
}

TEST_F(PartListPaneTest, TheManufacturerButtonsShowTheirWholeCaptions)
{
    form->nodeClick(Notification);
    const QWidget *frame = child("fraCompany");
    // 4200 twips are 280 pixels; 0 asks for less than the column can shrink to and so tries its
    // smallest width.
    for (const double position : {PartListPane::DesignSplitterPosition, 4200.0, 0.0}) {
        form->setSplitterPosition(position);
        settle();
        for (int i = 0; i < 3; ++i) {
            const auto *button = form->findChild<QRadioButton *>(QStringLiteral("optCompany%1").arg(i));
            SCOPED_TRACE(button->text().toStdString() + " at " + std::to_string(position));
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_TRUE(QRect(QPoint(0, 0), frame->size()).contains(button->geometry()));
        }
    }
}

TEST_F(PartListPaneTest, TheAddButtonStaysInsideTheBarOfANarrowPane)
{
    for (const int width : {900, 600, 450}) {
        form->resize(width, 360);
        settle();
        const QRect button = form->addButton()->geometry();
        const QRect bar = form->addBar()->geometry();
        // The button's geometry is relative to the bar, so the bar's rectangle is moved to the
        // origin for the comparison.
        EXPECT_TRUE(QRect(QPoint(0, 0), bar.size()).contains(button)) << "pane width " << width;
        // QRect::bottom() is the last pixel row inside the rectangle, hence height - 1 for a bar
        // at the pane's lower edge.
        EXPECT_EQ(bar.bottom(), form->height() - 1) << "pane width " << width;
        const QWidget *note = form->findChild<QLabel *>(QStringLiteral("lblNote"));
        EXPECT_LE(note->geometry().right(), button.left()) << "pane width " << width;
        EXPECT_TRUE(form->addButton()->isVisibleTo(form.get()));
    }
}

// Hosted on a dark workspace, the pane keeps its own face so that the tab
// captions and the part number are drawn in the normal text colour.
TEST_F(PartListPaneTest, TabCaptionsAreReadableOnADarkHost)
{
    QWidget host;
    host.setBackgroundRole(QPalette::Dark);
    host.setAutoFillBackground(true);
    form->setParent(&host);
    EXPECT_EQ(form->tabs()->tabText(PartListPane::CandelaTab), QStringLiteral("Device Settings"));
    EXPECT_EQ(form->tabs()->tabText(PartListPane::OptionsTab), QStringLiteral("Optional Equipment"));
    EXPECT_EQ(form->tabs()->tabBar()->foregroundRole(), QPalette::WindowText);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("lblPartNumber"))->foregroundRole(), QPalette::WindowText);
    // The pane is taken back before the host goes out of scope; otherwise the host would delete
    // its child, and the unique_ptr would delete it again.
    form->setParent(nullptr);
}

TEST_F(PartListPaneTest, EachTabKeepsItsScrollPosition)
{
    form->nodeClick(Addressable);
    clickPart(QStringLiteral("PD-1"));
    form->tabs()->setCurrentIndex(PartListPane::OptionsTab);
    // The second option box starts at 54 pixels, so a page 60 high cannot hold both and has to
    // scroll.
    form->pageArea(PartListPane::OptionsTab)->setFixedHeight(60); // too small for the options
    settle();
    QScrollBar *scroll = form->pageScrollBar(PartListPane::OptionsTab);
    ASSERT_FALSE(scroll->isHidden());
    ASSERT_GT(scroll->maximum(), 30);
    scroll->setValue(30);
    // Scrolled content has a negative y: it has moved up behind the upper edge of the page.
    const int scrolledTop = form->pageContent(PartListPane::OptionsTab)->y();
    ASSERT_LT(scrolledTop, 0);
    // The addressable category hides this tab, so it is made visible and chosen again; that way
    // the page has really changed before the return to the options.
    form->tabs()->setCurrentIndex(PartListPane::CandelaTab);
    form->tabs()->setTabVisible(PartListPane::CandelaTab, true);
    form->tabs()->setCurrentIndex(PartListPane::CandelaTab);
    form->tabs()->setCurrentIndex(PartListPane::OptionsTab);
    EXPECT_EQ(form->pageContent(PartListPane::OptionsTab)->y(), scrolledTop);
}

TEST_F(PartListPaneTest, SlcGroupsFollowTheNumberOfLoops)
{
    struct Case {
        int loops;
        std::array<bool, 4> shown;
        bool viewMore;
    };
    // Loop 1 is left as it is from one loop on, so the case that hides it comes last.
    const Case cases[] = {{6, {true, true, true, true}, true},     {4, {true, true, true, true}, false},
                          {3, {true, true, true, false}, false},   {2, {true, true, false, false}, false},
                          {1, {true, false, false, false}, false}, {0, {false, false, false, false}, false}};
    SlcCountersFrame *frame = form->slcFrame();
    for (const Case &c : cases) {
        // Loop 3 gets 30 and 3, for example, so a mix-up of loops or of the two counts shows up at
        // once.
        for (int loop = 1; loop <= 4; ++loop)
            counters.setLoop(loop, {loop * 10, loop});
        int loops = c.loops;
        // The number is captured by value, so the function stays valid after this pass of the
        // loop.
        form->setSlcLoopCounter([loops] { return loops; });
        frame->showSLCCounters(c.loops);
        for (int loop = 1; loop <= 4; ++loop) {
            SCOPED_TRACE(testing::Message() << c.loops << " loops, loop " << loop);
            EXPECT_EQ(frame->isLoopShown(loop), c.shown[loop - 1]);
            // Showing is no change of the configuration: a hidden loop keeps
            // its counters, and its boxes still say them.
            EXPECT_EQ(counters.loop(loop), (SlcCounters::Loop{loop * 10, loop}));
            EXPECT_EQ(frame->counterText(loop, false), QString::number(loop * 10));
            EXPECT_EQ(frame->counterText(loop, true), QString::number(loop));
        }
        // Four loops fit the frame; with six the button is there to lead to the rest.
        EXPECT_EQ(!frame->viewMoreButton()->isHidden(), c.viewMore) << c.loops;
    }
    frame->hideSLC2Counters();
    EXPECT_FALSE(frame->isLoopShown(2));
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("linSLC2"))->isHidden());
    frame->showSLC2Counters();
    EXPECT_TRUE(frame->isLoopShown(2));
    // Setting the limits on the counters is enough for the new caption; nothing is called on the
    // frame.
    counters.setLimits({636, 159, 159, QStringLiteral("Max 159 / 159 per SLC")});
    EXPECT_EQ(frame->title(), QStringLiteral("Max 159 / 159 per SLC"));
}

// Until a configuration gives its limits the frame shows its design caption;
// a panel whose template gives none (a conventional panel) shows no caption.
TEST_F(PartListPaneTest, TheSlcCaptionIsThePanelsEvenWhenItGivesNone)
{
    counters.forgetLimits();
    SlcCountersFrame *frame = form->slcFrame();
    EXPECT_EQ(frame->title(), QString::fromLatin1(SlcCountersFrame::DesignCaption));
    counters.setLimits({636, 159, 159, QStringLiteral("Max 159 / 159 per SLC")});
    EXPECT_EQ(frame->title(), QStringLiteral("Max 159 / 159 per SLC"));
    // Limits without a caption are not the same as no limits: the first gives an empty title,
    // while forgetting them brings the design caption back.
    counters.setLimits({});
    EXPECT_EQ(frame->title(), QString());
    counters.forgetLimits();
    EXPECT_EQ(frame->title(), QString::fromLatin1(SlcCountersFrame::DesignCaption));
}

TEST_F(PartListPaneTest, ViewMoreShowsTheLoopSummary)
{
    // The panel maximum comes first here but last in SlcLoopSummary::text(), where the limits are
    // passed as text.
    counters.setLimits({636, 159, 159, QString()});
    form->setSlcLineSource([] {
        return QList<SlcLineCount>{{QStringLiteral("SLC 1"), 3, 1}, {QStringLiteral("SLC 5"), 2, 0}};
    });
    QTest::mouseClick(form->slcFrame()->viewMoreButton(), Qt::LeftButton);
    auto *window = form->findChild<SlcSummaryWindow *>(QStringLiteral("frmMoreSLC"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The window is not modal, so the pane can be used while the summary is open.
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SLC Loop Information"));
    EXPECT_EQ(window->summary(),
              SlcLoopSummary::text({{QStringLiteral("SLC 1"), 3, 1}, {QStringLiteral("SLC 5"), 2, 0}},
                                   QStringLiteral("159"), QStringLiteral("159"), QStringLiteral("636")));
    // The button closes the window without destroying it at once, as the next check still asks the
    // same object.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PartListPaneTest, ImageListGivesRowsTheirIconsAndReportsABrokenFile)
{
    form->loadImageList();
    // One image for each entry of the fixture's list: twelve det keys and three more.
    EXPECT_EQ(form->imageCount(), 15);
    EXPECT_TRUE(log->messages.isEmpty());

    const QString broken = test::temporaryRoot() + QStringLiteral("/broken-images");
    QDir().mkpath(broken + QStringLiteral("/data"));
    QFile file(broken + QStringLiteral("/data/graphics.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<ImageList><Group>");
    // Closing writes the buffered text to disk before the pane reads the file.
    file.close();
    Folders::setProgramFolderOverride(broken);
    // A new pane starts without images, so a count of 0 shows that the broken file gave none.
    auto fresh = std::make_unique<PartListPane>(catalogue, state, counters);
    fresh->loadImageList();
    EXPECT_EQ(fresh->imageCount(), 0);
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages[0].icon, PromptIcon::None);
}

} // namespace
