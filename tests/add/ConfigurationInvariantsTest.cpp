/*
 * Drives adds, deletions and a save and load on a freshly created project and tests the whole
 * configuration again after each change. Three of the tests write their work as lists of named
 * steps, which one runner executes in order on the same project, so a step can rely on the
 * circuits and lines left by earlier ones. The fixture answers the dialogs an add would open and
 * keeps the loads seen at creation, which two tests compare with the loads left after deleting
 * everything. Another test plants wrong values to show that the checks report them. An add that
 * brings circuits or a power source must extend the baseline before the next check.
 */
#include "ConfigurationInvariants.h"
#include "AddPartFixture.h"
#include "CatalogueLooks.h"
#include "CheckedViews.h"

#include "add/AdditionalPowerSetup.h"
#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "model/ConfigurationDeletion.h"
#include "model/ConfigurationFile.h"
#include "model/ConfigurationTree.h"
#include "model/LoadBook.h"
#include "model/ProjectWork.h"

#include <gtest/gtest-spi.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

// A new RN4460SS on the shipped data, changed step by step through the
// program's own operations (adds, part-line, circuit and power-source
// deletions, a save and load); after every step the configuration must keep
// its invariants, and once everything is deleted every load must be back,
// bit for bit, where it stood when the project was created.
class ConfigurationInvariantsTest : public AddPartTest {
protected:
    // One change to the project. The name goes into the failure trace, and the function runs only
    // when its turn comes, so it may look up circuits and lines that do not exist yet when the
    // list is built.
    struct Step {
        std::string name;
        std::function<void()> run;
    };

    // The baseline and the creation loads are taken before any add, because the final comparison
    // needs the untouched values.
    void SetUp() override
    {
        AddPartTest::SetUp();
        invariants.takeBaseline();
        atCreationCircuits = usedByCircuit();
        atCreationPowerSources = usedByPowerSource();
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        // The answer starts from the default choices and is resolved against the template of the
        // part being added, so the same handler serves whichever supply part asks.
        interactions.askPowerSupply = [](const QString &part) {
            PowerSupplyChoices choices; // NAC expander, four Class B NACs
            choices.auxiliaryOutputShown = true;
            return choices.resolve(*SupplyTemplate::load(SupplyTemplate::supplyPath(part)));
        };
    }

    // Runs the steps in order and checks the invariants after each one, so a break is reported
    // under the step that caused it and not at the end. Pass quiet as false where a step may be
    // refused, since a refusal can leave a message.
    void runAndCheck(const std::vector<Step> &steps, bool quiet = true)
    {
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            step.run();
            // An ASSERT inside a step only returns from the function it stands in, so the runner
            // has to ask for the failure itself. Later steps build on earlier ones and would only
            // add misleading failures.
            if (HasFatalFailure())
                return;
            invariants.expectAll();
            if (quiet) {
                EXPECT_TRUE(prompts->messages.isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
            }
            // Cleared after each step so that a message is not blamed on the next one as well.
            prompts->messages.clear();
        }
    }

    // Use this for an add that has to succeed. A refused add returns at the assertion and leaves
    // the baseline as it was.
    void expectAdded(const AddRequest &request)
    {
        const AddOutcome outcome = add(request);
        ASSERT_TRUE(outcome.added()) << outcome.message.toStdString();
        // A supply or voice system brings circuits and a power source with
        // loads of their own: they start the baseline of what it brought.
        invariants.extendBaseline();
    }

