/*
 * Runs power supplies, voice systems and internal amplifiers through the add's database work and
 * checks the rows that come out. Dialog choices become a SupplyConfiguration by way of a
 * SupplyTemplate, and the add functions write it as PowerSource and Circuit rows while a
 * ProjectWork is open. After the commit the circuit names are loaded again, so the next add
 * numbers on from them. Some tests then book a load through LoadBook to see which circuit and
 * power source carry it. The last tests cover an uncommitted add and a sweep over the listed
 * templates.
 */
#include "SupplyFixture.h"
#include "model/CurrentArithmetic.h"

#include "add/BroughtCircuits.h"
#include "add/SupplyChoices.h"
#include "model/LoadBook.h"
#include "model/ProjectWork.h"

#include <stdexcept>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::supply;

namespace {

// Adds supplies and voice systems to a 4460-EVS the way the add does once
// their dialogs have chosen: the template configuration applied inside the
// add's unit of work. The panel has NAC 1 to NAC 6, Resettable 1 and
// Constant-Power 1 on power source 1.
class SupplyEndToEndTest : public SupplyProjectTest {
protected:
    SupplyConfiguration supplyConfiguration(const QString &part, const PowerSupplyChoices &choices)
    {
        // A template that fails to load, or choices that match nothing, are recorded as failures
        // and give an empty configuration. The optionals are therefore not dereferenced when
        // empty, and the calling test carries on to its own expectations.
        QString error;
        const auto supply = SupplyTemplate::load(SupplyTemplate::supplyPath(part), &error);
        EXPECT_TRUE(supply.has_value()) << error.toStdString();
        const auto configuration = supply ? choices.resolve(*supply) : std::nullopt;
        EXPECT_TRUE(configuration.has_value()) << part.toStdString();
        return configuration.value_or(SupplyConfiguration{});
    }
    SupplyConfiguration voiceConfiguration(const VoiceSystemChoices &choices)
    {
        const auto voice = SupplyTemplate::load(SupplyTemplate::voicePath(choices.partNumber));
        EXPECT_TRUE(voice.has_value());
        // A voice system goes straight from its choices to a query on the template, where a supply
        // lets its choices do the resolving, custom circuits included.
        const auto configuration = voice ? voice->select(choices.query()) : std::nullopt;
        EXPECT_TRUE(configuration.has_value()) << choices.partNumber.toStdString();
        return configuration.value_or(SupplyConfiguration{});
    }
    void add(const QString &part, int units, const SupplyConfiguration &configuration)
    {
        // The add functions throw std::logic_error when no unit of work is open, so the work must
        // exist before the call. Without the commit the rows would be gone at the end of the
        // scope. The names are loaded after the commit so that a second add in the same test
        // counts on from these circuits.
        ProjectWork work(project);
        addSupplyPowerSources(project, part, units, configuration);
        work.commit();
        project.loadCircuitNames();
    }
    QStringList capacities(int powerSourceId)
    {
        // The order by CircuitID is the one circuitNamesOf uses, so the two lists can be compared
        // position by position. Going through a double makes the text independent of how the value
        // is stored: 2.5 gives "2.5" and 1.0 gives "1".
        QStringList values;
        for (const Row &row : db().rows(QStringLiteral("SELECT Max FROM Circuit WHERE PowerSourceID = ? "
                                                       "ORDER BY CircuitID"),
                                        {powerSourceId}))
            values << QString::number(row.value(QStringLiteral("Max")).toDouble());
        return values;
    }
    void expectPowerSource(int id, const char *name, double max, double used)
    {
        const Row row = powerSourceRow(id);
        // A fatal failure leaves this helper but not the test that called it, so the lines after
        // the call still run.
        ASSERT_FALSE(row.isEmpty()) << id;
        EXPECT_EQ(row.value(QStringLiteral("PowerSource")).toString(), QString::fromLatin1(name));
        EXPECT_EQ(row.value(QStringLiteral("Max")).toDouble(), max);
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("Used")).toDouble(), used);
        // The expected bar is worked out from the expected figures, not from the stored ones, so a
        // wrong Used or Max cannot hide behind a bar that agrees with it.
        EXPECT_DOUBLE_EQ(row.value(QStringLiteral("ProgressBar")).toDouble(), percentUsed(used, max));
    }
};

TEST_F(SupplyEndToEndTest, A2871WithTwoClassANacsAndADoorHolderOutput)
{
    PowerSupplyChoices choices;
    choices.nacArrangement = 1;
    choices.auxiliaryOutputShown = true;
    choices.auxiliaryConstantPower = false;
    add(QStringLiteral("2871"), 1, supplyConfiguration(QStringLiteral("2871"), choices));

    // The panel holds id 1, so the first supply added gets id 2. The 0.05 is in use before a load
    // is booked.
    expectPowerSource(2, "2871", 6.0, 0.05);
    EXPECT_EQ(circuitNamesOf(2), (QStringList{"NAC 7", "NAC 8", "Door-Holder 1"}));
    EXPECT_EQ(capacities(2), (QStringList{"2.5", "2.5", "1"}));
    // A load on the new NAC is carried by the new supply, not by the panel.
    ASSERT_TRUE(LoadBook(project).checkAndAddDraw(1.0f, circuitId("NAC 7")));
    // 0.05 at the start plus the 1.0 booked on NAC 7 makes 1.05, while the panel stays at its own
    // 0.15.
    EXPECT_FLOAT_EQ(powerSourceUsed(2), 1.05f);
    EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f);
    // The names are known to the next add.
    EXPECT_GE(project.circuitNames().key(QStringLiteral("Door-Holder 1")), 1);
}

