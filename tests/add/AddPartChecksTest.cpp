#include "AddPartFixture.h"

#include "add/AdditionalPowerSetup.h"
#include "add/SupplyTemplate.h"
#include "rules/CatalogueRules.h"
#include "rules/CircuitPlacement.h"
#include "rules/QuantityLimits.h"

#include <functional>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

// The checks of OK in their order on an RN4460SS with a voice system
// ("Speaker 1") and two dual monitors (4-wire IDC circuits). No refusal
// writes anything.
class AddPartChecksTest : public AddPartTest {
public:
    void SetUp() override
    {
        AddPartTest::SetUp();
        interactions.askVoiceSystem = [](const QString &part) {
            return SupplyTemplate::load(SupplyTemplate::voicePath(part))->select({0, 1, std::nullopt});
        };
        ASSERT_TRUE(add(request(QStringLiteral("QVE-260"), 1, QStringLiteral("Panel Modules"))).added());
        ASSERT_TRUE(add(request(QStringLiteral("QV-MONITOR-2"), 1, QStringLiteral("SLC 1"))).added());
    }
    QString ruleMessage(const QString &part, qint32 quantity, const QString &circuit)
    {
        QString message;
        EXPECT_FALSE(CatalogueRules(context).checkErrorRules(QuantityChange::add(part, quantity, circuit), message));
        return message;
    }
};

struct RefusalCase {
    const char *name;
    std::function<AddRequest(AddPartChecksTest &)> build;
    std::function<QString(AddPartChecksTest &)> message;
    bool keepOpen;
};

TEST_F(AddPartChecksTest, TheFirstFailingCheckRefusesInOrder)
{
    const QString strobe = QStringLiteral("VN-ST-W");
    auto strobeOn = [strobe](AddPartChecksTest &t, qint32 q, const QString &circuit) {
        return t.withCandela(t.request(strobe, q, circuit), QStringLiteral("15/75 Candela"), QStringLiteral("1575"));
    };
    const QString idc = QStringLiteral("IDC 1 (4-Wire/Dry Contact)");
    const std::vector<RefusalCase> cases{
        {"no circuit beats a zero quantity",
         [&](AddPartChecksTest &t) {
             AddRequest r = strobeOn(t, 0, QString());
             r.circuitListEnabled = true;
             return r;
         },
         [](AddPartChecksTest &) { return AddPartOperation::noCircuitMessage(); }, false},
        {"no speaker circuit beats a zero quantity",
         [&](AddPartChecksTest &t) {
             return t.withSpeaker(t.request(QStringLiteral("VN-SP-W"), 0, QString()), QString(),
                                  QStringLiteral("2 Watt Tap"));
         },
         [](AddPartChecksTest &) { return AddPartOperation::noSpeakerCircuitMessage(); }, false},
        {"zero quantity beats the panel limit",
         [](AddPartChecksTest &t) { return t.request(QStringLiteral("LXM-7"), 0, QStringLiteral("Panel Modules")); },
         [](AddPartChecksTest &) { return AddPartOperation::quantityMessage(); }, true},
        {"panel limit beats the catalogue rules",
         [](AddPartChecksTest &t) { return t.request(QStringLiteral("LXM-7"), 2, QStringLiteral("Panel Modules")); },
         [](AddPartChecksTest &) { return QuantityLimits::panelMaxMessage(1, QStringLiteral("LXM-7")); }, true},
        {"catalogue rule of the part",
         [](AddPartChecksTest &t) { return t.request(QStringLiteral("4457"), 3, QStringLiteral("Panel Modules")); },
         [](AddPartChecksTest &t) { return t.ruleMessage(QStringLiteral("4457"), 3, QStringLiteral("Panel Modules")); },
         true},
        {"catalogue rule of an option although the part passes",
         [](AddPartChecksTest &t) {
             return t.request(QStringLiteral("QV-PS"), 3, QStringLiteral("SLC 1"), {QStringLiteral("4457")});
         },
         [](AddPartChecksTest &t) { return t.ruleMessage(QStringLiteral("4457"), 3, QStringLiteral("SLC 1")); }, true},
        {"wireless limit",
         [](AddPartChecksTest &t) { return t.request(QStringLiteral("WQV-PS"), 1, QStringLiteral("SLC 1")); },
         [](AddPartChecksTest &t) {
             QString message;
             EXPECT_FALSE(QuantityLimits(t.context).checkWirelessLimit(QStringLiteral("WQV-PS"), 1, 0, false, message));
             return message;
         },
         true},
        {"2-wire limit of an IDC circuit",
         [idc](AddPartChecksTest &t) { return t.request(QStringLiteral("VT-2WPS"), 21, idc); },
         [idc](AddPartChecksTest &t) {
             qint16 limit = 0;
             EXPECT_FALSE(
                 CircuitPlacement(t.context).checkCircuitMax(QStringLiteral("VT-2WPS"), 21, {}, idc, 0, limit));
             return CircuitPlacement::circuitMaxMessage(limit);
         },
         true},
        {"a candela rating without a draw closes the dialog",
         [&](AddPartChecksTest &t) {
             return t.withCandela(t.request(strobe, 1, QStringLiteral("NAC 1")), QStringLiteral("99 Candela"),
                                  QStringLiteral("99"));
         },
         [](AddPartChecksTest &) { return AddPartOperation::candelaMessage(24); }, false},
        {"circuit power", [&](AddPartChecksTest &t) { return strobeOn(t, 41, QStringLiteral("NAC 1")); },
         [](AddPartChecksTest &) { return AddPartOperation::powerMessage(); }, true},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = tableDump(db());
        const AddRequest r = c.build(*this);
        const QString expected = c.message(*this);
        ASSERT_FALSE(expected.isEmpty());
        const AddOutcome outcome = add(r);
        EXPECT_EQ(outcome.kind, AddOutcome::Kind::Refused);
        EXPECT_EQ(outcome.message, expected);
        EXPECT_EQ(outcome.keepDialogOpen, c.keepOpen);
        EXPECT_EQ(tableDump(db()), before);
    }
}

