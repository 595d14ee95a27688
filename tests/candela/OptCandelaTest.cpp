/*
 * Drives the OptCandela widget as a host would: hand over a part's draw sets and availability, let
 * it show the offered ratings, then align them. The first offered rating becomes the chosen one,
 * and the choice decides the caption, the XML key and the current draw read back afterwards. The
 * ratingClicked signal marks a change of choice, so the tests count its emissions through a spy
 * and clear the spy before the step they examine. Later tests put the widget inside a host window
 * to check widths, longer columns, and movement by keyboard.
 */
#include "OptCandela.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <initializer_list>

using namespace lumenpick;

namespace {

Availability offering(std::initializer_list<int> indexes)
{
    Availability available{};
    for (int index : indexes)
        available[static_cast<std::size_t>(index)] = true;
    return available;
}

// A draw set whose currents all equal `milliamps`, so a test can tell sets apart.
DrawSet uniformSet(int index, const QString &milliamps)
{
    return DrawSet{index, {milliamps, milliamps, milliamps, milliamps, milliamps}};
}

// The host's calling order for a part.
void showPart(OptCandela &selector, const QList<DrawSet> &sets, const Availability &available)
{
    // The sets and the availability go in before showOfferedRatings, because that call already
    // chooses a rating and may raise ratingClicked. alignControls comes last, once it is settled
    // which buttons are shown.
    selector.setPartObject(sets);
    selector.setTheArray(available);
    selector.showOfferedRatings();
    selector.alignControls();
}

QList<int> shownButtons(const OptCandela &selector)
{
    QList<int> shown;
    for (int index = 0; index < RatingCount; ++index) {
        // isHidden tells whether the button itself was hidden. isVisible would also be false for
        // an offered button while the selector is not on screen, as in the tests that never call
        // show().
        if (!selector.button(index)->isHidden())
            shown << index;
    }
    return shown;
}

class OptCandelaTest : public testing::Test {
protected:
    // The selector is declared before the spy because the spy's initializer takes its address.
    // Members are destroyed in reverse order, so the spy also goes first.
    OptCandela selector;
    QSignalSpy clicks{&selector, &OptCandela::ratingClicked};
    // Texts are milliamps in catalogue order: C1, C2U, C2R, C3, C4. The first set has a different
    // value in each place, so a swapped current shows up; the uniform sets only tell which set was
    // used.
    const QList<DrawSet> strobeSets{
        DrawSet{1, {"35", "60", "62", "0", "120"}},
        uniformSet(4, "75"),
        uniformSet(9, "150"),
    };

    QList<int> clickedIndexes() const
    {
        QList<int> indexes;
        // The spy keeps one argument list for each emission, in order of arrival, and the rating
        // index is the first argument.
        for (const QList<QVariant> &arguments : clicks)
            indexes << arguments.at(0).toInt();
        return indexes;
    }
};

} // namespace

TEST_F(OptCandelaTest, StartsWithNothingChosen)
{
    EXPECT_EQ(selector.objectName(), QStringLiteral("optCandela"));
    // An index of -1 means that no rating is chosen.
    EXPECT_EQ(selector.chosenIndex(), -1);
    EXPECT_TRUE(selector.candelaText().isEmpty());
    EXPECT_TRUE(selector.xmlCandelaText().isEmpty());
    EXPECT_EQ(selector.partCurrentDraw(), CurrentDraw{});
    EXPECT_EQ(selector.theArray(), Availability{});
}

TEST_F(OptCandelaTest, ButtonsCarryTheTwelveRatingsInOrder)
{
    const char *captions[] = {"15 Candela",  "15/75 Candela", "30 Candela",  "60 Candela",
                              "75 Candela",  "95 Candela",    "110 Candela", "115 Candela",
                              "135 Candela", "150 Candela",   "177 Candela", "185 Candela"};
    // The key is the caption's number without the slash, so 15/75 becomes 1575 and cannot be
    // confused with 15 or 75.
    const char *keys[] = {"15", "1575", "30", "60", "75", "95", "110", "115", "135", "150", "177", "185"};
    for (int index = 0; index < RatingCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(selector.button(index)->text(), QString::fromUtf8(captions[index]));
        EXPECT_EQ(selector.button(index)->objectName(), QStringLiteral("optCandela(%1)").arg(index));
        // Offering a single rating makes it the first and therefore the chosen one, so the texts
        // can be read without a click. The draw sets may be empty because the texts don't depend
        // on them.
        showPart(selector, {}, offering({index}));
        EXPECT_EQ(selector.candelaText(), QString::fromUtf8(captions[index]));
        EXPECT_EQ(selector.xmlCandelaText(), QString::fromUtf8(keys[index]));
    }
}

