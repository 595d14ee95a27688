/*
 * Tests percent bar painting and mouse wheel scrolling without looking at a screen: cells are
 * painted into small images whose pixels are then compared, and wheel events are built by hand and
 * sent to a table. The bar is tested first through paintPercentBar, with colours the test chooses,
 * and at the end through PercentBarDelegate, which takes the value from a model and the selection
 * from the style option. The table tests share a fixture that shows a form with a 100-row grid, so
 * that there is something to scroll.
 */
#include "widgets/PercentBarDelegate.h"
#include "widgets/WheelScroller.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// These colours must differ from one another and from the black the images start with, because the
// checks tell bar, text and background apart by exact colour. The delegate test passes no bar
// colour, so Bar must also equal the one the delegate uses itself.
const QColor Bar(49, 74, 255);
const QColor Back(255, 255, 255);
const QColor SelectedBack(0, 120, 215);
const QColor SelectedText(250, 250, 250);

PercentBarColours colours()
{
    PercentBarColours c;
    c.bar = Bar;
    c.back = Back;
    c.selectedBack = SelectedBack;
    c.selectedText = SelectedText;
    return c;
}

// Paints one cell 101 pixels wide into an image with a row of spare pixels
// below it (the bar reaches one pixel under the cell).
QImage paint(int percent, bool selected, bool showText)
{
    QImage image(101, 21, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintPercentBar(&painter, QRect(0, 0, 101, 19), percent, colours(), selected, showText);
    painter.end();
    return image;
}

// The first column whose top-row pixel is not the bar colour (the bar's width).
int barWidthIn(const QImage &image)
{
    int x = 0;
    while (x < image.width() && QColor(image.pixel(x, 1)) == Bar)
        ++x;
    return x;
}

TEST(PercentBar, BarCoversTheShareOfTheCell)
{
    struct Case {
        int percent, width;
    };
    // The expected width is the whole part of 101 * percent / 100, with percent held to 0..100: 50
    // gives 50.5 and so 50 columns, 100 gives all 101, -20 counts as 0 and 180 as 100.
    const Case cases[] = {{0, 0}, {50, 50}, {100, 101}, {-20, 0}, {180, 101}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        const QImage image = paint(c.percent, false, false);
        EXPECT_EQ(barWidthIn(image), c.width);
        for (int x = c.width; x < image.width(); ++x)
            ASSERT_EQ(QColor(image.pixel(x, 1)), Back) << x;
        // The area reaches one pixel below the cell and no further.
        EXPECT_EQ(QColor(image.pixel(100, 19)), c.width == 101 ? Bar : Back);
        EXPECT_EQ(QColor(image.pixel(100, 20)), QColor(Qt::black));
    }
}

TEST(PercentBar, TextIsInvertedInsideTheBar)
{
    auto count = [](const QImage &image, const QColor &colour, int from, int to) {
        int n = 0;
        // Rows 0 to 18 are the cell itself, 101 * 19 = 1919 pixels, so asking for more than 1500
        // of one colour leaves up to 418 for the text and its blended edges.
        for (int y = 0; y < 19; ++y)
            for (int x = from; x < to; ++x)
                n += QColor(image.pixel(x, y)) == colour;
        return n;
    };
    // 0 %: no bar, the text in the bar colour on the background.
    const QImage empty = paint(0, false, true);
    EXPECT_GT(count(empty, Bar, 0, 101), 0);
    EXPECT_GT(count(empty, Back, 0, 101), 1500);
    // 100 %: the whole cell in the bar colour, the text in the background colour.
    const QImage full = paint(100, false, true);
    EXPECT_GT(count(full, Back, 0, 101), 0);
    EXPECT_GT(count(full, Bar, 0, 101), 1500);
    // Without text the full bar is one colour.
    EXPECT_EQ(count(paint(100, false, false), Bar, 0, 101), 101 * 19);
}

TEST(PercentBar, SelectedCellShowsNoBarWhateverItsValue)
{
    for (int percent : {0, 40, 100}) {
        SCOPED_TRACE(percent);
        const QImage image = paint(percent, true, false);
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(QColor(image.pixel(x, 5)), SelectedBack) << x;
        // The text shows on the selected background, and nothing in the bar colour.
        const QImage withText = paint(percent, true, true);
        int text = 0;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < withText.width(); ++x) {
                const QColor pixel(withText.pixel(x, y));
                ASSERT_NE(pixel, Bar);
                // Any pixel that is not background counts as text, blended edges included, so the
                // check does not depend on the font.
                text += pixel != SelectedBack;
            }
        EXPECT_GT(text, 0);
    }
}

class GridTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.resize(400, 300);
        grid = new QTableWidget(100, 4, &form);
        grid->setGeometry(20, 30, 300, 200);
        // Scrolling by item makes the scroll bar's value count rows, so one row is a step of 1
        // whatever the row height.
        grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        form.show();
        // Lets the pending show and layout events run, so the scroll range is known before a test
        // moves the bar.
        QApplication::processEvents();
    }
    QWidget form;
    QTableWidget *grid = nullptr;
};

TEST_F(GridTest, EachWheelEventScrollsOneRowUnderThePointer)
{
    WheelScroller scroller;
    scroller.install(&form);
    QScrollBar *bar = grid->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    auto wheel = [&](int delta) {
        const QPoint local(50, 50);
        // The angle delta carries the movement: 120 is one notch and a negative value scrolls
        // down. The pixel delta stays null.
        QWheelEvent event(local, grid->viewport()->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(bar->value(), 1);
    wheel(-360); // several notches in one event still scroll one row
    EXPECT_EQ(bar->value(), 2);
    wheel(120);
    EXPECT_EQ(bar->value(), 1);

    scroller.uninstall(&form);
    // With Qt's usual three lines per notch the view goes from 1 to 4. The check needs a desktop
    // setting other than one line, which would also end at 2.
    wheel(-120);
    EXPECT_NE(bar->value(), 2) << "unhooked, the view scrolls as it would by itself";
}

TEST_F(GridTest, PointerOnTheRightOrBottomEdgeCountsAsInside)
{
    const QPoint origin = grid->mapToGlobal(QPoint(0, 0));
    // A widget's own pixels end at width - 1 and height - 1, so for this 300 by 200 grid the
    // offset (300, 200) is already one past them and still counts, while 301 does not.
    EXPECT_TRUE(WheelScroller::pointInWidget(grid, origin + QPoint(grid->width(), grid->height())));
    EXPECT_TRUE(WheelScroller::pointInWidget(grid, origin));
    EXPECT_FALSE(WheelScroller::pointInWidget(grid, origin + QPoint(grid->width() + 1, 0)));
    EXPECT_FALSE(WheelScroller::pointInWidget(grid, origin - QPoint(1, 0)));
    EXPECT_FALSE(WheelScroller::pointInWidget(nullptr, origin));
}

} // namespace

namespace {

TEST(PercentBarDelegate, RoundsTheCellValueAndHonoursSelection)
{
    QStandardItemModel model(1, 1);
    // The value separates rounding from cutting off: 50 % fills columns 0 to 49, whereas 49 %
    // would give 49.49 and leave column 49 in the background colour.
    model.setData(model.index(0, 0), 49.6);
    PercentBarDelegate delegate;
    auto paintCell = [&](bool selected) {
        QImage image(101, 21, QImage::Format_RGB32);
        image.fill(Qt::black);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 101, 19);
        option.palette.setColor(QPalette::HighlightedText, Back);
        option.palette.setColor(QPalette::Highlight, SelectedBack);
        if (selected)
            option.state |= QStyle::State_Selected;
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    const QImage plain = paintCell(false);
    EXPECT_EQ(QColor(plain.pixel(0, 1)), Bar);
    EXPECT_EQ(QColor(plain.pixel(49, 1)), Bar);
    EXPECT_EQ(QColor(plain.pixel(50, 1)), Back) << "49.6 shows as 50 %: 50 of 101 pixels";
    const QImage selected = paintCell(true);
    EXPECT_EQ(QColor(selected.pixel(0, 1)), SelectedBack);
    EXPECT_EQ(QColor(selected.pixel(100, 1)), SelectedBack);
}

} // namespace