    // The line of a part on a circuit, as the grid holds it.
    PartLine lineOf(const QString &part, const QString &circuit)
    {
        // The row is found in the database but the line comes from the project's tree, so the tree
        // is refreshed first to hold the same parts.
        project.requery();
        const Row row = db().firstRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = ? AND CircuitID = ?"),
                                      {part, circuitId(circuit)});
        const PartLine *line =
            row.isEmpty() ? nullptr : project.tree().findPart(row.value(QStringLiteral("PartID")).toInt());
        if (!line) {
            // ASSERT macros cannot be used in a function that returns a value. The failure is
            // recorded here and an empty line is returned, which callers detect by its part id of
            // 0.
            ADD_FAILURE() << "no line of " << part.toStdString() << " on " << circuit.toStdString();
            return PartLine{};
        }
        return *line;
    }

    // Passing 0 units deletes the whole line, whatever quantity earlier steps have left on it. Of
    // 5 detectors, a call with 2 leaves 3, and a later call with 0 removes those 3.
    void deleteUnits(const QString &part, const QString &circuit, qint32 units)
    {
        const PartLine line = lineOf(part, circuit);
        ASSERT_NE(line.partId, 0);
        deletion.deletePartLine(line, part, units == 0 ? line.quantity : units);
    }

    // What the power-supply delete dialog does on OK for one ticked power
    // source: delete it, and the supply unit it stood for with it.
    void deleteSupply(const QString &part)
    {
        const PartLine line = lineOf(part, circuitNameOfLine(part));
        ASSERT_NE(line.partId, 0);
        // The highest id is the power source of that name added last. MAX over no rows is NULL,
        // which converts to 0, so the assertion below also catches a missing power source as well
        // as refusing id 1.
        const int powerSourceId =
            db().scalar(QStringLiteral("SELECT MAX(PowerSourceID) FROM PowerSource WHERE PowerSource = ?"), {part})
                .toInt();
        ASSERT_GT(powerSourceId, 1);
        deletion.deletePowerSources({powerSourceId}, part, line.partId);
        // The deletion changes rows under the tree and the circuit names. Both are reloaded
        // because later steps find their lines and circuits through them.
        project.requery();
        project.loadCircuitNames();
    }
    // The inner join gives no row when the part has no line or its circuit is gone. The result is
    // then an empty name, and the lookup by circuit in the caller reports the failure.
    QString circuitNameOfLine(const QString &part)
    {
        return db()
            .scalar(QStringLiteral("SELECT Circuit.Circuit FROM Parts INNER JOIN Circuit "
                                   "ON Parts.CircuitID = Circuit.CircuitID WHERE Parts.PartNumber = ?"),
                    {part})
            .toString();
    }

    // What the circuit delete dialog does for one unit of a module that
    // brought `perUnit` circuits: its last circuits go, then one unit of its line.
    void deleteModuleUnit(const QString &part, const QString &kind, int perUnit)
    {
        // The save file does not keep ModuleAdd: after a load the module's
        // circuits are known by their kind alone.
        const auto circuits =
            db().rows(QStringLiteral("SELECT CircuitID FROM Circuit WHERE ModuleAdd = ? OR "
                                     "(ModuleAdd = '' AND Circuit LIKE ?) ORDER BY CircuitID DESC LIMIT ?"),
                      {part, kind + QStringLiteral(" % (4-Wire/Dry Contact)"), perUnit});
        // LIMIT only caps the number of rows, so fewer can come back. Stopping here keeps a unit
        // from being taken off the line when its full set of circuits was not found.
        ASSERT_EQ(static_cast<int>(circuits.size()), perUnit);
        for (const Row &circuit : circuits)
            deletion.deleteCircuit(circuit.value(QStringLiteral("CircuitID")).toInt());
        // The module's own line is looked up on SLC 1, so this helper serves only modules that
        // were added there.
        deleteUnits(part, QStringLiteral("SLC 1"), 1);
        // Renumbering can change circuit names, so the names and the tree are reloaded after it,
        // not before.
        Circuits(project).renumberCircuits(kind);
        project.loadCircuitNames();
        project.requery();
    }

    // Compares the project before and after a trip through the file. Counters and speaker-strobe
    // records are compared separately from the table dump. The temporary folder and the file in it
    // go when the function returns.
    void saveResetAndLoad()
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("invariants.bvs"));
        const QStringList before = savedColumns(tableDump(db()));
        const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
        const PairingCollection records = project.speakerStrobeEntries();
        QString error;
        ASSERT_TRUE(ConfigurationFile(project).save(path, ProjectFormState{}, &error)) << error.toStdString();
        project.reset();
        // Makes sure the old project is really closed, so that the comparison below sees what the
        // load brought and not what was left in memory.
        ASSERT_FALSE(project.isOpen());
        ASSERT_TRUE(ConfigurationFile(project).load(path)) << messages().join(QLatin1Char('\n')).toStdString();
        // Open tells again who brought what, which the file does not keep.
        EXPECT_TRUE(ModuleCircuits::deriveOwnership(project).isEmpty());
        const QStringList after = savedColumns(tableDump(db()));
        // Runs to the longer of the two dumps. QStringList::value gives an empty string past the
        // end, so a lost or extra row shows up as a difference against an empty one.
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
            EXPECT_EQ(after.value(i).toStdString(), before.value(i).toStdString()) << "row " << i;
        EXPECT_EQ(project.slcCounters().snapshot(), counters);
        EXPECT_EQ(project.speakerStrobeEntries(), records);
    }

    // The dump without the columns the save file does not keep.
    static QStringList savedColumns(QStringList dump)
    {
        // Each match runs from the bar before the column to the next bar, so "A=1|ModuleAdd=X|B=2"
        // becomes "A=1|B=2". A column at the very start of a row, with no bar before it, would not
        // match.
        static const QRegularExpression unsaved(QStringLiteral("\\|(ModuleAdd|RelationID)=[^|]*"));
        for (QString &row : dump)
            row.remove(unsaved);
        return dump;
    }

    // Loads are read straight from the table and kept as unrounded doubles, because they are later
    // compared bit for bit.
    std::map<int, double> usedByCircuit()
    {
        std::map<int, double> used;
        for (const Row &row : db().rows(QStringLiteral("SELECT CircuitID, Used FROM Circuit")))
            used[row.value(QStringLiteral("CircuitID")).toInt()] = row.value(QStringLiteral("Used")).toDouble();
        return used;
    }
    std::map<int, double> usedByPowerSource()
    {
        std::map<int, double> used;
        for (const Row &row : db().rows(QStringLiteral("SELECT PowerSourceID, Used FROM PowerSource")))
            used[row.value(QStringLiteral("PowerSourceID")).toInt()] = row.value(QStringLiteral("Used")).toDouble();
        return used;
    }

    // Call this once all parts have been deleted. Beyond the loads, it requires empty part, option
    // and pairing records and a loop 1 counter equal to a new one, so leftovers that carry no load
    // are found too.
    void expectEverythingBackToCreation()
    {
        EXPECT_EQ(count("Parts"), 0);
        EXPECT_EQ(count("Accessory"), 0);
        EXPECT_TRUE(project.speakerStrobeEntries().empty());
        EXPECT_EQ(project.slcCounters().loop(1), SlcCounters::Loop{});
        // The sizes are compared before the loop because operator[] below inserts a load of 0 for
        // an unknown id. A leftover circuit with no load would otherwise pass unnoticed.
        EXPECT_EQ(usedByCircuit().size(), atCreationCircuits.size());
        // Exact bits are asked for because adding and subtracting doubles does not always return
        // to the start: 0.1 + 0.2 - 0.2 gives 0.10000000000000003. A tolerance would hide such a
        // remainder.
        for (const auto &[id, used] : usedByCircuit())
            EXPECT_TRUE(ConfigurationInvariants::sameBits(used, atCreationCircuits[id]))
                << "circuit " << id << ": " << used << " vs " << atCreationCircuits[id];
        EXPECT_EQ(usedByPowerSource().size(), atCreationPowerSources.size());
        for (const auto &[id, used] : usedByPowerSource())
            EXPECT_TRUE(ConfigurationInvariants::sameBits(used, atCreationPowerSources[id]))
                << "power source " << id << ": " << used << " vs " << atCreationPowerSources[id];
    }

    // These helpers are built on the inherited project, which is constructed before them and
    // destroyed after them.
    ConfigurationInvariants invariants{project, catalogueLooks(project)};
    ConfigurationDeletion deletion{project};
    std::map<int, double> atCreationCircuits;
    std::map<int, double> atCreationPowerSources;
    // The grid and the bill of materials follow every step under the model tester.
    CheckedViews views{project};
};

