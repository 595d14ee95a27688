#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "OtherProgram.h"
#include "SavedProject.h"
#include "WriteFault.h"

#include "model/CurrentArithmetic.h"
#include "model/ProjectWork.h"
#include "model/SlcCounters.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/SaveFileOwnership.h"

#include <gtest/gtest-spi.h>

#include <QFile>
#include <QTemporaryDir>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Lines of a file whose rows leave each waiting, through the others, for
// itself: none can be deleted before the others, whatever is deleted first.
// Deleting any of them names them all and asks whether to delete them
// together; Yes takes them whole, with everything hanging from them, as one
// unit of work, and No changes nothing.
class LinesInEachOthersWayTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    // The chain of modules (addModuleChain), with a monitor module on its
    // loop expander's SLC 2 and one on SLC 1, which hangs from none of them.
    void addTheChain()
    {
        ASSERT_NO_FATAL_FAILURE(addModuleChain());
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s)));
        invariants.expectAll();
    }
    // The chain saved, then changed by another program: the control module
    // on SLC 1 stands on SLC 2 with its addresses, so that it stands on what
    // hangs from the circuit it brought. Without `resealed` the digest of
    // the rows no longer matches the record; with it, the record is sealed
    // again for the changed rows.
    QString ringFile(bool resealed)
    {
        const int control = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId;
        const QString fromLoop = QString::number(circuitRow(u"SLC 1"_s).value(u"CircuitID"_s).toInt());
        const QString toLoop = QString::number(circuitRow(u"SLC 2"_s).value(u"CircuitID"_s).toInt());
        QString path = saveAsTheProgramDoes(project, folder.filePath(u"ring.bvs"_s));
        otherprogram::change(path, [&](pugi::xml_node save) {
            int devices = 0;
            int modules = 0;
            for (pugi::xml_node record : save.child("Parts").children("PartObj")) {
                if (otherprogram::valueAt(record, 1).text().as_int() != control)
                    continue;
                ASSERT_EQ(QString::fromUtf8(otherprogram::valueAt(record, 0).text().get()), fromLoop);
                otherprogram::valueAt(record, 0).text().set(toLoop.toUtf8().constData());
                devices = otherprogram::valueAt(record, 12).text().as_int();
                modules = otherprogram::valueAt(record, 13).text().as_int();
            }
            ASSERT_EQ(modules, 1);
            for (pugi::xml_node counters : save.child("SLC").children("Values")) {
                const std::string loop = counters.attribute("SLCText").value();
                const int change = loop == "SLC 1" ? -1 : loop == "SLC 2" ? 1 : 0;
                const QStringList counted = QString::fromUtf8(counters.text().get()).split(u',');
                ASSERT_EQ(counted.size(), 2);
                counters.text().set(u"%1,%2"_s.arg(counted[0].toInt() + change * devices)
                                        .arg(counted[1].toInt() + change * modules)
                                        .toUtf8()
                                        .constData());
            }
            if (resealed)
                SaveFileOwnership::seal(save);
        });
        return path;
    }
    void open(const QString &path)
    {
        project.reset();
        ASSERT_TRUE(openAsTheProgramDoes(project, path));
        prompts->messages.clear();
    }
    // The Delete button on the line, as a user who ticks all that may be ticked.
    void clickDeleteOn(const QString &part, const QString &circuit)
    {
        DeletingUser user(context);
        RowDeletion(context, user, [this](bool frozen) { frozenDepth += frozen ? 1 : -1; }).run(rowOf(part, circuit));
        EXPECT_EQ(frozenDepth, 0);
    }
    // Delete clicked on the line, confirmed, and the offer answered: what was said after the confirmation.
    QStringList answerOffer(const QString &part, const QString &circuit, PromptAnswer answer)
    {
        prompts->answers = {PromptAnswer::Ok, answer};
        clickDeleteOn(part, circuit);
        prompts->answers.clear();
        return saidAfterConfirmation();
    }
    // What was said after the line's confirmation.
    QStringList saidAfterConfirmation()
    {
        QStringList seen;
        for (const MessagePrompt &message : prompts->messages)
            seen << message.title + u": "_s + message.text;
        prompts->messages.clear();
        return seen.mid(1);
    }

    // Every check but that of who brought what, which a line holding more
    // than its units bring fails as long as it stands.
    void expectAllButWhoBroughtWhat()
    {
        invariants.expectTreeMatchesTables();
        invariants.expectCircuitNamesUnique();
        invariants.expectLoadsMatchBookings();
        invariants.expectBomMatchesLines();
        invariants.expectDrawsMatchCatalogue();
        invariants.expectRecordsPointAtLines();
        invariants.expectSlcCountersMatchLines();
    }

    // Two supplies as one line of two units on NAC 1, and a control module
    // on SLC 1 drawing its own current from the first supply's
    // "Constant-Power" circuit. Its circuit is powered from "Constant-Power
    // 1", or (`eachUnitWaitedFor`) from the first circuit of a six-circuit
    // control module, on "Resettable 1", that draws its own current from
    // the second supply's "Constant-Power" circuit. Saved, then changed by another
    // program: the supplies stand on the first module's circuit, so that
    // each stands on what hangs from the other, while no power source
    // powers the supplies that brought it (a file in which one did would be
    // refused as damaged).
    QString suppliesOnTheirModuleFile(bool eachUnitWaitedFor)
    {
        interactions.askPowerSupply = supplyAsOffered;
        expectAdded(request(u"2871"_s, 1, u"NAC 1"_s));
        expectAdded(request(u"2871"_s, 1, u"NAC 1"_s));
        invariants.extendBaseline();
        const auto circuitOf = [this](int rank, const QString &kind) {
            return db()
                .scalar(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE ? AND PowerSourceID = (SELECT PowerSourceID "
                        "FROM PowerSource WHERE PowerSource = '2871' ORDER BY PowerSourceID LIMIT 1 OFFSET ?) "
                        "ORDER BY CircuitID LIMIT 1"_s,
                        {kind + u" %"_s, rank})
                .toString();
        };
        QString powering = u"Constant-Power 1"_s;
        if (eachUnitWaitedFor) {
            powerModulesFrom(circuitOf(1, u"Constant-Power"_s), WireStyle::ClassA,
                             {u"Constant-Power 1"_s, u"Constant-Power 1"_s, u"Constant-Power 1"_s});
            expectAdded(request(u"QV-CONTROL-6"_s, 1, u"Resettable 1"_s));
            powering = db().scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = 'QV-CONTROL-6' ORDER BY CircuitID "
                                   "LIMIT 1"_s)
                           .toString();
        }
        powerModulesFrom(circuitOf(0, u"Constant-Power"_s), WireStyle::ClassB, {powering});
        expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s));
        invariants.expectAll();
        const int supplies = rowOf(u"2871"_s, u"NAC 1"_s).line.partId;
        EXPECT_EQ(rowOf(u"2871"_s, u"NAC 1"_s).line.quantity, 2);
        // The supplies' draw moves with them: off NAC 1 and the panel's power
        // source, onto the module's circuit, the circuit feeding it and that
        // circuit's power source.
        const Row nac1 = circuitRow(u"NAC 1"_s);
        const Row brought =
            db().firstRow(u"SELECT * FROM Circuit WHERE CircuitID = ?"_s,
                          {Ownership(project).circuitsOf(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId).front().id});
        const int feeding = brought.value(u"LinkedCircuitID"_s).toInt();
        const double draw = nac1.value(u"Used"_s).toDouble();
        EXPECT_GT(draw, 0.0);
        std::map<std::pair<std::string, int>, double> moved;
        moved[{"CircuitObj", nac1.value(u"CircuitID"_s).toInt()}] -= draw;
        moved[{"PSObj", nac1.value(u"PowerSourceID"_s).toInt()}] -= draw;
        moved[{"CircuitObj", brought.value(u"CircuitID"_s).toInt()}] += draw;
        moved[{"CircuitObj", feeding}] += draw;
        moved[{"PSObj", db().scalar(u"SELECT PowerSourceID FROM Circuit WHERE CircuitID = ?"_s, {feeding}).toInt()}] +=
            draw;
        const QString path = saveAsTheProgramDoes(project, folder.filePath(u"supplies.bvs"_s));
        otherprogram::change(path, [&](pugi::xml_node save) {
            for (pugi::xml_node record : save.child("Parts").children("PartObj"))
                if (otherprogram::valueAt(record, 1).text().as_int() == supplies)
                    otherprogram::valueAt(record, 0).text().set(
                        brought.value(u"CircuitID"_s).toString().toUtf8().constData());
            for (const char *section : {"PowerSource", "Circuit"})
                for (pugi::xml_node record : save.child(section).children()) {
                    const std::string kind = record.name();
                    const bool source = kind == "PSObj";
                    const auto change =
                        moved.find({kind, otherprogram::valueAt(record, source ? 0 : 1).text().as_int()});
                    if (change == moved.end())
                        continue;
                    pugi::xml_text used = otherprogram::valueAt(record, source ? 3 : 4).text();
                    used.set(addCurrents(used.as_double(), change->second));
                }
        });
        return path;
    }

    // Two supplies, on NAC 1 and NAC 2, and a module (`module`) of two
    // units on SLC 1, the first unit drawing its own current from the first
    // supply's "Constant-Power" circuit, the second from the second's, the
    // circuit of each powered from "Constant-Power 1" where the module lets
    // it (a zone module's gets its power from what the unit draws from);
    // with `drawingFromTheSecond`, a control module on Resettable 1 draws
    // its own current from the second supply's too. Saved, then changed by
    // another program, the record sealed again: each supply stands on the
    // circuit of the unit drawing from it, its draw moved with it, so that
    // each supply and the module's unit stand in each other's way.
    QString suppliesOnTheirUnitsFile(const QString &module, bool drawingFromTheSecond)
    {
        interactions.askPowerSupply = supplyAsOffered;
        expectAdded(request(u"2871"_s, 1, u"NAC 1"_s));
        expectAdded(request(u"2871"_s, 1, u"NAC 2"_s));
        invariants.extendBaseline();
        const Ownership ownership(project);
        const auto supplyConstant = [&](const QString &on) {
            const int source = ownership.powerSourcesOf(rowOf(u"2871"_s, on).line.partId).front().id;
            return db()
                .scalar(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE 'Constant-Power %' AND PowerSourceID = ? "
                        "ORDER BY CircuitID LIMIT 1"_s,
                        {source})
                .toString();
        };
        for (const QString &on : {u"NAC 1"_s, u"NAC 2"_s}) {
            powerModulesFrom(supplyConstant(on), WireStyle::ClassB, {u"Constant-Power 1"_s});
            expectAdded(request(module, 1, u"SLC 1"_s));
        }
        if (drawingFromTheSecond) {
            powerModulesFrom(supplyConstant(u"NAC 2"_s), WireStyle::ClassB, {u"Constant-Power 1"_s});
            expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s));
        }
        invariants.expectAll();
        const PartRowSnapshot units = rowOf(module, u"SLC 1"_s);
        EXPECT_EQ(units.line.quantity, 2);
        // Each supply's draw moves with it: off its NAC and the panel's
        // power source, onto the unit's circuit, each circuit powering
        // that, and the power source at the end.
        std::map<std::pair<std::string, int>, double> moved;
        std::map<int, int> standOn; // supply line -> circuit
        const std::vector<Ownership::Owned> own = ownership.circuitsOf(units.line.partId);
        EXPECT_EQ(own.size(), 2u);
        for (size_t unit = 0; unit < 2 && unit < own.size(); ++unit) {
            const Row from = circuitRow(unit == 0 ? u"NAC 1"_s : u"NAC 2"_s);
            const double draw = from.value(u"Used"_s).toDouble();
            EXPECT_GT(draw, 0.0);
            moved[{"CircuitObj", from.value(u"CircuitID"_s).toInt()}] -= draw;
            moved[{"PSObj", from.value(u"PowerSourceID"_s).toInt()}] -= draw;
            int circuit = own[unit].id;
            standOn[rowOf(u"2871"_s, unit == 0 ? u"NAC 1"_s : u"NAC 2"_s).line.partId] = circuit;
            int source = 0;
            while (circuit != 0) {
                moved[{"CircuitObj", circuit}] += draw;
                const Row row = db().firstRow(u"SELECT * FROM Circuit WHERE CircuitID = ?"_s, {circuit});
                source = row.value(u"PowerSourceID"_s).toInt();
                const int linked = row.value(u"LinkedCircuitID"_s).toInt();
                circuit = linked == circuit ? 0 : linked;
            }
            moved[{"PSObj", source}] += draw;
        }
        const QString path = saveAsTheProgramDoes(project, folder.filePath(u"units.bvs"_s));
        otherprogram::change(path, [&](pugi::xml_node save) {
            for (pugi::xml_node record : save.child("Parts").children("PartObj"))
                if (const auto to = standOn.find(otherprogram::valueAt(record, 1).text().as_int()); to != standOn.end())
                    otherprogram::valueAt(record, 0).text().set(to->second);
            for (const char *section : {"PowerSource", "Circuit"})
                for (pugi::xml_node record : save.child(section).children()) {
                    const std::string kind = record.name();
                    const bool source = kind == "PSObj";
                    const auto change =
                        moved.find({kind, otherprogram::valueAt(record, source ? 0 : 1).text().as_int()});
                    if (change == moved.end())
                        continue;
                    pugi::xml_text used = otherprogram::valueAt(record, source ? 3 : 4).text();
                    used.set(addCurrents(used.as_double(), change->second));
                }
            SaveFileOwnership::seal(save);
        });
        return path;
    }

    // Opens the file as the Open command does, which refuses it with
    // `reason`; the project that was open stays as it was.
    void expectRefusedOnOpen(const QString &path, const char *reason)
    {
        const QStringList before = tableDump(db()) + ownershipRows(project);
        EXPECT_EQ(refusalOnOpen(project, path).toStdString(), reason);
        EXPECT_TRUE(project.isOpen());
        EXPECT_EQ(tableDump(db()) + ownershipRows(project), before);
    }

    QTemporaryDir folder;
};

