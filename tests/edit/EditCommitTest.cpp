/*
 * Sends edits through EditOperation and checks what they leave in the part, accessory and bill
 * rows, the circuit loads, the loop counters and the pairing records. Checks that come before the
 * commit use requests built by handMade; the other edits start from lines really added to the
 * project. Within a test the edits mostly build on each other, so a step's numbers depend on the
 * steps before it. Limits are set directly in the circuits, power sources or counters where a
 * refusal is wanted. The last test calls the resizing of second-circuit lists directly.
 */
#include "EditCommitFixture.h"
#include "SavedProject.h"
#include "ViewNotices.h"

#include "add/AdditionalPowerSetup.h"
#include "edit/EditCommit.h"
#include "model/ConfigurationFile.h"
#include "model/SecondCircuitList.h"
#include "rules/CircuitPlacement.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

// setRating compares whole labels, so these have to match the text of the rating rows exactly. The
// accessory rows carry the same text behind an @ sign.
const QString S1575 = QStringLiteral("15/75 Candela");
const QString S30 = QStringLiteral("30 Candela");
// The text names both modules whichever part is being edited, so one constant serves each of the
// cases.
const QString FixedQuantityMessage =
    QStringLiteral("Cannot change the Quantity of the 3157XL/4457 Module. To add new 3157XL/4457 modules use the Add "
                   "button, and to delete 3157XL/4457 modules use the delete button on the Configuration Grid.");

// A request on a line the configuration need not hold: for the checks that
// come before the commit.
EditRequest handMade(const QString &part, const QString &vType, qint32 stored, const QString &quantityText,
                     const QString &circuit = QStringLiteral("NAC 1"))
{
    // The snapshot and the edited state agree with each other, which leaves the typed quantity as
    // the one difference unless a test changes more.
    EditRequest request;
    request.snapshot.row.line.partNumber = part;
    request.snapshot.row.line.vType = vType;
    request.snapshot.row.line.quantity = stored;
    // An id that no line needs to have, because these requests are meant to stop before anything
    // is looked up to be written.
    request.snapshot.row.line.partId = 999;
    request.snapshot.row.circuit.name = circuit;
    request.edited.partNumber = part;
    request.edited.categoryCode = vType;
    request.edited.storedQuantity = stored;
    request.edited.quantity = stored;
    request.edited.circuit = circuit;
    request.initialCircuit = circuit;
    request.quantityText = quantityText;
    return request;
}