// The steps are cumulative and their order matters: the voice system comes before anything on
// Speaker 1, and the 2871 before anything on NAC 7 or NAC 8. Circuits with parts on them are later
// removed with their supply, so that path is covered as well as deletion line by line.
TEST_F(ConfigurationInvariantsTest, EveryOperationKeepsLoadsBillCountersAndRecordsInStep)
{
    const QString slc = QStringLiteral("SLC 1");
    // Added twice. The 4 + 4 units lose one in a later step, and a single whole-line deletion must
    // then remove the other 7, so the second add is expected to join the first line.
    const AddRequest strobes =
        withCandela(request(QStringLiteral("VN-ST-W"), 4, QStringLiteral("NAC 1"), {QStringLiteral("VN-WBB")}),
                    QStringLiteral("15/75 Candela"), QStringLiteral("1575"));
    const AddRequest speakers = withSpeaker(request(QStringLiteral("VN-SP-W"), 3, QString()),
                                            QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    // Builds a pair whose strobe half goes on the given NAC and whose speaker half always goes on
    // Speaker 1, so one add loads two circuits.
    const auto pairs = [this](const QString &nac, qint32 quantity) {
        return withSpeaker(withCandela(request(QStringLiteral("VN-SPS-W"), quantity, nac, {QStringLiteral("VN-TR")}),
                                       QStringLiteral("15 Candela"), QStringLiteral("15")),
                           QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    };

    runAndCheck({
        {"five detectors on the loop", [&] { expectAdded(request(QStringLiteral("QV-PS"), 5, slc)); }},
        {"two dual monitors split 3 + 1",
         [&] {
             // The split has to be queued before the add that asks for it. It covers four
             // circuits, two for each of the two modules, which is why one unit is later deleted
             // together with two circuits.
             splits.push_back({3, 1});
             expectAdded(request(QStringLiteral("QV-MONITOR-2"), 2, slc));
         }},
        {"strobes with back boxes at 15/75 cd", [&] { expectAdded(strobes); }},
        {"more of the same strobes", [&] { expectAdded(strobes); }},
        {"a voice system",
         [&] { expectAdded(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))); }},
        {"speakers at 2 W", [&] { expectAdded(speakers); }},
        {"speaker/strobes on NAC 2 and Speaker 1", [&] { expectAdded(pairs(QStringLiteral("NAC 2"), 2)); }},
        {"a 2871 supply", [&] { expectAdded(request(QStringLiteral("2871"), 1, QStringLiteral("Accessories"))); }},
        {"strobes on the supply's NAC 7",
         [&] {
             // No later step names these strobes. Only deleting the 2871 can remove them, and the
             // final count of zero parts depends on it doing so.
             expectAdded(withCandela(request(QStringLiteral("VN-ST-W"), 2, QStringLiteral("NAC 7")),
                                     QStringLiteral("15/75 Candela"), QStringLiteral("1575")));
         }},
        {"speaker/strobes on the supply's NAC 8", [&] { expectAdded(pairs(QStringLiteral("NAC 8"), 3)); }},
        {"two detectors off the loop", [&] { deleteUnits(QStringLiteral("QV-PS"), slc, 2); }},
        {"one strobe off NAC 1", [&] { deleteUnits(QStringLiteral("VN-ST-W"), QStringLiteral("NAC 1"), 1); }},
        {"one speaker off Speaker 1", [&] { deleteUnits(QStringLiteral("VN-SP-W"), QStringLiteral("Speaker 1"), 1); }},
        {"one dual monitor with its two circuits",
         [&] { deleteModuleUnit(QStringLiteral("QV-MONITOR-2"), QStringLiteral("IDC"), 2); }},
        {"save, reset and load", [&] { saveResetAndLoad(); }},
        {"the 2871 with everything on it", [&] { deleteSupply(QStringLiteral("2871")); }},
        {"the speakers' line", [&] { deleteUnits(QStringLiteral("VN-SP-W"), QStringLiteral("Speaker 1"), 0); }},
        {"the strobe half of the speaker/strobes",
         [&] { deleteUnits(QStringLiteral("VN-SPS-W"), QStringLiteral("NAC 2"), 0); }},
        {"the voice system", [&] { deleteSupply(QStringLiteral("QVE-260")); }},
        {"the last dual monitor", [&] { deleteModuleUnit(QStringLiteral("QV-MONITOR-2"), QStringLiteral("IDC"), 2); }},
        {"the strobes", [&] { deleteUnits(QStringLiteral("VN-ST-W"), QStringLiteral("NAC 1"), 0); }},
        {"the detectors", [&] { deleteUnits(QStringLiteral("QV-PS"), slc, 0); }},
    });

    expectEverythingBackToCreation();
}