struct Click {
    const char *part;
    const char *circuit;
    const char *question; // the lines named, the clicked one first
};
const Click Clicks[] = {
    {"QV-CONTROL", "SLC 2",
     "Delete Part: The QV-CONTROL on SLC 2, the QV-CONTROL-6 on Resettable 1, the QV-CONTROL on Resettable 1 and the "
     "4457 on NAC 11 (QV-CONTROL) stand in each other's way: none can be deleted before the others. Deleting them "
     "together also deletes the QV-MONITOR on SLC 2. Delete them together?"},
    {"QV-CONTROL-6", "Resettable 1",
     "Delete Part: The QV-CONTROL-6 on Resettable 1, the QV-CONTROL on SLC 2, the QV-CONTROL on Resettable 1 and the "
     "4457 on NAC 11 (QV-CONTROL) stand in each other's way: none can be deleted before the others. Deleting them "
     "together also deletes the QV-MONITOR on SLC 2. Delete them together?"},
    {"QV-CONTROL", "Resettable 1",
     "Delete Part: The QV-CONTROL on Resettable 1, the QV-CONTROL on SLC 2, the QV-CONTROL-6 on Resettable 1 and the "
     "4457 on NAC 11 (QV-CONTROL) stand in each other's way: none can be deleted before the others. Deleting them "
     "together also deletes the QV-MONITOR on SLC 2. Delete them together?"},
    {"4457", "NAC 11 (QV-CONTROL)",
     "Delete Part: The 4457 on NAC 11 (QV-CONTROL), the QV-CONTROL on SLC 2, the QV-CONTROL-6 on Resettable 1 and the "
     "QV-CONTROL on Resettable 1 stand in each other's way: none can be deleted before the others. Deleting them "
     "together also deletes the QV-MONITOR on SLC 2. Delete them together?"},
};