TEST_F(SupplyEndToEndTest, The2871ConstantPowerOutputIsTheOtherConfiguration)
{
    PowerSupplyChoices choices;
    choices.nacArrangement = 0;
    choices.auxiliaryOutputShown = true;
    choices.auxiliaryConstantPower = true;
    add(QStringLiteral("2871"), 1, supplyConfiguration(QStringLiteral("2871"), choices));
    // Arrangement 0 yields four NACs where arrangement 1 yielded two. Each kind counts on from the
    // panel's own circuits: NAC 6 is followed by NAC 7, Constant-Power 1 by Constant-Power 2.
    EXPECT_EQ(circuitNamesOf(2), (QStringList{"NAC 7", "NAC 8", "NAC 9", "NAC 10", "Constant-Power 2"}));
}

TEST_F(SupplyEndToEndTest, Two3135XLWithCustomCircuitsNumberOnAcrossTheUnits)
{
    PowerSupplyChoices choices;
    choices.customMode = true;
    choices.nacArrangement = 2; // not looked at in custom mode
    // One entry per custom circuit, in circuit order. Judging by the names expected below, 0 gives
    // a NAC, 1 a Resettable, 4 an IDC, 3 a Door-Holder, 5 a Sounder-Sync and 2 a Constant-Power.
    // The SBUS comes after these six without being chosen.
    choices.customKinds = {0, 1, 4, 3, 5, 2};
    add(QStringLiteral("3135XL"), 2, supplyConfiguration(QStringLiteral("3135XL"), choices));

    // Two units become two power sources, each with its own maximum and its own starting draw, not
    // one source with doubled figures.
    expectPowerSource(2, "3135XL", 6.0, 0.08);
    expectPowerSource(3, "3135XL", 6.0, 0.08);
    EXPECT_EQ(circuitNamesOf(2),
              (QStringList{"NAC 7", "Resettable 2", "IDC 1 (2-Wire)", "Door-Holder 1", "Sounder-Sync 1",
                           "Constant-Power 2", "SBUS 1"}));
    EXPECT_EQ(circuitNamesOf(3),
              (QStringList{"NAC 8", "Resettable 3", "IDC 2 (2-Wire)", "Door-Holder 2", "Sounder-Sync 2",
                           "Constant-Power 3", "SBUS 2"}));
    // The circuit maxima add up to 16 on a supply of 6.0, so the sum of the circuits is not held
    // to what the supply can give.
    EXPECT_EQ(capacities(3), (QStringList{"2.5", "2.5", "2.5", "2.5", "2.5", "2.5", "1"}));
    // The panel keeps its own circuits and load.
    EXPECT_EQ(circuitNamesOf(1).size(), 12);
    EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f);
}

TEST_F(SupplyEndToEndTest, AnEvs90WInBothPowerModes)
{
    VoiceSystemChoices fifty;
    fifty.partNumber = QStringLiteral("EVS-90W");
    fifty.partNodeNumbers = {QStringLiteral("EVS-90W")};
    fifty.classBSelected = true;
    fifty.powerMode = 0;
    add(fifty.partNumber, 1, voiceConfiguration(fifty));
    expectPowerSource(2, "EVS-90W", 50.0, 0.0);
    EXPECT_EQ(circuitNamesOf(2), (QStringList{"Speaker 1", "Speaker 2"}));
    EXPECT_EQ(capacities(2), (QStringList{"25", "25"}));

    // Starts as a copy, so the part number carries over and just the fields that differ are set.
    VoiceSystemChoices hundred = fifty;
    hundred.partNodeNumbers = {QStringLiteral("EVS-90W"), QStringLiteral("EVS-90WBU")};
    hundred.classBSelected = false;
    hundred.powerMode = 1;
    add(hundred.partNumber, 1, voiceConfiguration(hundred));
    expectPowerSource(3, "EVS-90W", 100.0, 0.0);
    // Speaker numbers run on across voice systems even when their power modes differ.
    EXPECT_EQ(circuitNamesOf(3), (QStringList{"Speaker 3", "Speaker 4"}));
    EXPECT_EQ(capacities(3), (QStringList{"50", "50"}));

    // Speaker loads are watts on the voice system itself.
    ASSERT_TRUE(LoadBook(project).checkAndAddDraw(10.0f, circuitId("Speaker 3")));
    EXPECT_FLOAT_EQ(powerSourceUsed(3), 10.0f);
    // 10 already booked plus 41 would be 51. That is over the 50 of Speaker 3 though well under
    // the 100 of the voice system, so it is the circuit's limit that refuses.
    EXPECT_FALSE(LoadBook(project).checkAndAddDraw(41.0f, circuitId("Speaker 3")));
}

