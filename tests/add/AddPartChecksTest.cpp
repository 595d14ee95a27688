/*
 * Tests how adding a part is turned down and what the outcome then tells the Add dialog: the kind,
 * the message, whether the dialog stays open and which quantity it shows. Table dumps taken before
 * and after show that a refused or abandoned add leaves the database as it was. The dialogs an add
 * may open are replaced by functions set on interactions, which have to be in place before the add
 * that asks.
 */
#include "AddPartFixture.h"

#include "add/AdditionalPowerSetup.h"
#include "add/SupplyTemplate.h"

#include <functional>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

// Expected in two places: the circuit power case keeps the dialog open with it, while the refusal
// after the second circuit dialog closes it.
const QString PowerMessage =
    QStringLiteral("Cannot add device, the limit of the selected circuit or power supply has been reached. Add an "
                   "Auxiliary Power Supply if you need more power on this Control Panel.");

// The checks of OK in their order on an RN4460SS with a voice system
// ("Speaker 1") and two dual monitors (4-wire IDC circuits). No refusal
// writes anything.
class AddPartChecksTest : public AddPartTest {
public:
    void SetUp() override
    {
        AddPartTest::SetUp();
        // Answers in place of the voice system dialog, so it has to be set before the QVE-260 is
        // added.
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        ASSERT_TRUE(add(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))).added());
        ASSERT_TRUE(add(request(QStringLiteral("QV-MONITOR-2"), 1, QStringLiteral("SLC 1"))).added());
    }
};

// One request that must be refused, with the exact text and whether the dialog stays open. The
// request is held as a function, so it is built from the fixture when its turn comes, not when the
// table is set up.
struct RefusalCase {
    const char *name;
    std::function<AddRequest(AddPartChecksTest &)> build;
    QString message;
    bool keepOpen;
};