TEST_F(EditCommitTest, OkChecksInTheirOrderWithTheirTexts)
{
    // An empty quantityShown means that the outcome gives the quantity box no number to show;
    // focus tells whether the box should also be selected for typing.
    struct Case {
        const char *what;
        EditRequest request;
        QString message;
        QString title;
        std::optional<qint32> quantityShown;
        bool focus;
    };
    // One option is ticked and the required one is not, so having some option does not satisfy the
    // check.
    EditRequest required = handMade(QStringLiteral("ANN-80"), QStringLiteral("ANLCDDISPLAY"), 1, QStringLiteral("1"));
    required.edited.options = {{QStringLiteral("ANN-BB"), QString(), 0, false},
                               {QStringLiteral("ANN-FLUSH"), QString(), 1, true}};
    // handMade has recorded SLC 1 as the starting circuit. Changing the edited circuit alone turns
    // this into a move, while the quantity stays at 1.
    EditRequest locked = handMade(QStringLiteral("QV-ZONE"), QStringLiteral("IDAMONITORMD"), 1, QStringLiteral("1"),
                                  QStringLiteral("SLC 1"));
    locked.edited.quantityLocked = true;
    locked.edited.circuitFixed = true;
    locked.edited.circuit = QStringLiteral("NAC 2");
    // The cases also fix the order of the checks. A quantity of 0 on 4457 gets the fixed-quantity
    // text and not the one about zero, so the fixed quantity is looked at first. The fixed cases
    // hand back the stored 2, while 201 against a limit of 200 hands back the limit.
    const Case cases[] = {
        {"not a number", handMade(QStringLiteral("VN-B6R"), QStringLiteral("NABELLAPPLNC"), 2, QStringLiteral("2x")),
         QStringLiteral("Enter the quantity of VN-B6R as a whole number."), QStringLiteral("Quantity"), std::nullopt,
         false},
        {"empty", handMade(QStringLiteral("VN-B6R"), QStringLiteral("NABELLAPPLNC"), 2, QString()),
         QStringLiteral("Enter the quantity of VN-B6R as a whole number."), QStringLiteral("Quantity"), std::nullopt,
         false},
        {"fixed quantity", handMade(QStringLiteral("3157XL"), QStringLiteral("IDAMONITORMD"), 2, QStringLiteral("3")),
         FixedQuantityMessage, QStringLiteral("Error"), 2, false},
        {"zero", handMade(QStringLiteral("VN-B6R"), QStringLiteral("NABELLAPPLNC"), 2, QStringLiteral("0")),
         QStringLiteral("Select a quantity for VN-B6R that is greater than 0."), QStringLiteral("Quantity"),
         std::nullopt, false},
        {"fixed quantity at zero",
         handMade(QStringLiteral("4457"), QStringLiteral("IDAMONITORMD"), 2, QStringLiteral("0")), FixedQuantityMessage,
         QStringLiteral("Error"), 2, false},
        {"panel limit",
         handMade(QStringLiteral("VT-H135"), QStringLiteral("IDCHEATDETCT"), 10, QStringLiteral("201"),
                  QStringLiteral("NAC 1")),
         QStringLiteral("You have exceeded the maximum quantity allowed for this part. You are only allowed 200 "
                        "VT-H135 on this FACP."),
         QStringLiteral("Error"), 200, true},
        {"required option", required,
         QStringLiteral("The ANN-BB is required equipment for the ANN-80. Select this piece of Optional Equipment "
                        "and try to Add again."),
         QStringLiteral("Error"), std::nullopt, false},
        {"a part that brought circuits does not move", locked,
         QStringLiteral("Cannot move QV-ZONE to another circuit: the circuits it brought stay powered from SLC 1, "
                        "where it stands. Delete it and add it again on the other circuit."),
         QStringLiteral("Error"), std::nullopt, false},
    };
    // One dump around the whole loop is enough, since a change made by one of the cases would
    // still show at the end.
    const QStringList before = addpart::tableDump(db());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const EditOutcome outcome = EditOperation(context).run(c.request);
        EXPECT_FALSE(outcome.committed());
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.title, c.title);
        EXPECT_EQ(outcome.quantityToShow, c.quantityShown);
        EXPECT_EQ(outcome.focusQuantity, c.focus);
    }
    EXPECT_EQ(addpart::tableDump(db()), before);
    EXPECT_FALSE(state.configurationChanged);
}

// A loop expander keeps its quantity because the catalogue says what it is (a
// serial board whose quantity is locked), not because of its part number: a
// catalogue that says so of another part fixes that one, and one that does
// not lock the expander leaves it to the other checks.
TEST_F(EditCommitTest, AFixedQuantityFollowsWhatTheCatalogueSaysThePartIs)
{
    pugi::xml_node secondLoop = catalogue.firstEntry(QStringLiteral("LXM-7")).node();
    // pugixml ignores changes to an empty node without an error, so a part that is not in the
    // catalogue has to be caught here.
    ASSERT_TRUE(secondLoop);
    secondLoop.append_attribute("LockEditQty") = "True";
    const EditOutcome fixed = EditOperation(context).run(
        handMade(QStringLiteral("LXM-7"), QStringLiteral("SBSERIALBRDS"), 1, QStringLiteral("2")));
    EXPECT_EQ(fixed.message, FixedQuantityMessage);
    // The refused 2 is answered with the stored quantity, 1.
    EXPECT_EQ(fixed.quantityToShow, 1);

    pugi::xml_node expander = catalogue.firstEntry(QStringLiteral("4457")).node();
    // remove_attribute reports false when there was nothing to remove, so this also proves that
    // the entry was locked before.
    ASSERT_TRUE(expander.remove_attribute("LockEditQty"));
    // Typing 0 makes a later check answer. Its text shows that the fixed-quantity check has let
    // the part through.
    const EditOutcome free = EditOperation(context).run(
        handMade(QStringLiteral("4457"), QStringLiteral("SBSERIALBRDS"), 1, QStringLiteral("0")));
    EXPECT_EQ(free.message, QStringLiteral("Select a quantity for 4457 that is greater than 0."));
}

