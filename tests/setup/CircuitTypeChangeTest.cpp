/*
 * Tests changing the type of a configurable circuit from start to finish: the checks that refuse
 * it, the confirmation, the removal of the parts on it and the new numbering of names. The tests
 * call change with a circuit id, the old kind index and the new one, then compare names, lines,
 * loads, prompts and the changed flag. Prompts are recorded and answered by the fixture, and two
 * settable callbacks supply the parts that block a change. Indexes follow the order NAC,
 * Resettable, Constant-Power, Door-Holder, IDC, Sounder-Sync.
 */
#include "../model/ConfigurationBuilder.h"

#include "setup/CircuitTypeChange.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// The shipped 4460 panel: configurable circuits 1 to 6 start as NAC 1 to
// NAC 6 on the panel's power source, circuit 11 is "Resettable 1".
class CircuitTypeChangeTest : public test::ConfigurationTestBase {
protected:
    void SetUp() override
    {
        ConfigurationTestBase::SetUp();
        Folders::setProgramFolderOverride(test::shippedDataPath(QString()));
        state.panelPartNumber = QStringLiteral("RN4460SS");
        QString error;
        // A failure here ends the set-up and keeps the test body from running on a project that
        // was not created.
        ASSERT_TRUE(project.createNewConfig(state.panelPartNumber, &error)) << error.toStdString();
        db().exec(QStringLiteral("UPDATE PowerSource SET Max = 100"));
        // Taken after the last set-up write. The flag is cleared after that, so a true value in a
        // test comes from what the test itself did.
        takeBaseline();
        state.configurationChanged = false;
    }

    QString nameOf(int circuitId) { return circuitNameOf(circuitId); }
    // Counts rows, not units: a line of three strobes counts as one.
    int linesOn(int circuitId)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE CircuitID = ?"), {circuitId}).toInt();
    }

    CircuitTypeChange change{project};
};

TEST_F(CircuitTypeChangeTest, EmptyCircuitIsRenamedWithoutQuestionAndBothKindsRenumbered)
{
    EXPECT_EQ(change.change(1, 0, 1), CircuitTypeChange::Outcome::Changed);
    EXPECT_TRUE(prompts->messages.isEmpty());
    // Numbers follow the order of the circuit ids within a kind. Circuit 1 comes before 11, so it
    // takes Resettable 1 and pushes the old one to 2, and circuits 2 to 6 close up to NAC 1 to NAC
    // 5.
    EXPECT_EQ(nameOf(1), QStringLiteral("Resettable 1"));
    EXPECT_EQ(nameOf(11), QStringLiteral("Resettable 2"));
    EXPECT_EQ(nameOf(2), QStringLiteral("NAC 1"));
    EXPECT_EQ(nameOf(6), QStringLiteral("NAC 5"));
    EXPECT_EQ(project.circuitNames().name(1), QStringLiteral("Resettable 1"));
    EXPECT_TRUE(state.configurationChanged);

    // Kinds whose word differs from their caption.
    EXPECT_EQ(change.change(3, 0, 3), CircuitTypeChange::Outcome::Changed);
    EXPECT_EQ(change.change(4, 0, 4), CircuitTypeChange::Outcome::Changed);
    EXPECT_EQ(change.change(5, 0, 5), CircuitTypeChange::Outcome::Changed);
    EXPECT_EQ(nameOf(3), QStringLiteral("Door-Holder 1"));
    EXPECT_EQ(nameOf(4), QStringLiteral("IDC 1 (2-Wire)"));
    EXPECT_EQ(nameOf(5), QStringLiteral("Sounder-Sync 1"));
    // After 3, 4 and 5 have left, circuits 2 and 6 are the NACs that remain, so 6 drops from NAC 5
    // to NAC 2.
    EXPECT_EQ(nameOf(6), QStringLiteral("NAC 2"));
}

TEST_F(CircuitTypeChangeTest, RefusalsComeInOrderWithOneMessageAndChangeNothing)
{
    addLine(1, QStringLiteral("PS-6"), QStringLiteral("PSMAINPWRSPY"), 1, {});
    struct Case {
        const char *name;
        QString secondUse;
        QString addedCircuits;
        bool supplyCounts; // the circuit is still a NAC
        QString title;
        QString textStart;
    };
    // Each later row takes away the reason that won in the row before. In the first all three
    // apply and the supply is named; then the supply stops counting, and last the second use is
    // empty, which leaves the added circuits.
    const Case cases[] = {
        {"supply first", QStringLiteral("QV-X"), QStringLiteral("QV-Y"), true,
         QStringLiteral("Cannot Change Circuit Type"),
         QStringLiteral("Cannot change circuit type there are power supplies on NAC 1. If you wish to change this "
                        "circuit type remove all power supplies from NAC 1.")},
        {"second-circuit use", QStringLiteral("QV-X"), QStringLiteral("QV-Y"), false,
         QStringLiteral("Cannot Change Circuit Type"),
         QStringLiteral("Cannot change cicuit type there are parts that are drawing power on NAC 1 located on other "
                        "circuits. If you wish to change the circuit type of this circuit you will need to remove "
                        "QV-X from the configuration.")},
        {"added circuits", QString(), QStringLiteral("QV-Y"), false, QStringLiteral("Cannot Delete"),
         QStringLiteral("Cannot change circuit type! This circuit currently has parts that add additional circuits "
                        "to the configuration connected to it. You will have to remove QV-Y from this circuit in "
                        "order to change the circuit type.")},
    };
    const auto before = everything();
    for (const Case &c : cases) {
        prompts->messages.clear();
        // The callback returns the names of the blocking parts, and an empty text means nothing
        // blocks. Both callbacks answer for circuit 1 alone, the one being changed.
        change.setSecondCircuitUseCheck([&](Project &, int id) { return id == 1 ? c.secondUse : QString(); });
        change.setAddedCircuitsCheck([&](Project &, int id) { return id == 1 ? c.addedCircuits : QString(); });
        // Only an NAC is refused for its supply: from another kind the next check decides.
        const int oldIndex = c.supplyCounts ? 0 : 2;
        EXPECT_EQ(change.change(1, oldIndex, 1), CircuitTypeChange::Outcome::Refused) << c.name;
        ASSERT_EQ(prompts->messages.size(), 1) << c.name;
        EXPECT_EQ(prompts->messages[0].title, c.title) << c.name;
        EXPECT_EQ(prompts->messages[0].text, c.textStart) << c.name;
        EXPECT_EQ(prompts->messages[0].icon, PromptIcon::Exclamation) << c.name;
        // Compared with the snapshot from before the loop, so a change made in an earlier row
        // would show up here as well.
        EXPECT_TRUE(everything() == before) << c.name;
    }
    EXPECT_FALSE(state.configurationChanged);
}

