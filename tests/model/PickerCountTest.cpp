/*
 * Checks the arithmetic that turns circuits ticked in a picker into units of a part line, using
 * tables of cases and no database. wiring() works out from the listed circuits whether the billed
 * units are Class A, Class B or a mix, and its result is what units() needs to turn a number of
 * ticks into units. isValid() is the plain test by factor and maximum, and classCircuits() reads
 * the circuits per unit from the catalogue.
 */
#include "model/PickerCount.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

using Wiring = PickerCount::Wiring;

TEST(PickerCountTest, ACountIsValidAsWholeMultiplesOfTheFactorUpToTheMaximum)
{
    struct Case {
        int ticked, factor, maximum;
        bool valid;
    };
    // A count must pass both tests: 7 is no multiple of 6, and 18 is one but exceeds 12. Zero
    // ticks are valid. The last two cases matter because a remainder by 0 is undefined and 2 % -4
    // is 2, which would refuse a valid count.
    const Case cases[] = {
        {0, 1, 3, true},   {3, 1, 3, true},    {4, 1, 3, false}, {6, 6, 12, true},
        {7, 6, 12, false}, {18, 6, 12, false}, {2, 0, 3, true},  {2, -4, 3, true}, // a factor below 1 counts as 1
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickerCount::isValid(c.ticked, c.factor, c.maximum), c.valid)
            << c.ticked << "/" << c.factor << "/" << c.maximum;
}

TEST(PickerCountTest, TheWiringFollowsTheCircuitsListed)
{
    struct Case {
        const char *name;
        int perUnit, maximum;
        bool classesDiffer;
        qint32 billed;
        int listed;
        qint32 line;
        std::optional<Wiring> wiring;
    };
    // With a circuits for a Class A unit, 2a for a Class B unit and n billed units, k = (listed -
    // n × a) / a units are Class B. Nine listed with a = 3 and n = 2 give k = 1. Ten leave 4, not
    // divisible by 3; fifteen give k = 3, above n; three give k = -1: these have no wiring. Where
    // the classes do not differ, the listed count is not used, so 9 still gives 6 a unit.
    const Case cases[] = {
        {"same circuits either way", 6, 12, false, 2, 9, 2, Wiring{6, 12, false, 0}},
        {"every unit Class B", 6, 12, true, 2, 12, 2, Wiring{6, 12, false, 0}},
        {"every unit Class A", 6, 12, true, 2, 6, 2, Wiring{3, 6, false, 0}},
        {"one of each", 6, 12, true, 2, 9, 2, Wiring{3, 9, true, 1}},
        // a = 5, n = 3, 25 circuits: k = 2 Class B units, so the line of 3 stands for 5 + 2 × 10 = 25.
        {"the corrected 25-circuit case", 10, 30, true, 3, 25, 3, Wiring{5, 25, true, 2}},
        {"mixed on a line of one", 6, 6, true, 2, 9, 1, Wiring{3, 6, true, 1}},
        {"no whole mix", 6, 12, true, 2, 10, 2, std::nullopt},
        {"more than every unit Class B", 6, 12, true, 2, 15, 2, std::nullopt},
        {"fewer than every unit Class A", 6, 12, true, 2, 3, 2, std::nullopt},
        {"a factor of 1 halves to 1, not 0", 1, 2, true, 2, 3, 2, Wiring{1, 3, true, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickerCount::wiring(c.perUnit, c.maximum, c.classesDiffer, c.billed, c.listed, c.line), c.wiring)
            << c.name;
}

TEST(PickerCountTest, TicksStandForWholeUnitsOfTheClickedLineOrForNothing)
{
    struct Case {
        const char *name;
        Wiring wiring;
        qint32 line;
        int ticked;
        std::optional<qint32> units;
    };
    const Wiring classB{6, 12, false, 0};
    const Wiring nineCircuits{3, 9, true, 1};
    const Wiring lineOfOne{3, 6, true, 1};
    const Wiring corrected{5, 25, true, 2};
    // Zero units is an answer, while nullopt means the ticks match no whole units. In a mix the
    // number of each class limits the reading: with one Class A and one Class B unit, 6 ticks are
    // the one Class B unit, not two of 3. In the corrected case 15 is 5 + 10, so two units, though
    // it is also 3 × 5.
    const Case cases[] = {
        {"nothing ticked", classB, 2, 0, 0},
        {"one unit's circuits", classB, 2, 6, 1},
        {"both units", classB, 2, 12, 2},
        {"part of a unit", classB, 2, 7, std::nullopt},
        {"more than the line has", classB, 2, 18, std::nullopt},
        {"mixed: one Class A unit", nineCircuits, 2, 3, 1},
        {"mixed: one Class B unit", nineCircuits, 2, 6, 1},
        {"mixed: the maximum takes both", nineCircuits, 2, 9, 2},
        {"mixed: no whole circuit group", nineCircuits, 2, 4, std::nullopt},
        {"mixed on a line of one: its Class B unit", lineOfOne, 1, 6, 1},
        // The Class A unit is the other line's: deleting its circuits would leave this line's unit billed.
        {"mixed on a line of one: circuits of no unit of it", lineOfOne, 1, 3, std::nullopt},
        {"corrected case: the maximum", corrected, 3, 25, 3},
        {"corrected case: two Class B units", corrected, 3, 20, 2},
        {"corrected case: 15 circuits", corrected, 3, 15, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickerCount::units(c.ticked, c.wiring, c.line), c.units) << c.name;
}

// The circuits one unit adds, as the catalogue's ErrorCheck rules give them
// for each wiring; a part whose rules name neither has none of either.
TEST(PickerCountTest, ClassCircuitsAreReadFromThePartsRules)
{
    pugi::xml_document catalogue;
    ASSERT_TRUE(catalogue.load_string(
        "<Parts><PartObject PartNumber=\"SIX\"><ErrorCheck><Rule AdditionalPower=\"1\">1</Rule>"
        "<Rule AdditionalClassA=\"3\">2</Rule><Rule AdditionalClassB=\"6\">2</Rule></ErrorCheck></PartObject>"
        "<PartObject PartNumber=\"PLAIN\"><ErrorCheck><Rule MaxQty=\"4\">4</Rule></ErrorCheck></PartObject>"
        "</Parts>"));
    const pugi::xml_node parts = catalogue.child("Parts");
    // The pair is Class A first, then Class B, taken from the attributes and not from the rule's
    // text, which is 2 in both rules. An empty node, as a failed part lookup gives, yields zeros
    // as well.
    EXPECT_EQ(PickerCount::classCircuits(parts.find_child_by_attribute("PartNumber", "SIX")), std::make_pair(3, 6));
    EXPECT_EQ(PickerCount::classCircuits(parts.find_child_by_attribute("PartNumber", "PLAIN")), std::make_pair(0, 0));
    EXPECT_EQ(PickerCount::classCircuits(pugi::xml_node()), std::make_pair(0, 0));
}

} // namespace
