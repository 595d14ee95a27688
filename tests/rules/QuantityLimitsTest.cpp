/*
 * Tests the two quantity limits: wireless devices per gateway and a part's maximum on the panel.
 * Every table row opens a new configuration, fills it with the lines named in the row, describes
 * the add or edit as a QuantityChange and compares the Refusal that comes back. The totals are
 * those after the change, so an edit first gives back the line's former quantity.
 */
#include "RuleFixture.h"

#include "rules/QuantityLimits.h"

namespace bvst::test {
namespace {

// Builds the expected text. An add and an edit open with different words, and the ending either
// advises another gateway or is a plain full stop. The total is the count after the change, not
// the number being added.
QString wirelessMessage(bool edit, int allowed, int total, bool advice)
{
    return QStringLiteral("%1 the total number of Wireless Devices that you are allowed on the system. You are only "
                          "allowed %2 Wireless Devices, you are trying to add %3%4")
        .arg(edit ? QStringLiteral("You have exceeded") : QStringLiteral("Cannot add device you have exceeded"))
        .arg(allowed)
        .arg(total)
        .arg(advice ? QStringLiteral(". Add an additional gateway if you wish to add more Wireless Devices.")
                    : QStringLiteral("."));
}

using QuantityLimitsTest = RuleTest;

TEST_F(QuantityLimitsTest, WirelessDevicesPerGateway)
{
    struct Case {
        const char *what;
        int qvGateways;
        int dxGateways;
        int devices; // in one WL-DEV line
        const char *part;
        qint32 newQuantity;
        qint32 formerQuantity;
        bool edit;
        bool allowed;
        QString message;
    };
    // Each gateway of either kind allows 49 devices: 1 + 1 gives 98, so 90 + 8 passes and 90 + 9 =
    // 99 does not. An edit takes off the old quantity first: 52 - 10 + 5 = 47 passes, 52 - 10 + 8
    // = 50 is over 49. The advice to add a gateway appears in the refusals with up to three
    // gateways and is gone at four.
    const std::vector<Case> cases = {
        {"no gateway", 0, 0, 0, "WL-DEV", 1, 0, false, false, wirelessMessage(false, 0, 1, true)},
        {"2 gateways, 90 + 8", 1, 1, 90, "WL-DEV", 8, 0, false, true, {}},
        {"2 gateways, 90 + 9", 2, 0, 90, "WL-DEV", 9, 0, false, false, wirelessMessage(false, 98, 99, true)},
        {"3 gateways still advise", 3, 0, 147, "WL-DEV", 1, 0, false, false, wirelessMessage(false, 147, 148, true)},
        {"4 gateways, 196 + 1", 2, 2, 196, "WL-DEV", 1, 0, false, false, wirelessMessage(false, 196, 197, false)},
        {"a gateway always passes", 0, 0, 500, "WQV-WGI", 9, 0, false, true, {}},
        {"the other gateway too", 0, 0, 500, "WXDP-WGI", 9, 0, false, true, {}},
        {"edit 10 to 5 of 52 on 49", 1, 0, 52, "WL-DEV", 5, 10, true, true, {}},
        {"edit 10 to 8 of 52 on 49", 1, 0, 52, "WL-DEV", 8, 10, true, false, wirelessMessage(true, 49, 50, true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(IntelligentQv);
        const QString slc = addCircuit(QStringLiteral("SLC"));
        if (c.qvGateways)
            addPart(slc, QStringLiteral("WQV-WGI"), c.qvGateways);
        if (c.dxGateways)
            addPart(slc, QStringLiteral("WXDP-WGI"), c.dxGateways);
        if (c.devices)
            addPart(slc, QStringLiteral("WL-DEV"), c.devices);
        const QString part = QLatin1String(c.part);
        const QuantityChange change = c.edit ? QuantityChange::edit(part, c.newQuantity, c.formerQuantity, slc, slc)
                                             : QuantityChange::add(part, c.newQuantity, slc);
        const Refusal refusal = QuantityLimits(context).wirelessLimit(change);
        EXPECT_EQ(!refusal, c.allowed);
        EXPECT_EQ(refusal.message, c.message);
        // A wireless refusal carries no limit and no focus, unlike the panel maximum below, which
        // gives both.
        EXPECT_EQ(refusal.limit, std::nullopt);
        EXPECT_EQ(refusal.focus, Refusal::Field::None);
    }
}

TEST_F(QuantityLimitsTest, PanelMaximumCountsTheBillOfMaterials)
{
    struct Case {
        const char *what;
        const char *panel;
        QList<qint32> lines; // MAXTEN lines configured
        qint32 asOption;     // MAXTEN units as a checked option of another part
        const char *part;
        qint32 quantity;
        bool edit;
        qint32 former;
        bool exceeded;
        qint16 limit;
    };
    // The total is lines plus options plus the change. Adding 3 to 5 + 3 gives 11 and is refused;
    // editing the 3-line to 5 gives 8 - 3 + 5 = 10 and passes; 5 in a line, 4 as options and 2
    // more give 11. The Max depends on the open panel too: PANELMAX is held to 200 on RN4460SS, to
    // 5 on KL-7RT-3 and not at all on QV-2704.
    const std::vector<Case> cases = {
        {"not configured, 10", "RN4460SS", {}, 0, "MAXTEN", 10, false, 0, false, 10},
        {"not configured, 11", "RN4460SS", {}, 0, "MAXTEN", 11, false, 0, true, 10},
        {"8 in two lines, adding 3", "RN4460SS", {5, 3}, 0, "MAXTEN", 3, false, 0, true, 10},
        {"8 in two lines, adding 2", "RN4460SS", {5, 3}, 0, "MAXTEN", 2, false, 0, false, 10},
        {"editing the 3-line to 5", "RN4460SS", {5, 3}, 0, "MAXTEN", 5, true, 3, false, 10},
        {"editing the 3-line to 6", "RN4460SS", {5, 3}, 0, "MAXTEN", 6, true, 3, true, 10},
        {"options count", "RN4460SS", {5}, 4, "MAXTEN", 2, false, 0, true, 10},
        {"no Max", "RN4460SS", {}, 0, "NOMAX", 30000, false, 0, false, 0},
        {"first compatible entry's Max", "RN4460SS", {}, 0, "TWOMAX", 5, false, 0, true, 4},
        {"entry made for the panel", "RN4460SS", {}, 0, "PANELMAX", 200, false, 0, false, 200},
        {"entry made for the panel, over", "RN4460SS", {}, 0, "PANELMAX", 201, false, 0, true, 200},
        {"other panel's entry", "KL-7RT-3", {}, 0, "PANELMAX", 6, false, 0, true, 5},
        {"no compatible entry", "QV-2704", {}, 0, "PANELMAX", 999, false, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(QLatin1String(c.panel));
        const QString circuit = addCircuit(QStringLiteral("Constant-Power"));
        for (qint32 quantity : c.lines)
            addPart(circuit, QStringLiteral("MAXTEN"), quantity);
        // The units hang on a NOMAX line, which adds nothing to the MAXTEN lines, so this shows
        // that accessory quantities are counted as well.
        if (c.asOption)
            addAccessory(addPart(circuit, QStringLiteral("NOMAX"), 1), QStringLiteral("MAXTEN"), c.asOption);
        const QString part = QLatin1String(c.part);
        const QuantityChange change = c.edit ? QuantityChange::edit(part, c.quantity, c.former, circuit, circuit)
                                             : QuantityChange::add(part, c.quantity, circuit);
        const Refusal refusal = QuantityLimits(context).panelMax(change);
        EXPECT_EQ(bool(refusal), c.exceeded);
        // The limit of a passing row is not compared; 0 there marks the rows where no maximum
        // applies.
        if (c.exceeded) {
            EXPECT_EQ(refusal.message, QuantityLimits::panelMaxMessage(c.limit, part));
            EXPECT_EQ(refusal.limit, c.limit);
            EXPECT_EQ(refusal.focus, Refusal::Field::Quantity);
        }
    }
}

TEST_F(QuantityLimitsTest, PanelMaximumMessage)
{
    EXPECT_EQ(QuantityLimits::panelMaxMessage(10, QStringLiteral("MAXTEN")),
              QStringLiteral("You have exceeded the maximum quantity allowed for this part. You are only allowed 10 "
                             "MAXTEN on this FACP."));
}

} // namespace
} // namespace bvst::test
