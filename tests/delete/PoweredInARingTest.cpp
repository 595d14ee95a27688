#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "OtherProgram.h"
#include "SavedProject.h"
#include "StrippedOwnership.h"

#include "delete/PowerSupplyDeletion.h"
#include "model/SlcCounters.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/SaveFileOwnership.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

const QString Supply = u"GRPS-24QS6"_s;

// Circuits or power sources that power each other round a ring: a circuit
// powered from a circuit that is powered, at the end, from the first; a
// supply standing on what its own power source powers. A file holding such
// a ring is refused on Open as damaged, and no action of the program makes
// one.
class PoweredInARingTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
        ASSERT_TRUE(folder.isValid());
    }
    int circuitOf(const QString &name) { return circuitRow(name).value(u"CircuitID"_s).toInt(); }
    int lineOf(const QString &part, const QString &circuit) { return rowOf(part, circuit).line.partId; }
    // The power source the supply line brought, and its first circuit.
    int powerSourceOf(int supplyLine) { return Ownership(project).powerSourcesOf(supplyLine).front().id; }
    QString firstCircuitOf(int powerSourceId)
    {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? ORDER BY CircuitID LIMIT 1"_s,
                    {powerSourceId})
            .toString();
    }
    // Whether a power source powers itself, as who brought what stands now.
    bool poweredInARing() { return HangingRelation(project).powerRing().has_value(); }

    // The circuits the line brought, by id.
    std::vector<int> broughtBy(const QString &part, const QString &circuit)
    {
        return Ownership::idsOf(Ownership(project).circuitsOf(lineOf(part, circuit)));
    }
    // The value at `position` of the record of the section whose id is `id`.
    static pugi::xml_node valueOf(pugi::xml_node save, const char *section, int id, int position)
    {
        for (pugi::xml_node record : save.child(section).children()) {
            const int idAt = otherprogram::idPosition(record.name());
            if (otherprogram::valueAt(record, idAt).text().as_int() == id)
                return otherprogram::valueAt(record, position);
        }
        ADD_FAILURE() << "no record " << id << " in " << section;
        return {};
    }
    // The file's circuit now gets its power from `from`.
    static void powerFrom(pugi::xml_node save, int circuitId, int from)
    {
        valueOf(save, "Circuit", circuitId, 6).text().set(from);
    }
    // The file's line now stands on `circuitId`.
    static void standOn(pugi::xml_node save, int partId, int circuitId)
    {
        valueOf(save, "Parts", partId, 0).text().set(circuitId);
    }

    // The second loop's option, and a monitor module on each loop (two on
    // SLC 1 where `twoOnTheFirst`) with a pull station on each of their
    // circuits.
    void addMonitors(bool twoOnTheFirst)
    {
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, twoOnTheFirst ? 2 : 1, u"SLC 1"_s)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
        for (int idc = 1; idc <= (twoOnTheFirst ? 3 : 2); ++idc)
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"VT-4WPS"_s, 1, idcName(idc))));
    }
    static QString idcName(int n) { return u"IDC %1 (4-Wire/Dry Contact)"_s.arg(n); }

    // How the file's record of who brought what comes to the changed file.
    enum class Record { AsChanged, SealedAgain, TakenOut };
    static const char *nameOf(Record record)
    {
        return record == Record::AsChanged  ? "record as changed"
            : record == Record::SealedAgain ? "record sealed again"
                                            : "record taken out";
    }
    // The project saved, and a copy changed by another program.
    QString changedCopy(Record record, const std::function<void(pugi::xml_node)> &change)
    {
        const QString path = saveAsTheProgramDoes(project, folder.filePath(u"ring.bvs"_s));
        if (record == Record::TakenOut) {
            EXPECT_TRUE(stripOwnership(path));
        }
        otherprogram::change(path, [&](pugi::xml_node save) {
            change(save);
            if (record == Record::SealedAgain)
                SaveFileOwnership::seal(save);
        });
        return path;
    }
    QTemporaryDir folder;
};

