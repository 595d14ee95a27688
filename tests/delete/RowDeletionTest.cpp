/*
 * Deletes lines from the grid and compares the result with the tables, counters, names and loads
 * recorded earlier. Most tests follow one pattern: add lines, dump the tables, delete, then expect
 * either the dump taken before the add or, after a refusal or a closed picker, the unchanged one.
 * The fixture's prompts supply the answers and record the boxes, so the number and order of
 * messages show which questions a deletion reached. Parts that brought circuits or power sources
 * go through the pickers object, which changes nothing unless a test gives it a handler. Because
 * whole table dumps are compared, a leftover row or load fails a test even where no check names
 * it.
 */
#include "DeletionFixture.h"
#include "ViewNotices.h"

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "delete/PartDeletion.h"
#include "delete/PowerSupplyDeletion.h"
#include "model/BomLines.h"
#include "model/ConfigurationDeletion.h"
#include "model/ProjectWork.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Each ordinary line goes with everything it booked: the tables are back to
// what they were before its add, bit for bit, and the invariants hold.
TEST_F(GridDeletionTest, AnOrdinaryLineLeavesTheConfigurationAsBeforeItsAdd)
{
    // One round of the test: before runs ahead of the table dump, so its effects must survive the
    // deletion, while the request from line must vanish again. The part and circuit name the row
    // to delete and also fill in the expected question.
    struct Case {
        const char *name;
        std::function<void(GridDeletionTest &)> before; // what stays
        // Called after before has run, so the request may name a circuit that before created, as
        // the SLC 2 case does.
        std::function<AddRequest(GridDeletionTest &)> line;
        const char *part;
        const char *circuit;
    };
    const Case cases[] = {
        {"an addressable detector on SLC 1", nullptr,
         [](GridDeletionTest &t) { return t.request(u"QV-PS"_s, 3, u"SLC 1"_s); }, "QV-PS", "SLC 1"},
        {"a strobe with an option and its candela row", nullptr,
         [](GridDeletionTest &t) {
             return withCandela(t.request(u"VN-ST-W"_s, 2, u"NAC 2"_s, {u"VN-TR"_s}), u"15 Candela"_s, u"15"_s);
         },
         "VN-ST-W", "NAC 2"},
        {"an option that draws from a second circuit", [](GridDeletionTest &t) { t.powerOptionsFromConstantPower(); },
         [](GridDeletionTest &t) { return t.request(u"QV-DH-PSA"_s, 2, u"SLC 1"_s, {u"BSB-24"_s}); }, "QV-DH-PSA",
         "SLC 1"},
        {"a line on SLC 2", [](GridDeletionTest &t) { t.expectAdded(t.request(u"LXM-7"_s, 1, u"Panel Modules"_s)); },
         [](GridDeletionTest &t) { return t.request(u"QV-PS"_s, 4, u"SLC 2"_s); }, "QV-PS", "SLC 2"},
        {"a line beside another of its part",
         [](GridDeletionTest &t) { t.expectAdded(t.request(u"QV-PS"_s, 2, u"SLC 1"_s)); },
         [](GridDeletionTest &t) { return t.request(u"QV-PS"_s, 3, u"NAC 1"_s); }, "QV-PS", "NAC 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        // Handlers that one case installs must not answer for the next, so each round starts from
        // default interactions.
        interactions = {};
        if (c.before)
            c.before(*this);
        const QStringList before = tableDump(db());
        const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
        expectAdded(c.line(*this));
        // An add that changed nothing would make the comparison after the deletion pass without
        // testing anything.
        ASSERT_NE(tableDump(db()), before);
        int bomSignals = 0;
        const auto connection = QObject::connect(&project, &Project::bomChanged, [&bomSignals] { ++bomSignals; });
        deleteLine(QLatin1String(c.part), QLatin1String(c.circuit));
        // The lambda refers to bomSignals, which ends with this round while the project lives on,
        // so the connection has to go first.
        QObject::disconnect(connection);
        EXPECT_EQ(tableDump(db()), before);
        EXPECT_EQ(project.slcCounters().snapshot(), counters);
        EXPECT_GE(bomSignals, 1);
        EXPECT_EQ(project.tree().partCount(), static_cast<int>(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt()));
        EXPECT_TRUE(state.configurationChanged);
        invariants.expectBomMatchesLines();
        invariants.expectSlcCountersMatchLines();
        // The confirmation is the sole box, so neither the add nor the deletion raised another.
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages[0].text,
                  u"Do you wish to delete %1 from %2?"_s.arg(QLatin1String(c.part), QLatin1String(c.circuit)));
        // The recorded messages outlast the round, and the next one again expects exactly one.
        prompts->messages.clear();
    }
}