TEST_F(EditCommitTest, RatingSplitsMustAddUpToTheQuantity)
{
    // Both lines hold 4 units with their whole quantity on one rating, so each case below is off
    // by exactly what it changes.
    const qint32 strobes = addStrobes(4, QStringLiteral("NAC 1"), S1575, QStringLiteral("1575"));
    addVoice();
    const qint32 speakers = addSpeakers(4, QStringLiteral("2 Watt Tap"));
    struct Case {
        const char *what;
        qint32 partId;
        Change change;
        QString ending;
        bool candela;
    };
    // Worked through: 6 units against 4 rated lacks 2; 4 + 3 = 7 rated against 4 units is 3 too
    // many; 4 + 2 = 6 taps against 4 units is 2 too many. The difference is always given as a
    // positive number, with Add or Subtract for its direction.
    const Case cases[] = {
        {"short", strobes, [](EditState &s) { s.quantity = 6; }, QStringLiteral("Add 2 to the Strobe Candela grid."),
         true},
        {"over", strobes, [](EditState &s) { setRating(s.candelas, S30, 3); },
         QStringLiteral("Subtract 3 from the Strobe Candela grid."), true},
        {"taps over", speakers, [](EditState &s) { setRating(s.wattTaps, QStringLiteral("1/4 Watt Tap"), 2); },
         QStringLiteral("Subtract 2 from the Speaker Watt Tap grid."), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The brackets around the choice are needed: + binds tighter than ?:, so without them the
        // ending would be joined to the second text alone.
        expectRefused(c.partId, c.change,
                      (c.candela ? QStringLiteral("Cannot edit part. The total Strobe Candela's must be equal to the "
                                                  "Quantity of this device. ")
                                 : QStringLiteral("Cannot edit part. The total Speaker Watt Tap's must be equal to the "
                                                  "Quantity of this device. "))
                          + c.ending);
    }
}

TEST_F(EditCommitTest, StrobeOnItsCircuitUpDownAndResplit)
{
    const qint32 strobes =
        addStrobes(4, QStringLiteral("NAC 1"), S1575, QStringLiteral("1575"), {QStringLiteral("VN-WBB")});
    invariants.expectAll();
    // Up: six units, the back boxes follow.
    expectEdited(strobes, [](EditState &s) {
        // The quantity, the rating split and the option are three separate figures in the edited
        // state. All three are raised here, since a split that did not add up to 6 would be
        // refused.
        s.quantity = 6;
        setRating(s.candelas, S1575, 6);
        setOption(s, QStringLiteral("VN-WBB"), true, 6);
    });
    EXPECT_EQ(partRow(strobes).value(QStringLiteral("Quantity")).toInt(), 6);
    EXPECT_EQ(bomRow(QStringLiteral("VN-WBB")).value(QStringLiteral("Quantity")).toInt(), 6);
    EXPECT_EQ(accessoryRow(strobes, QStringLiteral("@ 15/75 Candela")).value(QStringLiteral("Quantity")).toInt(), 6);
    EXPECT_TRUE(state.configurationChanged);
    // Down to 3, split 2 at 15/75 and 1 at 30: a rating row is added, the bill keeps its count.
    expectEdited(strobes, [](EditState &s) {
        // 2 + 1 = 3, so the split matches the new quantity, and the back boxes come down with it.
        s.quantity = 3;
        setRating(s.candelas, S1575, 2);
        setRating(s.candelas, S30, 1);
        setOption(s, QStringLiteral("VN-WBB"), true, 3);
    });
    EXPECT_EQ(accessoryRow(strobes, QStringLiteral("@ 30 Candela")).value(QStringLiteral("Quantity")).toInt(), 1);
    // The bill counts devices and not rating rows: two ratings of 2 and 1 units are still 3 of
    // VN-ST-W.
    EXPECT_EQ(bomRow(QStringLiteral("VN-ST-W")).value(QStringLiteral("Quantity")).toInt(), 3);
    // Only the rating changes: 15/75 goes, 30 takes all three.
    expectEdited(strobes, [](EditState &s) {
        // A rating brought to 0 loses its row; it does not stay behind with a quantity of 0.
        setRating(s.candelas, S1575, 0);
        setRating(s.candelas, S30, 3);
    });
    EXPECT_TRUE(accessoryRow(strobes, QStringLiteral("@ 15/75 Candela")).isEmpty());
    // What is left is the row for 30 Candela and the row for the back box.
    EXPECT_EQ(accessoryCount(strobes), 2);
    // The back box unticked: its row and its bill-of-materials line go.
    expectEdited(strobes, [](EditState &s) { setOption(s, QStringLiteral("VN-WBB"), false, 0); });
    EXPECT_TRUE(bomRow(QStringLiteral("VN-WBB")).isEmpty());
    // A trim ring ticked for the first time: a new row and a new bill line from the catalogue.
    expectEdited(strobes, [](EditState &s) { setOption(s, QStringLiteral("VN-TR"), true, 3); });
    EXPECT_EQ(bomRow(QStringLiteral("VN-TR")).value(QStringLiteral("Quantity")).toInt(), 3);
    // Compared with the catalogue's own text, so the check holds when a description is reworded
    // there.
    EXPECT_EQ(bomRow(QStringLiteral("VN-TR")).value(QStringLiteral("Description")).toString(),
              catalogue.firstEntry(QStringLiteral("VN-TR")).description());
}

// An edit tells the views of the tree and of the bill of materials once
// each, after its work has ended: a view never refreshes twice for one edit.
TEST_F(EditCommitTest, AnEditTellsTheViewsOnceAfterItsWork)
{
    const qint32 strobes = addStrobes(2, QStringLiteral("NAC 1"), S1575, QStringLiteral("1575"), {});
    // Created after the strobes are added, so that the notices of that add are not counted.
    ViewNotices notices(project);
    struct Case {
        const char *what;
        std::function<void(EditState &)> edit;
    };
    // The cases run on the same line, one after the other: the move takes along the 3 units that
    // the first case left.
    const Case cases[] = {
        {"a new quantity",
         [](EditState &s) {
             s.quantity = 3;
             setRating(s.candelas, S1575, 3);
         }},
        {"a move to another circuit", [](EditState &s) { s.circuit = QStringLiteral("NAC 2"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The request is built before the counts are reset, so that the loading cannot add to what
        // the edit itself sends.
        const EditRequest request = requestFor(strobes, c.edit);
        notices.reset();
        EXPECT_TRUE(EditOperation(context).run(request).committed());
        EXPECT_EQ(notices.trees, 1);
        EXPECT_EQ(notices.bills, 1);
        // Counts notices sent while work was still going on, when a view could have read a
        // half-made edit.
        EXPECT_EQ(notices.insideWork, 0);
        invariants.expectAll();
    }
}

TEST_F(EditCommitTest, MovesMergesAndSupplyChains)
{
    // NAC 3 is supplied by NAC 4: its lines charge NAC 4 and NAC 4's power source too.
    db().exec(QStringLiteral("UPDATE Circuit SET LinkedCircuitID = ? WHERE Circuit = 'NAC 3'"),
              {circuitId(QStringLiteral("NAC 4"))});
    // The link was written straight into the database, so the baseline is taken again before there
    // are any lines to compare.
    invariants.takeBaseline();
    // The two lines differ in circuit, quantity and rating, so after the merge each figure can be
    // traced to its source: 4 at 15/75 on NAC 1 and 2 at 30 on NAC 2.
    const qint32 first =
        addStrobes(4, QStringLiteral("NAC 1"), S1575, QStringLiteral("1575"), {QStringLiteral("VN-WBB")});
    const qint32 second = addStrobes(2, QStringLiteral("NAC 2"), S30, QStringLiteral("30"), {QStringLiteral("VN-WBB")});
    invariants.expectAll();
    // Move to an empty NAC: the line keeps its id.
    expectEdited(first, [](EditState &s) { s.circuit = QStringLiteral("NAC 5"); });
    EXPECT_EQ(partRow(first).value(QStringLiteral("CircuitID")).toInt(), circuitId(QStringLiteral("NAC 5")));
    // Compared exactly with 0: taking the line away must not leave a rounding remainder on the
    // circuit.
    EXPECT_EQ(circuitUsed(QStringLiteral("NAC 1")), 0.0);
    // Move onto the supplied NAC, then raise it there.
    expectEdited(first, [](EditState &s) { s.circuit = QStringLiteral("NAC 3"); });
    // The line stands on NAC 3, but the load has to appear on the circuit that supplies it as
    // well.
    EXPECT_GT(circuitUsed(QStringLiteral("NAC 4")), 0.0);
    expectEdited(first, [](EditState &s) {
        s.quantity = 5;
        setRating(s.candelas, S1575, 5);
        setOption(s, QStringLiteral("VN-WBB"), true, 5);
    });
    // Merge into the line already on NAC 2: one line holds both, the option rows merge too.
    expectEdited(first, [](EditState &s) { s.circuit = QStringLiteral("NAC 2"); });
    // The line that was moved disappears and the one already on the circuit stays, so its id is
    // the one that remains valid.
    EXPECT_TRUE(partRow(first).isEmpty());
    // 5 + 2 = 7 units, and the back boxes add up the same way. The 15/75 row stays at 5 because
    // the other 2 units are rated 30.
    EXPECT_EQ(partRow(second).value(QStringLiteral("Quantity")).toInt(), 7);
    EXPECT_EQ(accessoryRow(second, QStringLiteral("VN-WBB")).value(QStringLiteral("Quantity")).toInt(), 7);
    EXPECT_EQ(accessoryRow(second, QStringLiteral("@ 15/75 Candela")).value(QStringLiteral("Quantity")).toInt(), 5);
    // No accessory row may stay behind under the id of the line that is gone.
    EXPECT_EQ(accessoryCount(first), 0);
    // Leaving a supplied circuit has to free both ends of the chain, again down to exactly 0.
    EXPECT_EQ(circuitUsed(QStringLiteral("NAC 3")), 0.0);
    EXPECT_EQ(circuitUsed(QStringLiteral("NAC 4")), 0.0);
}

TEST_F(EditCommitTest, LoadLimitsRefuseOnlyWhatRaisesALoad)
{
    const qint32 strobes = addStrobes(4, QStringLiteral("NAC 1"), S1575, QStringLiteral("1575"));
    // 62 mA each: NAC 1 at 0.3 A holds 4 (0.248), not 5 (0.31).
    setCircuit(QStringLiteral("NAC 1"), 0.3, circuitUsed(QStringLiteral("NAC 1")));
    expectRefused(
        strobes,
        [](EditState &s) {
            s.quantity = 5;
            setRating(s.candelas, S1575, 5);
        },
        QStringLiteral("Cannot edit part. Current draw will exceed the maximum allowed for the selected NAC Circuit. "
                       "Select another NAC Circuit or reduce the number of devices."));
    // Exactly full passes.
    setCircuit(QStringLiteral("NAC 1"), 0.31, circuitUsed(QStringLiteral("NAC 1")));
    expectEdited(strobes, [](EditState &s) {
        s.quantity = 5;
        setRating(s.candelas, S1575, 5);
    });
    // A circuit already above its limit still takes an edit that lowers it.
    setCircuit(QStringLiteral("NAC 1"), 0.1, circuitUsed(QStringLiteral("NAC 1")));
    expectEdited(strobes, [](EditState &s) {
        s.quantity = 3;
        setRating(s.candelas, S1575, 3);
    });
    // A move to a circuit that cannot hold the line; a power source that cannot.
    setCircuit(QStringLiteral("NAC 2"), 0.1, 0.0);
    expectRefused(
        strobes, [](EditState &s) { s.circuit = QStringLiteral("NAC 2"); },
        QStringLiteral("Cannot edit part. Current draw will exceed the maximum allowed for the selected circuit. "
                       "Select another circuit or reduce the number of devices."));
    // The circuit gets ample room first, so that the refusal below can come from the power source
    // alone.
    setCircuit(QStringLiteral("NAC 1"), 2.5, circuitUsed(QStringLiteral("NAC 1")));
    // The limit is set to what is already used, which leaves no room for a fourth unit.
    setPowerSource(1, powerSourceRow(1).value(QStringLiteral("Used")).toDouble(),
                   powerSourceRow(1).value(QStringLiteral("Used")).toDouble());
    expectRefused(
        strobes,
        [](EditState &s) {
            s.quantity = 4;
            setRating(s.candelas, S1575, 4);
        },
        QStringLiteral("Cannot edit part. Current draw will exceed the maximum allowed for the selected "
                       "powersource. Select another powersource or reduce the number of devices."));
}

TEST_F(EditCommitTest, AddressableLinesMoveTheirLoopPoints)
{
    const qint32 detectors = added(request(QStringLiteral("QV-PS"), 3, QStringLiteral("SLC 1")));
    // Each detector takes one point of the first kind on the loop and none of the second, so the
    // counter follows the quantity through 3, 5 and 2.
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{3, 0}));
    expectEdited(detectors, [](EditState &s) { s.quantity = 5; });
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{5, 0}));
    EXPECT_EQ(partRow(detectors).value(QStringLiteral("Device")).toInt(), 5);
    expectEdited(detectors, [](EditState &s) { s.quantity = 2; });
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{2, 0}));
    // A loop limit refuses and changes nothing.
    SlcCounters::Limits limits = project.slcCounters().limits();
    // The limits are read, one is changed and the set is written back, so the others keep their
    // values. The line holds 2 at this point, below the new limit of 4.
    limits.devMax = 4;
    project.slcCounters().setLimits(limits);
    const QStringList before = addpart::tableDump(db());
    // Earlier prompts are cleared, so that the list can show whether the refused edit itself
    // raised one.
    prompts->messages.clear();
    const EditOutcome refused = edit(detectors, [](EditState &s) { s.quantity = 5; });
    EXPECT_FALSE(refused.committed());
    // The refusal comes back for the Edit dialog to show; the check shows nothing itself.
    EXPECT_EQ(refused.message.toStdString(),
              "Cannot edit part. Total detectors for SLC 1 will exceed the maximum "
              "allowable 4 devices for this SLC loop.");
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(addpart::tableDump(db()), before);
    // The refused 5 must not leave points booked on the loop: the counter still stands at 2.
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{2, 0}));
    // Reaching the limit exactly is allowed: 4 of 4 devices.
    expectEdited(detectors, [](EditState &s) { s.quantity = 4; });
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{4, 0}));
}

