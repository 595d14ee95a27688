/*
 * Runs complete edits while the project's writes fail one after another, and requires that a
 * failed edit leaves the table dump as it was and that the same request is then let through. Each
 * test fills the project through the add, then passes a PartID and a change of the edit state to
 * one shared helper.
 */
#include "EditCommitFixture.h"

#include "FailedWrites.h"
#include "add/AdditionalPowerSetup.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

class EditFaultTest : public EditCommitTest {
protected:
    // Fails each write of the edit in turn: nothing changes; then lets it through.
    void failEveryWrite(qint32 partId, const Change &change)
    {
        const EditRequest request = requestFor(partId, change);
        state.configurationChanged = false;
        // The dump is taken by a callback, so the tables can be read again after a failure and
        // compared. The second callback reports success and message together.
        expectEachFailedWriteChangesNothing(
            project, [this] { return addpart::tableDump(db()); },
            [&] {
                // A new operation is built for each attempt, so no member of a failed one can
                // reach the next; the request stays the same.
                const EditOutcome outcome = EditOperation(context).run(request);
                return ActionTry{outcome.committed(), outcome.message};
            });
        invariants.expectAll();
    }
};

TEST_F(EditFaultTest, AStrobeMergedIntoAnotherLineWithOptionsLeavesNothingBehind)
{
    const qint32 first =
        addStrobes(4, QStringLiteral("NAC 1"), S1575(), QStringLiteral("1575"), {QStringLiteral("VN-WBB")});
    addStrobes(2, QStringLiteral("NAC 2"), QStringLiteral("30 Candela"), QStringLiteral("30"),
               {QStringLiteral("VN-WBB")});
    // NAC 2 already holds a line of the same part number, so the move ends in a merge. The figures
    // agree: ratings 3 + 2 = 5, the quantity, and both options are set to 5.
    failEveryWrite(first, [](EditState &s) {
        s.circuit = QStringLiteral("NAC 2");
        s.quantity = 5;
        setRating(s.candelas, S1575(), 3);
        setRating(s.candelas, QStringLiteral("30 Candela"), 2);
        setOption(s, QStringLiteral("VN-WBB"), true, 5);
        setOption(s, QStringLiteral("VN-TR"), true, 5);
    });
}

TEST_F(EditFaultTest, AnAddressableLineWithASecondCircuitLeavesNothingBehind)
{
    // Answers in code where a user would be asked. It is installed before the add and stays in
    // place for the edits that follow.
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
        return AdditionalPowerSetup(project, request)
            .confirm(QStringLiteral("Constant-Power 1"), WireStyle::ClassB, {});
    };
    const qint32 ducts =
        added(request(QStringLiteral("QV-DH-PSA"), 2, QStringLiteral("SLC 1"), {QStringLiteral("BSB-24")}));
    invariants.extendBaseline();
    failEveryWrite(ducts, [](EditState &s) {
        s.quantity = 3;
        setOption(s, QStringLiteral("BSB-24"), true, 3);
    });
}

} // namespace