// The cases share one database, which works because a refusal writes nothing; a case that did
// write would fail its own dump comparison. The first two have a quantity of 0 as well as no
// circuit, so their messages show that the circuit is checked before the quantity.
TEST_F(AddPartChecksTest, TheFirstFailingCheckRefusesInOrder)
{
    const QString strobe = QStringLiteral("VN-ST-W");
    // At 62 mA a unit, 40 strobes draw 2.48 A and fit the 2.5 A of a NAC; the 41 of the last case
    // need 2.542 A.
    auto strobeOn = [strobe](AddPartChecksTest &t, qint32 q, const QString &circuit) {
        return t.withCandela(t.request(strobe, q, circuit), QStringLiteral("15/75 Candela"), QStringLiteral("1575"));
    };
    // This circuit comes with the QV-MONITOR-2 added in SetUp. The 2-wire case asks for 21 devices
    // on it, one more than the 20 allowed.
    const QString idc = QStringLiteral("IDC 1 (4-Wire/Dry Contact)");
    const std::vector<RefusalCase> cases{
        {"no circuit beats a zero quantity",
         [&](AddPartChecksTest &t) {
             AddRequest r = strobeOn(t, 0, QString());
             r.circuitListEnabled = true;
             return r;
         },
         QStringLiteral("Unable to add part. There is no circuit selected."), false},
        {"no speaker circuit beats a zero quantity",
         [&](AddPartChecksTest &t) {
             return t.withSpeaker(t.request(QStringLiteral("VN-SP-W"), 0, QString()), QString(),
                                  QStringLiteral("2 Watt Tap"));
         },
         QStringLiteral("Unable to add part. There are currently no Speaker Circuits on this Control Panel. Add a "
                        "Voice System if you want to add Speakers to this control panel."),
         false},
        {"zero quantity beats the panel limit",
         [](AddPartChecksTest &t) { return t.request(QStringLiteral("LXM-7"), 0, QStringLiteral("Panel Modules")); },
         QStringLiteral("Select a quantity greater than 0."), true},
        {"panel limit beats the catalogue rules",
         [](AddPartChecksTest &t) { return t.request(QStringLiteral("LXM-7"), 2, QStringLiteral("Panel Modules")); },
         QStringLiteral("You have exceeded the maximum quantity allowed for this part. You are only allowed 1 LXM-7 "
                        "on this FACP."),
         true},
        {"catalogue rule of the part",
         [](AddPartChecksTest &t) { return t.request(QStringLiteral("4457"), 3, QStringLiteral("Panel Modules")); },
         QStringLiteral("Cannot add device. You cannot have more than a total of 2 of 4457 and 3157XL in your "
                        "configuration. The total number of devices you are currently trying to put into the "
                        "configuration adds up to 3."),
         true},
        {"catalogue rule of an option although the part passes",
         [](AddPartChecksTest &t) {
             // The three units pass on their own, but each brings one 4457, and three of those
             // break the limit of 2.
             return t.request(QStringLiteral("QV-PS"), 3, QStringLiteral("SLC 1"), {QStringLiteral("4457")});
         },
         QStringLiteral("Cannot add device. You cannot have more than a total of 2 of 4457 and 3157XL in your "
                        "configuration. The total number of devices you are currently trying to put into the "
                        "configuration adds up to 3."),
         true},
        {"wireless limit",
         [](AddPartChecksTest &t) { return t.request(QStringLiteral("WQV-PS"), 1, QStringLiteral("SLC 1")); },
         QStringLiteral("Cannot add device you have exceeded the total number of Wireless Devices that you are "
                        "allowed on the system. You are only allowed 0 Wireless Devices, you are trying to add 1. Add "
                        "an additional gateway if you wish to add more Wireless Devices."),
         true},
        {"2-wire limit of an IDC circuit",
         [idc](AddPartChecksTest &t) { return t.request(QStringLiteral("VT-2WPS"), 21, idc); },
         QStringLiteral("You have exceeded the maximum quantity allowed for this part on this circuit. You are "
                        "only allowed 20 2-wire device(s) on this Circuit. Select another IDC Circuit or reduce "
                        "the quantity."),
         true},
        {"a candela rating without a draw closes the dialog",
         [&](AddPartChecksTest &t) {
             return t.withCandela(t.request(strobe, 1, QStringLiteral("NAC 1")), QStringLiteral("99 Candela"),
                                  QStringLiteral("99"));
         },
         QStringLiteral("Unable to add part. The chosen candela rating has no current draw for a 24 V system. "
                        "Choose another candela rating."),
         false},
        {"circuit power", [&](AddPartChecksTest &t) { return strobeOn(t, 41, QStringLiteral("NAC 1")); }, PowerMessage,
         true},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = tableDump(db());
        const AddRequest r = c.build(*this);
        const AddOutcome outcome = add(r);
        EXPECT_EQ(outcome.kind, AddOutcome::Kind::Refused);
        EXPECT_EQ(outcome.message.toStdString(), c.message.toStdString());
        EXPECT_EQ(outcome.keepDialogOpen, c.keepOpen);
        EXPECT_EQ(tableDump(db()), before);
    }
}

// The quantity counts together with what the circuit already holds: 9 at once is over the limit of
// 8, 8 fits exactly, and a single further speaker would make 9 and is refused again.
TEST_F(AddPartChecksTest, SpeakerCircuitLimitJudgesTheChosenSpeakerCircuit)
{
    // The circuit list of a speaker is off; its rule of 8 per speaker circuit
    // still applies to the speaker circuit it goes on.
    auto speakers = [this](qint32 q) {
        return withSpeaker(request(QStringLiteral("VN-SPH15"), q, QString()), QStringLiteral("Speaker 1"),
                           QStringLiteral("2 Watt Tap"));
    };
    const AddOutcome refused = add(speakers(9));
    EXPECT_EQ(refused.message.toStdString(),
              "Cannot add device. You have exceeded the maximum quantity of 8 devices "
              "allowed on this circuit for the VN-SPH15.");
    EXPECT_TRUE(refused.keepDialogOpen);
    EXPECT_TRUE(add(speakers(8)).added());
    EXPECT_FALSE(add(speakers(1)).added());
}

