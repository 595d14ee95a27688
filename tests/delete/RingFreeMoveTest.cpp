#include "DeletingUser.h"
#include "DeletionFixture.h"

#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "rules/ChosenOptions.h"
#include "rules/EligibleCircuits.h"

#include <gtest/gtest-spi.h>

#include <random>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// The Edit dialog offers a line only the circuits it may stand on without
// waiting, through any chain, for itself to be deleted first.
class RingFreeMoveTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    // The chain of modules (addModuleChain), its loop expander's SLC 2 in.
    void addTheChain()
    {
        ASSERT_NO_FATAL_FAILURE(addModuleChain());
        ASSERT_FALSE(circuitRow(u"SLC 2"_s).isEmpty());
        invariants.expectAll();
    }
};

TEST_F(RingFreeMoveTest, AModuleIsNotOfferedALoopHangingFromWhatItBrought)
{
    ASSERT_NO_FATAL_FAILURE(addTheChain());
    const PartRowSnapshot control = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    const QStringList offered = movesOffered(project, context, control);
    EXPECT_FALSE(offered.contains(u"SLC 2"_s)) << offered.join(u", "_s).toStdString();
    const HangingRelation::Reach hanging =
        HangingRelation(project).hangingFrom({HangingRelation::Kind::Line, control.line.partId});
    for (const int circuit : hanging.circuits)
        EXPECT_FALSE(offered.contains(project.circuitNames().name(circuit))) << circuit;

    // Every move it offers leaves every line deletable, without moving any.
    for (const QString &circuit : offered) {
        SCOPED_TRACE("moved to " + circuit.toStdString());
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(addTheChain());
        ASSERT_TRUE(moveTo(project, context, rowOf(u"QV-CONTROL"_s, u"SLC 1"_s), circuit));
        invariants.expectAll();
        expectEveryLineDeletes(project, context, invariants, *prompts, false);
    }
}