// A seeded sequence of adds and part-line deletions on the panel and a voice
// system; adds the circuits cannot carry are refused and change nothing.
TEST_F(ConfigurationInvariantsTest, ASeededSequenceKeepsThemToo)
{
    // Must come first: the random steps put speakers on Speaker 1, and they use a plain add that
    // does not extend the baseline.
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))));
    // The fixed seed makes a failing run repeatable. The engine's numbers are set by the C++
    // standard but the distribution's are not, so another standard library may produce a different
    // sequence.
    std::mt19937 random(4460);
    // Returns 0 to n - 1, so n must be at least 1. Callers add 1 where they need a count or a
    // circuit number: 1 + pick(6) gives 1 to 6.
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto nac = [&pick] { return QStringLiteral("NAC %1").arg(1 + pick(6)); };
    const auto candela = [&pick](AddRequest request) {
        return pick(2) ? withCandela(std::move(request), QStringLiteral("15/75 Candela"), QStringLiteral("1575"))
                       : withCandela(std::move(request), QStringLiteral("15 Candela"), QStringLiteral("15"));
    };
    const auto tap = [&pick] { return pick(2) ? QStringLiteral("2 Watt Tap") : QStringLiteral("1 Watt Tap"); };
    const auto deleteSomeLine = [this, &pick] {
        // Speaker-strobe halves and the voice system have deletions of their own.
        const auto lines = db().rows(QStringLiteral("SELECT PartID, Quantity FROM Parts WHERE VType NOT IN "
                                                    "('NASPKERSTRBE', 'VSVOICESYSTM') ORDER BY PartID"));
        // With no lines left the step does nothing, since pick needs at least one value to choose
        // from.
        if (lines.empty())
            return;
        const Row &row = lines[static_cast<size_t>(pick(static_cast<int>(lines.size())))];
        // The row comes from the database while the line is taken from the tree and used at once,
        // so the tree must be refreshed first.
        project.requery();
        const PartLine line = *project.tree().findPart(row.value(QStringLiteral("PartID")).toInt());
        // For a line of 4 units this deletes 1 to 4, so both partial and whole-line deletions
        // occur.
        deletion.deletePartLine(line, line.partNumber, 1 + pick(line.quantity));
    };
    std::vector<Step> steps;
    for (int i = 0; i < 50; ++i) {
        // Values 0 to 3 are the four kinds of add; 4 and 5 both delete, so about one step in three
        // is a deletion.
        const int kind = pick(6);
        // Kind and quantity are drawn while the list is built, but circuit, rating, tap and line
        // to delete are drawn as the steps run. Moving a draw from one phase to the other changes
        // the whole sequence.
        const qint32 quantity = 1 + pick(4);
        std::function<void()> run;
        // The outcome is ignored on purpose, as a refusal is allowed here. The quantity and the
        // small helpers are copied into the step, but those helpers still refer to the generator
        // in this test body, so the steps must run before it ends.
        if (kind == 0)
            run = [=, this] { add(request(QStringLiteral("QV-PS"), quantity, QStringLiteral("SLC 1"))); };
        else if (kind == 1)
            run = [=, this] {
                add(candela(request(QStringLiteral("VN-ST-W"), quantity, nac(), {QStringLiteral("VN-WBB")})));
            };
        else if (kind == 2)
            run = [=, this] {
                add(withSpeaker(request(QStringLiteral("VN-SP-W"), quantity, QString()), QStringLiteral("Speaker 1"),
                                tap()));
            };
        else if (kind == 3)
            run = [=, this] {
                add(withSpeaker(
                    candela(request(QStringLiteral("VN-SPS-W"), quantity, nac(), {QStringLiteral("VN-TR")})),
                    QStringLiteral("Speaker 1"), tap()));
            };
        else
            run = deleteSomeLine;
        steps.push_back({"step " + std::to_string(i + 1) + " kind " + std::to_string(kind), run});
    }
    runAndCheck(steps, false);
    // The sequence built something worth clearing (lines of several kinds, paired units).
    EXPECT_GE(count("Parts"), 4);
    // Without at least one pair left, the clearing below would not test how the two halves are
    // released together.
    EXPECT_FALSE(project.speakerStrobeEntries().empty());

    // Then everything goes: ordinary lines, speaker-strobes by their strobe half, the voice system.
    std::vector<Step> clearing;
    // Only the ids are collected now. Each line is looked up when its step runs, because an
    // earlier deletion may have removed it together with its partner.
    for (const Row &row : db().rows(QStringLiteral("SELECT PartID, VType FROM Parts ORDER BY PartID"))) {
        const int partId = row.value(QStringLiteral("PartID")).toInt();
        clearing.push_back(
            {"clear line " + std::to_string(partId), [this, partId] {
                 project.requery();
                 const PartLine *line = project.tree().findPart(partId);
                 // A pair is deleted through its half on a NAC circuit, so the half on the speaker
                 // circuit is passed over. The voice system's own line waits for the last step,
                 // which deletes its power source too.
                 if (!line || line->vType == QLatin1String("VSVOICESYSTM")
                     || (line->vType == QLatin1String("NASPKERSTRBE")
                         && !Circuits(project).circuitName(line->circuitId).startsWith(QLatin1String("NAC"))))
                     return; // gone with its partner, or deleted as a supply below
                 deletion.deletePartLine(*line, line->partNumber, line->quantity);
             }});
    }
    // Comes last so that the speaker lines are released one by one while their circuit still
    // exists.
    clearing.push_back({"the voice system", [this] { deleteSupply(QStringLiteral("QVE-260")); }});
    runAndCheck(clearing, false);
    expectEverythingBackToCreation();
}

