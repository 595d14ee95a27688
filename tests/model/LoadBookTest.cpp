/*
 * Tests how LoadBook books draws on circuits and carries them along a chain: from a circuit to its
 * own power source, or, for a linked speaker circuit, to the supplying circuit and that circuit's
 * power source. A checked booking must fit at each link or change nothing, while direct bookings
 * touch one row and check nothing. Releases have to follow the same chain back. Many results are
 * compared bit for bit, because small rounding differences would pile up over repeated edits.
 */
#include "ModelFixture.h"

#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"

#include <random>

using namespace bvst;
using namespace bvst::test;

namespace {

// The panel (power source 1, Max 6, Used 0.25) with circuit 2 "NAC 1"
// (Max 2.5), a supply PS-6 (power source 2, Max 4) with "NAC 5" (id 10,
// Max 2), and a speaker circuit "Speaker 1" (id 11, Max 50 W) on power
// source 2 that NAC 1 of the panel supplies.
class LoadBookTest : public ModelTest {
protected:
    void SetUp() override
    {
        // Must come first, since it creates the configuration that holds the panel's rows and the
        // database the inserts below write to.
        ModelTest::SetUp();
        insertPowerSource(2, QStringLiteral("PS-6"), 4.0);
        insertCircuit(2, 10, QStringLiteral("NAC 5"), 2.0);
        insertCircuit(2, 11, QStringLiteral("Speaker 1"), 50.0, 0.0, 2);
    }
    // Base class members are constructed before this one, so project exists when book is given it.
    LoadBook book{project};
};

TEST_F(LoadBookTest, EqualityFitsAndOneMoreIsRefused)
{
    // With 0.9 of 1.0 used, a draw of 0.11 would reach 1.01 and is refused, leaving Used at 0.9. A
    // draw of 0.1 lands exactly on 1.0 and fits.
    db().exec(QStringLiteral("UPDATE Circuit SET Max = 1.0, Used = 0.9 WHERE CircuitID = 10"));
    EXPECT_FALSE(book.checkAndAddDraw(0.11, 10));
    EXPECT_EQ(circuitUsed(10), 0.9);
    EXPECT_TRUE(book.checkAndAddDraw(0.1, 10));
    // The expected value goes through addCurrents, not a plain sum, so that its rounding matches
    // that of the stored total.
    EXPECT_TRUE(sameBits(circuitUsed(10), addCurrents(0.9, 0.1)));
    EXPECT_TRUE(sameBits(powerSourceUsed(2), 0.1));
}

TEST_F(LoadBookTest, ACircuitWithoutCapacityTakesOnlyNothing)
{
    insertCircuit(2, 12, QStringLiteral("EIA-232 1"), 0.0);
    EXPECT_FALSE(book.checkAndAddDraw(0.001, 12));
    // 0 used plus 0 drawn equals a Max of 0, so it fits by the same equality rule.
    EXPECT_TRUE(book.checkAndAddDraw(0.0, 12));
    EXPECT_EQ(circuitBar(12), 0.0);
    // This call skips the capacity check, so Used rises above a Max of 0. The bar has no capacity
    // to be a share of and has to stay at 0.
    book.addDrawToCircuit(12, 0.5);
    EXPECT_EQ(circuitBar(12), 0.0);
    // "Panel Modules" has no capacity but a template load: even nothing more is refused.
    EXPECT_FALSE(book.checkAndAddDraw(0.0, 6));
}

TEST_F(LoadBookTest, CheckOnlyWritesNothing)
{
    const auto before = db().rows(QStringLiteral("SELECT * FROM Circuit ORDER BY CircuitID"));
    const auto psBefore = db().rows(QStringLiteral("SELECT * FROM PowerSource ORDER BY PowerSourceID"));
    // The third argument asks for the check alone. 1.0 fits the Max of 2.0 on circuit 10 and 10 W
    // fits the 50 W of circuit 11, while 3.0 is too much for circuit 10. Neither answer may leave
    // a trace in the tables.
    EXPECT_TRUE(book.checkAndAddDraw(1.0, 10, true));
    EXPECT_TRUE(book.checkAndAddDraw(10.0, 11, true));
    EXPECT_FALSE(book.checkAndAddDraw(3.0, 10, true));
    EXPECT_EQ(db().rows(QStringLiteral("SELECT * FROM Circuit ORDER BY CircuitID")), before);
    EXPECT_EQ(db().rows(QStringLiteral("SELECT * FROM PowerSource ORDER BY PowerSourceID")), psBefore);
}

TEST_F(LoadBookTest, ARefusalAnywhereInTheChainLeavesEveryRowUntouched)
{
    struct Case {
        const char *name;
        const char *setup; // makes one link of the chain too small
        int circuitId;
        double draw;
    };
    // The draw always fits the circuit it is booked on, and one later link refuses it. 1.0 is more
    // than a power source Max of 0.5. 20 W becomes 1.03 A, which is over the 0.5 of the supplying
    // circuit, and in the last case passes that circuit's 2.5 but brings power source 1 from 0.25
    // to 1.28, over its 1.0.
    const Case cases[] = {
        {"own power source", "UPDATE PowerSource SET Max = 0.5 WHERE PowerSourceID = 2", 10, 1.0},
        {"supplying circuit", "UPDATE Circuit SET Max = 0.5 WHERE CircuitID = 2", 11, 20.0},
        {"supplier's power source", "UPDATE PowerSource SET Max = 1.0 WHERE PowerSourceID = 1", 11, 20.0},
    };
    for (const Case &c : cases) {
        // The setup statement of the previous case has shrunk a Max, so the configuration is made
        // anew, and SetUp puts the extra power source and circuits back.
        ASSERT_TRUE(project.createNewConfig(QStringLiteral("RN4460SS")));
        SetUp();
        db().exec(QString::fromLatin1(c.setup));
        // A draw of nothing passes along the whole chain, which shows that the refusal below comes
        // from the size of the draw and not from a link that was already too full.
        EXPECT_TRUE(book.checkAndAddDraw(0.0, c.circuitId)) << c.name;
        const auto before = db().rows(QStringLiteral("SELECT * FROM Circuit ORDER BY CircuitID"));
        const auto psBefore = db().rows(QStringLiteral("SELECT * FROM PowerSource ORDER BY PowerSourceID"));
        EXPECT_FALSE(book.checkAndAddDraw(c.draw, c.circuitId)) << c.name << ": the circuit alone had room";
        EXPECT_EQ(db().rows(QStringLiteral("SELECT * FROM Circuit ORDER BY CircuitID")), before) << c.name;
        EXPECT_EQ(db().rows(QStringLiteral("SELECT * FROM PowerSource ORDER BY PowerSourceID")), psBefore) << c.name;
    }
}

TEST_F(LoadBookTest, ALinkedSpeakerCircuitPassesItsWattsOnAsAmperes)
{
    // 10 W on circuit 11 becomes 0.515 A, or 0.0515 A per watt. That amount goes onto circuit 2
    // and from there onto power source 1, which rises from 0.25 to 0.765. Circuit 11 itself keeps
    // counting in watts, so its bar shows 10 of 50, which is 20 percent.
    const double panelBefore = powerSourceUsed(1);
    EXPECT_TRUE(book.checkAndAddDraw(10.0, 11));
    EXPECT_EQ(circuitUsed(11), 10.0);
    EXPECT_TRUE(sameBits(circuitUsed(2), static_cast<double>(0.515)));
    EXPECT_TRUE(sameBits(powerSourceUsed(1), addCurrents(panelBefore, static_cast<double>(0.515))));
    EXPECT_EQ(powerSourceUsed(2), 0.0) << "the speaker circuit's own power source is not charged";
    EXPECT_FLOAT_EQ(static_cast<float>(circuitBar(11)), 20.0f);

    book.subtractCircuitDraw(11, 10.0);
    EXPECT_EQ(circuitUsed(11), 0.0);
    EXPECT_EQ(circuitUsed(2), 0.0);
    EXPECT_TRUE(sameBits(powerSourceUsed(1), panelBefore));
    EXPECT_EQ(powerSourceUsed(2), 0.0) << "the release follows the booking's chain, not the given power source";
}

// Watts booked in one group and released in parts (a pairing group's watts
// booked by an edit, released record by record by a deletion), or booked in
// parts and released together (the adds merged into one line), leave the
// supplier where it started: 1/8 W is 0.0064375 A, kept as 0.006438 A.
TEST_F(LoadBookTest, WattsBookedAndReleasedInOtherGroupsLeaveTheSupplierWhereItStarted)
{
    const double nacBefore = circuitUsed(2);
    const double panelBefore = powerSourceUsed(1);
    ASSERT_TRUE(book.checkAndAddDraw(0.25, 11));
    EXPECT_TRUE(sameBits(circuitUsed(2), addCurrents(nacBefore, 0.012875)));
    // Converting each release by itself would take off twice 0.006438 A, or 0.012876 A, one
    // micro-unit more than the 0.012875 A booked. The supplier comes out even only if it follows
    // the conversion of the circuit's total watts before and after each step.
    book.subtractCircuitDraw(11, 0.125);
    book.subtractCircuitDraw(11, 0.125);
    EXPECT_TRUE(sameBits(circuitUsed(2), nacBefore));
    EXPECT_TRUE(sameBits(powerSourceUsed(1), panelBefore));

    // The same rule when adding: three separate conversions would come to 0.019314 A, while 0.375
    // W converted in one go is 0.0193125 A before rounding.
    ASSERT_TRUE(book.checkAndAddDraw(0.125, 11));
    ASSERT_TRUE(book.checkAndAddDraw(0.125, 11));
    ASSERT_TRUE(book.checkAndAddDraw(0.125, 11));
    EXPECT_TRUE(sameBits(circuitUsed(2), addCurrents(nacBefore, speakerWattsToAmps(0.375))))
        << "the supplier carries the circuit's watts converted once";
    book.subtractCircuitDraw(11, 0.25);
    book.subtractCircuitDraw(11, 0.125);
    EXPECT_TRUE(sameBits(circuitUsed(2), nacBefore));
    EXPECT_TRUE(sameBits(powerSourceUsed(1), panelBefore));
    EXPECT_EQ(circuitUsed(11), 0.0);
}

TEST_F(LoadBookTest, AnUnlinkedSpeakerCircuitChargesItsPowerSourceInWatts)
{
    // With a link of 0 there is no supplying circuit, so the figure goes unconverted to the
    // circuit's own power source. That needs the larger Max, as 10 would not fit into 4.
    db().exec(QStringLiteral("UPDATE Circuit SET LinkedCircuitID = 0 WHERE CircuitID = 11"));
    db().exec(QStringLiteral("UPDATE PowerSource SET Max = 100 WHERE PowerSourceID = 2"));
    EXPECT_TRUE(book.checkAndAddDraw(10.0, 11));
    EXPECT_EQ(powerSourceUsed(2), 10.0);
}

TEST_F(LoadBookTest, DirectBookingsSkipChecksAndChains)
{
    // A direct booking may be negative and may take Used below zero. Power source 2 stays at 0
    // because the chain is not followed.
    book.addDrawToCircuit(10, -0.5);
    EXPECT_EQ(circuitUsed(10), -0.5);
    EXPECT_EQ(powerSourceUsed(2), 0.0);
    // -0.5 plus 3.5 gives 3.0 on a Max of 2.0. The bar shows the true 150 percent and is not
    // capped at 100.
    book.addDrawToCircuit(10, 3.5);
    EXPECT_FLOAT_EQ(static_cast<float>(circuitBar(10)), 150.0f);
    book.addDrawToPowerSource(2, 0.25);
    EXPECT_EQ(powerSourceUsed(2), 0.25);
    // An unknown circuit raises an error, unlike an unknown power source in
    // addOwnDrawToPowerSource, which is passed over.
    EXPECT_THROW(book.addDrawToCircuit(99, 1.0), DatabaseError);
}

TEST_F(LoadBookTest, ReducingSecondCircuitDrawsKeepsThePairsThatStillDraw)
{
    struct Case {
        const char *ids;
        const char *draws;
        double newTotal;
        const char *keptIds;
        const char *keptDraws;
        double releasedFrom10;
        double releasedFromNac1;
    };
    // Circuit 10 (NAC 5) and circuit 2 (NAC 1) carry the draws being reduced.
    const Case cases[] = {
        {"2,10", "0.2,0.3", 0.4, "2,10", "0.2,0.2", 0.1, 0.0},
        {"2,10", "0.2,0.3", 0.05, "2", "0.05", 0.3, 0.15},
        {"2,10", "0.2,0.3", 0.0, "", "", 0.3, 0.2},
        {"10", "0.3", 0.2, "10", "0.2", 0.1, 0.0},
    };
    for (const Case &c : cases) {
        // Direct bookings touch one row each, so the circuit and its power source are both charged
        // by hand, as a checked booking would have done.
        book.addDrawToCircuit(2, 0.2);
        book.addDrawToPowerSource(1, 0.2);
        book.addDrawToCircuit(10, 0.3);
        book.addDrawToPowerSource(2, 0.3);
        // Each case leaves its kept draws booked, so the totals grow from case to case and
        // expectations are measured from these readings, not from zero.
        const double nac1 = circuitUsed(2), nac5 = circuitUsed(10), panel = powerSourceUsed(1),
                     supply = powerSourceUsed(2);
        const SecondCircuitList kept =
            book.reduceSecondCircuitDraw(c.newTotal, QString::fromLatin1(c.ids), QString::fromLatin1(c.draws));
        EXPECT_EQ(kept.idText(), QString::fromLatin1(c.keptIds)) << c.ids << " to " << c.newTotal;
        EXPECT_EQ(kept.drawText(), QString::fromLatin1(c.keptDraws)) << c.ids << " to " << c.newTotal;
        EXPECT_TRUE(sameBits(circuitUsed(10), subtractCurrents(nac5, c.releasedFrom10))) << c.newTotal;
        EXPECT_TRUE(sameBits(powerSourceUsed(2), subtractCurrents(supply, c.releasedFrom10))) << c.newTotal;
        EXPECT_TRUE(sameBits(circuitUsed(2), subtractCurrents(nac1, c.releasedFromNac1))) << c.newTotal;
        EXPECT_TRUE(sameBits(powerSourceUsed(1), subtractCurrents(panel, c.releasedFromNac1))) << c.newTotal;
    }
}

TEST_F(LoadBookTest, ReleasingSecondCircuitDrawsFollowsTheBookingChain)
{
    // 0.3 A goes onto circuit 10 and power source 2. The 4 W on circuit 11 become 0.206 A on
    // circuit 2 and power source 1, so this one release call has to undo two different chains.
    ASSERT_TRUE(book.checkAndAddDraw(0.3, 10));
    ASSERT_TRUE(book.checkAndAddDraw(4.0, 11)); // 4 W on the linked speaker circuit
    // Taking the capacity away after the booking shows that a release does not depend on there
    // being room, and that the bar still ends at 0 when there is no Max to divide by.
    db().exec(QStringLiteral("UPDATE PowerSource SET Max = 0 WHERE PowerSourceID = 2"));
    book.releaseSecondCircuitDraw(QStringLiteral("10,11"), QStringLiteral("0.3,4"));
    EXPECT_EQ(circuitUsed(10), 0.0);
    EXPECT_EQ(circuitUsed(11), 0.0);
    EXPECT_EQ(circuitUsed(2), 0.0);
    EXPECT_EQ(powerSourceUsed(2), 0.0);
    EXPECT_EQ(powerSourceRow(2).value(QStringLiteral("ProgressBar")).toDouble(), 0.0);
    EXPECT_TRUE(sameBits(powerSourceUsed(1), addCurrents(0.0, 0.25)));
}

TEST_F(LoadBookTest, DrawListsReadBackTheSameSingleValues)
{
    // Several of these have no short exact form, such as one third or a single-precision 1.0e-7.
    // The text must carry enough digits to read back as an equal list, yet 0.2 must still be
    // written as plain "0.2".
    const double awkward[] = {0.1, 0.2, 1.0 / 3.0, 2147.7, 0.0, 1.0e-7f, 123456.78};
    SecondCircuitList list;
    for (int i = 0; i < static_cast<int>(std::size(awkward)); ++i)
        list.pairs.push_back({i + 1, awkward[i]});
    const SecondCircuitList back = SecondCircuitList::parse(list.idText(), list.drawText());
    EXPECT_EQ(back, list);
    EXPECT_EQ(SecondCircuitList::formatDraw(0.2), QStringLiteral("0.2"));
    // A draw without a circuit ID to go with it makes no pair.
    EXPECT_TRUE(SecondCircuitList::parse(QString(), QStringLiteral("1")).pairs.empty());
}

// Random bookings and releases on a small configuration: once every booking
// is released, every Used is back at its start value bit for bit.
TEST_F(LoadBookTest, EveryUsedReturnsExactlyToItsStartWhenAllBookingsAreReleased)
{
    // With this much room no booking is refused, which the ASSERT on each booking relies on. 150
    // steps of at most 0.05 add no more than 7.5 to any total.
    db().exec(QStringLiteral("UPDATE PowerSource SET Max = 1000"));
    db().exec(QStringLiteral("UPDATE Circuit SET Max = 1000"));
    insertCircuit(1, 12, QStringLiteral("Speaker 2"), 1000.0, 0.0, 10); // linked across power sources
    const std::vector<int> circuitIds = {1, 2, 3, 6, 8, 10, 11, 12};

    // Both queries are ordered by ID, so a value keeps its place from one snapshot to the next and
    // the two lists can be compared position by position.
    const auto snapshot = [this] {
        std::vector<double> values;
        for (const Row &row : db().rows(QStringLiteral("SELECT Used FROM Circuit ORDER BY CircuitID")))
            values.push_back(row.value(QStringLiteral("Used")).toDouble());
        for (const Row &row : db().rows(QStringLiteral("SELECT Used FROM PowerSource ORDER BY PowerSourceID")))
            values.push_back(row.value(QStringLiteral("Used")).toDouble());
        return values;
    };
    const auto sameSnapshot = [](const std::vector<double> &a, const std::vector<double> &b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
                   // Comparing bytes also tells 0.0 from -0.0, which == would treat as equal.
                   return std::memcmp(&x, &y, sizeof x) == 0;
               });
    };

    for (unsigned seed = 1; seed <= 5; ++seed) {
        const std::vector<double> start = snapshot();
        // A fixed seed makes a run repeatable, and the seed number in the failure message tells
        // which sequence to replay.
        std::mt19937 random(seed);
        // Small draws keep every stored total below 8 A, where single precision
        // still holds every micro-unit.
        std::uniform_int_distribution<int> microAmps(0, 50000);
        std::uniform_int_distribution<size_t> pickCircuit(0, circuitIds.size() - 1);
        // An open booking remembers its exact draw and which release path it must take: the text
        // lists of second circuits or the plain subtraction.
        struct Booking {
            int circuitId;
            double draw;
            bool secondCircuit;
        };
        std::vector<Booking> open;
        for (int step = 0; step < 150; ++step) {
            // About one step in three releases something once a booking is open. While nothing is
            // open, the && skips the random call and the step books instead.
            const bool release = !open.empty() && random() % 3 == 0;
            if (release) {
                const size_t at = random() % open.size();
                const Booking b = open[at];
                open.erase(open.begin() + static_cast<long>(at));
                // Both kinds were booked by checkAndAddDraw, so the release by text list must undo
                // the same chain as the plain one, even after the draw has been through text.
                if (b.secondCircuit)
                    book.releaseSecondCircuitDraw(QString::number(b.circuitId), SecondCircuitList::formatDraw(b.draw));
                else
                    book.subtractCircuitDraw(b.circuitId, b.draw);
            } else {
                // Values in a braced list are evaluated from left to right, so circuit, draw and
                // the one-in-four flag use up the random numbers in a fixed order.
                const Booking b{circuitIds[pickCircuit(random)], static_cast<double>(microAmps(random) / 1000000.0),
                                random() % 4 == 0};
                ASSERT_TRUE(book.checkAndAddDraw(b.draw, b.circuitId));
                open.push_back(b);
            }
        }
        // Shrink the second-circuit bookings in two steps before the rest goes.
        // (Only ampere circuits: a watt-to-ampere conversion of two parts is
        // not the conversion of their sum.)
        for (Booking &b : open) {
            if (!b.secondCircuit || b.circuitId == 11 || b.circuitId == 12)
                continue;
            // Halving in whole micro-units keeps both parts exact: 0.025001 is 25001 units, of
            // which 12500 are kept and 12501 released.
            const double half = static_cast<double>(MicroUnits::from(b.draw).count() / 2) / 1000000.0;
            const SecondCircuitList kept =
                book.reduceSecondCircuitDraw(half, QString::number(b.circuitId), SecondCircuitList::formatDraw(b.draw));
            b.draw = kept.pairs.front().draw;
        }
        for (const Booking &b : open) {
            if (b.secondCircuit)
                book.releaseSecondCircuitDraw(QString::number(b.circuitId), SecondCircuitList::formatDraw(b.draw));
            else
                book.subtractCircuitDraw(b.circuitId, b.draw);
        }
        EXPECT_TRUE(sameSnapshot(snapshot(), start)) << "seed " << seed;
    }
}