// The confirmation comes before any rule is checked, so Cancel leaves a single recorded box. The
// early return must also bring frozenDepth back to 0.
TEST_F(GridDeletionTest, CancelAsksNoRuleAndChangesNothing)
{
    expectAdded(request(u"QV-PS"_s, 2, u"SLC 1"_s));
    const QStringList before = tableDump(db());
    prompts->answers = {PromptAnswer::Cancel};
    deleteLine(u"QV-PS"_s, u"SLC 1"_s);
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(frozenDepth, 0);
}

TEST_F(GridDeletionTest, TheTransformerMayGoWhileThePanelCarriesThreeAmperesAtMost)
{
    expectAdded(request(u"QV-TRX24"_s, 1, u"Accessories"_s));
    // With the transformer the panel supply allows 6 A, and without it 3 A, so the load already
    // used decides whether the transformer may go.
    ASSERT_EQ(powerSourceRow(1).value(u"Max"_s).toDouble(), 6.0);

    // 3.01 A: refused, nothing changes.
    db().exec(u"UPDATE PowerSource SET Used = 3.01 WHERE PowerSourceID = 1"_s);
    // Dumped after Used was set by hand, so the comparison covers the refusal alone. 3.01 A is
    // just above the 3 A that would remain.
    const QStringList refused = tableDump(db());
    deleteLine(u"QV-TRX24"_s, u"Accessories"_s);
    EXPECT_EQ(tableDump(db()), refused);
    // The question comes first and the refusal second: the rule is checked after the user has
    // confirmed.
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages[1].text,
              u"Cannot remove the QV-TRX24 Transformer because the Control Panel will not be able to support all the "
              "devices. Remove some devices from the Control Panel and try again."_s);
    EXPECT_EQ(prompts->messages[1].title, u"Delete Error"_s);
    EXPECT_EQ(prompts->messages[1].icon, PromptIcon::Exclamation);

    // 3 A exactly: the panel supply drops to 3 A, full, and the line and its bill go.
    db().exec(u"UPDATE PowerSource SET Used = 3 WHERE PowerSourceID = 1"_s);
    deleteLine(u"QV-TRX24"_s, u"Accessories"_s);
    EXPECT_EQ(powerSourceRow(1).value(u"Max"_s).toDouble(), 3.0);
    // 3 A used of 3 A is 100 percent, so the limit itself is still allowed.
    EXPECT_EQ(powerSourceRow(1).value(u"ProgressBar"_s).toDouble(), 100.0);
    EXPECT_EQ(powerSourceRow(1).value(u"Used"_s).toDouble(), 3.0);
    EXPECT_EQ(count("Parts"), 0);
    EXPECT_TRUE(bomRow(u"QV-TRX24"_s).isEmpty());
}

TEST_F(GridDeletionTest, TheSecondLoopWithoutLinesGivesBackItsLoopAndItsLoad)
{
    expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
    deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
    EXPECT_EQ(tableDump(db()), atCreation);
    // A key of -1 means that the name is no longer known, so the cached names have dropped the
    // loop along with the tables.
    EXPECT_EQ(project.circuitNames().key(u"SLC 2"_s), -1);
    EXPECT_EQ(project.slcCounters().loop(2), SlcCounters::Loop{});
    EXPECT_EQ(prompts->messages.size(), 1); // no question about devices on the loop
}