// The checks see a wrong line draw even when the bookings agree with it: a
// draw that is not what the catalogue gives for the line is reported, on a
// part line, an option row, a rating row and a bill-of-materials line.
TEST_F(ConfigurationInvariantsTest, ALineDrawTheCatalogueDoesNotGiveIsReported)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))));
    ASSERT_NO_FATAL_FAILURE(expectAdded(
        withCandela(request(QStringLiteral("VN-ST-W"), 2, QStringLiteral("NAC 1"), {QStringLiteral("VN-WBB")}),
                    QStringLiteral("15/75 Candela"), QStringLiteral("1575"))));
    ASSERT_NO_FATAL_FAILURE(expectAdded(withSpeaker(request(QStringLiteral("VN-SP-W"), 3, QString()),
                                                    QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"))));
    // The configuration must pass before any fault is planted; otherwise a failure seen below
    // could come from something else.
    invariants.expectAll();
    const int strobeLine = lineOf(QStringLiteral("VN-ST-W"), QStringLiteral("NAC 1")).partId;
    const int speakerLine = lineOf(QStringLiteral("VN-SP-W"), QStringLiteral("Speaker 1")).partId;
    // A faulty value to plant: the statement, and the values bound to its question marks in order.
    // The list stays empty when the statement has none.
    struct Fault {
        const char *name;
        QString change;
        QVariantList values;
    };
    const std::vector<Fault> faults{
        {"strobe line's alarm current",
         QStringLiteral("UPDATE Parts SET C3 = C3 + 0.001 WHERE PartID = ?"),
         {strobeLine}},
        {"speaker line's watts",
         QStringLiteral("UPDATE Parts SET Speaker = Speaker + 1 WHERE PartID = ?"),
         {speakerLine}},
        {"back box row",
         QStringLiteral("UPDATE Accessory SET C1 = C1 + 0.01 WHERE PartID = ? AND Accessory = 'VN-WBB'"),
         {strobeLine}},
        {"candela rating row",
         QStringLiteral("UPDATE Accessory SET C4 = C4 + 0.002 WHERE PartID = ? AND Accessory LIKE '@%'"),
         {strobeLine}},
        {"bill of materials line",
         QStringLiteral("UPDATE BOM SET C2 = C2 + 0.5 WHERE \"Part Number\" = 'VN-SP-W'"),
         {}},
        // Booked consistently, so only the catalogue can tell it is wrong.
        {"circuit draw and its booking",
         QStringLiteral("UPDATE Parts SET CircuitDraw = CircuitDraw + 0.25 WHERE PartID = ?"),
         {strobeLine}},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        // Declared inside the loop so that it ends with each pass. Nothing commits it, so each
        // fault is tested alone on the same sound configuration.
        ProjectWork work(project); // rolled back after each fault
        db().exec(fault.change, fault.values);
        // The case is recognised by the start of its name, so renaming it would drop the booking.
        // The 0.25 must equal the amount in its UPDATE, and the circuit must be the one the strobe
        // line is on, or the bookings would disagree too.
        if (QString::fromLatin1(fault.name).startsWith(QLatin1String("circuit draw")))
            LoadBook(project).checkAndAddDraw(0.25, circuitId(QStringLiteral("NAC 1")));
        // This macro passes only on exactly one non-fatal failure whose text contains "vs". A
        // fault that trips two checks fails the test just as one that trips none does.
        EXPECT_NONFATAL_FAILURE(invariants.expectAll(), "vs");
    }
    // Shows that the rollbacks restored everything, including the booking made for the last fault.
    invariants.expectAll();
}

// Every release mirrors its bookings: a linked speaker circuit's lines give
// their watts back to its supplier converted line by line, as they were
// booked, and an option line kept with fewer units keeps only those units'
// second-circuit draw.
class ReleaseMirrorTest : public ConfigurationInvariantsTest {
protected:
    QString panel() const override { return QStringLiteral("RN4460-EVSSS"); }
};

TEST_F(ReleaseMirrorTest, LinkedSpeakerCircuitsAndSecondCircuitOptionsReleaseExactlyWhatTheyBooked)
{
    // Answers the request for additional power by confirming Constant-Power 1 as the supplier with
    // Class B wiring. It is set here and not in the shared setup, so the other tests do not get
    // this answer.
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
    };
    // Filled in by the first step and read by later ones through the reference capture, so those
    // steps cannot run without it.
    int amplifierCircuit = 0;
    runAndCheck({
        {"an internal amplifier with its speaker circuit",
         [&] {
             expectAdded(request(QStringLiteral("EVS-INT45W"), 1, QStringLiteral("Panel Modules")));
             amplifierCircuit =
                 db().scalar(QStringLiteral("SELECT CircuitID FROM Circuit WHERE ModuleAdd = 'EVS-INT45W'")).toInt();
         }},
        {"a white speaker at 1/8 W",
         [&] {
             // The circuit name is asked for when the step runs, since the circuit exists only
             // after the amplifier has been added.
             expectAdded(withSpeaker(request(QStringLiteral("VN-SP-W"), 1, QString()),
                                     Circuits(project).circuitName(amplifierCircuit), QStringLiteral("1/8 Watt Tap")));
         }},
        {"a red speaker at 1/8 W",
         [&] {
             // A second part number makes a second line on the same circuit. Releasing it must
             // convert 1/8 W twice, not 1/4 W once, because the two results may differ in their
             // last bits.
             expectAdded(withSpeaker(request(QStringLiteral("VN-SP-R"), 1, QString()),
                                     Circuits(project).circuitName(amplifierCircuit), QStringLiteral("1/8 Watt Tap")));
         }},
        {"the speaker circuit",
         [&] {
             // The amplifier's line outlives the circuit it brought. It is entered as an exception
             // within the same step, because the invariants are checked as soon as the step
             // returns.
             deletion.deleteCircuit(amplifierCircuit);
             invariants.linesWithoutTheirCircuits.insert(
                 db().scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = 'EVS-INT45W'")).toInt());
         }},
        {"four door holder modules with a second-circuit option",
         [&] {
             // Four units are cut to two and then to none, so the option's second-circuit draw is
             // tested on a partial release as well as on a full one.
             expectAdded(request(QStringLiteral("QV-DH-PSA"), 4, QStringLiteral("SLC 1"), {QStringLiteral("BSB-24")}));
         }},
        {"two of them", [&] { deleteUnits(QStringLiteral("QV-DH-PSA"), QStringLiteral("SLC 1"), 2); }},
        {"the rest", [&] { deleteUnits(QStringLiteral("QV-DH-PSA"), QStringLiteral("SLC 1"), 0); }},
    });
    // Both speaker lines must have gone with their circuit, and the door holder modules with their
    // own deletions.
    EXPECT_EQ(count("Parts"), 1) << "the amplifier's own line";
}

} // namespace
