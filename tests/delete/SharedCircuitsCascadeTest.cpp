#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "SavedProject.h"
#include "StrippedOwnership.h"

#include "add/AdditionalPowerSetup.h"
#include "delete/PartDeletion.h"
#include "model/Circuits.h"
#include "model/ownership/Ownership.h"

#include <QFile>
#include <QTemporaryDir>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// The second loop goes with its option and takes two monitor lines along,
// in a file that does not say which of the monitor circuits each monitor
// line brought. Each line that goes is asked which circuits are its own,
// and a circuit ticked for one is not offered for the next: the two lines
// take what their units brought, five circuits, and the monitor line that
// stays keeps the three its units brought.
class SharedCircuitsCascadeTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    // Each question the deletion asked: its prompt and the circuits it listed.
    using Questions = std::vector<std::pair<QString, QStringList>>;
    // Deletes the second-loop option as a user who answers each question
    // with the first circuits listed, as many as it asks for; gives the
    // questions asked.
    Questions deleteTheLoopOption()
    {
        Questions questions;
        PartDeletion deletion(project);
        deletion.setChooser([&questions](const QStringList &circuits, const QString &prompt) {
            questions.emplace_back(prompt, circuits);
            return DeletingUser::answer(circuits, prompt);
        });
        EXPECT_TRUE(deletion.deletePart(rowOf(u"LXM-7"_s, u"Panel Modules"_s).line));
        return questions;
    }
};

TEST_F(SharedCircuitsCascadeTest, EachLineTakenAlongTakesCircuitsOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 3, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR-2"_s, 2, u"SLC 2"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
    const int staying = rowOf(u"QV-MONITOR"_s, u"SLC 1"_s).line.partId;
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    ASSERT_EQ(Ownership(project).circuitOwners(circuitId(u"IDC 1 (4-Wire/Dry Contact)"_s)).size(), 3u)
        << "the file cannot tell which monitor line brought which circuit";
    invariants.expectAll();

    prompts->messages.clear();
    const Questions questions = deleteTheLoopOption();

    const auto idcs = [](int from, int to) {
        QStringList names;
        for (int n = from; n <= to; ++n)
            names << u"IDC %1 (4-Wire/Dry Contact)"_s.arg(n);
        return names.join(u", "_s).toStdString();
    };
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].first.toStdString(),
              "It cannot be told which circuits the QV-MONITOR-2 on SLC 2 brought. Select the 4 circuit(s) that go "
              "with it.");
    EXPECT_EQ(questions[0].second.join(u", "_s).toStdString(), idcs(1, 8));
    EXPECT_EQ(questions[1].first.toStdString(),
              "It cannot be told which circuits the QV-MONITOR on SLC 2 brought. Select the 1 circuit(s) that go "
              "with it.");
    EXPECT_EQ(questions[1].second.join(u", "_s).toStdString(), idcs(5, 8));
    invariants.expectAll();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE Circuit LIKE 'IDC %'"_s).toInt(), 3);
    EXPECT_EQ(Ownership(project).circuitsOf(staying).size(), 3u);
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
}

// The same, where one of the circuits the going line may have brought
// feeds the other: ticked, it would take the circuit it feeds along, and
// the line that stays would be left without a circuit for its unit. Only
// the circuit that nothing else needs is offered.
TEST_F(SharedCircuitsCascadeTest, NoCircuitAnotherLineNeedsIsOfferedToGo)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    feedModulesFromConstantPower();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 2"_s)));
    // The second module's circuit gets its power from the first one's.
    interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
        const AdditionalPowerSetup setup(project, r);
        return setup.confirm(
            u"Constant-Power 1"_s, WireStyle::ClassB,
            QStringList(qsizetype{setup.rowCount(WireStyle::ClassB)} * r.quantity, u"NAC 7 (QV-CONTROL)"_s));
    };
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    const int staying = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId;
    invariants.extendBaseline();
    ASSERT_EQ(circuitRow(u"NAC 8 (QV-CONTROL)"_s).value(u"LinkedCircuitID"_s).toInt(),
              circuitId(u"NAC 7 (QV-CONTROL)"_s));
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    ASSERT_EQ(Ownership(project).circuitOwners(circuitId(u"NAC 7 (QV-CONTROL)"_s)).size(), 2u)
        << "the file cannot tell which module brought which circuit";
    invariants.expectAll();

    const Questions questions = deleteTheLoopOption();

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].first.toStdString(),
              "It cannot be told which circuits the QV-CONTROL on SLC 2 brought. Select the 1 circuit(s) that go "
              "with it.");
    EXPECT_EQ(questions[0].second.join(u", "_s).toStdString(), "NAC 8 (QV-CONTROL)");
    invariants.expectAll();
    const std::vector<Ownership::Owned> kept = Ownership(project).circuitsOf(staying);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Circuits(project).circuitName(kept.front().id), u"NAC 7 (QV-CONTROL)"_s);
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM Parts"_s).toInt(), 0);
}

} // namespace