TEST_F(EditCommitTest, SplitAddressesAreAskedWithTheStoredSplit)
{
    // The answer has to be waiting before the add, which asks for the split. Two modules need 16
    // addresses, and 3 + 13 covers them.
    splits.push_back({3, 13});
    const qint32 modules = added(request(QStringLiteral("QV-IOM-8"), 2, QStringLiteral("SLC 1")));
    invariants.extendBaseline();
    // The answer for three modules, 20 + 4 = 24 addresses. The lists are cleared next, so that
    // they record the edit's question and not the one from the add.
    splits.push_back({20, 4});
    splitPresets.clear();
    splitQuestions.clear();
    expectEdited(modules, [](EditState &s) { s.quantity = 3; });
    EXPECT_EQ(splitQuestions, QStringList{QStringLiteral("QV-IOM-8:24")});
    ASSERT_EQ(splitPresets.size(), 1u);
    // The question starts from the split stored for the two modules, not from zero or from an even
    // share.
    EXPECT_EQ(splitPresets[0], (SlcAddresses{3, 13}));
    // The new split replaces the old one on the loop. Adding it on top would have given 23 and 17.
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{20, 4}));
}

// A part that brought circuits keeps its quantity and has no options: OK
// with nothing changed closes without asking for the split again.
TEST_F(EditCommitTest, ANoChangeOkOfASplitPartAsksNothing)
{
    // This answer is meant for the add, and none is queued for the edit, which is expected to ask
    // nothing.
    splits.push_back({3, 1});
    const qint32 monitors = added(request(QStringLiteral("QV-MONITOR-2"), 2, QStringLiteral("SLC 1")));
    invariants.extendBaseline();
    splitQuestions.clear();
    EXPECT_EQ(edit(monitors).kind, EditOutcome::Kind::Unchanged);
    EXPECT_TRUE(splitQuestions.isEmpty());
    EXPECT_EQ(project.slcCounters().loop(1), (SlcCounters::Loop{3, 1}));
}

