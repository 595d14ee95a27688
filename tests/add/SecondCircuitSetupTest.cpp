/*
 * Exercises the two steps behind powering an added part from a second circuit.
 * AdditionalPowerSetup is built from a request, lists the circuits on offer, and its confirm turns
 * the answers into a choice or, after showing a prompt, into nothing; it writes nothing to the
 * database. applyAdditionalPower then creates the circuits and books the draw, on the second
 * circuit and on the power source that feeds it. It has to run inside a ProjectWork, and what it
 * wrote stays only if that work is committed.
 */
#include "SupplyFixture.h"

#include "add/AdditionalPowerSetup.h"
#include "model/ProjectWork.h"

#include <stdexcept>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::supply;

namespace {

// Requests come in two sorts: ruleRequest fills in a few texts by hand, while the other helpers go
// through requestFor with catalogue part numbers.
class SecondCircuitSetupTest : public SupplyProjectTest {
protected:
    // Replaces the panel's circuits by the named ones, in this id order.
    void useCircuits(const QStringList &names)
    {
        // All circuits go first, so the ids can start at 1 again and follow the order of the names
        // given.
        db().exec(QStringLiteral("DELETE FROM Circuit"));
        int id = 1;
        for (const QString &name : names)
            insertCircuit(1, id++, name, 2.5f);
        // The project holds the circuit names apart from the table. After writing to the table
        // directly they must be loaded again, or the lists would still be made from the old
        // circuits.
        project.loadCircuitNames();
    }
    AdditionalPowerRequest ruleRequest(const char *text, const char *circuitType = "")
    {
        // Quantity, circuit counts and draws keep their defaults; a test that needs them sets them
        // itself.
        AdditionalPowerRequest request;
        request.partNumber = QStringLiteral("QV-CONTROL");
        request.powerCircuitText = QString::fromLatin1(text);
        request.addedCircuitType = QString::fromLatin1(circuitType);
        return request;
    }
    AdditionalPowerRequest catalogueRequest(const QStringList &nodes, qint32 quantity)
    {
        return requestFor(nodes, quantity);
    }
    // A control module with two circuits per unit in either wire style.
    AdditionalPowerRequest twoCircuitControl(qint32 quantity)
    {
        AdditionalPowerRequest request = requestFor({"QV-CONTROL"}, quantity);
        request.classACount = request.classBCount = 2;
        return request;
    }
};

TEST_F(SecondCircuitSetupTest, TheSecondCircuitListGoesFragmentByFragmentAndThePowerListCircuitByCircuit)
{
    useCircuits({"NAC 1", "Speaker 1", "NAC 2"});
    // The text is cut at the comma. The second circuit list takes all matches of "NAC" and then
    // those of "Speaker", which moves NAC 2 ahead of Speaker 1, while the power list keeps the id
    // order.
    const AdditionalPowerSetup setup(project, ruleRequest("NAC,Speaker"));
    EXPECT_EQ(setup.secondCircuitChoices(), (QStringList{"NAC 1", "NAC 2", "Speaker 1"}));
    EXPECT_EQ(setup.powerWithChoices(), (QStringList{"NAC 1", "Speaker 1", "NAC 2"}));
}

TEST_F(SecondCircuitSetupTest, FragmentsMatchAnywhereInTheNameWhateverTheCaseAndAnEmptyOneMatchesAll)
{
    useCircuits({"NAC 1", "Constant-Power 1", "Resettable 1", "SLC 1"});
    struct Case {
        const char *text;
        QStringList listed;
    };
    // The comma in "Resettable," leaves an empty second fragment. Resettable 1 is listed for the
    // first fragment, then all four circuits follow for the empty one, so it appears twice.
    const Case cases[] = {
        {"power", {"Constant-Power 1"}},
        {"Resettable,", {"Resettable 1", "NAC 1", "Constant-Power 1", "Resettable 1", "SLC 1"}},
        {"NAC,nac", {"NAC 1", "NAC 1"}},                                // once per fragment it matches
        {" 1", {"NAC 1", "Constant-Power 1", "Resettable 1", "SLC 1"}}, // blanks are kept
        {"Speaker", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AdditionalPowerSetup(project, ruleRequest(c.text)).secondCircuitChoices(), c.listed) << c.text;
}

TEST_F(SecondCircuitSetupTest, WireStyleSetsTheRowsAndTheCapacityOfTheAddedCircuits)
{
    // One unit brings six circuits in Class B but three in Class A, so choosing another style
    // changes the number of rows to answer.
    const AdditionalPowerSetup six(project, catalogueRequest({"QV-CONTROL-6"}, 1));
    EXPECT_EQ(six.rowCount(WireStyle::ClassB), 6);
    EXPECT_EQ(six.rowCount(WireStyle::ClassA), 3);
    EXPECT_TRUE(six.wireStyleChangesRows());
    const AdditionalPowerSetup one(project, catalogueRequest({"QV-CONTROL"}, 1));
    // Only the equality matters here: with the same count in both styles there is nothing to
    // change in the rows.
    EXPECT_EQ(one.rowCount(WireStyle::ClassA), one.rowCount(WireStyle::ClassB));
    EXPECT_FALSE(one.wireStyleChangesRows());

    AdditionalPowerRequest request = catalogueRequest({"QV-CONTROL-6"}, 1);
    request.classBCapacity = 1.5f;
    request.classACapacity = 3.0f;
    // Six answers go to both styles. Class A has three rows and must use only the first three, as
    // its three links show.
    const QStringList nac(6, QStringLiteral("NAC 1"));
    const auto classB = AdditionalPowerSetup(project, request).confirm("Constant-Power 1", WireStyle::ClassB, nac);
    const auto classA = AdditionalPowerSetup(project, request).confirm("Constant-Power 1", WireStyle::ClassA, nac);
    ASSERT_TRUE(classB && classA);
    // Both capacities can be held exactly in a float and are handed back without arithmetic, so an
    // exact comparison holds.
    EXPECT_EQ(classB->circuitCapacity, 1.5f);
    EXPECT_EQ(classB->links.size(), 6u);
    EXPECT_EQ(classA->circuitCapacity, 3.0f);
    EXPECT_EQ(classA->links.size(), 3u);
}

TEST_F(SecondCircuitSetupTest, EachUnitRepeatsTheChosenPowerSourcesInRowOrder)
{
    const AdditionalPowerRequest request = twoCircuitControl(3);
    // The answers per row count only when the added circuits are configured. Without this flag the
    // links would all go to the second circuit, as the next test shows.
    ASSERT_TRUE(request.configureAddedCircuits);
    const auto choice =
        AdditionalPowerSetup(project, request).confirm("Constant-Power 1", WireStyle::ClassB, {"NAC 1", "NAC 2"});
    ASSERT_TRUE(choice.has_value());
    const int nac1 = circuitId("NAC 1");
    const int nac2 = circuitId("NAC 2");
    // Two rows are answered once and repeated for three units, giving 2 x 3 = 6 links. Applying
    // creates one circuit per link, so the order here is the order of the circuits.
    EXPECT_EQ(choice->links, (std::vector<int>{nac1, nac2, nac1, nac2, nac1, nac2}));
    EXPECT_EQ(choice->secondCircuitId, circuitId("Constant-Power 1"));
    // The kind and the suffix are handed back apart, just as splitCircuitType divides "NAC
    // (QV-CONTROL)".
    EXPECT_EQ(choice->circuitKind, QStringLiteral("NAC"));
    EXPECT_EQ(choice->circuitSuffix, QStringLiteral("(QV-CONTROL)"));
    EXPECT_FLOAT_EQ(choice->secondCircuitDraw, 0.06f); // 20 mA secondary alarm current x 3
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(SecondCircuitSetupTest, WithoutConfiguringEveryAddedCircuitIsPoweredByTheSecondCircuit)
{
    const AdditionalPowerRequest request = catalogueRequest({"QV-ZONE-6"}, 2);
    ASSERT_FALSE(request.configureAddedCircuits);
    // No answers per row are needed, because the added circuits are not configured. Class A gives
    // three circuits per unit, so two units make the six links expected below.
    const auto choice = AdditionalPowerSetup(project, request).confirm("Resettable 1", WireStyle::ClassA, {});
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->links, std::vector<int>(6, circuitId("Resettable 1")));
    EXPECT_EQ(choice->circuitKind, QStringLiteral("IDC"));
    EXPECT_EQ(choice->circuitSuffix, QStringLiteral("(2-Wire)"));
    EXPECT_FLOAT_EQ(choice->circuitCapacity, 0.09f);
}

TEST_F(SecondCircuitSetupTest, CircuitTypesSplitAtTheFirstBlank)
{
    using Split = std::pair<QString, QString>;
    EXPECT_EQ(AdditionalPowerSetup::splitCircuitType("IDC (2-Wire)"), Split("IDC", "(2-Wire)"));
    EXPECT_EQ(AdditionalPowerSetup::splitCircuitType("SBUS"), Split("SBUS", ""));
    // Later blanks do not split again; everything after the first one belongs to the suffix.
    EXPECT_EQ(AdditionalPowerSetup::splitCircuitType("NAC (QV-CONTROL) x"), Split("NAC", "(QV-CONTROL) x"));
}

TEST_F(SecondCircuitSetupTest, RefusalsAreShownAndGiveNoChoice)
{
    // Constant-Power 1 can take 1 A; 0.95 A is in use.
    db().exec(QStringLiteral("UPDATE Circuit SET Used = 0.95 WHERE Circuit = 'Constant-Power 1'"));
    struct Case {
        const char *secondCircuit;
        QStringList powerWith;
        const char *message;
        const char *title;
        PromptIcon icon;
    };
    // The draw for the limit case is 3 x 20 mA = 0.06 A. Added to the 0.95 A in use that makes
    // 1.01 A, just over the 1 A the circuit can take.
    const Case cases[] = {
        {"NAC 9",
         {"NAC 1", "NAC 1"},
         "Error! Cannot find the NAC 9 circuit in the configuration. Select another circuit or exit this screen.",
         "Program Error",
         PromptIcon::Critical},
        {"",
         {"NAC 1", "NAC 1"},
         "Error! Cannot find the  circuit in the configuration. Select another circuit or exit this screen.",
         "Program Error",
         PromptIcon::Critical},
        {"Constant-Power 1",
         {"NAC 1", "NAC 1"},
         "Cannot add device, the limit of the selected circuit or power supply has been reached. Select another "
         "circuit or add an additional power supply.",
         "Error",
         PromptIcon::Exclamation},
        {"NAC 1",
         {"NAC 1", ""},
         "You must select a power source for every circuit. Select a power source by using the drop down from the "
         "Power With column of the grid.",
         "Error",
         PromptIcon::Exclamation},
        {"NAC 1",
         {"", "NAC 2"},
         "You must select a power source for every circuit. Select a power source by using the drop down from the "
         "Power With column of the grid.",
         "Error",
         PromptIcon::Exclamation},
    };
    const int circuitsBefore = circuitCount();
    for (const Case &c : cases) {
        // Cleared for each case, so the count below covers only the prompt of this refusal.
        prompts->messages.clear();
        const auto choice = AdditionalPowerSetup(project, twoCircuitControl(3))
                                .confirm(QString::fromLatin1(c.secondCircuit), WireStyle::ClassB, c.powerWith);
        EXPECT_FALSE(choice.has_value()) << c.secondCircuit;
        // This has to be fatal: the lines that follow read the first message, which does not exist
        // if none was shown.
        ASSERT_EQ(prompts->messages.size(), 1) << c.secondCircuit;
        EXPECT_EQ(prompts->messages[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(prompts->messages[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(prompts->messages[0].icon, c.icon);
    }
    // Checking wrote nothing.
    EXPECT_EQ(circuitCount(), circuitsBefore);
    EXPECT_FLOAT_EQ(circuitUsed("Constant-Power 1"), 0.95f);
    // Power source 1 carries 0.15 A before anything is added. Raising the circuit's use by hand
    // did not touch it, and the refused checks must not either.
    EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f);
}

TEST_F(SecondCircuitSetupTest, TheSecondaryDrawIsCheckedOnTheSupplierOfTheSecondCircuitToo)
{
    // The circuit has room, its power source (6 A) has not.
    db().exec(QStringLiteral("UPDATE PowerSource SET Used = 5.99 WHERE PowerSourceID = 1"));
    // One unit draws 20 mA. On the power source 5.99 A + 0.02 A = 6.01 A is over the 6 A limit,
    // although the circuit itself would carry only 0.02 A of its 1 A.
    const auto refused = AdditionalPowerSetup(project, catalogueRequest({"QV-CONTROL"}, 1))
                             .confirm("Constant-Power 1", WireStyle::ClassB, {"NAC 1", "NAC 2"});
    EXPECT_FALSE(refused.has_value());
    // With room on the power source it fits.
    db().exec(QStringLiteral("UPDATE PowerSource SET Used = 5.9 WHERE PowerSourceID = 1"));
    // Now 5.9 A + 0.02 A = 5.92 A stays below 6 A. A new setup is made with the same request, so
    // only the room on the power source differs.
    const auto fits = AdditionalPowerSetup(project, catalogueRequest({"QV-CONTROL"}, 1))
                          .confirm("Constant-Power 1", WireStyle::ClassB, {"NAC 1", "NAC 2"});
    EXPECT_TRUE(fits.has_value());
}

TEST_F(SecondCircuitSetupTest, APartWithoutASecondaryDrawHandsBackNoDraw)
{
    AdditionalPowerRequest request = ruleRequest("NAC");
    request.partNumber = QStringLiteral("2871"); // no secondary draw set
    request.quantity = 4;
    // The part brings no circuits, so confirming with an empty list of answers is accepted.
    const auto choice = AdditionalPowerSetup(project, request).confirm("NAC 1", WireStyle::ClassB, {});
    ASSERT_TRUE(choice.has_value());
    // Four units of a part without a draw still come to exactly zero, and that is no reason to
    // refuse.
    EXPECT_EQ(choice->secondCircuitDraw, 0.0f);
    EXPECT_FALSE(choice->bringsCircuits);
}

TEST_F(SecondCircuitSetupTest, AnOptionsDrawIsHandedBackAsTheAccessorysDraw)
{
    // The request is for the last part in the list, an option of the first one, which is why it
    // counts as an accessory and brings no circuits.
    const AdditionalPowerRequest request = catalogueRequest({"QV-DH-PSA", "BSB-24"}, 4);
    ASSERT_TRUE(request.isAccessory);
    EXPECT_FALSE(request.bringsCircuits());
    const auto choice = AdditionalPowerSetup(project, request).confirm("Constant-Power 1", WireStyle::ClassB, {});
    ASSERT_TRUE(choice.has_value());
    // The 0.06 A are for four units, 15 mA each. They appear only on the accessory's side while
    // the part's side is zero, so the same draw is not counted for both.
    EXPECT_FLOAT_EQ(choice->accessorySecondCircuitDraw(), 0.06f);
    EXPECT_EQ(choice->partSecondCircuitDraw(), 0.0f);
    EXPECT_EQ(choice->accessoryPartNumber(), QStringLiteral("BSB-24"));
}

TEST_F(SecondCircuitSetupTest, ApplyingCreatesTheCircuitsLinkedAndBooksTheDrawOnTheSecondCircuit)
{
    // Class A has three rows here, answered once for both units.
    const auto choice = AdditionalPowerSetup(project, catalogueRequest({"QV-CONTROL-6"}, 2))
                            .confirm("Constant-Power 1", WireStyle::ClassA, {"NAC 1", "NAC 2", "Resettable 1"});
    ASSERT_TRUE(choice.has_value());
    // The work has to be open before the choice is applied, and the commit is what makes the
    // circuits and bookings stay.
    ProjectWork work(project);
    ASSERT_TRUE(applyAdditionalPower(project, *choice));
    work.commit();

    const auto rows = db().rows(QStringLiteral("SELECT * FROM Circuit WHERE ModuleAdd = 'QV-CONTROL-6' "
                                               "ORDER BY CircuitID"));
    ASSERT_EQ(rows.size(), 6u);
    const QList<int> links{circuitId("NAC 1"), circuitId("NAC 2"), circuitId("Resettable 1")};
    for (size_t i = 0; i < rows.size(); ++i) {
        // The panel's NAC 1 to NAC 6 come first on power source 1.
        EXPECT_EQ(rows[i].value("Circuit").toString(), QStringLiteral("NAC %1 (QV-CONTROL-6)").arg(7 + i));
        EXPECT_EQ(rows[i].value("PowerSourceID").toInt(), 1);
        // The three answers repeat per unit: circuits 0, 1 and 2 take links 0, 1 and 2, and
        // circuit 3 starts the second unit with NAC 1 again. The link does not decide the power
        // source, which is 1 for all six.
        EXPECT_EQ(rows[i].value("LinkedCircuitID").toInt(), links[static_cast<int>(i % 3)]);
        EXPECT_EQ(rows[i].value("Max").toFloat(), 2.0f);
    }
    EXPECT_FLOAT_EQ(circuitUsed("Constant-Power 1"), 0.19f); // 95 mA x 2
    // The same 0.19 A is booked a second time on the power source, on top of the 0.15 A already
    // there.
    EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f + 0.19f);
}

TEST_F(SecondCircuitSetupTest, AWireStyleWithoutCircuitsCreatesNoneButStillBooks)
{
    AdditionalPowerRequest request = catalogueRequest({"QV-CONTROL"}, 2);
    // Taking the Class A circuits away leaves no rows, so the empty list of answers below is
    // complete.
    request.classACount = 0;
    const auto choice = AdditionalPowerSetup(project, request).confirm("Constant-Power 1", WireStyle::ClassA, {});
    ASSERT_TRUE(choice.has_value());
    EXPECT_TRUE(choice->links.empty());
    const int before = circuitCount();
    ProjectWork work(project);
    ASSERT_TRUE(applyAdditionalPower(project, *choice));
    work.commit();
    EXPECT_EQ(circuitCount(), before);
    // The draw belongs to the units and not to their circuits: 2 x 20 mA is booked although no
    // circuit was created.
    EXPECT_FLOAT_EQ(circuitUsed("Constant-Power 1"), 0.04f);
}

TEST_F(SecondCircuitSetupTest, ARefusedAddLeavesNeitherCircuitsNorBookings)
{
    const auto choice = AdditionalPowerSetup(project, twoCircuitControl(1))
                            .confirm("Constant-Power 1", WireStyle::ClassB, {"NAC 1", "NAC 2"});
    ASSERT_TRUE(choice.has_value());
    const int before = circuitCount();
    // A copy, because the project's own names are loaded again inside the block below and must be
    // equal to these once it ends.
    const CircuitNames names = project.circuitNames();
    {
        // The block bounds the life of the work. Leaving it without a commit is what takes
        // everything back, so the checks that follow must stay outside.
        ProjectWork add(project);
        ASSERT_TRUE(applyAdditionalPower(project, *choice));
        // Loading the names now brings the two new circuits into the project's names, so the last
        // check shows that these are restored along with the tables.
        project.loadCircuitNames();
        EXPECT_EQ(circuitCount(), before + 2);
        // The add's own power check refuses later: the work is never committed.
    }
    EXPECT_EQ(circuitCount(), before);
    EXPECT_EQ(circuitUsed("Constant-Power 1"), 0.0f);
    EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f);
    EXPECT_EQ(project.circuitNames(), names);
}

TEST_F(SecondCircuitSetupTest, ADrawThatNoLongerFitsWhenAppliedIsNotBooked)
{
    const auto choice = AdditionalPowerSetup(project, twoCircuitControl(2))
                            .confirm("Constant-Power 1", WireStyle::ClassB, {"NAC 1", "NAC 2"});
    ASSERT_TRUE(choice.has_value());
    const int before = circuitCount();
    {
        // The work is opened before the circuit's use is changed by hand, so that change is part
        // of it and is taken back as well.
        ProjectWork add(project);
        // Something booked on the circuit since the dialog checked it.
        db().exec(QStringLiteral("UPDATE Circuit SET Used = 0.99 WHERE Circuit = 'Constant-Power 1'"));
        // Two units need 0.04 A, and 0.99 A + 0.04 A exceeds the 1 A limit. The draw is checked
        // again when applied, and a refusal books on neither the circuit nor its power source.
        EXPECT_FALSE(applyAdditionalPower(project, *choice));
        EXPECT_FLOAT_EQ(circuitUsed("Constant-Power 1"), 0.99f);
        EXPECT_FLOAT_EQ(powerSourceUsed(1), 0.15f);
    }
    EXPECT_EQ(circuitCount(), before);
    // Back to zero and not 0.99 A: the update made by hand went with the uncommitted work.
    EXPECT_EQ(circuitUsed("Constant-Power 1"), 0.0f);
}

TEST_F(SecondCircuitSetupTest, ApplyingOutsideTheAddsUnitOfWorkIsAProgrammingError)
{
    AdditionalPowerChoice choice;
    // A circuit that exists is named, so the exception comes from the missing ProjectWork and not
    // from an unknown circuit.
    choice.secondCircuitId = circuitId("NAC 1");
    // A draw that does not fit is answered with false, while a call without an open work throws,
    // and that before anything is booked.
    EXPECT_THROW(applyAdditionalPower(project, choice), std::logic_error);
    EXPECT_EQ(circuitUsed("NAC 1"), 0.0f);
}

} // namespace