// Each file this program wrote, then changed by another program so that
// what powers what goes round a ring, with the record of who brought what
// as changed, sealed again for the changed rows, or taken out. Open
// refuses it as damaged, saying what goes round the ring by the file's ids,
// and the project that was open stays as it was.
TEST_F(PoweredInARingTest, AFileWhoseCircuitsOrPowerSourcesPowerEachOtherIsRefused)
{
    const std::vector<Record> everyRecord{Record::AsChanged, Record::SealedAgain, Record::TakenOut};
    struct Case {
        const char *name;
        std::function<void()> build;
        std::function<void(pugi::xml_node)> change;
        const char *detail;
        // Where the record sealed again says which line brought what: what is found then.
        const char *sealedDetail = nullptr;
    };
    const std::vector<Case> cases{
        {"two monitor modules' circuits powered from each other",
         [&] {
             ASSERT_NO_FATAL_FAILURE(addMonitors(false));
             ASSERT_EQ(circuitOf(idcName(1)), 14);
             ASSERT_EQ(circuitOf(idcName(2)), 15);
         },
         [&](pugi::xml_node save) {
             powerFrom(save, 14, 15);
             powerFrom(save, 15, 14);
         },
         "CircuitObj 14: The circuit id 14 is powered through a ring of circuits: 14, 15, 14."},
        {"three monitor modules' circuits powered round a ring",
         [&] {
             ASSERT_NO_FATAL_FAILURE(addMonitors(true));
             ASSERT_EQ(circuitOf(idcName(1)), 14);
             ASSERT_EQ(circuitOf(idcName(2)), 15);
             ASSERT_EQ(circuitOf(idcName(3)), 16);
         },
         [&](pugi::xml_node save) {
             powerFrom(save, 14, 16);
             powerFrom(save, 16, 15);
             powerFrom(save, 15, 14);
         },
         "CircuitObj 14: The circuit id 14 is powered through a ring of circuits: 14, 16, 15, 14."},
        {"a monitor module's circuit powered from itself",
         [&] {
             ASSERT_NO_FATAL_FAILURE(addMonitors(false));
             ASSERT_EQ(circuitOf(idcName(2)), 15);
         },
         [&](pugi::xml_node save) { powerFrom(save, 15, 15); },
         "CircuitObj 15: The circuit id 15 is powered from itself."},
        {"two lines of zone modules, each one's circuits powered from the other's",
         [&] {
             powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s, u"Constant-Power 1"_s});
             ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, 2, u"SLC 1"_s)));
             ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
             ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, 2, u"SLC 2"_s)));
             ASSERT_EQ(broughtBy(u"QV-ZONE"_s, u"SLC 1"_s), (std::vector<int>{14, 15}));
             ASSERT_EQ(broughtBy(u"QV-ZONE"_s, u"SLC 2"_s), (std::vector<int>{16, 17}));
         },
         [&](pugi::xml_node save) {
             for (const int circuit : {14, 15})
                 powerFrom(save, circuit, 16);
             for (const int circuit : {16, 17})
                 powerFrom(save, circuit, 14);
         },
         "CircuitObj 13: The circuit id 14 is powered through a ring of circuits: 14, 16, 14."},
        // The supply's line is part line 1, its power source 2, whose first circuit is 14.
        {"a supply standing on a circuit of its own power source",
         [&] {
             ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, u"NAC 1"_s)));
             ASSERT_EQ(lineOf(Supply, u"NAC 1"_s), 1);
             ASSERT_EQ(powerSourceOf(1), 2);
             ASSERT_EQ(circuitOf(firstCircuitOf(2)), 14);
         },
         [&](pugi::xml_node save) { standOn(save, 1, 14); },
         "The power source id 2 is powered through a ring: power source 2, part line 1, circuit 14, power source 2."},
        // The control module's circuit 18 is powered from 14.
        {"a supply standing on a module's circuit powered from its own power source",
         [&] {
             ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, u"NAC 1"_s)));
             ASSERT_EQ(powerSourceOf(lineOf(Supply, u"NAC 1"_s)), 2);
             const QString own = firstCircuitOf(2);
             ASSERT_EQ(circuitOf(own), 14);
             powerModulesFrom(own, WireStyle::ClassB, {own});
             ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
             ASSERT_EQ(broughtBy(u"QV-CONTROL"_s, u"SLC 1"_s), std::vector<int>{18});
             ASSERT_EQ(circuitRow(u"NAC 7 (QV-CONTROL)"_s).value(u"LinkedCircuitID"_s).toInt(), 14);
         },
         [&](pugi::xml_node save) { standOn(save, lineOf(Supply, u"NAC 1"_s), 18); },
         "The power source id 2 is powered through a ring: power source 2, part line 1, circuit 18, circuit 14, power "
         "source 2."},
        // Part lines 1 and 2 of one supply, on NAC 1 and NAC 2, brought power
        // sources 2 (circuits 14 and 15) and 3. Without a record it cannot be
        // told which brought which, and whichever brought 2 stands on it.
        {"two supplies standing on circuits of the first one's power source",
         [&] {
             ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, u"NAC 1"_s)));
             ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, u"NAC 2"_s)));
             ASSERT_EQ(lineOf(Supply, u"NAC 1"_s), 1);
             ASSERT_EQ(lineOf(Supply, u"NAC 2"_s), 2);
             ASSERT_EQ(powerSourceOf(1), 2);
             ASSERT_EQ(powerSourceOf(2), 3);
             ASSERT_EQ(circuitOf(firstCircuitOf(2)), 14);
             ASSERT_EQ(circuitRow(u"NAC 2"_s).value(u"PowerSourceID"_s).toInt(), 1);
         },
         [&](pugi::xml_node save) {
             standOn(save, 1, 14);
             standOn(save, 2, 15);
         },
         "The power source id 2 is powered through a ring whichever of the part lines 1 and 2 brought it: it powers "
         "each of them.",
         "The power source id 2 is powered through a ring: power source 2, part line 1, circuit 14, power source 2."},
    };
    for (const Case &c : cases)
        for (const Record record : everyRecord) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(record));
            ASSERT_TRUE(project.createNewConfig(panel()));
            ASSERT_NO_FATAL_FAILURE(c.build());
            const QString path = changedCopy(record, c.change);
            const QStringList before = tableDump(db()) + ownershipRows(project);
            const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
            EXPECT_EQ(refusalOnOpen(project, path).toStdString(),
                      "The file \"ring.bvs\" is damaged or is not a configuration, so it was not opened.\n\n"
                          + std::string(record == Record::SealedAgain && c.sealedDetail ? c.sealedDetail : c.detail));
            EXPECT_TRUE(project.isOpen());
            EXPECT_EQ(tableDump(db()) + ownershipRows(project), before);
            EXPECT_TRUE(project.slcCounters().snapshot() == counters);
        }
}