// A second loop carrying detectors, modules and a device on a circuit that a module brought. The
// order of the adds matters: SLC 2 exists once the LXM-7 is in, and IDC 1 (2-Wire) once the
// QV-ZONE is.
class SecondLoopWithLines : public GridDeletionTest {
public:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
        expectAdded(request(u"QV-PS"_s, 3, u"SLC 2"_s));
        // Modules on the loop bring circuits of their own, with devices and second-circuit loads.
        powerModulesFromResettable();
        expectAdded(request(u"QV-ZONE"_s, 2, u"SLC 2"_s));
        expectAdded(request(u"VT-2WPS"_s, 4, u"IDC 1 (2-Wire)"_s));
        expectAdded(request(u"QV-MONITOR"_s, 2, u"SLC 2"_s));
        // This detector is off the loop but of the same part as three units on it, so the deletion
        // must tell the lines apart by circuit and not by part number.
        expectAdded(request(u"QV-PS"_s, 1, u"SLC 1"_s));
        // Without devices counted on loop 2, the later check that its counters are empty would
        // prove nothing.
        ASSERT_GT(project.slcCounters().loop(2).devices, 0);
        invariants.expectBomMatchesLines();
        invariants.expectSlcCountersMatchLines();
    }
};

// The same deletion runs twice from the same state, first stopped at the second question and then
// carried through. The first run must leave tables and counters intact for the second to mean
// anything.
TEST_F(SecondLoopWithLines, NoKeepsEverythingAndYesTakesTheLoopWithAllItBrought)
{
    const QStringList before = tableDump(db());
    const SlcCounters::Snapshot counters = project.slcCounters().snapshot();
    prompts->answers = {PromptAnswer::Ok, PromptAnswer::No};
    deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(project.slcCounters().snapshot(), counters);
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages[1].text,
              u"Warning! Removing the LXM-7 from the Control Panel will delete all devices "
              "on SLC 2. Do you wish to continue?"_s);
    EXPECT_EQ(prompts->messages[1].title, u"Delete LXM-7"_s);
    EXPECT_EQ(prompts->messages[1].buttons, PromptButtons::YesNo);

    prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
    deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
    // Only the detector on SLC 1 is left; no circuit a module on the loop brought, no load of theirs.
    EXPECT_EQ(count("Parts"), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE ModuleAdd <> ''"_s).toInt(), 0);
    EXPECT_EQ(project.circuitNames().key(u"SLC 2"_s), -1);
    EXPECT_EQ(project.slcCounters().loop(2), SlcCounters::Loop{});
    invariants.expectAll();
    // Removing the last detector must lead back to the new project's tables, which exposes
    // anything the loop's deletion left behind.
    deleteLine(u"QV-PS"_s, u"SLC 1"_s);
    EXPECT_EQ(tableDump(db()), atCreation);
}

TEST_F(GridDeletionTest, TheAnnunciatorGatewayTakesItsEiaCircuits)
{
    expectAdded(request(u"ANX-S/PG"_s, 2, u"Accessories"_s));
    // Confirms that the gateways did bring circuits, so that their absence after the deletion
    // counts.
    ASSERT_GE(project.circuitNames().key(u"EIA-232 2"_s), 1);
    deleteLine(u"ANX-S/PG"_s, u"Accessories"_s);
    EXPECT_EQ(tableDump(db()), atCreation);
    EXPECT_EQ(project.circuitNames().key(u"EIA-232 1"_s), -1);
}

// The gateway is refused until the last wireless device is gone, wherever it stands, including the
// one on NAC 1.
TEST_F(GridDeletionTest, GatewaysStayWhileOtherWirelessDevicesRemain)
{
    expectAdded(request(u"WQV-WGI"_s, 1, u"SLC 1"_s));
    expectAdded(request(u"WQV-PS"_s, 2, u"SLC 1"_s));
    expectAdded(request(u"WQV-HFT"_s, 1, u"SLC 1"_s));
    expectAdded(request(u"WQV-PS"_s, 1, u"NAC 1"_s));
    const QStringList before = tableDump(db());
    deleteLine(u"WQV-WGI"_s, u"SLC 1"_s);
    EXPECT_EQ(tableDump(db()), before);
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages[0].text,
              u"Warning! You are going to delete a wireless gateway. Do you wish to continue?"_s);
    // The message names lines, not units: WQV-PS appears twice for its lines on SLC 1 and NAC 1,
    // although the first of them holds two units.
    EXPECT_EQ(prompts->messages[1].text,
              u"Warning! Please manually delete all the other wireless devices (WQV-PS, "
              "WQV-HFT, WQV-PS) before deleting wireless gateway!"_s);
    // The first element spells out std::pair so that the list's type can be deduced, and the
    // braces after it convert to that type.
    for (const auto &[part, circuit] : {std::pair{"WQV-PS", "SLC 1"}, {"WQV-HFT", "SLC 1"}, {"WQV-PS", "NAC 1"}})
        deleteLine(QLatin1String(part), QLatin1String(circuit));
    deleteLine(u"WQV-WGI"_s, u"SLC 1"_s);
    EXPECT_EQ(tableDump(db()), atCreation);
}

