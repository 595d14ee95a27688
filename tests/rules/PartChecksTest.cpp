/*
 * Pins down the list of checks run when a part is added or edited, and the refusal that comes out
 * of them. One test compares the list itself, names and run conditions in order; the other two go
 * through firstPartRefusal with a quantity change and look at the message, limit and focus of the
 * result.
 */
#include "rules/PartChecks.h"
#include "RuleFixture.h"
#include "rules/QuantityLimits.h"

#include <string>
#include <utility>
#include <vector>

namespace bvst::test {
namespace {

using PartChecksTest = RuleTest;

// One list says which checks the Add and Edit dialogs run on OK and in which
// order; a rule added there runs for both, or for the one it names.
TEST_F(PartChecksTest, TheSharedChecksRunInOneOrderEachForAnAddAnEditOrBoth)
{
    std::vector<std::pair<std::string, CheckRuns>> listed;
    for (const PartCheck &check : partChecks())
        listed.emplace_back(check.name, check.runs);
    const std::vector<std::pair<std::string, CheckRuns>> expected{
        {"panel maximum", CheckRuns::OnBoth},  {"catalogue rules", CheckRuns::OnBoth},
        {"wireless limit", CheckRuns::OnBoth}, {"initiating-circuit maximum", CheckRuns::OnBoth},
        {"option rules", CheckRuns::OnEdit},
    };
    EXPECT_EQ(listed, expected);
}

TEST_F(PartChecksTest, AnEditOnlyCheckDoesNotRunForAnAdd)
{
    const QString circuit = addCircuit(QStringLiteral("Constant-Power"));
    const QString part = QStringLiteral("OPTREQ2");
    PartCheckInput input{QuantityChange::add(part, 1, circuit), QStringLiteral("MSMISCNONPWR"), {part}, {}, 0};
    EXPECT_FALSE(firstPartRefusal(context, input));
    // Just the change is swapped; part, selection and quantity stay the same, so the refusal comes
    // from its being an edit.
    input.change = QuantityChange::edit(part, 1, 1, circuit, circuit);
    const Refusal refusal = firstPartRefusal(context, input);
    EXPECT_EQ(refusal.message,
              QStringLiteral("The OPT-A is required equipment for the OPTREQ2. Select this piece of "
                             "Optional Equipment and try to Add again."));
    EXPECT_EQ(refusal.limit, std::nullopt);
    EXPECT_EQ(refusal.focus, Refusal::Field::None);
}

TEST_F(PartChecksTest, TheFirstRefusalInTheOrderIsGivenWithItsLimitAndFocus)
{
    const QString circuit = addCircuit(QStringLiteral("Constant-Power"));
    const QString part = QStringLiteral("MAXTEN");
    const PartCheckInput input{QuantityChange::add(part, 11, circuit), QStringLiteral("MSMISCNONPWR"), {part}, {}, 0};
    const Refusal refusal = firstPartRefusal(context, input);
    EXPECT_EQ(refusal.message,
              QStringLiteral("You have exceeded the maximum quantity allowed for this part. You are "
                             "only allowed 10 MAXTEN on this FACP."));
    // Unlike the option refusal, a maximum refusal carries the allowed number and points at the
    // quantity field: 11 units against a maximum of 10 give limit 10.
    EXPECT_EQ(refusal.limit, 10);
    EXPECT_EQ(refusal.focus, Refusal::Field::Quantity);
}

} // namespace
} // namespace bvst::test