TEST_F(EditCommitTest, SpeakersBookWattsAndTheirOptionsAtTheSystemVoltage)
{
    addVoice();
    const qint32 speakers = addSpeakers(3, QStringLiteral("2 Watt Tap"));
    invariants.expectAll();
    expectEdited(speakers, [](EditState &s) {
        s.quantity = 5;
        setRating(s.wattTaps, QStringLiteral("2 Watt Tap"), 3);
        setRating(s.wattTaps, QStringLiteral("1/4 Watt Tap"), 2);
    });
    // 3 speakers at 2 W and 2 at a quarter watt: 6 + 0.5 = 6.5 W booked on the circuit.
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Speaker 1")), 6.5);
    EXPECT_EQ(accessoryRow(speakers, QStringLiteral("@ 1/4 Watt Tap"))
                  .value(QStringLiteral("AccessoryDescription"))
                  .toString(),
              QStringLiteral("Wattage Tap Rating"));
}

TEST_F(EditCommitTest, SecondCircuitDrawsFollowTheOptionQuantity)
{
    // Set before the part is added, because the add is what asks for the second circuit. The
    // answer is confirmed through the setup class itself, so no dialog is needed.
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
    };
    const qint32 ducts =
        added(request(QStringLiteral("QV-DH-PSA"), 1, QStringLiteral("SLC 1"), {QStringLiteral("BSB-24")}));
    invariants.extendBaseline();
    // Taken after the add, so it already includes the draw of one BSB-24, 0.015.
    const double before = circuitUsed(QStringLiteral("Constant-Power 1"));
    expectEdited(ducts, [](EditState &s) {
        s.quantity = 3;
        setOption(s, QStringLiteral("BSB-24"), true, 3);
    });
    // The stored figure is the total for the option row, 3 x 0.015 = 0.045, and not the draw of a
    // single unit.
    EXPECT_EQ(accessoryRow(ducts, QStringLiteral("BSB-24")).value(QStringLiteral("SecondCircuitDraw")).toString(),
              QStringLiteral("0.045"));
    // Two more units at 0.015 each raise the circuit by 0.03; the first one was already in the
    // earlier reading.
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Constant-Power 1")), before + 0.03);
    expectEdited(ducts, [](EditState &s) { setOption(s, QStringLiteral("BSB-24"), false, 0); });
    // Without the option, the circuit falls below the first reading by one unit's 0.015. Whatever
    // else was booked there stays.
    EXPECT_DOUBLE_EQ(circuitUsed(QStringLiteral("Constant-Power 1")), before - 0.015);
}