TEST_F(LoadBookTest, ClearingACircuitTakesWhatIsLeftOffItAndItsPowerSource)
{
    db().exec(QStringLiteral("UPDATE Circuit SET Used = 0.3, ProgressBar = 15 WHERE CircuitID = 10"));
    db().exec(QStringLiteral("UPDATE PowerSource SET Used = 0.5, ProgressBar = 12.5 WHERE PowerSourceID = 2"));
    // What the circuit itself has in Used is taken off both rows: the power source goes from 0.5
    // to 0.2, which is 5 percent of its Max of 4.
    book.clearCircuit(10);
    EXPECT_EQ(circuitUsed(10), 0.0);
    EXPECT_EQ(circuitBar(10), 0.0);
    EXPECT_TRUE(sameBits(powerSourceUsed(2), 0.2));
    EXPECT_DOUBLE_EQ(powerSourceRow(2).value(QStringLiteral("ProgressBar")).toDouble(), 5.0);
    // An empty circuit leaves its power source as it stands.
    book.clearCircuit(10);
    EXPECT_TRUE(sameBits(powerSourceUsed(2), 0.2));
}

TEST_F(LoadBookTest, APowerSourcesOwnDrawReachesThatRowAlone)
{
    // Circuit 10 hangs on power source 2, so it would show a draw that was wrongly spread to
    // circuits. The bar becomes 0.5 of 4, or 12.5 percent.
    const double nacBefore = circuitUsed(10);
    book.addOwnDrawToPowerSource(2, 0.5);
    EXPECT_TRUE(sameBits(powerSourceUsed(2), 0.5));
    EXPECT_DOUBLE_EQ(powerSourceRow(2).value(QStringLiteral("ProgressBar")).toDouble(), 12.5);
    EXPECT_EQ(circuitUsed(10), nacBefore);

    // Without a capacity there is no share to show: the bar stays as it was.
    insertPowerSource(3, QStringLiteral("PS-0"), 0.0);
    db().exec(QStringLiteral("UPDATE PowerSource SET ProgressBar = 37.5 WHERE PowerSourceID = 3"));
    book.addOwnDrawToPowerSource(3, 0.25);
    EXPECT_TRUE(sameBits(powerSourceUsed(3), 0.25));
    EXPECT_EQ(powerSourceRow(3).value(QStringLiteral("ProgressBar")).toDouble(), 37.5);

    // A power source that is not there takes nothing, and nothing else changes.
    const auto before = db().rows(QStringLiteral("SELECT * FROM PowerSource ORDER BY PowerSourceID"));
    book.addOwnDrawToPowerSource(9, 1.0);
    EXPECT_EQ(db().rows(QStringLiteral("SELECT * FROM PowerSource ORDER BY PowerSourceID")), before);
}

} // namespace