// Yes: the four lines go whole with what they brought and the monitor on
// the loop the expander brought, which the question names too; the monitor
// on SLC 1 stays. Loads and the
// bill of materials are what the catalogue gives for what is left, and once
// that monitor goes too, every load is the new panel's again.
TEST_F(LinesInEachOthersWayTest, DeletingAnyLineOfTheRingAsksAndYesDeletesThemTogether)
{
    for (const bool resealed : {false, true}) {
        SCOPED_TRACE(resealed ? "record sealed again" : "record as changed");
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(addTheChain());
        const QString path = ringFile(resealed);
        for (const Click &click : Clicks) {
            SCOPED_TRACE(std::string("deleting the ") + click.part + " on " + click.circuit);
            ASSERT_NO_FATAL_FAILURE(open(path));
            invariants.expectAll();
            EXPECT_EQ(answerOffer(QLatin1String(click.part), QLatin1String(click.circuit), PromptAnswer::Yes),
                      QStringList{QLatin1String(click.question)});
            invariants.expectAll();
            EXPECT_EQ(lines(u"QV-CONTROL"_s), 0);
            EXPECT_EQ(lines(u"QV-CONTROL-6"_s), 0);
            EXPECT_EQ(lines(u"4457"_s), 0);
            EXPECT_EQ(lines(u"QV-MONITOR"_s), 1);
            EXPECT_TRUE(findPartRow(project, u"QV-MONITOR"_s, u"SLC 1"_s).has_value());
            EXPECT_TRUE(circuitRow(u"SLC 2"_s).isEmpty());
            EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE 'NAC % (%)'"_s).toInt(), 0);

            clickDeleteOn(u"QV-MONITOR"_s, u"SLC 1"_s);
            invariants.expectAll();
            EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
            EXPECT_EQ(loads(), loadsAtCreation);
        }
    }
}