TEST_F(EditCommitTest, ANoChangeEditLeavesEveryValueByteIdentical)
{
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
    };
    // Comes before the speakers and the speaker strobes, which are placed on one of its circuits.
    addVoice();
    const qint32 strobes =
        addStrobes(4, QStringLiteral("NAC 1"), S1575, QStringLiteral("1575"), {QStringLiteral("VN-WBB")});
    addStrobes(2, QStringLiteral("NAC 1"), S30, QStringLiteral("30"));
    const qint32 speakers = addSpeakers(3, QStringLiteral("2 Watt Tap"));
    const qint32 detectors = added(request(QStringLiteral("QV-PS"), 3, QStringLiteral("SLC 1")));
    const qint32 bells = added(request(QStringLiteral("VN-B6R"), 2, QStringLiteral("NAC 2")));
    const qint32 ducts =
        added(request(QStringLiteral("QV-DH-PSA"), 2, QStringLiteral("SLC 1"), {QStringLiteral("BSB-24")}));
    // Both halves of the pair are edited in the loop, since either can be opened and each has its
    // own line.
    const auto [strobeHalf, speakerHalf] =
        addSpeakerStrobes(2, QStringLiteral("NAC 3"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                          QStringLiteral("Speaker 1"), QStringLiteral("1/4 Watt Tap"), {QStringLiteral("VN-TR")});
    // The whole set of lines joins the baseline at once, before the loop checks the invariants
    // after each edit.
    invariants.extendBaseline();
    for (const qint32 line : {strobes, speakers, detectors, bells, ducts, strobeHalf, speakerHalf}) {
        SCOPED_TRACE(line);
        // The adds count as changes too. Clearing the flag before each line means that a set flag
        // can come from that edit alone.
        state.configurationChanged = false;
        const QStringList before = addpart::tableDump(db());
        const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
        const PairingCollection records = project.speakerStrobeEntries();
        const EditOutcome outcome = edit(line);
        EXPECT_EQ(outcome.kind, EditOutcome::Kind::Unchanged) << outcome.message.toStdString();
        // An unchanged outcome still closes the dialog, unlike a refusal, which leaves it open
        // with a message.
        EXPECT_TRUE(outcome.closesDialog());
        EXPECT_EQ(addpart::tableDump(db()), before);
        EXPECT_EQ(project.slcCounters().snapshot(), counters);
        EXPECT_EQ(project.speakerStrobeEntries(), records);
        EXPECT_FALSE(state.configurationChanged) << "nothing changed, so nothing asks to be saved";
        invariants.expectAll();
    }
}

