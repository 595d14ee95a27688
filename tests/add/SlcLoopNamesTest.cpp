/*
 * Adds detectors, a loop expander and the second-loop option to one project in both orders and
 * checks that loop names, Parts rows and loop counters still agree. An add can rename a loop, so
 * circuits are followed by their id and the current name is looked up again when needed. The
 * number in that name selects the counter. Each add that goes through expectAdded is followed by
 * the general configuration checks, which compare against a baseline taken before the first add.
 */
#include "AddPartFixture.h"
#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"

#include <QSet>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

// The second-loop option and the loop expander both bring SLC loops; in
// either order every loop keeps a name of its own, and each loop's counters
// stay with the circuit whose devices they count.
class SlcLoopNamesTest : public AddPartTest {
protected:
    void SetUp() override
    {
        // The base class sets the project up first; the baseline is then taken before any test
        // adds a part.
        AddPartTest::SetUp();
        invariants.takeBaseline();
    }
    void expectAdded(const AddRequest &request)
    {
        const AddOutcome outcome = add(request);
        ASSERT_TRUE(outcome.added()) << outcome.message.toStdString();
        // The baseline is extended for the part just added before the checks run against it.
        invariants.extendBaseline();
        invariants.expectAll();
    }
    AddRequest detectors(qint32 quantity, const QString &loop) const
    {
        return request(QStringLiteral("QV-PS"), quantity, loop);
    }
    QStringList loopNames()
    {
        QStringList names;
        for (const Row &row : db().rows(QStringLiteral("SELECT Circuit FROM Circuit WHERE Circuit LIKE 'SLC%' "
                                                       "ORDER BY CircuitID")))
            names << row.value(QStringLiteral("Circuit")).toString();
        return names;
    }
    int devicesOn(int circuitId)
    {
        // TOTAL gives 0 where SUM would give NULL, so a loop without devices reads as zero.
        return db().scalar(QStringLiteral("SELECT TOTAL(Device) FROM Parts WHERE CircuitID = ?"), {circuitId}).toInt();
    }

    // Built together with the fixture and thus before SetUp runs, which is why the baseline is
    // taken there.
    ConfigurationInvariants invariants{project, catalogueLooks(project)};
};

// The second loop is "SLC 2" as soon as it is added; an expander's loop
// that bore that name moves on with its counters.
TEST_F(SlcLoopNamesTest, SecondLoopAfterAnExpanderIsSlc2AndAddsLandOnTheChosenLoop)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("4457"), 1, QStringLiteral("Constant-Power 1"))));
    // The id is kept now, while the expander's loop is still called SLC 2. After the next add that
    // name leads to another circuit.
    const int expanderLoop = circuitId(QStringLiteral("SLC 2"));
    ASSERT_NE(expanderLoop, 0);
    ASSERT_NO_FATAL_FAILURE(expectAdded(detectors(6, QStringLiteral("SLC 2"))));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules"))));
    const QStringList names = loopNames();
    // A set drops duplicates, so it is smaller than the list as soon as two loops share a name.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(u',').toStdString();
    EXPECT_EQ(names.size(), 3);
    const QString secondLoop = Circuits(project).circuitName(7);
    EXPECT_EQ(secondLoop, QStringLiteral("SLC 2"));
    // The name is read from the circuit and from the names the project holds, since a rename has
    // to reach both.
    EXPECT_EQ(project.circuitNames().name(7), secondLoop);
    EXPECT_EQ(Circuits(project).circuitName(expanderLoop), QStringLiteral("SLC 3"));
    EXPECT_EQ(project.circuitNames().name(expanderLoop), QStringLiteral("SLC 3"));
    // The six detectors were added to SLC 2, which is now called SLC 3. Their count must move from
    // counter 2 to counter 3 with the circuit.
    EXPECT_EQ(project.slcCounters().loop(3).devices, 6);
    EXPECT_EQ(project.slcCounters().loop(2).devices, 0);

    ASSERT_NO_FATAL_FAILURE(expectAdded(detectors(4, secondLoop)));
    // The four new detectors make one row of their own on circuit 7 and are not merged with the
    // six on the expander's loop.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartNumber = 'QV-PS' AND CircuitID = 7")).toInt(),
        1);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT SUM(Quantity) FROM Parts WHERE PartNumber = 'QV-PS' AND CircuitID = 7"))
            .toInt(),
        4);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT RelationID FROM Parts WHERE PartNumber = 'QV-PS' AND CircuitID = 7"))
                  .toInt(),
              0);
    EXPECT_EQ(devicesOn(7), 4);
    EXPECT_EQ(project.slcCounters().loop(SlcCounters::loopNumber(secondLoop)).devices, 4);
}

TEST_F(SlcLoopNamesTest, AnExpanderAfterTheSecondLoopKeepsEachLoopsCountersWithItsCircuit)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules"))));
    ASSERT_NO_FATAL_FAILURE(expectAdded(detectors(10, QStringLiteral("SLC 1"))));
    ASSERT_NO_FATAL_FAILURE(expectAdded(detectors(3, QStringLiteral("SLC 2"))));
    const int panelLoop = circuitId(QStringLiteral("SLC 1"));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("4457"), 1, QStringLiteral("Constant-Power 1"))));

    // Pairs of circuit id and expected devices. The names are looked up after the expander was
    // added, because that may have changed them.
    for (const auto &[circuit, devices] : {std::pair{panelLoop, 10}, std::pair{7, 3}}) {
        const QString name = Circuits(project).circuitName(circuit);
        EXPECT_EQ(devicesOn(circuit), devices) << name.toStdString();
        EXPECT_EQ(project.slcCounters().loop(SlcCounters::loopNumber(name)).devices, devices) << name.toStdString();
    }
    const QStringList names = loopNames();
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3) << names.join(u',').toStdString();
    // The sum over all loops must be 10 + 3 = 13; a count left behind under an old number would
    // make it larger.
    qint32 total = 0;
    for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop)
        total += project.slcCounters().loop(loop).devices;
    EXPECT_EQ(total, 13);

    // More devices go to the loop chosen, and the counters follow.
    ASSERT_NO_FATAL_FAILURE(expectAdded(detectors(2, Circuits(project).circuitName(7))));
    EXPECT_EQ(devicesOn(7), 5);
}

} // namespace
