#include "widgets/SteadyScrollBar.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void settle()
{
    for (int pass = 0; pass < 5; ++pass) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The bar as the screen shows it, and as it draws itself anew now.
QImage shown(QWidget &bar) { return bar.screen()->grabWindow(bar.winId()).toImage(); }
QImage drawnNow(QWidget &bar) { return bar.grab().toImage(); }

struct BarChange {
    const char *name;
    int maximum;
    int value;
    bool drawnAgain;
};

// A change of range or value that leaves the handle where it is drawn does not
// draw the bar again, and the screen still shows the bar as it would draw
// itself now; one that moves the handle, or brings it to an end, draws it
// again.
TEST(SteadyScrollBarTest, DrawsItselfAgainOnlyWhenItsHandleMoves)
{
    SteadyScrollBar bar(Qt::Vertical);
    bar.resize(16, 600);
    bar.setRange(0, 40000);
    bar.setPageStep(40);
    bar.setValue(20000);
    bar.show();
    settle();
    PaintCount count;
    bar.installEventFilter(&count);

    const std::vector<BarChange> changes = {
        {"a row more", 40001, 20000, false},
        {"two rows fewer", 39999, 20000, false},
        {"a row further down", 39999, 20001, false},
        {"far fewer rows", 100, 50, true},
        {"to the top", 100, 0, true},
        {"one row down from the top", 100, 1, true},
        {"many more rows", 40000, 1, true},
    };
    for (const BarChange &change : changes) {
        SCOPED_TRACE(change.name);
        count.paints = 0;
        bar.setRange(0, change.maximum);
        bar.setValue(change.value);
        settle();
        EXPECT_EQ(count.paints > 0, change.drawnAgain);
        EXPECT_TRUE(shown(bar) == drawnNow(bar));
    }
}

} // namespace