// A project written by another program keeps the percent-used figures it was
// saved with (to single precision, not rounded to six decimals) through an OK
// that changes nothing, so saving it again writes the same text.
TEST_F(EditCommitTest, ANoChangeEditKeepsThePercentTextOfAProjectOpenedFromAFile)
{
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
    };
    added(request(QStringLiteral("QV-DH-PSA"), 2, QStringLiteral("SLC 1"), {QStringLiteral("BSB-24")}));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("job.bvs"));
    ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}));
    // Reads the file again at each call, so the same function serves before and after the second
    // save. A file that cannot be opened gives an empty text, and the checks that follow then
    // fail.
    const auto text = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The panel's power source as the other program wrote it: its percent used last.
    static const QRegularExpression panelRecord(
        QStringLiteral("<PSObj>\\s*<ItemPS>1</ItemPS>(?:\\s*<ItemPS>[^<]*</ItemPS>){3}\\s*<ItemPS>([^<]*)</ItemPS>"));
    QString saved = text();
    const QRegularExpressionMatch percent = panelRecord.match(saved);
    ASSERT_TRUE(percent.hasMatch());
    // The value is replaced by its position in the text, so nothing else in the file moves. It has
    // seven decimals, and rounding to six would change it.
    saved.replace(percent.capturedStart(1), percent.capturedLength(1), QStringLiteral("3.2615385"));
    {
        // The file object ends with this block, which closes it and writes out its buffer before
        // the project is opened from the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(saved.toUtf8());
    }
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path)) << messages().join(QLatin1Char('\n')).toStdString();
    // The id is read again from the opened project instead of keeping the one from before the
    // reset.
    const qint32 ducts = db().scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = 'QV-DH-PSA'")).toInt();
    state.configurationChanged = false;

    EXPECT_TRUE(edit(ducts).closesDialog());
    EXPECT_FALSE(state.configurationChanged);
    ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}));
    // The single value is compared first, so a failure names the figure directly; the whole text
    // after it would catch a change anywhere else in the file.
    EXPECT_EQ(panelRecord.match(text()).captured(1), QStringLiteral("3.2615385"));
    EXPECT_EQ(text(), saved);
}