// No: nothing changes, and nothing more is said.
TEST_F(LinesInEachOthersWayTest, NoLeavesEverythingAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(addTheChain());
    const QString path = ringFile(false);
    for (const Click &click : Clicks) {
        SCOPED_TRACE(std::string("deleting the ") + click.part + " on " + click.circuit);
        ASSERT_NO_FATAL_FAILURE(open(path));
        const QStringList before = tableDump(db()) + ownershipRows(project);
        EXPECT_EQ(answerOffer(QLatin1String(click.part), QLatin1String(click.circuit), PromptAnswer::No),
                  QStringList{QLatin1String(click.question)});
        EXPECT_EQ(tableDump(db()) + ownershipRows(project), before);
        invariants.expectAll();
    }
}

// A write that fails anywhere in the deletion of the ring leaves the
// tables, the loop counters and who brought what as they were, and says so.
TEST_F(LinesInEachOthersWayTest, AFailedWriteLeavesEverythingAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(addTheChain());
    ASSERT_NO_FATAL_FAILURE(open(ringFile(false)));
    const QStringList before = tableDump(db()) + ownershipRows(project);
    const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
    WriteFault fault(db());
    int writes = 0;
    {
        // A dry run that is rolled back tells how many writes the deletion makes.
        fault.failAt(0);
        ProjectWork probe(project);
        prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        clickDeleteOn(u"4457"_s, u"NAC 11 (QV-CONTROL)"_s);
        writes = fault.writesSinceArmedWithoutFailure();
    }
    project.requery();
    ASSERT_GT(writes, 0);
    ASSERT_EQ(tableDump(db()) + ownershipRows(project), before);
    for (int write = 1; write <= writes; ++write) {
        fault.failAt(write);
        prompts->messages.clear();
        prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        clickDeleteOn(u"4457"_s, u"NAC 11 (QV-CONTROL)"_s);
        EXPECT_EQ(tableDump(db()) + ownershipRows(project), before) << "write " << write << " of " << writes;
        EXPECT_TRUE(project.slcCounters().snapshot() == counters) << "write " << write;
        ASSERT_EQ(prompts->messages.size(), 3) << write;
        EXPECT_EQ(prompts->messages.last().title, u"Error"_s) << write;
        EXPECT_TRUE(prompts->messages.last().text.contains(u"Forced write failure"_s)) << write;
    }
    fault.failAt(0);
    prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
    clickDeleteOn(u"4457"_s, u"NAC 11 (QV-CONTROL)"_s);
    EXPECT_EQ(lines(u"4457"_s), 0);
}

