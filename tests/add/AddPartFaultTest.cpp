/*
 * Makes the writes or the COMMIT of an add fail and checks that the tables, the in-memory state
 * and the bill of materials view stay as they were. SetUp builds a small configuration and records
 * a baseline of invariants; failEveryWrite then takes one add through its failing tries to a
 * successful one, and the tests that use it finish with a result that leftovers of a failed try
 * could have spoiled. The last two tests cover the moment at which views are told of a change and
 * the recovery after a COMMIT that fails.
 */
#include "AddPartFixture.h"
#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"
#include "FailedWrites.h"

#include "add/SupplyTemplate.h"
#include "output/BomTableModel.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

class AddPartFaultTest : public AddPartTest {
protected:
    void SetUp() override
    {
        AddPartTest::SetUp();
        // The baseline describes the project that AddPartTest::SetUp has just created, so it
        // cannot be taken before that call.
        invariants.takeBaseline();
        // Stands in for the voice system dialog. It stays set for the whole test, so a later
        // QVE-260 gets the same answer.
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        // A configuration with something on every kind of circuit the adds below touch.
        ASSERT_TRUE(add(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))).added());
        // The voice system brings a power supply and circuits of its own, so the baseline is
        // extended before anything is booked on them.
        invariants.extendBaseline();
        ASSERT_TRUE(
            add(withCandela(request(QStringLiteral("VN-ST-W"), 1, QStringLiteral("NAC 2"), {QStringLiteral("VN-TR")}),
                            QStringLiteral("15 Candela"), QStringLiteral("15")))
                .added());
        // The two adds above are preparation; clearing the flag lets the adds under test start
        // from an unchanged configuration.
        state.configurationChanged = false;
        invariants.expectAll();
    }
    // Fails each write of the add in turn, then lets it through.
    void failEveryWrite(const AddRequest &request)
    {
        // The view is created before the first try and kept throughout, so it has to follow the
        // project. A view created afterwards would simply read the table and prove nothing.
        const BomTableModel view(project);
        const QStringList tablesBefore = tableDump(db());
        expectEachFailedWriteChangesNothing(
            project, [this] { return tableDump(db()); },
            [&] {
                const AddOutcome outcome = add(request);
                // The outcome is passed on with its message, so the helper can tell a refused try
                // from the one that finally succeeds.
                return ActionTry{outcome.added(), outcome.message};
            },
            [&](int write) { EXPECT_EQ(viewParts(view), bomParts()) << "write " << write; });
        // Without this check an add that wrote nothing at all would pass, since the tables would
        // also be unchanged.
        EXPECT_NE(tableDump(db()), tablesBefore);
        EXPECT_EQ(viewParts(view), bomParts());
    }

    // The bill of materials as its view shows it and as the table holds it.
    static QStringList viewParts(const BomTableModel &view)
    {
        QStringList parts;
        for (int row = 0; row < view.rowCount(); ++row)
            parts << QStringLiteral("%1 x%2").arg(view.line(row).partNumber).arg(view.line(row).quantity);
        // Both lists are sorted because the order of lines in the view need not match the storage
        // order of the table; only part numbers and quantities are compared.
        parts.sort();
        return parts;
    }
    QStringList bomParts()
    {
        QStringList parts;
        for (const Row &row : db().rows(QStringLiteral("SELECT \"Part Number\", Quantity FROM BOM")))
            parts << QStringLiteral("%1 x%2")
                         .arg(row.value(QStringLiteral("Part Number")).toString())
                         .arg(row.value(QStringLiteral("Quantity")).toInt());
        parts.sort();
        return parts;
    }

    // Constructed with the fixture, when the project has no configuration yet; it is of use only
    // after takeBaseline() in SetUp.
    ConfigurationInvariants invariants{project, catalogueLooks(project)};
};

TEST_F(AddPartFaultTest, SpeakerStrobeWithOptionsLeavesNothingBehind)
{
    failEveryWrite(withSpeaker(withCandela(request(QStringLiteral("VN-SPS-W"), 2, QStringLiteral("NAC 2"),
                                                   {QStringLiteral("VN-TR"), QStringLiteral("VN-WBB")}),
                                           QStringLiteral("15 Candela"), QStringLiteral("15")),
                               QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap")));
    // One successful add makes one entry. A failed try that left its entry in memory would raise
    // the count above 1.
    EXPECT_EQ(project.speakerStrobeEntries().count(), 1);
}

TEST_F(AddPartFaultTest, StrobeRaisingExistingLinesLeavesNothingBehind)
{
    failEveryWrite(
        withCandela(request(QStringLiteral("VN-ST-W"), 3, QStringLiteral("NAC 2"), {QStringLiteral("VN-TR")}),
                    QStringLiteral("15 Candela"), QStringLiteral("15")));
    EXPECT_EQ(partRow(2).value(QStringLiteral("Quantity")).toInt(), 4);
}

TEST_F(AddPartFaultTest, SplitAddressModuleWithCircuitsLeavesNothingBehind)
{
    failEveryWrite(request(QStringLiteral("QV-MONITOR-2"), 1, QStringLiteral("SLC 1")));
    // One module takes two addresses on the loop, and the default split answer books them all in
    // the first count. Addresses kept from failed tries would show here as more than 2.
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{2, 0}));
}

