/*
 * Checks which changes to a configuration the catalogue's rules refuse, and with exactly which
 * words. A test sets up circuits and parts through the fixture, then asks CatalogueRules either
 * errorRules, which judges a QuantityChange, or mustHaveExclude, which judges a part by name alone
 * before a quantity is known. Both answer with a Refusal that tests false when the change is
 * allowed. The tables open a new configuration for each case, since the cases of one test share a
 * single fixture object.
 */
#include "RuleFixture.h"

#include "rules/CatalogueRules.h"

#include <functional>

namespace bvst::test {
namespace {

// The places are the limit, the joined part list and the total the change would lead to. Chained
// arg calls fill the lowest remaining number first, so they must come in that order; each returns
// a copy, which leaves this template intact.
const QString ComboMessage =
    QStringLiteral("Cannot add device. You cannot have more than a total of %1 of %2 in your configuration. The total "
                   "number of devices you are currently trying to put into the configuration adds up to %3.");
const QString PowerMessage = QStringLiteral(
    "Cannot add device. This device requires additional power from a Constant-Power circuit. Configure a Control "
    "Panel circuit to be a Constant-Power circuit from the Circuit Options Screen or add an additional power supply "
    "with a Constant-Power circuit.");
// The limit must be filled in before the part, as arg replaces the lowest numbered place first.
QString circuitMaxMessage(int limit, const QString &part)
{
    return QStringLiteral("Cannot add device. You have exceeded the maximum quantity of %1 devices allowed on this "
                          "circuit for the %2.")
        .arg(limit)
        .arg(part);
}

class CatalogueRulesTest : public RuleTest {
public:
    // One row for runCases. The message stays empty for an allowed change, because it is compared
    // in that case too: an allowed change must not carry a leftover text.
    struct Case {
        const char *what;
        // May be null for a configuration with nothing but its empty NAC circuit. It receives the
        // fixture as an argument, so the lambdas need no capture.
        std::function<void(CatalogueRulesTest &)> configure;
        QuantityChange change;
        bool allowed;
        QString message;
    };

    void runCases(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            // Starting anew keeps the cases apart. If parts stayed, the second group case would
            // find 3 + 3 units and refuse the 1 it adds, at 7 instead of 4.
            open(IntelligentQv);
            addCircuit(QStringLiteral("NAC"));
            if (c.configure)
                c.configure(*this);
            const Refusal refusal = CatalogueRules(context).errorRules(c.change);
            EXPECT_EQ(!refusal, c.allowed);
            EXPECT_EQ(refusal.message, c.message);
        }
    }