TEST(EditCommitResize, SecondCircuitListsShrinkFromTheEndAndGrowOnTheLast)
{
    // Each entry pairs a circuit id with its draw, and the second argument is the total wanted.
    // These two hold 0.03 + 0.02 = 0.05.
    const SecondCircuitList two{{{4, 0.03}, {5, 0.02}}};
    // The missing 0.01 goes to the last circuit, and the first keeps its share.
    EXPECT_EQ(EditCommit::resized(two, 0.06), (SecondCircuitList{{{4, 0.03}, {5, 0.03}}}));
    EXPECT_EQ(EditCommit::resized(two, 0.04), (SecondCircuitList{{{4, 0.03}, {5, 0.01}}}));
    // 0.03 has to go: the last circuit gives its 0.02 and drops out of the list, then the first
    // gives 0.01 and keeps 0.02.
    EXPECT_EQ(EditCommit::resized(two, 0.02), (SecondCircuitList{{{4, 0.02}}}));
    // A total of 0 leaves an empty list and not entries with a draw of 0.
    EXPECT_EQ(EditCommit::resized(two, 0.0), SecondCircuitList{});
    EXPECT_EQ(EditCommit::resized(SecondCircuitList{{{4, 0.03}}}, 0.01), (SecondCircuitList{{{4, 0.01}}}));
}

} // namespace