// Three look-alike supplies, each on the first circuit of the one before,
// saved and renumbered by another program so that the first stands on the
// highest circuit, the record of who brought what sealed again. Deleting
// the first supply's power source takes the second supply, whose power
// source stays, and a line of the supply stands for it from then on: the
// one on the lowest circuit that it does not power, never the third, which
// stands on a circuit of that power source.
TEST_F(PoweredInARingTest, APowerSourceThatStaysGoesToNoLineItPowers)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, u"NAC 1"_s)));
    invariants.extendBaseline();
    const int first = lineOf(Supply, u"NAC 1"_s);
    const int firstSource = powerSourceOf(first);
    const QString onFirst = firstCircuitOf(firstSource);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, onFirst)));
    invariants.extendBaseline();
    const int kept = powerSourceOf(lineOf(Supply, onFirst));
    const QString onSecond = firstCircuitOf(kept);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, onSecond)));
    invariants.extendBaseline();
    const int third = lineOf(Supply, onSecond);
    const int highest = db().scalar(u"SELECT MAX(CircuitID) FROM Circuit"_s).toInt();
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"renumbered.bvs"_s));
    otherprogram::change(path, [&](pugi::xml_node save) {
        otherprogram::renumberCircuits(save, {{circuitOf(u"NAC 1"_s), highest + 1}});
        SaveFileOwnership::seal(save);
    });
    project.reset();
    bool recordTaken = false;
    ASSERT_TRUE(openAsTheProgramDoes(project, path, &recordTaken));
    ASSERT_TRUE(recordTaken);
    ASSERT_EQ(circuitOf(u"NAC 1"_s), highest + 1);
    ASSERT_FALSE(poweredInARing());
    invariants.expectAll();

    clickDelete(rowOf(Supply, u"NAC 1"_s));
    prompts->messages.clear();
    ASSERT_EQ(pickers.supplies.size(), 1u);
    PowerSupplyDeletion deletion(context, rowOf(Supply, u"NAC 1"_s), pickers.supplies.front().second);
    ASSERT_FALSE(deletion.load());
    deletion.setChooser(DeletingUser::answer);
    const bool committed = deletion.commit({firstSource});
    for (const MessagePrompt &message : prompts->messages)
        ADD_FAILURE() << message.text.toStdString();
    EXPECT_TRUE(committed);
    invariants.expectAll();
    EXPECT_FALSE(poweredInARing());
    EXPECT_EQ(lines(Supply), 2);
    EXPECT_EQ(Ownership::idsOf(Ownership(project).powerSourcesOf(first)), std::vector<int>{kept});
    EXPECT_EQ(Ownership(project).powerSourcesOf(third).size(), 1u) << "the third keeps only its own";
}