// The tests' deleting user answers No to the offer until neither a deletion
// nor a move leads on, then takes it once and goes on deleting: every line
// of the ring file goes. Where the configuration is one the program built,
// an offer that had to be taken fails the test.
TEST_F(LinesInEachOthersWayTest, TheDeletingUserTakesTheOfferOnlyWhereNothingElseLeadsOn)
{
    ASSERT_NO_FATAL_FAILURE(addTheChain());
    const QString path = ringFile(false);
    ASSERT_NO_FATAL_FAILURE(open(path));
    EXPECT_EQ(expectEveryLineDeletes(project, context, invariants, *prompts, false, DeadEnds::MayComeFromTheFile), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
    EXPECT_EQ(loads(), loadsAtCreation);

    ASSERT_NO_FATAL_FAILURE(open(path));
    EXPECT_NONFATAL_FAILURE(expectEveryLineDeletes(project, context, invariants, *prompts, false),
                            "lines of a configuration the program built stand in each other's way");
}

// A ring holding a line of several units: no unit of the supplies can go
// first (each supply's power source gives one of the modules its own
// current), so deleting any line of the ring offers it, and Yes takes them
// all with all they brought.
TEST_F(LinesInEachOthersWayTest, ARingWithALineOfSeveralUnitsNoneOfWhichCanGoIsOffered)
{
    const QString path = suppliesOnTheirModuleFile(true);
    ASSERT_FALSE(HasFailure());
    const struct {
        const char *part;
        const char *circuit;
        const char *question;
    } clicks[] = {
        {"QV-CONTROL", "SLC 1",
         "Delete Part: The QV-CONTROL on SLC 1, the 2871 on NAC 10 (QV-CONTROL) and the QV-CONTROL-6 on Resettable 1 "
         "stand in each other's way: none can be deleted before the others. Delete them together?"},
        {"2871", "NAC 10 (QV-CONTROL)",
         "Delete Part: The 2871 on NAC 10 (QV-CONTROL), the QV-CONTROL-6 on Resettable 1 and the QV-CONTROL on SLC 1 "
         "stand in each other's way: none can be deleted before the others. Delete them together?"},
        {"QV-CONTROL-6", "Resettable 1",
         "Delete Part: The QV-CONTROL-6 on Resettable 1, the 2871 on NAC 10 (QV-CONTROL) and the QV-CONTROL on SLC 1 "
         "stand in each other's way: none can be deleted before the others. Delete them together?"},
    };
    for (const auto &click : clicks) {
        SCOPED_TRACE(std::string("deleting the ") + click.part + " on " + click.circuit);
        ASSERT_NO_FATAL_FAILURE(open(path));
        invariants.expectAll();
        EXPECT_EQ(answerOffer(QLatin1String(click.part), QLatin1String(click.circuit), PromptAnswer::Yes)
                      .join(u'\n')
                      .toStdString(),
                  click.question);
        invariants.expectAll();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PowerSource WHERE PowerSource = '2871'"_s).toInt(), 0);
        EXPECT_EQ(loads(), loadsAtCreation);
    }
}

// Where a unit of the supplies can go first (the second's power source
// feeds nothing of the module), no ring is offered until it went: the
// deleting user takes the offer once, after the unit.
TEST_F(LinesInEachOthersWayTest, ARingIsNotOfferedWhileAUnitOfItsLinesCanGoFirst)
{
    const QString path = suppliesOnTheirModuleFile(false);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(open(path));
    const QStringList said = answerOffer(u"QV-CONTROL"_s, u"SLC 1"_s, PromptAnswer::Yes);
    EXPECT_FALSE(said.join(u'\n').contains(u"stand in each other's way"_s)) << said.join(u'\n').toStdString();
    EXPECT_EQ(lines(u"QV-CONTROL"_s), 1);
    EXPECT_EQ(expectEveryLineDeletes(project, context, invariants, *prompts, false, DeadEnds::MayComeFromTheFile), 1);
    EXPECT_EQ(loads(), loadsAtCreation);
}

// A file in which another program gave a one-unit monitor module a second
// circuit of its kind: no whole unit of it can be picked, so its picker
// could never delete it. Deleting it asks whether to delete it whole; Yes
// takes it with both circuits, No changes nothing.
TEST_F(LinesInEachOthersWayTest, ALineHoldingMoreThanItsUnitsBringIsOfferedWhole)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 1"_s)));
    invariants.expectAll();
    const std::vector<Ownership::Owned> brought =
        Ownership(project).circuitsOf(rowOf(u"QV-MONITOR"_s, u"SLC 1"_s).line.partId);
    ASSERT_EQ(brought.size(), 1u);
    const Row own = db().firstRow(u"SELECT * FROM Circuit WHERE CircuitID = ?"_s, {brought.front().id});
    ASSERT_EQ(own.value(u"Circuit"_s).toString().toStdString(), "IDC 1 (4-Wire/Dry Contact)");
    const int extra = db().scalar(u"SELECT MAX(CircuitID) + 1 FROM Circuit"_s).toInt();
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"more.bvs"_s));
    ASSERT_FALSE(HasFailure());
    otherprogram::change(path, [&](pugi::xml_node save) {
        pugi::xml_node circuits = save.child("Circuit");
        for (pugi::xml_node record : circuits.children("CircuitObj"))
            if (otherprogram::valueAt(record, 1).text().as_int() == own.value(u"CircuitID"_s).toInt()) {
                pugi::xml_node copy = circuits.insert_copy_after(record, record);
                otherprogram::valueAt(copy, 1).text().set(extra);
                otherprogram::valueAt(copy, 2).text().set("IDC 2 (4-Wire/Dry Contact)");
                break;
            }
    });
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
        ASSERT_NO_FATAL_FAILURE(open(path));
        ASSERT_FALSE(circuitRow(u"IDC 2 (4-Wire/Dry Contact)"_s).isEmpty());
        expectAllButWhoBroughtWhat();
        const QStringList before = tableDump(db()) + ownershipRows(project);
        EXPECT_EQ(answerOffer(u"QV-MONITOR"_s, u"SLC 1"_s, answer),
                  QStringList{u"Delete Part: The QV-MONITOR on SLC 1 holds IDC 1 (4-Wire/Dry Contact) and IDC 2 "
                              "(4-Wire/Dry Contact), more circuits than its units bring: none of its units can be "
                              "deleted on its own. Delete it whole, with all of "
                              "them?"_s});
        if (answer == PromptAnswer::No) {
            expectAllButWhoBroughtWhat();
            EXPECT_EQ(tableDump(db()) + ownershipRows(project), before);
            continue;
        }
        invariants.expectAll();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE 'IDC %'"_s).toInt(), 0);
        EXPECT_EQ(loads(), loadsAtCreation);
    }
}