// LXM-7 is limited to 1, so a request for 25 comes back with 1 to put into the box and asks for
// the focus there.
TEST_F(AddPartChecksTest, PanelLimitPutsTheLimitIntoTheQuantityBox)
{
    const AddOutcome outcome = add(request(QStringLiteral("LXM-7"), 25, QStringLiteral("Panel Modules")));
    ASSERT_TRUE(outcome.quantityToShow.has_value());
    EXPECT_EQ(*outcome.quantityToShow, 1);
    EXPECT_TRUE(outcome.focusQuantity);
}

// The loop's address limits refuse with their text in the outcome, which the
// Add dialog shows as it shows every refusal; the check itself shows nothing.
TEST_F(AddPartChecksTest, LoopAddressRefusalGivesItsMessageToTheDialogAndKeepsIt)
{
    const QStringList before = tableDump(db());
    // The address counters are compared beside the tables: a refusal that had counted the 500
    // units without writing a row would show here.
    const auto countersBefore = project.slcCounters().snapshot();
    const AddOutcome outcome = add(request(QStringLiteral("QV-PS"), 500, QStringLiteral("SLC 1")));
    EXPECT_EQ(outcome.kind, AddOutcome::Kind::Refused);
    EXPECT_EQ(outcome.message.toStdString(),
              "Cannot add part. Total devices for SLC 1 will exceed the maximum "
              "allowable 159 devices for this SLC loop.");
    EXPECT_TRUE(outcome.keepDialogOpen);
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(project.slcCounters().snapshot(), countersBefore);
}

// An empty choice is how the second dialog reports a cancel. The add then ends as Abandoned, not
// Refused, and the Add dialog does not stay open.
TEST_F(AddPartChecksTest, CancelledSecondCircuitDialogAbandonsTheAdd)
{
    int asked = 0;
    interactions.askAdditionalPower = [&asked](const AdditionalPowerRequest &request) {
        ++asked;
        EXPECT_EQ(request.powerCircuitText, QStringLiteral("Resettable"));
        EXPECT_EQ(request.quantity, 2);
        return std::optional<AdditionalPowerChoice>();
    };
    const QStringList before = tableDump(db());
    const AddOutcome outcome = add(request(QStringLiteral("QV-ZONE"), 2, QStringLiteral("SLC 1")));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(outcome.kind, AddOutcome::Kind::Abandoned);
    EXPECT_FALSE(outcome.keepDialogOpen);
    EXPECT_EQ(tableDump(db()), before);
}

// The second dialog's choice is confirmed for real here, so a booking has been made by the time
// the power check on NAC 3 refuses. That booking must be gone afterwards.
TEST_F(AddPartChecksTest, PowerRefusalAfterTheSecondCircuitDialogTakesItsBookingBackAndCloses)
{
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Resettable 1"), WireStyle::ClassB, {QStringLiteral("Resettable 1")});
    };
    // The module sits on a NAC without capacity here only to be refused by its power check.
    const AddRequest r = request(QStringLiteral("QV-ZONE"), 1, QStringLiteral("NAC 3"));
    setCircuit(QStringLiteral("NAC 3"), 0.0, 0.0);
    // Dumped after setCircuit, so that the test's own change to NAC 3 does not count as a
    // difference.
    const QStringList blocked = tableDump(db());
    const AddOutcome outcome = add(r);
    EXPECT_EQ(outcome.message, PowerMessage);
    EXPECT_FALSE(outcome.keepDialogOpen);
    EXPECT_EQ(tableDump(db()), blocked);
    // The circuit names are looked up apart from the tables; -1 means that no such name is left
    // behind.
    EXPECT_EQ(project.circuitNames().key(QStringLiteral("IDC 1 (2-Wire)")), -1);
}

} // namespace