TEST_F(GridDeletionTest, PartsThatBroughtCircuitsGoToTheirPickerWithFreshInputs)
{
    // Stands in for the supply dialog by resolving the part's template with default choices.
    interactions.askPowerSupply = [](const QString &part) {
        PowerSupplyChoices choices;
        return choices.resolve(*SupplyTemplate::load(SupplyTemplate::supplyPath(part)));
    };
    expectAdded(request(u"QV-MON-10"_s, 3, u"SLC 1"_s));
    expectAdded(request(u"GRPS-24QS6"_s, 2, u"NAC 1"_s));
    const QStringList before = tableDump(db());
    deleteLine(u"QV-MON-10"_s, u"SLC 1"_s);
    deleteLine(u"GRPS-24QS6"_s, u"NAC 1"_s);
    // These pickers record their call and delete nothing, so routing a line to one must not touch
    // the tables by itself.
    EXPECT_EQ(tableDump(db()), before);
    // The expected inputs below hold 3 and 2, the same as the quantities just added, so they must
    // come from the current lines.
    ASSERT_EQ(pickers.addedCircuits.size(), 1u);
    EXPECT_EQ(pickers.addedCircuits[0].second,
              *DeleteRules::addedCircuitPicker(u"IDAMODULESAD"_s, u"QV-MON-10"_s, 3, 1));
    ASSERT_EQ(pickers.supplies.size(), 1u);
    EXPECT_EQ(pickers.supplies[0].second, (PowerSupplyPickerInput{2, 1, u"GRPS-24QS6"_s}));
    // A telephone that brought no circuits is an ordinary line.
    expectAdded(request(u"FFT-7"_s, 1, u"Accessories"_s));
    deleteLine(u"FFT-7"_s, u"Accessories"_s);
    // Still one call, so the telephone did not go through the picker, and the tables are back to
    // the earlier dump.
    EXPECT_EQ(pickers.addedCircuits.size(), 1u);
    EXPECT_EQ(tableDump(db()), before);
}

// A supply's deletion reads the tree once whatever its picker did: a picker
// that deleted has requeried already and its tree gives the names; one that
// was closed leaves the one requery to the deletion.
TEST_F(GridDeletionTest, ASupplyDeletionReadsTheTreeOnceWhateverThePickerDid)
{
    // Acts as a user who ticks every power source of the supply and confirms, so the deletion and
    // its requery happen while the picker is open.
    class DeletingPickers final : public DeletePickers {
    public:
        explicit DeletingPickers(const RuleContext &context) : context_(context) { }
        void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
        {
            PowerSupplyDeletion deletion(context_, row, input);
            ASSERT_FALSE(deletion.load());
            std::vector<int> all;
            for (const PowerSupplyDeletion::Source &source : deletion.sources())
                all.push_back(source.powerSourceId);
            EXPECT_TRUE(deletion.commit(all));
        }
        void deleteAddedCircuits(const PartRowSnapshot &, const AddedCircuitPickerInput &) override { }
        std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &, const QString &) override
        {
            return std::nullopt;
        }

    private:
        const RuleContext &context_;
    };
    interactions.askPowerSupply = addpart::supplyAsOffered;
    expectAdded(request(u"GRPS-24QS6"_s, 1, u"NAC 1"_s));
    const QStringList withSupply = tableDump(db());

    PartRowSnapshot row = rowOf(u"GRPS-24QS6"_s, u"NAC 1"_s);
    // Read after rowOf, so that whatever the lookup does is not counted as part of the deletion.
    quint64 reads = project.requeryCount();
    clickDelete(row); // the picker is closed
    EXPECT_EQ(project.requeryCount() - reads, 1u);
    EXPECT_EQ(tableDump(db()), withSupply);

    DeletingPickers deleting(context);
    // The closed picker was followed by a requery, so the row is looked up again before the second
    // run.
    row = rowOf(u"GRPS-24QS6"_s, u"NAC 1"_s);
    reads = project.requeryCount();
    // Run directly and not through clickDelete, because this deletion needs the test's own pickers
    // in place of the fixture's.
    RowDeletion(context, deleting).run(row);
    EXPECT_EQ(project.requeryCount() - reads, 1u);
    EXPECT_NE(tableDump(db()), withSupply);
    // Names built anew from the tables are the measure here. If the project's names came from a
    // tree read before the deletion, they would still list the circuits that went with the supply.
    CircuitNames fresh;
    fresh.rebuild(ConfigurationTree::load(db()));
    EXPECT_EQ(project.circuitNames(), fresh);
    invariants.expectAll();
}