// A line of modules or amplifiers saved, then changed by another program
// that dropped one circuit the line's units brought, the record of who
// brought what taken out or sealed again for the changed rows.
struct Dropped {
    const char *name;
    const char *part;
    qint32 quantity;
    const char *on;
    const char *dropped;
    const char *question; // once no circuit of it is left to pick
};
const Dropped DroppedCases[] = {
    {"a monitor module without its IDC", "QV-MONITOR", 1, "SLC 1", "IDC 1 (4-Wire/Dry Contact)",
     "Delete Part: The QV-MONITOR on SLC 1 holds none of the circuits its units bring: no unit of it can be picked "
     "to go. Delete it whole?"},
    {"two monitor modules with one IDC", "QV-MONITOR", 2, "SLC 1", "IDC 2 (4-Wire/Dry Contact)",
     "Delete Part: The QV-MONITOR on SLC 1 holds none of the circuits its units bring: no unit of it can be picked "
     "to go. Delete it whole?"},
    {"an amplifier without its speaker circuit", "EVS-INT45W", 1, "Constant-Power 1", "Speaker 1",
     "Delete Part: The EVS-INT45W on Constant-Power 1 holds none of the circuits its units bring: no unit of it can "
     "be picked to go. Delete it whole?"},
    {"two amplifiers with one speaker circuit", "EVS-INT45W", 2, "Constant-Power 1", "Speaker 2",
     "Delete Part: The EVS-INT45W on Constant-Power 1 holds none of the circuits its units bring: no unit of it can "
     "be picked to go. Delete it whole?"},
};

void dropCircuit(const QString &path, const char *circuit, bool resealed)
{
    if (!resealed) {
        ASSERT_TRUE(stripOwnership(path));
    }
    otherprogram::change(path, [&](pugi::xml_node save) {
        pugi::xml_node circuits = save.child("Circuit");
        pugi::xml_node dropped;
        for (pugi::xml_node record : circuits.children("CircuitObj"))
            if (std::string(otherprogram::valueAt(record, 2).text().get()) == circuit)
                dropped = record;
        ASSERT_TRUE(dropped) << circuit;
        circuits.remove_child(dropped);
        if (resealed)
            SaveFileOwnership::seal(save);
    });
}

