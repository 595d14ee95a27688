/*
 * Checks where twelve rating buttons stand in a grid whose cells are written as column, then row,
 * counted from 0. designCells gives the starting places, and packIntoColumns takes those or an
 * earlier result and moves the offered ratings together. rowsPerColumn picks a column length,
 * which packIntoColumns accepts as its third argument, and twipsOf turns a cell into a drawing
 * position.
 */
#include "ColumnPacking.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

using namespace lumenpick;

namespace {

Availability offering(std::initializer_list<int> indexes)
{
    // The empty braces start every flag at false, so only the listed indexes count as offered.
    Availability available{};
    for (int index : indexes)
        available[static_cast<std::size_t>(index)] = true;
    return available;
}

} // namespace

TEST(ColumnPacking, DesignPutsFourButtonsToAColumnInIndexOrder)
{
    const ButtonCells cells = designCells();
    EXPECT_EQ(cells[0], (ButtonCell{0, 0}));
    EXPECT_EQ(cells[3], (ButtonCell{0, 3}));
    EXPECT_EQ(cells[4], (ButtonCell{1, 0}));
    EXPECT_EQ(cells[11], (ButtonCell{2, 3}));
}

TEST(ColumnPacking, OfferedRatingsStandWithoutGaps)
{
    struct Case {
        std::initializer_list<int> offered;
        std::vector<std::pair<int, ButtonCell>> expected; // index -> cell
    };
    // A cell follows from the rating's rank among those offered: in the second case 7 is the
    // fifth, rank 4, so column 4 / 4 = 1 and row 4 % 4 = 0. The third case lists just the two
    // ratings on either side of a column break.
    const Case cases[] = {
        {{1, 4, 9}, {{1, {0, 0}}, {4, {0, 1}}, {9, {0, 2}}}},
        {{0, 2, 3, 6, 7, 11}, {{0, {0, 0}}, {2, {0, 1}}, {3, {0, 2}}, {6, {0, 3}}, {7, {1, 0}}, {11, {1, 1}}}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 10}, {{7, {1, 3}}, {10, {2, 0}}}},
        {{11}, {{11, {0, 0}}}},
    };
    for (const Case &c : cases) {
        const ButtonCells cells = packIntoColumns(offering(c.offered), designCells());
        for (const auto &[index, cell] : c.expected) {
            SCOPED_TRACE(index);
            EXPECT_EQ(cells[static_cast<std::size_t>(index)], cell);
        }
    }
}

TEST(ColumnPacking, AllTwelveOfferedStandAsDesigned)
{
    Availability all{};
    all.fill(true);
    EXPECT_EQ(packIntoColumns(all, designCells()), designCells());
}

TEST(ColumnPacking, HiddenButtonsKeepTheirCell)
{
    const ButtonCells first = packIntoColumns(offering({1, 4, 9}), designCells());
    // Packing starts from the earlier result, not from the design, which would have button 4 at
    // {1, 0}.
    const ButtonCells second = packIntoColumns(offering({0}), first);
    EXPECT_EQ(second[0], (ButtonCell{0, 0}));
    EXPECT_EQ(second[4], (ButtonCell{0, 1})); // where the earlier packing put it
    EXPECT_EQ(second[9], (ButtonCell{0, 2}));
    EXPECT_EQ(packIntoColumns(Availability{}, first), first);
}

TEST(ColumnPacking, CellsMapToTheDrawnTwipPositions)
{
    // Rows lie 270 twips apart, but the columns start at 45, 1530 and 3000, so the two column
    // steps differ.
    const ButtonCells cells = packIntoColumns(offering({1, 4, 9}), designCells());
    EXPECT_EQ(twipsOf(cells[1]), QPoint(45, 45));
    EXPECT_EQ(twipsOf(cells[4]), QPoint(45, 315));
    EXPECT_EQ(twipsOf(cells[9]), QPoint(45, 585));

    const ButtonCells six = packIntoColumns(offering({0, 1, 2, 3, 4, 5}), designCells());
    EXPECT_EQ(twipsOf(six[3]), QPoint(45, 855));
    EXPECT_EQ(twipsOf(six[4]), QPoint(1530, 45));
    EXPECT_EQ(twipsOf(six[5]), QPoint(1530, 315));
    EXPECT_EQ(twipsOf(ButtonCell{2, 0}), QPoint(3000, 45));
}

// Where the host has room for fewer columns than four to a column needs, the
// columns grow just long enough to hold every offered rating; otherwise the
// design's four stand.
TEST(ColumnPacking, ANarrowHostGetsLongerColumns)
{
    struct Case {
        int shown;
        int columns;
        int rows;
    };
    // Eleven ratings in two columns round up to 6 rows, while seven would fit in 4 and three still
    // get 4.
    const Case cases[] = {
        {12, 0, 4}, // no room told: as designed
        {12, 3, 4}, {12, 2, 6}, {12, 1, 12}, {11, 2, 6}, {9, 2, 5},
        {8, 2, 4},  {7, 2, 4},  {3, 1, 4},   {5, 1, 5},  {0, 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " in " << c.columns);
        EXPECT_EQ(rowsPerColumn(c.shown, c.columns), c.rows);
    }
}

TEST(ColumnPacking, LongerColumnsKeepTheIndexOrderColumnByColumn)
{
    Availability all{};
    all.fill(true);
    const ButtonCells six = packIntoColumns(all, designCells(), 6);
    for (int index = 0; index < RatingCount; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(six[static_cast<std::size_t>(index)], (ButtonCell{index / 6, index % 6}));
    }
    // Gaps close as in columns of four.
    const ButtonCells five = packIntoColumns(offering({0, 2, 3, 5, 6, 7, 9, 10, 11}), designCells(), 5);
    // Rating 6 is the fifth offered and fills the first column; 11 is the ninth, rank 8, giving
    // column 8 / 5 = 1 and row 8 % 5 = 3.
    EXPECT_EQ(five[6], (ButtonCell{0, 4}));
    EXPECT_EQ(five[7], (ButtonCell{1, 0}));
    EXPECT_EQ(five[11], (ButtonCell{1, 3}));
}