TEST_F(AddPartFaultTest, SecondLoopLeavesNothingBehind)
{
    failEveryWrite(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules")));
    // The second loop has the fixed circuit id 7, and the name must be known in memory as well as
    // in the table.
    EXPECT_EQ(project.circuitNames().name(7), QStringLiteral("SLC 2"));
}

TEST_F(AddPartFaultTest, VoiceSystemWithItsSupplyLeavesNothingBehind)
{
    failEveryWrite(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules")));
    // The panel's own supply, the one from SetUp and the one of this add make 3.
    EXPECT_EQ(count("PowerSource"), 3);
}

// Views hear of a change only once its unit of work has ended: a supply
// whose configuration dialog is cancelled leaves no line in the view, and no
// view is ever told while rows are uncommitted.
TEST_F(AddPartFaultTest, ViewsHearOfAnAddOnlyAfterItsWorkHasEnded)
{
    const BomTableModel view(project);
    QStringList toldInsideWork;
    QObject::connect(&project, &Project::bomChanged, [&] {
        if (db().inTransaction())
            toldInsideWork << QStringLiteral("bill of materials");
    });
    QObject::connect(&project, &Project::treeRequeried, [&] {
        if (db().inTransaction())
            toldInsideWork << QStringLiteral("tree");
    });
    const QStringList before = bomParts();

    // An empty optional is the answer of a cancelled dialog; the add then ends as Abandoned rather
    // than as an error.
    interactions.askPowerSupply = [](const QString &) { return std::optional<SupplyConfiguration>(); };
    EXPECT_EQ(add(request(QStringLiteral("2871"), 1, QStringLiteral("Accessories"))).kind, AddOutcome::Kind::Abandoned);
    EXPECT_EQ(bomParts(), before);
    EXPECT_EQ(viewParts(view), before);
    invariants.expectAll();

    // A refused add (no power left on the NAC) after its checks began.
    db().exec(QStringLiteral("UPDATE Circuit SET Max = 0.001 WHERE Circuit = 'NAC 1'"));
    // The limit of 0.001 just set on NAC 1 is far below the draw of two strobes, so the power
    // check refuses the add.
    EXPECT_FALSE(add(withCandela(request(QStringLiteral("VN-ST-W"), 2, QStringLiteral("NAC 1")),
                                 QStringLiteral("15 Candela"), QStringLiteral("15")))
                     .added());
    EXPECT_EQ(viewParts(view), bomParts());
    invariants.expectAll();

    // An add that succeeds is needed here: with cancelled and refused adds alone, the list of
    // early notifications could be empty simply because nothing was announced.
    ASSERT_TRUE(add(request(QStringLiteral("QV-PS"), 4, QStringLiteral("SLC 1"))).added());
    EXPECT_EQ(viewParts(view), bomParts());
    EXPECT_NE(bomParts(), before);
    invariants.expectAll();
    EXPECT_TRUE(toldInsideWork.isEmpty()) << toldInsideWork.join(QLatin1Char(',')).toStdString();
}

// A COMMIT that fails (here another reader holds the file) leaves the
// configuration and the in-memory state as they were, and the project takes
// the next add.
TEST_F(AddPartFaultTest, FailedCommitLeavesTheProjectAsItWasAndUsable)
{
    // Makes the blocked COMMIT fail at once instead of waiting for the reader to finish.
    db().exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    const QStringList tablesBefore = tableDump(db());
    const MemoryState memoryBefore = MemoryState::of(project);
    const AddRequest fourDetectors = request(QStringLiteral("QV-PS"), 4, QStringLiteral("SLC 1"));
    {
        Database reader(Project::workingDatabasePath());
        reader.exec(QStringLiteral("BEGIN"));
        // In SQLite a plain BEGIN takes no lock; the first read does. Without this query the
        // reader would not stand in the way of the COMMIT.
        reader.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts"));
        const AddOutcome outcome = add(fourDetectors);
        EXPECT_FALSE(outcome.added());
        EXPECT_FALSE(outcome.message.isEmpty());
        // SQLite keeps a transaction open when its COMMIT finds the database busy, so the add has
        // to roll back explicitly before it returns.
        EXPECT_FALSE(db().inTransaction());
        reader.exec(QStringLiteral("COMMIT"));
    }
    EXPECT_EQ(tableDump(db()), tablesBefore);
    EXPECT_TRUE(MemoryState::of(project) == memoryBefore);
    invariants.expectAll();

    const AddOutcome again = add(fourDetectors);
    EXPECT_TRUE(again.added()) << again.message.toStdString();
    // Four detectors take four addresses. Had the failed add left its count behind, the difference
    // would be 8.
    EXPECT_EQ(project.slcCounters().loop(1).devices, memoryBefore.counters[0].devices + 4);
    invariants.expectAll();
}

} // namespace