// Seeded random configurations built through the Add dialog: modules that
// bring circuits, each drawing its own current from a circuit the
// second-circuit dialog offers and feeding its circuits from others, loop
// expanders and supplies on any NAC (a module's among them), monitor
// modules, the second-loop option. Then one module line is moved, in turn,
// to every loop it may stand on, each time in the configuration as it was
// built. After every move the Edit dialog offers, every line deletes without
// moving any. After every move it does not offer, the moved line cannot be
// deleted first: it waits for a line that hangs from it. (A line above the
// ring, or a supply in it, may still take the whole ring along when it goes.)
class RingFreeMoveSequenceTest : public RingFreeMoveTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        RingFreeMoveTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
            const AdditionalPowerSetup setup(project, r);
            const QStringList powerWith = setup.powerWithChoices();
            const WireStyle style = pick(2) ? WireStyle::ClassB : WireStyle::ClassA;
            QStringList links;
            for (int i = 0; i < setup.rowCount(style) * r.quantity && !powerWith.isEmpty(); ++i)
                links << any(powerWith);
            return setup.confirm(any(setup.secondCircuitChoices()), style, links);
        };
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random); }
    QString any(const QStringList &list) { return list.value(pick(static_cast<int>(list.size()))); }
    // The circuits of a kind; with `onPanel`, only those of the panel's power source.
    QStringList names(const QString &kind, bool onPanel = false)
    {
        QStringList found;
        for (const Row &row : db().rows(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE ? AND (? = 0 OR "
                                        "PowerSourceID = 1) ORDER BY CircuitID"_s,
                                        {kind + u" %"_s, onPanel ? 1 : 0}))
            found << row.value(u"Circuit"_s).toString();
        return found;
    }
    void addAny(const AddRequest &r)
    {
        add(r); // a refused add changes nothing
        invariants.extendBaseline();
    }
    // The configuration of the seed, on a new project; gives the module lines that brought circuits.
    std::vector<PartRowSnapshot> build()
    {
        random.seed(GetParam());
        std::vector<PartRowSnapshot> modules;
        if (!project.createNewConfig(panel()))
            return modules;
        invariants.takeBaseline();
        for (int i = 0; i < 12; ++i) {
            switch (pick(8)) {
            case 0:
                if (names(u"SLC"_s).size() < 3)
                    addAny(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
                break;
            case 1:
                addAny(request(u"4457"_s, 1, any(names(u"NAC"_s))));
                break;
            case 2:
                // Not on a supply of its part number: which of a chain of
                // them a deletion by count takes is another story.
                addAny(request(u"2871"_s, 1, any(names(u"NAC"_s, true))));
                break;
            case 3:
                addAny(request(u"QV-MONITOR"_s, 1, any(names(u"SLC"_s))));
                break;
            case 4:
                addAny(request(u"QV-CONTROL-6"_s, 1, any(names(u"SLC"_s))));
                break;
            default:
                addAny(request(u"QV-CONTROL"_s, 1, any(names(u"SLC"_s))));
                break;
            }
        }
        project.requery();
        for (const PowerSourceNode &source : project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    if (line.partNumber.startsWith(u"QV-"_s) && Ownership(project).bringsAnything(line.partId))
                        if (const std::optional<PartRowSnapshot> row = findLineRow(project, line.partId))
                            modules.push_back(*row);
        return modules;
    }
    // Whether every line deletes without moving any; other failures are reported.
    bool everyLineDeletes()
    {
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            expectEveryLineDeletes(project, context, invariants, *prompts, false);
        }
        bool deletes = true;
        for (int i = 0; i < results.size(); ++i) {
            const std::string message = results.GetTestPartResult(i).message();
            if (message.find("cannot be deleted") != std::string::npos) {
                deletes = false;
                said = message;
            } else
                ADD_FAILURE() << message;
        }
        return deletes;
    }
    std::mt19937 random;
    std::string said; // what the lines that cannot be deleted were told
};

TEST_P(RingFreeMoveSequenceTest, EveryOfferedMoveLeavesEveryLineDeletableAndEveryOtherARing)
{
    struct Move {
        PartRowSnapshot line;
        QString circuit;
        bool offered = false;
    };
    std::vector<Move> moves;
    for (const PartRowSnapshot &line : build()) {
        const QStringList offered = movesOffered(project, context, line);
        CircuitChoices choices;
        (void)EligibleCircuits(context).fillCircuitChoices(line.line.partNumber, line.line.vType,
                                                           ChosenOptions::accessoriesOf(line.line), choices);
        for (const QString &circuit : choices.circuits)
            if (circuit != line.circuit.name)
                moves.push_back({line, circuit, offered.contains(circuit)});
    }
    for (const Move &move : moves) {
        const QString &circuit = move.circuit;
        SCOPED_TRACE("the " + move.line.line.partNumber.toStdString() + " on " + move.line.circuit.name.toStdString()
                     + " moved to " + circuit.toStdString() + (move.offered ? " (offered)" : " (not offered)"));
        build();
        const std::optional<PartRowSnapshot> again = findLineRow(project, move.line.line.partId);
        ASSERT_TRUE(again);
        if (!moveTo(project, context, *again, circuit))
            continue; // the Edit dialog refused it
        invariants.expectAll();
        if (move.offered) {
            EXPECT_TRUE(everyLineDeletes()) << said;
            continue;
        }
        // Deleted first, the moved line waits for a line that hangs from it.
        const std::optional<PartRowSnapshot> moved = findPartRow(project, again->line.partNumber, circuit);
        ASSERT_TRUE(moved);
        DeletingUser user(context);
        RowDeletion(context, user).run(*moved);
        EXPECT_TRUE(findLineRow(project, moved->line.partId).has_value()) << "it went on its own";
        invariants.expectAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RingFreeMoveSequenceTest, ::testing::Range(1u, 121u));

} // namespace
