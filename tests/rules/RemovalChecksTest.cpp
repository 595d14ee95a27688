/*
 * Tests what stands in the way of removing or changing a circuit: parts that draw on it as a
 * second circuit, and parts on it that lock it. Both checks fill a list of part numbers, but their
 * return values run opposite ways: checkSecondCircuitUse is true when it found users,
 * checkLockEditQty is true when it found nothing. Circuits are looked up by name and passed as
 * ids, so the fixture's order of creation matters.
 */
#include "RuleFixture.h"

#include "rules/RemovalChecks.h"

namespace bvst::test {
namespace {

// The panel (power source 1) with "NAC 1"; a supply "SUPPLY" (power source 2)
// with "NAC 2" and "Constant-Power 1"; a second supply (power source 3) whose
// first circuit takes its power from "NAC 2".
class RemovalChecksTest : public RuleTest {
public:
    void SetUp() override
    {
        RuleTest::SetUp();
        // Created before the supply so that it becomes NAC 1 and the supply's own circuit NAC 2;
        // the lookups by name below rely on that numbering.
        panelNac = addCircuit(QStringLiteral("NAC"));
        supply = addPowerSource(QStringLiteral("SUPPLY"), {QStringLiteral("NAC"), QStringLiteral("Con")});
        supplyNac = circuitId(QStringLiteral("NAC 2"));
        supplyCon = circuitId(QStringLiteral("Constant-Power 1"));
        secondSupply = addPowerSource(QStringLiteral("SUPPLY-B"), {});
        linked = addCircuit(QStringLiteral("Speaker"), QString(), secondSupply, std::vector<int>{supplyNac});
        addCircuit(QStringLiteral("Door-Holder"), QString(), secondSupply, std::vector<int>{0});
    }

    QString panelNac;
    QString linked;
    int supply = 0;
    int secondSupply = 0;
    int supplyNac = 0;
    int supplyCon = 0;
};

TEST_F(RemovalChecksTest, SecondCircuitUsers)
{
    struct Case {
        const char *what;
        QString partList;           // the part line's second-circuit ids
        QStringList accessoryLists; // one accessory line each
        QString usersOfNac;         // checkSecondCircuitUse of "NAC 2"
    };
    const QString nac = QString::number(supplyNac);
    const QString con = QString::number(supplyCon);
    const QString elsewhere = QString::number(circuitId(panelNac));
    // A line's own list, when it has ids, is the one that counts: with the panel's circuit in it,
    // the accessory's NAC 2 is ignored. Without one the accessory lists are read, and it is enough
    // that one of them names the circuit, as in the row with con and nac on separate accessory
    // lines.
    const std::vector<Case> cases = {
        {"no second circuits", {}, {}, {}},
        {"one id of the supply", elsewhere + QLatin1Char(',') + nac, {}, QStringLiteral("STROBE")},
        {"ids elsewhere only", elsewhere, {}, {}},
        {"from the accessory line", {}, {nac}, QStringLiteral("STROBE")},
        {"the part's list wins over the accessory's", elsewhere, {nac}, {}},
        {"a line with two accessory lines, once", nac, {QString(), QString()}, QStringLiteral("STROBE")},
        {"a line on two circuits of the supply, once", con + QLatin1Char(',') + nac, {}, QStringLiteral("STROBE")},
        {"a line whose accessory lines name two circuits of the supply, once",
         {},
         {con, nac},
         QStringLiteral("STROBE")},
        {"a circuit named twice in one list, once", nac + QLatin1Char(',') + nac, {}, QStringLiteral("STROBE")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rows go but circuits stay, so the ids worked out before the loop remain right for the
        // next case.
        db().exec(QStringLiteral("DELETE FROM Parts"));
        db().exec(QStringLiteral("DELETE FROM Accessory"));
        const int line = addPart(panelNac, QStringLiteral("STROBE"), 2, c.partList);
        for (const QString &ids : c.accessoryLists)
            addAccessory(line, QStringLiteral("OPT-A"), 2, ids);
        RemovalChecks checks(context);
        QString users;
        EXPECT_EQ(checks.checkSecondCircuitUse(supplyNac, users), !c.usersOfNac.isEmpty());
        EXPECT_EQ(users, c.usersOfNac);
        QString none;
        // A circuit that no list names gives false and an empty text, whatever the case wrote.
        EXPECT_FALSE(checks.checkSecondCircuitUse(circuitId(QStringLiteral("Door-Holder 1")), none));
        EXPECT_TRUE(none.isEmpty());
    }
}

// The users are named in the order of their lines, whichever of a line's
// own list or its accessory lines' lists names the circuit, each line once.
TEST_F(RemovalChecksTest, SecondCircuitUsersInLineOrder)
{
    const QString nac = QString::number(supplyNac);
    const int strobe = addPart(panelNac, QStringLiteral("STROBE"), 1);
    addAccessory(strobe, QStringLiteral("OPT-A"), 1, nac);
    const int phone = addPart(panelNac, QStringLiteral("PHONE"), 1, nac);
    addAccessory(phone, QStringLiteral("OPT-A"), 1, QString());
    addAccessory(phone, QStringLiteral("OPT-A"), 1, QString());
    // Its first accessory row has no ids, so the match has to come from the second one.
    const int zone = addPart(panelNac, QStringLiteral("QV-ZONE"), 1, QString());
    addAccessory(zone, QStringLiteral("OPT-A"), 1, QString());
    addAccessory(zone, QStringLiteral("OPT-A"), 1, nac);
    addPart(panelNac, QStringLiteral("ZONEEXP"), 1, nac);
    // A line written again keeps its place.
    db().exec(QStringLiteral("UPDATE Parts SET Quantity = 2 WHERE PartID = ?"), {strobe});

    QString users;
    EXPECT_TRUE(RemovalChecks(context).checkSecondCircuitUse(supplyNac, users));
    // STROBE and QV-ZONE are found through accessory rows, PHONE and ZONEEXP through their own
    // list, yet they come out in the order they were added, not grouped by source.
    EXPECT_EQ(users, QStringLiteral("STROBE, PHONE, QV-ZONE, ZONEEXP"));
}

TEST_F(RemovalChecksTest, PartsThatAddCircuitsLockTheirCircuit)
{
    RemovalChecks checks(context);
    addPart(panelNac, QStringLiteral("QV-ZONE"), 1); // LockEditQty="True"
    addPart(panelNac, QStringLiteral("STROBE"), 3);
    addPart(panelNac, QStringLiteral("ZONEEXP"), 1);              // LockEditQty="" still counts
    addPart(QStringLiteral("NAC 2"), QStringLiteral("PHONE"), 1); // LockEditQty="False" too
    QString list;
    EXPECT_FALSE(checks.checkLockEditQty(circuitId(panelNac), list));
    EXPECT_EQ(list, QStringLiteral("QV-ZONE, ZONEEXP"));
    // The list still holds the names from the call before; getting just PHONE shows that the check
    // replaces the text and does not append.
    EXPECT_FALSE(checks.checkLockEditQty(supplyNac, list));
    EXPECT_EQ(list, QStringLiteral("PHONE"));
    QString other;
    EXPECT_TRUE(checks.checkLockEditQty(supplyCon, other));
    EXPECT_TRUE(other.isEmpty());
}

} // namespace
} // namespace bvst::test
