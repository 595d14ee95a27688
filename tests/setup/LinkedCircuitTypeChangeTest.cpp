#include "../add/AddPartFixture.h"
#include "CatalogueLooks.h"
#include "ConfigurationInvariants.h"

#include "add/AdditionalPowerSetup.h"
#include "rules/RemovalChecks.h"
#include "setup/CircuitTypeChange.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;

namespace {

// A relay module powered with NAC 2 brings a circuit fed by NAC 2: its loads
// stand on NAC 2 and the panel. Retyping NAC 2 would leave that circuit fed
// by a circuit of another kind and drop its loads from the panel, so the
// change is refused, naming the circuit it feeds, and nothing moves.
class LinkedCircuitTypeChangeTest : public AddPartTest {
protected:
    void SetUp() override
    {
        AddPartTest::SetUp();
        invariants.takeBaseline();
        // The checks the panel options pane runs, as the program wires them.
        change.setSecondCircuitUseCheck([this](Project &, int circuitId) {
            QString list;
            RemovalChecks(context).checkSecondCircuitUse(circuitId, list);
            return list;
        });
        change.setAddedCircuitsCheck([this](Project &, int circuitId) {
            QString list;
            RemovalChecks(context).checkLockEditQty(circuitId, list);
            return list;
        });
    }
    AddRequest strobes(qint32 quantity, const QString &circuit) const
    {
        return withCandela(request(QStringLiteral("VN-ST-W"), quantity, circuit), QStringLiteral("15 Candela"),
                           QStringLiteral("15"));
    }
    void expectAdded(const AddRequest &request)
    {
        const AddOutcome outcome = add(request);
        ASSERT_TRUE(outcome.added()) << outcome.message.toStdString();
        invariants.expectAll();
    }

    ConfigurationInvariants invariants{project, catalogueLooks(project)};
    CircuitTypeChange change{project};
};

TEST_F(LinkedCircuitTypeChangeTest, ACircuitThatFeedsLinkedCircuitsKeepsItsKindAndTheirLoads)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(strobes(2, QStringLiteral("NAC 2"))));
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {QStringLiteral("NAC 2")});
    };
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(QStringLiteral("QV-CONTROL"), 1, QStringLiteral("SLC 1"))));
    const int nac2 = circuitId(QStringLiteral("NAC 2"));
    const QString linked =
        db().scalar(QStringLiteral("SELECT Circuit FROM Circuit WHERE LinkedCircuitID = ?"), {nac2}).toString();
    ASSERT_FALSE(linked.isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectAdded(strobes(3, linked)));
    const QStringList before = tableDump(db());
    prompts->messages.clear();

    EXPECT_EQ(change.change(nac2, 0, 1), CircuitTypeChange::Outcome::Refused);
    ASSERT_EQ(prompts->messages.size(), 1) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(prompts->messages.front().text.contains(linked)) << prompts->messages.front().text.toStdString();
    EXPECT_TRUE(prompts->messages.front().text.contains(QStringLiteral("NAC 2")));
    EXPECT_EQ(tableDump(db()), before);
    EXPECT_EQ(Circuits(project).circuitName(nac2), QStringLiteral("NAC 2"));
    invariants.expectAll();
}

} // namespace