    // The name runCases' circuit receives: the kind, then its number among circuits of that kind.
    // It is public because the lambdas reach it through a CatalogueRulesTest reference, which
    // protected access from the derived test classes would not allow.
    const QString nac = QStringLiteral("NAC 1");
};

TEST_F(CatalogueRulesTest, ListTextsJoinTheirLastPiece)
{
    EXPECT_EQ(CatalogueRules::joinedWithAnd({QStringLiteral("A")}), QStringLiteral("A"));
    EXPECT_EQ(CatalogueRules::joinedWithAnd({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("A, B and C"));
    // Only the last piece gets its article here. The sentence around the list supplies the first
    // one, as in "You must have a NIC or a NICKIT".
    EXPECT_EQ(CatalogueRules::joinedWithOrA({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A or a B"));
    EXPECT_EQ(CatalogueRules::joinedWithOrA({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("A, B or a C"));
}

// The three COMBO parts share one limit of 4. The rule adds up the units of all of them, whichever
// one is being changed, and the limit itself is still allowed: 3 configured plus 1 passes, 3 plus
// 2 makes 5 and is refused.
TEST_F(CatalogueRulesTest, GroupLimitCountsPartLinesOfTheWholeList)
{
    const QString list = QStringLiteral("COMBO-A, COMBO-B and COMBO-C");
    auto twoAOneC = [](CatalogueRulesTest &t) {
        t.addPart(t.nac, QStringLiteral("COMBO-A"), 2);
        t.addPart(t.nac, QStringLiteral("COMBO-C"), 1);
    };
    // A full group of 1 + 1 + 2 = 4. An edit must take the old quantity off before adding the new
    // one: B from 2 to 3 gives 4 - 2 + 3 = 5, and from 2 to 1 gives 3.
    auto fourInAll = [](CatalogueRulesTest &t) {
        t.addPart(t.nac, QStringLiteral("COMBO-A"), 1);
        t.addPart(t.nac, QStringLiteral("COMBO-C"), 1);
        t.addPart(t.nac, QStringLiteral("COMBO-B"), 2);
    };
    const QString b = QStringLiteral("COMBO-B");
    // QuantityChange::edit takes the new value before the old one, for the quantities and then for
    // the circuits, so (b, 3, 2, nac, nac) raises 2 to 3 in place.
    runCases({
        {"2 A and 1 C, adding 2 B", twoAOneC, QuantityChange::add(b, 2, nac), false,
         ComboMessage.arg(4).arg(list).arg(5)},
        {"2 A and 1 C, adding 1 B", twoAOneC, QuantityChange::add(b, 1, nac), true, {}},
        {"nothing configured, adding 5", nullptr, QuantityChange::add(b, 5, nac), false,
         ComboMessage.arg(4).arg(list).arg(5)},
        {"nothing configured, adding 4", nullptr, QuantityChange::add(b, 4, nac), true, {}},
        {"editing the B line of 2 to 3", fourInAll, QuantityChange::edit(b, 3, 2, nac, nac), false,
         ComboMessage.arg(4).arg(list).arg(5)},
        {"editing the B line of 2 to 1", fourInAll, QuantityChange::edit(b, 1, 2, nac, nac), true, {}},
        {"an accessory line adds nothing",
         [](CatalogueRulesTest &t) {
             // The 3 COMBO-A hang on another part's line as accessories. Counted with the 4 added
             // B they would make 7 and be refused; the case passes because only part lines count.
             const int line = t.addPart(t.nac, QStringLiteral("NOMAX"), 1);
             t.addAccessory(line, QStringLiteral("COMBO-A"), 3);
         },
         QuantityChange::add(b, 4, nac),
         true,
         {}},
    });
}

// The same part has a limit of 2 on the panels whose names start with RN4460, in either letter
// case, and of 3 on the RN4340SS. So 3 units are refused on the first and pass on the second.
TEST_F(CatalogueRulesTest, PanelNameLimitsAGroupRuleToItsPanels)
{
    const QString list = QStringLiteral("LOOPX and LOOPY");
    const QString x = QStringLiteral("LOOPX");
    struct PanelCase {
        const char *panel;
        qint32 quantity;
        bool allowed;
        // Read only when the change is refused; the allowed rows leave it at 0.
        int limit;
    };
    for (const PanelCase &c : std::vector<PanelCase>{{"RN4460SS", 3, false, 2},
                                                     {"RN4460SS", 2, true, 0},
                                                     {"RN4460-EVSH", 3, false, 2},
                                                     {"rn4460h", 3, false, 2},
                                                     {"RN4340SS", 3, true, 0},
                                                     {"RN4340SS", 4, false, 3}}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(QLatin1String(c.panel)).arg(c.quantity).toStdString());
        open(QLatin1String(c.panel));
        const QString circuit = addCircuit(QStringLiteral("NAC"));
        const Refusal refusal = CatalogueRules(context).errorRules(QuantityChange::add(x, c.quantity, circuit));
        EXPECT_EQ(!refusal, c.allowed);
        // Nothing was configured before, so the total in the message is just the quantity added.
        EXPECT_EQ(refusal.message, c.allowed ? QString() : ComboMessage.arg(c.limit).arg(list).arg(c.quantity));
    }
}

// STAR meets three rules in turn: constant power, a group limit of 3, and at most 2 on a speaker
// circuit. On a JTP-1600 panel, matched without letter case, only the middle one falls away.
TEST_F(CatalogueRulesTest, StarredLimitIsLiftedOnlyOnTheJtp1600)
{
    const QString star = QStringLiteral("STAR");
    struct StarCase {
        const char *what;
        const char *panel;
        bool constantPower;
        const char *circuitKind;
        qint32 quantity;
        bool allowed;
        QString message;
    };
    // The 40 units go on a NAC circuit, where the speaker limit does not apply, so the lifted
    // group limit is what lets them pass. The last row moves to a speaker circuit, where 3 units
    // exceed 2.
    const std::vector<StarCase> cases = {
        {"other panel: limit 3", "RN4460SS", true, "NAC", 4, false,
         ComboMessage.arg(3).arg(QStringLiteral("STAR")).arg(4)},
        {"other panel: 3 pass", "RN4460SS", true, "NAC", 3, true, {}},
        {"JTP-1600: no group limit", "JTP-1600X", true, "NAC", 40, true, {}},
        // Lifting the starred limit leaves the rules before it standing...
        {"JTP-1600: power rule before it", "jtp-1600x", false, "NAC", 1, false, PowerMessage},
        // ...and the rules after it.
        {"JTP-1600: circuit rule after it", "JTP-1600X", true, "Speaker", 3, false, circuitMaxMessage(2, star)},
    };
    for (const StarCase &c : cases) {
        SCOPED_TRACE(c.what);
        openConventional(QLatin1String(c.panel));
        // The power rule is met by a circuit of this kind anywhere in the configuration; the part
        // itself goes on another circuit.
        if (c.constantPower)
            addCircuit(QStringLiteral("Constant-Power"));
        const QString circuit = addCircuit(QLatin1String(c.circuitKind));
        const Refusal refusal = CatalogueRules(context).errorRules(QuantityChange::add(star, c.quantity, circuit));
        EXPECT_EQ(!refusal, c.allowed);
        EXPECT_EQ(refusal.message, c.message);
    }
}

// The two directions use different ratios. Lowering the PHONE count is checked at 10 JACKs for
// each PHONE, raising the JACK count at 8, and lowering the JACK count is not refused.
TEST_F(CatalogueRulesTest, RatioRulesBetweenAPartAndThePartThatServesIt)
{
    const QString phone = QStringLiteral("PHONE");
    const QString jack = QStringLiteral("JACK");
    // 25 jacks need 3 phones at 10 each, since 2 cover only 20. At 8 each, 3 phones would cover
    // just 24, so the case that keeps 3 phones also shows that a phone edit does not use the
    // jacks' ratio.
    auto threePhones25Jacks = [](CatalogueRulesTest &t) {
        t.addPart(t.nac, QStringLiteral("PHONE"), 3);
        t.addPart(t.nac, QStringLiteral("JACK"), 25);
    };
    auto twoPhones = [](CatalogueRulesTest &t) { t.addPart(t.nac, QStringLiteral("PHONE"), 2); };
    // Exactly full at 2 x 8 = 16, so one more jack by either an add or an edit is refused.
    auto twoPhones16Jacks = [](CatalogueRulesTest &t) {
        t.addPart(t.nac, QStringLiteral("PHONE"), 2);
        t.addPart(t.nac, QStringLiteral("JACK"), 16);
    };
    // With no phone at all, even 30 jacks pass: errorRules leaves a missing phone to
    // mustHaveExclude. The expected texts differ in capitals, "Cannot edit" for phones and "Cannot
    // Edit" for jacks, and the comparison is exact.
    runCases({
        {"editing the phones down to 2", threePhones25Jacks, QuantityChange::edit(phone, 2, 3, nac, nac), false,
         QStringLiteral("Cannot edit device. You must have at least one PHONE for every 10 JACK's. Editing this part "
                        "will leave you with 2 PHONE's and 25 JACK's.")},
        {"editing the phones to 3", threePhones25Jacks, QuantityChange::edit(phone, 3, 3, nac, nac), true, {}},
        {"deleting the last phones", threePhones25Jacks, QuantityChange::removal(phone, 3, nac), false,
         QStringLiteral("Cannot delete device. You must have at least one PHONE for every 10 JACK's. Deleting this "
                        "part will leave you with 0 PHONE's and 25 JACK's. You must remove some or all of the "
                        "JACK's before you can delete this part.")},
        {"16 jacks on 2 phones", twoPhones, QuantityChange::add(jack, 16, nac), true, {}},
        {"the 17th jack", twoPhones16Jacks, QuantityChange::add(jack, 1, nac), false,
         QStringLiteral("Cannot Add device. You must have at least one PHONE for every 8 JACK's.")},
        {"editing jacks to 17", twoPhones16Jacks, QuantityChange::edit(jack, 17, 16, nac, nac), false,
         QStringLiteral("Cannot Edit device. You must have at least one PHONE for every 8 JACK's.")},
        {"deleting jacks", twoPhones16Jacks, QuantityChange::removal(jack, 16, nac), true, {}},
        {"neither configured", nullptr, QuantityChange::add(jack, 30, nac), true, {}},
        // A list under MustHave asks only for presence, before the Add dialog.
        {"list under MustHave is no ratio",
         [](CatalogueRulesTest &t) { t.addPart(t.nac, QStringLiteral("NIC"), 1); },
         QuantityChange::add(QStringLiteral("NETFIBER"), 3, nac),
         true,
         {}},
    });
}

// SPK-15 needs constant power and allows 1 unit on a speaker circuit. A refusal for power does not
// end the check: when the circuit limit is broken as well, its message replaces the earlier one.
TEST_F(CatalogueRulesTest, PowerAndCircuitRulesRunOnAndTheLastRefusalSpeaks)
{
    const QString speakerPart = QStringLiteral("SPK-15");
    struct PowerCase {
        const char *what;
        bool constantPower;
        qint32 already; // SPK-15 units on Speaker 1 before
        QuantityChange change;
        bool allowed;
        QString message;
    };
    // Without power, 1 unit yields the power message and 2 units the circuit message. An edit in
    // place takes off the old unit, 1 - 1 + 1 = 1, and passes; a unit coming from NAC 1 is not yet
    // on the speaker circuit, so 1 + 1 = 2 is refused. On NAC 1 even 5 pass, as the limit holds
    // only where the circuit's name contains the speaker fragment.
    const std::vector<PowerCase> cases = {
        {"no constant power", false, 0, QuantityChange::add(speakerPart, 1, QStringLiteral("Speaker 1")), false,
         PowerMessage},
        {"circuit limit replaces the power message", false, 0,
         QuantityChange::add(speakerPart, 2, QStringLiteral("Speaker 1")), false, circuitMaxMessage(1, speakerPart)},
        {"adding 2 on a speaker circuit", true, 0, QuantityChange::add(speakerPart, 2, QStringLiteral("Speaker 1")),
         false, circuitMaxMessage(1, speakerPart)},
        {"adding 1 beside 1", true, 1, QuantityChange::add(speakerPart, 1, QStringLiteral("Speaker 1")), false,
         circuitMaxMessage(1, speakerPart)},
        {"adding 1 to an empty circuit",
         true,
         0,
         QuantityChange::add(speakerPart, 1, QStringLiteral("Speaker 1")),
         true,
         {}},
        {"fragment matched without letter case", true, 0,
         QuantityChange::add(speakerPart, 2, QStringLiteral("SPEAKER-LOW 1")), false,
         circuitMaxMessage(1, speakerPart)},
        {"not a speaker circuit", true, 1, QuantityChange::add(speakerPart, 5, QStringLiteral("NAC 1")), true, {}},
        {"editing 1 to 1 on the same circuit",
         true,
         1,
         QuantityChange::edit(speakerPart, 1, 1, QStringLiteral("Speaker 1"), QStringLiteral("Speaker 1")),
         true,
         {}},
        {"moving 1 to a speaker circuit holding 1", true, 1,
         QuantityChange::edit(speakerPart, 1, 1, QStringLiteral("Speaker 1"), QStringLiteral("NAC 1")), false,
         circuitMaxMessage(1, speakerPart)},
        {"deleting the line", true, 1, QuantityChange::removal(speakerPart, 1, QStringLiteral("Speaker 1")), true, {}},
    };
    for (const PowerCase &c : cases) {
        SCOPED_TRACE(c.what);
        open(IntelligentQv);
        addCircuit(QStringLiteral("NAC"));
        addCircuit(QStringLiteral("Speaker"));
        addCircuit(QStringLiteral("SPEAKER-LOW"));
        if (c.constantPower)
            addCircuit(QStringLiteral("Constant-Power"));
        if (c.already)
            addPart(QStringLiteral("Speaker 1"), speakerPart, c.already);
        const Refusal refusal = CatalogueRules(context).errorRules(c.change);
        EXPECT_EQ(!refusal, c.allowed);
        EXPECT_EQ(refusal.message, c.message);
    }
}

TEST_F(CatalogueRulesTest, CircuitRuleCountsEveryLineOfThePartOnTheCircuit)
{
    // Two lines of 1 on one speaker circuit already break a limit of 2 with one more.
    const QString part = QStringLiteral("STAR");
    // With power present and a total of 3 still within STAR's group limit, the circuit limit is
    // the only rule left to refuse the addition.
    addCircuit(QStringLiteral("Constant-Power"));
    const QString speaker = addCircuit(QStringLiteral("Speaker"));
    addPart(speaker, part, 1);
    addPart(speaker, part, 1);
    EXPECT_EQ(CatalogueRules(context).errorRules(QuantityChange::add(part, 1, speaker)).message,
              circuitMaxMessage(2, part));
}

TEST_F(CatalogueRulesTest, DeletionIsNeverRefusedForPowerOrRoom)
{
    // A speaker part left without the constant power it needs, and a group
    // already over its limit (the rule tightened since): deleting lowers
    // both, so only the ratio rules may refuse it.
    const QString speaker = addCircuit(QStringLiteral("Speaker"));
    // Both lines are over a limit, 3 against 1 for the circuit and 9 against 4 for the group. The
    // edit at the end goes down to 1, which fits the circuit, so the power message is not
    // replaced.
    addPart(speaker, QStringLiteral("SPK-15"), 3);
    addPart(speaker, QStringLiteral("COMBO-A"), 9);
    EXPECT_FALSE(CatalogueRules(context).errorRules(QuantityChange::removal(QStringLiteral("SPK-15"), 3, speaker)));
    EXPECT_FALSE(CatalogueRules(context).errorRules(QuantityChange::removal(QStringLiteral("COMBO-A"), 9, speaker)));
    // An edit still is.
    EXPECT_EQ(CatalogueRules(context)
                  .errorRules(QuantityChange::edit(QStringLiteral("SPK-15"), 1, 3, speaker, speaker))
                  .message,
              PowerMessage);
}

TEST_F(CatalogueRulesTest, EntryWithoutRulesPassesBothChecks)
{
    // A quantity of 500 would break each limit used in the other tests, so an empty message shows
    // that no rule was applied, not that one was just met.
    for (const char *part : {"EMPTYRULES", "NOMAX", "NOT-IN-CATALOGUE"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(CatalogueRules(context)
                      .errorRules(QuantityChange::add(QLatin1String(part), 500, QStringLiteral("NAC 1")))
                      .message,
                  QString());
        EXPECT_EQ(CatalogueRules(context).mustHaveExclude(QLatin1String(part)).message, QString());
    }
}

// mustHaveExclude looks at which parts are configured, not how many. Parts that are present only
// as accessories count for neither rule: they do not satisfy a requirement and do not trigger an
// exclusion.
TEST_F(CatalogueRulesTest, PresenceRulesBeforeTheAddDialog)
{
    struct PresenceCase {
        const char *what;
        const char *panel;
        QStringList configured;
        QStringList asAccessory;
        const char *part;
        bool allowed;
        QString message;
    };
    const QString needNic = QStringLiteral(
        "Cannot add device. You must have a NIC or a NICKIT in your configuration before adding a NETFIBER.");
    const QString gateway = QStringLiteral(
        "Cannot add device. You must have a WQV-WGI or a WXDP-WGI in your configuration before adding a %1.");
    // BOTH requires and excludes the same NIC, so it is refused either way and the message tells
    // which rule spoke. WL-DEV needs one of two gateways, and the KCX rows show two exemptions
    // from that: by the part being added, and by the panel, which then lets WL-DEV through with no
    // gateway.
    const std::vector<PresenceCase> cases = {
        {"list, neither present", "RN4460SS", {}, {}, "NETFIBER", false, needNic},
        {"list, second present", "RN4460SS", {QStringLiteral("NICKIT")}, {}, "NETFIBER", true, {}},
        {"list, present only as an option", "RN4460SS", {}, {QStringLiteral("NIC")}, "NETFIBER", false, needNic},
        {"single part is a presence rule too",
         "RN4460SS",
         {},
         {},
         "JACK",
         false,
         QStringLiteral("Cannot add device. You must have a PHONE in your configuration before adding a JACK.")},
        {"excluded part present",
         "RN4460SS",
         {QStringLiteral("NIC")},
         {},
         "NICKIT",
         false,
         QStringLiteral("Cannot add device. You cannot have a NIC in your configuration if you wish to add a NICKIT.")},
        {"excluded part absent", "RN4460SS", {}, {}, "NICKIT", true, {}},
        {"excluded part only an option", "RN4460SS", {}, {QStringLiteral("NIC")}, "NICKIT", true, {}},
        {"both rules, present",
         "RN4460SS",
         {QStringLiteral("NIC")},
         {},
         "BOTH",
         false,
         QStringLiteral("Cannot add device. You cannot have a NIC in your configuration if you wish to add a BOTH.")},
        {"both rules, absent",
         "RN4460SS",
         {},
         {},
         "BOTH",
         false,
         QStringLiteral("Cannot add device. You must have a NIC in your configuration before adding a BOTH.")},
        {"no gateway", "RN4460SS", {}, {}, "WL-DEV", false, gateway.arg(QStringLiteral("WL-DEV"))},
        {"gateway only as an option",
         "RN4460SS",
         {},
         {QStringLiteral("WQV-WGI")},
         "WL-DEV",
         false,
         gateway.arg(QStringLiteral("WL-DEV"))},
        {"a gateway", "RN4460SS", {QStringLiteral("WXDP-WGI")}, {}, "WL-DEV", true, {}},
        {"part exempt by itself", "RN4460SS", {}, {}, "KCX-110DA", true, {}},
        {"other exempt part", "RN4460SS", {}, {}, "KCX-40DA", true, {}},
        {"panel exempts every part", "KCX-40_80SA", {}, {}, "WL-DEV", true, {}},
    };
    for (const PresenceCase &c : cases) {
        SCOPED_TRACE(c.what);
        open(QLatin1String(c.panel));
        const QString circuit = addCircuit(QStringLiteral("NAC"));
        for (const QString &part : c.configured)
            addPart(circuit, part, 1);
        if (!c.asAccessory.isEmpty()) {
            // Accessories need a line to hang on. NOMAX has no rules of its own, so it cannot
            // affect the result.
            const int line = addPart(circuit, QStringLiteral("NOMAX"), 1);
            for (const QString &part : c.asAccessory)
                addAccessory(line, part, 1);
        }
        const Refusal refusal = CatalogueRules(context).mustHaveExclude(QLatin1String(c.part));
        EXPECT_EQ(!refusal, c.allowed);
        EXPECT_EQ(refusal.message, c.message);
    }
}

} // namespace
} // namespace bvst::test