// Its picker would list nothing to tick, so that the line could never be
// deleted: deleting it asks whether to delete it whole instead. Yes takes
// it, and the loads and the bill of materials are the new panel's again;
// No changes nothing. A line that still holds a circuit first lets its
// units go by it.
TEST_F(LinesInEachOthersWayTest, ALineHoldingNoneOfWhatItsUnitsBringIsOfferedWhole)
{
    for (const Dropped &c : DroppedCases)
        for (const bool resealed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (resealed ? ", record sealed again" : ", record taken out"));
            ASSERT_TRUE(project.createNewConfig(panel()));
            invariants.takeBaseline();
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(QLatin1String(c.part), c.quantity, QLatin1String(c.on))));
            invariants.expectAll();
            const QString path = saveAsTheProgramDoes(project, folder.filePath(u"dropped.bvs"_s));
            ASSERT_NO_FATAL_FAILURE(dropCircuit(path, c.dropped, resealed));
            for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
                SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
                ASSERT_NO_FATAL_FAILURE(open(path));
                ASSERT_TRUE(circuitRow(QLatin1String(c.dropped)).isEmpty());
                expectAllButWhoBroughtWhat();
                if (c.quantity > 1) {
                    // The unit whose circuit is left goes by its picker, and nothing more is asked.
                    EXPECT_EQ(answerOffer(QLatin1String(c.part), QLatin1String(c.on), PromptAnswer::No)
                                  .join(u'\n')
                                  .toStdString(),
                              "");
                    ASSERT_EQ(rowOf(QLatin1String(c.part), QLatin1String(c.on)).line.quantity, c.quantity - 1);
                    expectAllButWhoBroughtWhat();
                }
                const QStringList before = tableDump(db()) + ownershipRows(project);
                EXPECT_EQ(answerOffer(QLatin1String(c.part), QLatin1String(c.on), answer).join(u'\n').toStdString(),
                          c.question);
                if (answer == PromptAnswer::No) {
                    EXPECT_EQ(tableDump(db()) + ownershipRows(project), before);
                    expectAllButWhoBroughtWhat();
                    continue;
                }
                invariants.expectAll();
                EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
                EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE IFNULL(ModuleAdd, '') <> ''"_s).toInt(), 0);
                EXPECT_EQ(loads(), loadsAtCreation);
            }
        }
}

// A zone module's circuit gets its power from what its unit draws its own
// current from: a supply standing on the circuit of the zone's unit drawing
// from it is powered from its own power source. Open refuses the file as
// damaged, naming the ring.
TEST_F(LinesInEachOthersWayTest, SuppliesOnTheirZoneUnitsAreRefusedOnOpen)
{
    const QString path = suppliesOnTheirUnitsFile(u"QV-ZONE"_s, false);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(expectRefusedOnOpen(
        path,
        "The file \"units.bvs\" is damaged or is not a configuration, so it was not opened.\n\nThe power "
        "source id 2 is powered through a ring: power source 2, part line 1, circuit 24, circuit 18, power "
        "source 2."));
}

// Each supply stands on the circuit of the control module's unit that draws
// from it: deleting the first supply, or the module, asks about the lines
// that stand in each other's way and names every other line Yes takes with
// them that brought something of its own (the second supply, which stands
// on the other unit's circuit); Yes takes them all.
TEST_F(LinesInEachOthersWayTest, TheQuestionNamesEveryLineYesTakes)
{
    const QString path = suppliesOnTheirUnitsFile(u"QV-CONTROL"_s, false);
    ASSERT_FALSE(HasFailure());
    const struct {
        const char *part;
        const char *circuit;
        const char *question;
    } clicks[] = {
        {"2871", "NAC 7 (QV-CONTROL)",
         "Delete Part: The 2871 on NAC 7 (QV-CONTROL) and the QV-CONTROL on SLC 1 stand in each other's way: none "
         "can be deleted before the others. Deleting them together also deletes the 2871 on NAC 8 (QV-CONTROL). "
         "Delete them together?"},
        {"QV-CONTROL", "SLC 1",
         "Delete Part: The QV-CONTROL on SLC 1, the 2871 on NAC 7 (QV-CONTROL) and the 2871 on NAC 8 (QV-CONTROL) "
         "stand in each other's way: none can be deleted before the others. Delete them together?"},
    };
    for (const auto &click : clicks) {
        SCOPED_TRACE(std::string("deleting the ") + click.part + " on " + click.circuit);
        ASSERT_NO_FATAL_FAILURE(open(path));
        invariants.expectAll();
        EXPECT_EQ(answerOffer(QLatin1String(click.part), QLatin1String(click.circuit), PromptAnswer::Yes)
                      .join(u'\n')
                      .toStdString(),
                  click.question);
        invariants.expectAll();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
        EXPECT_EQ(loads(), loadsAtCreation);
    }
}