TEST_F(OptCandelaTest, ShowsOnlyTheOfferedRatingsAndChoosesTheFirst)
{
    showPart(selector, strobeSets, offering({1, 4, 9}));

    EXPECT_EQ(shownButtons(selector), (QList<int>{1, 4, 9}));
    EXPECT_EQ(selector.chosenIndex(), 1);
    EXPECT_EQ(selector.candelaText(), QStringLiteral("15/75 Candela"));
    EXPECT_EQ(selector.xmlCandelaText(), QStringLiteral("1575"));
    // Showing the part raises the event once by itself, without a user's click.
    EXPECT_EQ(clickedIndexes(), (QList<int>{1}));
    const CurrentDraw draw = selector.partCurrentDraw();
    // CurrentDraw lists C2R before C2U, the reverse of the catalogue texts: "60" is C2U and "62"
    // is C2R, so 0.062 stands ahead of 0.06 here.
    EXPECT_EQ(draw, (CurrentDraw{0.035f, 0.062f, 0.06f, 0.0f, 0.12f}));

    EXPECT_EQ(selector.cellOf(1), (ButtonCell{0, 0}));
    EXPECT_EQ(selector.cellOf(4), (ButtonCell{0, 1}));
    EXPECT_EQ(selector.cellOf(9), (ButtonCell{0, 2}));
}

TEST_F(OptCandelaTest, LayoutFollowsThePackedColumns)
{
    selector.resize(400, 120);
    selector.show();
    showPart(selector, strobeSets, offering({1, 4, 9}));
    // Geometry is meaningful only after the shown widget has handled its pending layout events.
    // The checks compare buttons with each other, since pixel positions depend on font and style.
    QApplication::processEvents();
    const QRect first = selector.button(1)->geometry();
    const QRect second = selector.button(4)->geometry();
    const QRect third = selector.button(9)->geometry();
    EXPECT_EQ(second.left(), first.left());
    EXPECT_EQ(third.left(), first.left());
    EXPECT_LT(first.top(), second.top());
    EXPECT_LT(second.top(), third.top());

    showPart(selector, strobeSets, offering({0, 1, 2, 3, 4, 5}));
    QApplication::processEvents();
    // With six ratings the fifth and sixth open a second column: 4 stands beside 0, and 5 beside
    // 1.
    EXPECT_GT(selector.button(4)->geometry().left(), selector.button(3)->geometry().left());
    EXPECT_EQ(selector.button(4)->geometry().top(), selector.button(0)->geometry().top());
    EXPECT_EQ(selector.button(5)->geometry().top(), selector.button(1)->geometry().top());
}