TEST_F(CircuitTypeChangeTest, CancelAtTheConfirmationLeavesEverything)
{
    addLine(1, QStringLiteral("QV-MOD"), QStringLiteral("NAMODULEXXXX"), 2, {0, 0.1f, 0, 0.1f, 0});
    const auto before = everything();
    // The question is asked because the circuit holds a part; the empty circuit above was changed
    // without one. The answer is queued beforehand since change asks while it runs.
    prompts->answers = {PromptAnswer::Cancel};
    EXPECT_EQ(change.change(1, 0, 2), CircuitTypeChange::Outcome::Refused);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(prompts->messages[0].text,
              QStringLiteral("Warning. All devices that are currently located on NAC 1 "
                             "will be removed. Do you wish to continue?"));
    EXPECT_EQ(prompts->messages[0].buttons, PromptButtons::OkCancel);
    EXPECT_TRUE(everything() == before);
    EXPECT_FALSE(state.configurationChanged);
}

TEST_F(CircuitTypeChangeTest, ConfirmedChangeEmptiesTheCircuitThroughTheDeletionCascade)
{
    const CurrentDrawValues strobe =
        catalogue.currentDraw(QStringLiteral("SPK-STR"), QStringLiteral("15"), QStringLiteral("1"), false);
    // A module with a real accessory and a setting row, a strobe half on
    // the circuit and its speaker half on another, and a line elsewhere.
    addLine(1, QStringLiteral("QV-MOD"), QStringLiteral("NAMODULEXXXX"), 2, {0, 0.1f, 0, 0.1f, 0},
            {{QStringLiteral("QV-OPT"), 2, {0, 0.02f, 0, 0.02f, 0}, QString(), QString()},
             {QStringLiteral("@ 15 Candela"), 2, {}, QString(), QString()}});
    const int strobeLine = addLine(1, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 3,
                                   {strobe.c1, strobe.c2, strobe.c3, strobe.c4, 0.0f});
    const int speakerLine = addLine(3, QStringLiteral("SPK-STR"), QStringLiteral("NASPKERSTRBE"), 3, {0, 0, 0, 0, 1.0f},
                                    {}, QString(), QString(), 0.0f, false);
    // The record ties the two halves together by their line ids, so that removing the strobe from
    // circuit 1 also takes the speaker off circuit 3.
    project.addSpeakerStrobeRecord({QString(), 3, QStringLiteral("SPK-STR"), QStringLiteral("NAC 1"),
                                    QStringLiteral("15 Candela"), QStringLiteral("NAC 3"), QStringLiteral("1 Watt Tap"),
                                    strobeLine, speakerLine});
    addLine(2, QStringLiteral("QV-PHOTO"), QStringLiteral("NADEVICEXXXX"), 1, {0, 0.05f, 0, 0.05f, 0});

    prompts->answers = {PromptAnswer::Ok};
    // Read after the lines are added, so that the difference below covers the change alone.
    const quint64 reads = project.requeryCount();
    EXPECT_EQ(change.change(1, 0, 2), CircuitTypeChange::Outcome::Changed);
    // The lines are found one by one without reading the whole tree; the
    // tree and the names are read once, at the end.
    EXPECT_EQ(project.requeryCount() - reads, 1u);
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(linesOn(1), 0);
    EXPECT_EQ(linesOn(3), 0); // the speaker half went with its strobe
    // Circuit 2 was not the one changed, so its part stays, though the circuit itself is renamed
    // to NAC 1.
    EXPECT_EQ(linesOn(2), 1);
    EXPECT_EQ(project.speakerStrobeEntries().count(), 0);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-MOD")), 0);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-OPT")), 0);
    EXPECT_EQ(BomLines(project).quantityOf(QStringLiteral("QV-PHOTO")), 1);
    EXPECT_EQ(circuitUsed(1), 0.0f);
    EXPECT_EQ(circuitBar(1), 0.0f);
    expectLoadsMatchBookings();
    EXPECT_EQ(nameOf(1), QStringLiteral("Constant-Power 1"));
    EXPECT_EQ(nameOf(2), QStringLiteral("NAC 1"));
    EXPECT_TRUE(state.configurationChanged);
}

} // namespace