TEST_F(AddPartChecksTest, SpeakerCircuitLimitJudgesTheChosenSpeakerCircuit)
{
    // The circuit list of a speaker is off; its rule of 8 per speaker circuit
    // still applies to the speaker circuit it goes on.
    auto speakers = [this](qint32 q) {
        return withSpeaker(request(QStringLiteral("VN-SPH15"), q, QString()), QStringLiteral("Speaker 1"),
                           QStringLiteral("2 Watt Tap"));
    };
    const AddOutcome refused = add(speakers(9));
    EXPECT_EQ(refused.message, ruleMessage(QStringLiteral("VN-SPH15"), 9, QStringLiteral("Speaker 1")));
    EXPECT_TRUE(refused.keepDialogOpen);
    EXPECT_TRUE(add(speakers(8)).added());
    EXPECT_FALSE(add(speakers(1)).added());
}

TEST_F(AddPartChecksTest, PanelLimitPutsTheLimitIntoTheQuantityBox)
{
    const AddOutcome outcome = add(request(QStringLiteral("LXM-7"), 25, QStringLiteral("Panel Modules")));
    ASSERT_TRUE(outcome.quantityToShow.has_value());
    EXPECT_EQ(*outcome.quantityToShow, 1);
    EXPECT_TRUE(outcome.focusQuantity);
}

TEST_F(AddPartChecksTest, LoopAddressRefusalShowsItsOwnMessageAndKeepsTheDialog)
{
    const QStringList before = tableDump(db());
    const auto countersBefore = project.slcCounters().snapshot();
    const AddOutcome outcome = add(request(QStringLiteral("QV-PS"), 500, QStringLiteral("SLC 1")));
    EXPECT_EQ(outcome.kind, AddOutcome::Kind::Refused);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_TRUE(outcome.keepDialogOpen);
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(project.slcCounters().snapshot(), countersBefore);
}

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

TEST_F(AddPartChecksTest, PowerRefusalAfterTheSecondCircuitDialogTakesItsBookingBackAndCloses)
{
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Resettable 1"), WireStyle::ClassB, {QStringLiteral("Resettable 1")});
    };
    // The module sits on a NAC without capacity here only to be refused by its power check.
    const AddRequest r = request(QStringLiteral("QV-ZONE"), 1, QStringLiteral("NAC 3"));
    setCircuit(QStringLiteral("NAC 3"), 0.0, 0.0);
    const QStringList blocked = tableDump(db());
    const AddOutcome outcome = add(r);
    EXPECT_EQ(outcome.message, AddPartOperation::powerMessage());
    EXPECT_FALSE(outcome.keepDialogOpen);
    EXPECT_EQ(tableDump(db()), blocked);
    EXPECT_EQ(project.circuitNames().key(QStringLiteral("IDC 1 (2-Wire)")), -1);
}

} // namespace