TEST_F(OptCandelaTest, ChoosingARatingReportsItsDrawAndRaisesTheEvent)
{
    showPart(selector, strobeSets, offering({1, 4, 9}));
    // Drops the event that showing the part raised for rating 1, leaving only what the clicks
    // below cause.
    clicks.clear();

    selector.button(9)->click();

    EXPECT_EQ(clickedIndexes(), (QList<int>{9}));
    EXPECT_EQ(selector.chosenIndex(), 9);
    EXPECT_EQ(selector.candelaText(), QStringLiteral("150 Candela"));
    EXPECT_EQ(selector.xmlCandelaText(), QStringLiteral("150"));
    EXPECT_EQ(selector.partCurrentDraw().C1, 0.15f);

    // Clicking the chosen rating again chooses nothing new.
    selector.button(9)->click();
    // The count is still the one from the first click, since the spy was not cleared in between.
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(OptCandelaTest, TheEventFiresOnlyWhenTheFirstRatingWasNotChosen)
{
    showPart(selector, strobeSets, offering({1, 4, 9}));
    clicks.clear();

    // The next part offers the same first rating with other currents: the
    // button stays chosen, no event is raised, but the draw is the new part's.
    showPart(selector, {uniformSet(1, "80"), uniformSet(2, "90")}, offering({1, 2}));
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(selector.chosenIndex(), 1);
    // The text "80" is 80 mA, read back as 0.08 A. A host that refreshes the draw only on
    // ratingClicked would miss this change, so it has to read the draw after showing a part as
    // well.
    EXPECT_EQ(selector.partCurrentDraw().C1, 0.08f);
    EXPECT_EQ(selector.xmlCandelaText(), QStringLiteral("1575"));

    // A part whose first rating differs chooses anew.
    showPart(selector, {uniformSet(0, "20"), uniformSet(1, "80")}, offering({0, 1}));
    EXPECT_EQ(clickedIndexes(), (QList<int>{0}));
    EXPECT_EQ(selector.candelaText(), QStringLiteral("15 Candela"));
    EXPECT_EQ(selector.partCurrentDraw().C1, 0.02f);
}

TEST_F(OptCandelaTest, NoOfferedRatingClearsTheTextsOfTheEarlierPart)
{
    showPart(selector, strobeSets, offering({4, 9}));
    // An assertion that stops the test, because finding the texts empty later proves nothing
    // unless they were filled first.
    ASSERT_EQ(selector.candelaText(), QStringLiteral("75 Candela"));
    clicks.clear();

    // Two sets are given so that the rule for a single set, which serves every rating, does not
    // apply. The first has "40", hence the 0.04 A expected below.
    showPart(selector, {uniformSet(6, "40"), uniformSet(7, "50")}, Availability{});

    EXPECT_TRUE(shownButtons(selector).isEmpty());
    EXPECT_EQ(selector.chosenIndex(), -1);
    EXPECT_TRUE(selector.candelaText().isEmpty());
    EXPECT_TRUE(selector.xmlCandelaText().isEmpty());
    EXPECT_TRUE(clicks.isEmpty());
    // The draw is that of the first set, as the host shows it.
    EXPECT_EQ(selector.partCurrentDraw().C1, 0.04f);

    // Nothing offered and no draw sets: zeros, and no failure.
    showPart(selector, {}, Availability{});
    EXPECT_EQ(selector.partCurrentDraw(), CurrentDraw{});

    // After nothing was chosen, the first rating of the next part raises the
    // event again even when it is the rating chosen before.
    showPart(selector, strobeSets, offering({4, 9}));
    EXPECT_EQ(clickedIndexes(), (QList<int>{4}));
    EXPECT_EQ(selector.candelaText(), QStringLiteral("75 Candela"));
}

TEST_F(OptCandelaTest, KeepsItsOwnCopyOfTheAvailability)
{
    // The host's array is changed after it was handed over; neither change may reach the selector,
    // so 2 stays offered and 8 does not appear.
    Availability hostArray = offering({2, 3});
    selector.setTheArray(hostArray);
    hostArray[2] = false;
    hostArray[8] = true;
    EXPECT_EQ(selector.theArray(), offering({2, 3}));

    selector.showOfferedRatings();
    EXPECT_EQ(shownButtons(selector), (QList<int>{2, 3}));
    EXPECT_EQ(selector.chosenIndex(), 2);
}

TEST_F(OptCandelaTest, OneDrawSetGivesTheDrawOfEveryRating)
{
    // The only set has no index at all, so it can't match a rating by number and must serve all of
    // them.
    showPart(selector, {DrawSet{std::nullopt, {"35", "60", "62", "0", "120"}}}, offering({0, 5, 11}));
    for (int index : {0, 5, 11}) {
        SCOPED_TRACE(index);
        // Rating 0 is already chosen when the part is shown, so this first click changes nothing,
        // and the draw must be right all the same.
        selector.button(index)->click();
        EXPECT_EQ(selector.partCurrentDraw(), (CurrentDraw{0.035f, 0.062f, 0.06f, 0.0f, 0.12f}));
    }
}

TEST_F(OptCandelaTest, LaterDrawSetOfTheSameRatingWins)
{
    // Ratings 3 and 5 each have a set, and 3 has a second one at the end. Its "30" replaces the
    // earlier "10", giving 0.03 A, while rating 5 keeps its own 0.02 A.
    showPart(selector, {uniformSet(3, "10"), uniformSet(5, "20"), uniformSet(3, "30")}, offering({3, 5}));
    EXPECT_EQ(selector.partCurrentDraw().C3, 0.03f);
    selector.button(5)->click();
    EXPECT_EQ(selector.partCurrentDraw().C3, 0.02f);
}

// However narrow the host makes the selector, every shown button keeps the
// width its caption needs, and the columns stay in their packed order.
TEST_F(OptCandelaTest, ColumnsAreAsWideAsTheirWidestCaption)
{
    QWidget host;
    // The host is the parent and deletes the selector when it goes out of scope.
    auto *hosted = new OptCandela(&host);
    const Availability all = offering({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    showPart(*hosted, strobeSets, all);
    // The smallest size the selector asks for is the hardest case: captions that fit here are not
    // helped by spare room.
    hosted->resize(hosted->minimumSizeHint());
    host.show();
    QApplication::processEvents();

    for (int index = 0; index < RatingCount; ++index) {
        SCOPED_TRACE(index);
        QRadioButton *option = hosted->button(index);
        const int captionWidth = option->fontMetrics().horizontalAdvance(option->text());
        EXPECT_GE(option->width(), option->sizeHint().width());
        // Strictly wider than the text, as the round indicator needs room too.
        EXPECT_GT(option->width(), captionWidth);
        // QRect::right() is the last pixel inside the rectangle, so the limit is the width less
        // one.
        EXPECT_LE(option->geometry().right(), hosted->width() - 1);
        // With all twelve offered in columns of four, the button four indexes earlier is the left
        // neighbour in the same row: 6 stands beside 2.
        if (index >= ButtonsPerColumn) {
            const QRect left = hosted->button(index - ButtonsPerColumn)->geometry();
            EXPECT_GT(option->geometry().left(), left.right());
            EXPECT_EQ(option->geometry().top(), left.top());
        }
    }
    EXPECT_EQ(hosted->neededWidth(), hosted->minimumSizeHint().width());
}

namespace {

// The full width is what the selector needs with every rating offered, and
// no part's ratings need more: a host that keeps that width shows any part's
// ratings whole.
TEST_F(OptCandelaTest, TheFullWidthHoldsEveryPartsRatings)
{
    // Read before any part is shown, so the full width must not depend on the ratings currently
    // offered.
    const int full = selector.fullWidth();
    showPart(selector, strobeSets, offering({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(selector.neededWidth(), full);
    for (const Availability &available :
         {offering({0}), offering({1, 4, 9}), offering({0, 1, 2, 4, 6, 8, 11}), offering({3, 7, 10, 11})}) {
        showPart(selector, strobeSets, available);
        EXPECT_LE(selector.neededWidth(), full);
    }
}

} // namespace

// A host with room for two columns gets all twelve ratings in two columns of
// six, in index order column by column, the chosen rating kept; a part of up
// to eight ratings stands four to a column there as designed, and so do all
// twelve once the host has room for three.
TEST_F(OptCandelaTest, ANarrowHostGetsTheRatingsInLongerColumns)
{
    QWidget host;
    auto *hosted = new OptCandela(&host);
    // The fixture's spy watches its own selector, so the hosted one needs another.
    QSignalSpy hostedClicks(hosted, &OptCandela::ratingClicked);
    const Availability all = offering({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    showPart(*hosted, strobeSets, all);
    host.show();
    // Rating 7 is chosen instead of the default 0, so that a repacking which fell back to the
    // first rating would be noticed.
    hosted->button(7)->click();
    const int clicksBefore = static_cast<int>(hostedClicks.size());
    EXPECT_EQ(hosted->cellOf(4), (ButtonCell{1, 0}));
    EXPECT_EQ(hosted->heightBeyondDesign(), 0);

    const int twoColumns = hosted->widthOfColumns(2);
    EXPECT_EQ(hosted->columnsWithin(hosted->widthOfColumns(3)), 3);
    // One pixel less than three columns need leaves room for two. The count never falls below one,
    // even for a width of 0, so there is always a column to pack into.
    EXPECT_EQ(hosted->columnsWithin(hosted->widthOfColumns(3) - 1), 2);
    EXPECT_EQ(hosted->columnsWithin(twoColumns - 1), 1);
    EXPECT_EQ(hosted->columnsWithin(0), 1);

    // The limit takes effect at once, without showing the part again. Twelve ratings in two
    // columns need 12 / 2 = 6 rows, which puts rating 7 at {1, 1}.
    hosted->setColumnLimit(hosted->columnsWithin(twoColumns));
    EXPECT_EQ(hosted->columnLimit(), 2);
    for (int index = 0; index < RatingCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(hosted->cellOf(index), (ButtonCell{index / 6, index % 6}));
    }
    EXPECT_EQ(hosted->chosenIndex(), 7);
    EXPECT_EQ(hosted->xmlCandelaText(), QStringLiteral("115"));
    EXPECT_EQ(hostedClicks.size(), clicksBefore) << "packing chooses nothing";
    EXPECT_LE(hosted->neededWidth(), twoColumns);
    // Six rows are two more than the design's four. The extra height must hold at least two
    // buttons, and at most two buttons with a gap of 2 pixels each.
    const int rowPitch = hosted->button(1)->sizeHint().height() + 2;
    EXPECT_GE(hosted->heightBeyondDesign(), 2 * hosted->button(0)->sizeHint().height());
    EXPECT_LE(hosted->heightBeyondDesign(), 2 * rowPitch);
    hosted->resize(hosted->minimumSizeHint());
    QApplication::processEvents();
    for (int index = 0; index < RatingCount; ++index) {
        SCOPED_TRACE(index);
        const QRect shown = hosted->button(index)->geometry();
        EXPECT_GE(shown.width(), hosted->button(index)->sizeHint().width());
        EXPECT_LE(shown.right(), hosted->width() - 1);
        EXPECT_LE(shown.bottom(), hosted->height() - 1);
        // The first button of a column has no neighbour above it; its predecessor by index ends
        // the column before.
        if (index % 6 > 0) {
            EXPECT_GT(shown.top(), hosted->button(index - 1)->geometry().bottom());
        }
        if (index >= 6) {
            EXPECT_EQ(shown.top(), hosted->button(index - 6)->geometry().top());
        }
    }

    // The limit of two outlasts a change of part. Eight ratings fit it in fours, so 4, the fourth
    // offered, ends the first column and 6 starts the second.
    showPart(*hosted, strobeSets, offering({0, 1, 2, 4, 6, 8, 10, 11}));
    EXPECT_EQ(hosted->cellOf(4), (ButtonCell{0, 3}));
    EXPECT_EQ(hosted->cellOf(6), (ButtonCell{1, 0}));
    EXPECT_EQ(hosted->cellOf(11), (ButtonCell{1, 3}));
    EXPECT_EQ(hosted->heightBeyondDesign(), 0);

    showPart(*hosted, strobeSets, all);
    // All twelve are first shown under the old limit, so raising it has to shorten columns that
    // are already in place.
    hosted->setColumnLimit(3);
    EXPECT_EQ(hosted->cellOf(4), (ButtonCell{1, 0}));
    EXPECT_EQ(hosted->cellOf(11), (ButtonCell{2, 3}));
    EXPECT_EQ(hosted->heightBeyondDesign(), 0);
}

// In longer columns the arrow keys still move the choice to the rating that
// stands in that direction, and Tab still enters the selector at the chosen
// rating and leaves it for the host's next control.
TEST_F(OptCandelaTest, TheKeysMoveThroughLongerColumns)
{
    QWidget host;
    // Qt's default Tab order follows the order in which the children are created, so the selector
    // must be created between the two line edits.
    auto *before = new QLineEdit(&host);
    auto *hosted = new OptCandela(&host);
    auto *after = new QLineEdit(&host);
    auto *column = new QVBoxLayout(&host);
    column->addWidget(before);
    column->addWidget(hosted);
    column->addWidget(after);
    showPart(*hosted, strobeSets, offering({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    hosted->setColumnLimit(2);
    host.show();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // presses below are sent to whatever it returns.
    QApplication::setActiveWindow(&host);
    QApplication::processEvents();

    hosted->button(0)->setFocus();
    // The focus widget is looked up at every press, so the keys follow the focus from button to
    // button.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    press(Qt::Key_Down);
    EXPECT_EQ(hosted->chosenIndex(), 1);
    press(Qt::Key_Right);
    // Rating 1 is in row 1 of the first column, and row 1 of the second column holds 6 + 1 = 7.
    EXPECT_EQ(hosted->chosenIndex(), 7) << "the rating beside it in the second column";
    press(Qt::Key_Up);
    EXPECT_EQ(hosted->chosenIndex(), 6);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(hosted->chosenIndex(), 8);
    EXPECT_EQ(hosted->xmlCandelaText(), QStringLiteral("135"));
    EXPECT_EQ(QApplication::focusWidget(), hosted->button(8));

    press(Qt::Key_Tab);
    // Tab leaves the whole group instead of stepping on to rating 9.
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), hosted->button(8));
    // Enters from the other side, going forward: the focus must land on the chosen rating 8, not
    // on the first button, and the choice must not change.
    before->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), hosted->button(8));
    EXPECT_EQ(hosted->chosenIndex(), 8);
}