// An add and a deletion tell the views of the tree and of the bill of
// materials once each, after their work has ended.
TEST_F(GridDeletionTest, AnAddAndADeletionTellTheViewsOnceAfterTheirWork)
{
    ViewNotices notices(project);
    expectAdded(request(u"QV-PS"_s, 3, u"SLC 1"_s));
    EXPECT_EQ(notices.trees, 1);
    EXPECT_EQ(notices.bills, 1);
    const PartRowSnapshot row = rowOf(u"QV-PS"_s, u"SLC 1"_s);
    // Drops the notices of the add and of the row lookup, so the counts below belong to the
    // deletion.
    notices.reset();
    clickDelete(row);
    EXPECT_EQ(notices.trees, 1);
    EXPECT_EQ(notices.bills, 1);
    // A view told while the work is still open could read tables that may yet be rolled back.
    EXPECT_EQ(notices.insideWork, 0);
    invariants.expectAll();
}

// What the added-circuit picker's OK does for a zone expander: all its circuits and its line.
void deleteEveryCircuitOf(Project &project, const PartRowSnapshot &row)
{
    runProjectOperation(project, [&] {
        ConfigurationDeletion deletion(project);
        for (const Row &circuit :
             project.database().rows(u"SELECT CircuitID FROM Circuit WHERE ModuleAdd = ?"_s, {row.line.partNumber}))
            deletion.deleteCircuit(circuit.value(u"CircuitID"_s).toInt());
        deletion.deletePartLine(row.line, row.line.partNumber, row.line.quantity);
    });
    project.loadCircuitNames();
}

// Uses another panel because the test needs an SBUS 1 circuit to place the expander and its
// detectors on.
class SbusDeletionTest : public GridDeletionTest {
public:
    QString panel() const override { return u"KL-7680"_s; }
};

// Covers detectors that stand beside the expander on SBUS 1 as well as those on a circuit it
// brought. Both must go with the last expander, while the detector on SLC 1 stays.
TEST_F(SbusDeletionTest, TheDetectorsOnTheSbusGoWithTheLastZoneExpander)
{
    expectAdded(request(u"QV-2713"_s, 1, u"SBUS 1"_s));
    expectAdded(request(u"VT-4WPS"_s, 3, u"SBUS 1"_s));
    expectAdded(request(u"VT-2WPS"_s, 2, u"IDC 1"_s));
    expectAdded(request(u"QV-PS"_s, 2, u"SLC 1"_s));
    const QStringList before = tableDump(db());
    // The picker closed without OK: the expander stays, and so do its detectors.
    deleteLine(u"QV-2713"_s, u"SBUS 1"_s);
    EXPECT_EQ(tableDump(db()), before);
    ASSERT_EQ(pickers.addedCircuits.size(), 1u);
    EXPECT_EQ(pickers.addedCircuits[0].second.filter, (AddedCircuitFilter{u"IDC%"_s, 15, 0}));

    // Installed after the first deletion, which therefore saw a picker that did nothing.
    pickers.onAddedCircuits = [this](const PartRowSnapshot &row, const AddedCircuitPickerInput &) {
        deleteEveryCircuitOf(project, row);
    };
    deleteLine(u"QV-2713"_s, u"SBUS 1"_s);
    // The handler deletes the expander's circuits and its line but not the detectors on SBUS 1, so
    // these must be removed by the row deletion after the picker returns. The VT-2WPS goes with
    // its IDC circuit.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts WHERE PartNumber = 'VT-4WPS'"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts WHERE PartNumber = 'VT-2WPS'"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts WHERE PartNumber = 'QV-PS'"_s).toInt(), 1);
    invariants.expectAll();
    deleteLine(u"QV-PS"_s, u"SLC 1"_s);
    EXPECT_EQ(loads(), loadsAtCreation);
}

} // namespace