// Two supplies on the panel's circuits whose file says only that they
// brought their two power sources between them, and a third standing on a
// circuit of the first one's. Deleting the second with the power sources
// its picker lets the user tick (the other one of the two and the third's
// own) leaves one, which cannot go to the third supply, which stands on it:
// the first keeps it, and the third goes with its power source, whichever
// the count looks at first. The project saves and opens again.
TEST_F(PoweredInARingTest, ASupplyCountLeavesNoLineThePowerSourceItStandsOn)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, u"NAC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, u"NAC 2"_s)));
    invariants.extendBaseline();
    const int first = lineOf(Supply, u"NAC 1"_s);
    const int second = lineOf(Supply, u"NAC 2"_s);
    const int standsOn = powerSourceOf(first);
    const int other = powerSourceOf(second);
    const QString onIt = firstCircuitOf(standsOn);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(Supply, 1, onIt)));
    invariants.extendBaseline();
    const int third = lineOf(Supply, onIt);
    const int thirdsOwn = powerSourceOf(third);
    const int highest = db().scalar(u"SELECT MAX(CircuitID) FROM Circuit"_s).toInt();
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"shared.bvs"_s));
    otherprogram::change(path, [&](pugi::xml_node save) {
        // The first supply's circuit comes last, so that the count looks at
        // the first supply before the third.
        otherprogram::renumberCircuits(save, {{circuitOf(u"NAC 1"_s), highest + 1}});
        save.attribute("Ownership").set_value("3"); // the form that names groups of lines
        for (pugi::xml_node record : save.child("PowerSource").children()) {
            const int id = otherprogram::valueAt(record, 0).text().as_int();
            if (id != standsOn && id != other)
                continue;
            record.remove_attribute("BroughtBy");
            record.append_attribute("BroughtByGroup").set_value("1");
        }
        for (pugi::xml_node record : save.child("Parts").children()) {
            const int id = otherprogram::valueAt(record, otherprogram::idPosition(record.name())).text().as_int();
            if (id == first || id == second)
                record.append_attribute("OwnerGroups").set_value("1");
        }
        SaveFileOwnership::seal(save);
    });
    project.reset();
    bool recordTaken = false;
    ASSERT_TRUE(openAsTheProgramDoes(project, path, &recordTaken));
    ASSERT_TRUE(recordTaken);
    ASSERT_EQ(Ownership(project).powerSourcesOf(first).size(), 2u) << "the first two share their power sources";
    invariants.expectAll();

    clickDelete(rowOf(Supply, u"NAC 2"_s));
    prompts->messages.clear();
    ASSERT_EQ(pickers.supplies.size(), 1u);
    PowerSupplyDeletion deletion(context, rowOf(Supply, u"NAC 2"_s), pickers.supplies.front().second);
    ASSERT_FALSE(deletion.load());
    deletion.setChooser(DeletingUser::answer);
    ASSERT_EQ(deletion.tickRefusal(other), u""_s);
    ASSERT_EQ(deletion.tickRefusal(thirdsOwn), u""_s);
    const bool committed = deletion.commit({other, thirdsOwn});
    for (const MessagePrompt &message : prompts->messages)
        ADD_FAILURE() << message.text.toStdString();
    EXPECT_TRUE(committed);
    invariants.expectAll();
    EXPECT_FALSE(poweredInARing());
    EXPECT_EQ(lines(Supply), 1);
    EXPECT_EQ(Ownership::idsOf(Ownership(project).powerSourcesOf(first)), std::vector<int>{standsOn});
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project));
    EXPECT_EQ(lines(Supply), 1);
}
// A six-circuit control module on SLC 1 wired Class A, with a 2871 on each
// of its first two circuits, then a unit wired Class B joining its line,
// whose circuits get their power from the first 2871's Constant-Power
// circuit; saved without the record, so that which unit brought which
// circuit, and which 2871 which power source, cannot be told. Deleting the
// second 2871's own power source would leave the first's to one of them,
// and each stands on a circuit of the module's line, which gets power from
// it: refused, naming the unit of the module to remove first by the
// circuits that get their power from the supply; once it went, the supply
// goes.
TEST_F(PoweredInARingTest, ASupplyCountThatWouldLeaveARingNamesTheUnitToRemoveFirst)
{
    const auto powerModulesFrom = [this](const QString &circuit, WireStyle style) {
        interactions.askAdditionalPower = [this, circuit, style](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r)
                .confirm(u"Constant-Power 1"_s, style, QStringList(style == WireStyle::ClassA ? 3 : 6, circuit));
        };
    };
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassA);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 1, u"NAC 7 (QV-CONTROL-6)"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 1, u"NAC 8 (QV-CONTROL-6)"_s)));
    invariants.extendBaseline();
    const int firstSupply = powerSourceOf(lineOf(u"2871"_s, u"NAC 7 (QV-CONTROL-6)"_s));
    const int secondSupply = powerSourceOf(lineOf(u"2871"_s, u"NAC 8 (QV-CONTROL-6)"_s));
    const QString constantPower =
        db().scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? AND Circuit LIKE 'Constant-Power %'"_s,
                    {firstSupply})
            .toString();
    powerModulesFrom(constantPower, WireStyle::ClassB);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    ASSERT_EQ(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s).line.quantity, 2);
    invariants.expectAll();
    const QString path = saveAsTheProgramDoes(project, folder.filePath(u"joined.bvs"_s));
    ASSERT_TRUE(stripOwnership(path));
    project.reset();
    ASSERT_TRUE(openAsTheProgramDoes(project, path));
    invariants.expectAll();

    const PartRowSnapshot supply = rowOf(u"2871"_s, u"NAC 8 (QV-CONTROL-6)"_s);
    clickDelete(supply);
    prompts->messages.clear();
    ASSERT_EQ(pickers.supplies.size(), 1u);
    PowerSupplyDeletion deletion(context, supply, pickers.supplies.front().second);
    ASSERT_FALSE(deletion.load());
    deletion.setChooser(DeletingUser::answer);
    ASSERT_EQ(deletion.tickRefusal(secondSupply), u""_s);
    EXPECT_FALSE(deletion.commit({secondSupply}));
    QStringList said;
    for (const MessagePrompt &message : prompts->messages)
        said << message.text;
    EXPECT_EQ(said.join(u'\n').toStdString(),
              "Cannot Delete Power Supply! The 2871 power supplies left could not keep the power sources left "
              "without one of them standing on a circuit of a part that draws power from its own power source. "
              "Delete the unit of the QV-CONTROL-6 on SLC 1 that brought NAC 10 (QV-CONTROL-6), NAC 11 "
              "(QV-CONTROL-6), NAC 12 (QV-CONTROL-6), NAC 13 (QV-CONTROL-6), NAC 14 (QV-CONTROL-6) and NAC 15 "
              "(QV-CONTROL-6) first. Nothing was deleted.");
    invariants.expectAll();
    EXPECT_EQ(lines(u"2871"_s), 2);
    DeletingUser user(context);
    EXPECT_TRUE(followAdvice(project, context, user, user, invariants, *prompts, supply.line.partId, said.join(u'\n'),
                             {"the advice", {}}));
    EXPECT_FALSE(findLineRow(project, supply.line.partId).has_value());
    EXPECT_EQ(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s).line.quantity, 1);
}
} // namespace