// Two supplies, each standing on a circuit of the other's power source,
// and a zone module drawing its own current from the first: each power
// source is powered through the other. Open refuses the file as damaged.
TEST_F(LinesInEachOthersWayTest, SuppliesStandingOnEachOthersPowerSourceAreRefusedOnOpen)
{
    interactions.askPowerSupply = supplyAsOffered;
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 1, u"NAC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 1, u"NAC 2"_s)));
    invariants.extendBaseline();
    const Ownership ownership(project);
    std::vector<int> supplies;
    std::vector<int> firstCircuits;
    for (const QString &on : {u"NAC 1"_s, u"NAC 2"_s}) {
        supplies.push_back(rowOf(u"2871"_s, on).line.partId);
        firstCircuits.push_back(db().scalar(u"SELECT MIN(CircuitID) FROM Circuit WHERE PowerSourceID = ?"_s,
                                            {ownership.powerSourcesOf(supplies.back()).front().id})
                                    .toInt());
    }
    powerModulesFrom(
        db().scalar(u"SELECT Circuit FROM Circuit WHERE CircuitID = ?"_s, {firstCircuits.front()}).toString(),
        WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, 1, u"SLC 1"_s)));
    invariants.expectAll();
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"ring.bvs"_s));
    otherprogram::change(path, [&](pugi::xml_node save) {
        for (pugi::xml_node record : save.child("Parts").children("PartObj")) {
            const int line = otherprogram::valueAt(record, 1).text().as_int();
            if (line == supplies[0])
                otherprogram::valueAt(record, 0).text().set(firstCircuits[1]);
            else if (line == supplies[1])
                otherprogram::valueAt(record, 0).text().set(firstCircuits[0]);
        }
        SaveFileOwnership::seal(save);
    });
    ASSERT_NO_FATAL_FAILURE(expectRefusedOnOpen(
        path,
        "The file \"ring.bvs\" is damaged or is not a configuration, so it was not opened.\n\nThe power source "
        "id 2 is powered through a ring: power source 2, part line 1, circuit 19, power source 3, part line 2, "
        "circuit 14, power source 2."));
}

// The nearest file Open takes to the one above: each supply stands on the
// circuit of the control module's unit drawing from it (the file of the
// question above), and a control module on Resettable 1, in no one's way,
// draws its own current from the second supply. Deleting the first supply,
// or the module on SLC 1, would take the second supply's power source from
// under it: no question is asked whose Yes would be refused, the refusal
// names it, and once it went, the question comes and Yes takes the rest.
TEST_F(LinesInEachOthersWayTest, TheQuestionIsAskedOnlyWhenYesCanGoThrough)
{
    const QString path = suppliesOnTheirUnitsFile(u"QV-CONTROL"_s, true);
    ASSERT_FALSE(HasFailure());
    const struct {
        const char *part;
        const char *circuit;
        const char *refusal;
        const char *question;
    } clicks[] = {
        {"2871", "NAC 7 (QV-CONTROL)",
         "Error: The 2871 on NAC 7 (QV-CONTROL) and the QV-CONTROL on SLC 1 stand in each other's way: none can be "
         "deleted before the others. The QV-CONTROL on Resettable 1 draws its own current from Constant-Power 3, "
         "which this deletion would take with it. Delete the QV-CONTROL on Resettable 1 first. Nothing was deleted.",
         "Delete Part: The 2871 on NAC 7 (QV-CONTROL) and the QV-CONTROL on SLC 1 stand in each other's way: none "
         "can be deleted before the others. Deleting them together also deletes the 2871 on NAC 8 (QV-CONTROL). "
         "Delete them together?"},
        {"QV-CONTROL", "SLC 1",
         "Error: The QV-CONTROL on SLC 1, the 2871 on NAC 7 (QV-CONTROL) and the 2871 on NAC 8 (QV-CONTROL) stand in "
         "each other's way: none can be deleted before the others. The QV-CONTROL on Resettable 1 draws its own "
         "current from Constant-Power 3, which this deletion would take with it. Delete the QV-CONTROL on Resettable "
         "1 first. Nothing was deleted.",
         "Delete Part: The QV-CONTROL on SLC 1, the 2871 on NAC 7 (QV-CONTROL) and the 2871 on NAC 8 (QV-CONTROL) "
         "stand in each other's way: none can be deleted before the others. Delete them together?"},
    };
    for (const auto &click : clicks) {
        SCOPED_TRACE(std::string("deleting the ") + click.part + " on " + click.circuit);
        ASSERT_NO_FATAL_FAILURE(open(path));
        invariants.expectAll();
        const QStringList before = tableDump(db()) + ownershipRows(project);
        EXPECT_EQ(answerOffer(QLatin1String(click.part), QLatin1String(click.circuit), PromptAnswer::Yes)
                      .join(u'\n')
                      .toStdString(),
                  click.refusal);
        EXPECT_EQ(tableDump(db()) + ownershipRows(project), before);
        // The advice carried out.
        EXPECT_EQ(answerOffer(u"QV-CONTROL"_s, u"Resettable 1"_s, PromptAnswer::Yes).join(u'\n').toStdString(), "");
        EXPECT_EQ(lines(u"QV-CONTROL"_s), 1);
        EXPECT_EQ(answerOffer(QLatin1String(click.part), QLatin1String(click.circuit), PromptAnswer::Yes)
                      .join(u'\n')
                      .toStdString(),
                  click.question);
        invariants.expectAll();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
        EXPECT_EQ(loads(), loadsAtCreation);
    }
}

} // namespace