TEST_F(SupplyEndToEndTest, AnEvsInt45WBringsSpeakerCircuitsSuppliedByItsCircuit)
{
    const int panelModules = circuitId(QStringLiteral("Panel Modules"));
    {
        ProjectWork work(project);
        addInternalAmplifierCircuits(project, QStringLiteral("EVS-INT45W"), 2, panelModules);
        work.commit();
    }
    project.loadCircuitNames();
    const auto rows = db().rows(QStringLiteral("SELECT * FROM Circuit WHERE ModuleAdd = 'EVS-INT45W' "
                                               "ORDER BY CircuitID"));
    // Two amplifiers bring two circuits, one per unit, and both stay on power source 1 since no
    // new source is created for them.
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].value("Circuit").toString(), QStringLiteral("Speaker %1").arg(i + 1));
        EXPECT_EQ(rows[i].value("PowerSourceID").toInt(), 1);
        EXPECT_EQ(rows[i].value("Max").toFloat(), 50.0f);
        // Both are supplied by the circuit the amplifiers sit on.
        EXPECT_EQ(rows[i].value("LinkedCircuitID").toInt(), panelModules);
    }
    // 10 W on the second speaker circuit reach Panel Modules and the panel as amperes.
    ASSERT_TRUE(LoadBook(project).checkAndAddDraw(10.0f, circuitId("Speaker 2")));
    EXPECT_FLOAT_EQ(circuitUsed("Speaker 2"), 10.0f);
    // The speaker circuit counts the 10 W as they are. The linked circuit and the panel each had
    // 0.15 in use and take on 0.515 for the same load.
    EXPECT_FLOAT_EQ(circuitUsed("Panel Modules"), 0.15f + 0.515f);
    EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f + 0.515f);
}

TEST_F(SupplyEndToEndTest, ARefusedAddLeavesNoPowerSourceBehind)
{
    VoiceSystemChoices choices;
    choices.partNumber = QStringLiteral("EVS-90W");
    choices.classBSelected = true;
    const SupplyConfiguration configuration = voiceConfiguration(choices);
    const int circuitsBefore = circuitCount();
    {
        // Leaving this scope without a commit is what undoes the rows. Inside this block the name
        // add means the unit of work, not the fixture's method.
        ProjectWork add(project);
        addSupplyPowerSources(project, choices.partNumber, 2, configuration);
        addInternalAmplifierCircuits(project, QStringLiteral("EVS-INT45W"), 1, circuitId("Panel Modules"));
        // The panel and two EVS-90W units make three. The rows can already be read while the work
        // is open, and the internal amplifier adds none of its own.
        EXPECT_EQ(powerSourceCount(), 3);
    }
    EXPECT_EQ(powerSourceCount(), 1);
    EXPECT_EQ(circuitCount(), circuitsBefore);
    // The same calls that went through inside the unit of work throw once none is open, and they
    // leave no row behind.
    EXPECT_THROW(addSupplyPowerSources(project, choices.partNumber, 1, configuration), std::logic_error);
    EXPECT_THROW(addInternalAmplifierCircuits(project, QStringLiteral("EVS-INT45W"), 1, 9), std::logic_error);
    EXPECT_EQ(powerSourceCount(), 1);
}

TEST_F(SupplyEndToEndTest, EveryShippedSupplyAndVoiceConfigurationCanBeAdded)
{
    // Each template of the data set, through the same road, creates one power
    // source per unit with one circuit per template circuit.
    const QStringList supplies{"2870", "2871", "2872", "2879", "3135XL", "GRPS-24QS6", "GRPS-24QS8"};
    const QStringList voices{"EVS-45W",    "EVS-90W", "EVS-115W",    "QVE-120",
                             "QVE-130/70", "QVE-260", "QVE-260-ZN4", "QVE-260-ZN6"};
    // Starts at 1 for the panel. Every pass adds a single unit, so the running count is also the
    // id of the newest power source and can be handed to circuitNamesOf.
    int powerSources = 1;
    for (const QString &part : supplies + voices) {
        const QString path = voices.contains(part) ? SupplyTemplate::voicePath(part) : SupplyTemplate::supplyPath(part);
        const auto loaded = SupplyTemplate::load(path);
        ASSERT_TRUE(loaded.has_value()) << part.toStdString();
        ASSERT_FALSE(loaded->configurations.empty()) << part.toStdString();
        // Refers into the loaded template, which lives until the end of this pass.
        const SupplyConfiguration &configuration = loaded->configurations.front();
        add(part, 1, configuration);
        ++powerSources;
        EXPECT_EQ(powerSourceCount(), powerSources) << part.toStdString();
        EXPECT_EQ(circuitNamesOf(powerSources).size(), static_cast<int>(configuration.circuits.size()));
        // A null QString equals an empty one, so this finds a circuit that was written without a
        // name.
        EXPECT_FALSE(circuitNamesOf(powerSources).contains(QString())) << part.toStdString();
    }
}

} // namespace
