#include "DeletingUser.h"
#include "DeletionFixture.h"

#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "rules/ChosenOptions.h"
#include "rules/EligibleCircuits.h"

#include <gtest/gtest-spi.h>

#include <map>
#include <random>
#include <set>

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

// A user who deletes a line on its own: as the tests' deleting user, but a
// supply's picker gets only a power source that no line stands on ticked
// (none where each holds lines: the supply waits for them).
class DeletingAlone final : public DeletePickers {
public:
    DeletingAlone(Project &project, const RuleContext &context) : project_(project), context_(context), user_(context)
    {
    }
    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
    {
        PowerSupplyDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        deletion.setChooser(DeletingUser::answer);
        for (const PowerSupplyDeletion::Source &source : deletion.sources())
            if (deletion.tickRefusal(source.powerSourceId).isEmpty() && holdsNoLine(source.powerSourceId)) {
                deletion.commit({source.powerSourceId});
                return;
            }
    }
    void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
    {
        user_.deleteAddedCircuits(row, input);
    }
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits, const QString &prompt) override
    {
        return user_.chooseSpeakerStrobeCircuits(circuits, prompt);
    }

private:
    bool holdsNoLine(int powerSourceId) const
    {
        for (const PowerSourceNode &source : project_.tree().powerSources())
            if (source.powerSourceId == powerSourceId)
                for (const CircuitNode &circuit : source.circuits)
                    if (!circuit.parts.empty())
                        return false;
        return true;
    }
    Project &project_;
    const RuleContext &context_;
    DeletingUser user_;
};

// Seeded random configurations built through the Add dialog: modules that
// bring circuits, each drawing its own current from a circuit the
// second-circuit dialog offers and feeding its circuits from others, loop
// expanders and supplies on any NAC (a module's among them), monitor
// modules, the second-loop option. Then one module line is moved, in turn,
// to every loop it may stand on, each time in the configuration as it was
// built. "Every line deletes" is read as each line going on its own, none
// taken along by the deletion of a line it hangs from: after every move the
// Edit dialog offers, every line goes so, moving none and needing no offer
// to delete lines that stand in each other's way together; after every move
// it does not offer, not every line does. Most of those moves need the
// offer. Where a line of the ring stands on what a line outside it brought
// (the second-loop option's SLC 2, or a supply's NAC), deleting that line
// takes the whole ring along, and deleting in tree order empties the
// configuration without the offer. That is no way out: a user removing one
// module of the ring would have to delete the loop or supply above with
// every device on it. The move made lines that no deletion of their own
// removes, as the ring the dialog keeps out does.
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
    // Each line left, read afresh.
    std::vector<PartLine> lines()
    {
        std::vector<PartLine> all;
        project.requery();
        for (const PowerSourceNode &source : project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                all.insert(all.end(), circuit.parts.begin(), circuit.parts.end());
        return all;
    }
    // Each line left, with its quantity.
    std::map<int, qint32> linesLeft()
    {
        std::map<int, qint32> left;
        for (const PartLine &line : lines())
            left[line.partId] = line.quantity;
        return left;
    }
    // The units of each part number left.
    std::map<QString, qint64> unitsLeft()
    {
        std::map<QString, qint64> units;
        for (const PartLine &line : lines())
            units[line.partNumber] += line.quantity;
        return units;
    }
    // How deleting every line ends, moving none and taking no offer to
    // delete lines together. With `eachOnItsOwnFirst`, the lines are first
    // deleted each on its own, in tree order as long as any goes: the user
    // keeps the second loop while lines stand on it, ticks only a supply's
    // power source that no line stands on, and no deletion may take a line
    // of another part along (of supplies of one part, the deletion may take
    // another line's unit by count). Where lines are left, they wait for
    // each other or for a line above them, and the tests' deleting user
    // goes on with them in tree order (InTreeOrder where it empties the
    // configuration: a line above took them along). Other failures are
    // reported.
    enum class Deleting { EachOnItsOwn, InTreeOrder, NeedsTheOffer, NoLineGoes };
    Deleting deleteEveryLine(bool eachOnItsOwnFirst)
    {
        DeletingAlone user(project, context);
        prompts->answering = [](const MessagePrompt &message) -> std::optional<PromptAnswer> {
            if (isDeadEndOffer(message)
                || message.text.startsWith(u"Warning! Removing the LXM-7 from the Control Panel will delete all "
                                           "devices on "_s))
                return PromptAnswer::No;
            return std::nullopt;
        };
        said.clear();
        for (bool went = eachOnItsOwnFirst; went && said.empty();) {
            went = false;
            for (const auto &left : linesLeft()) {
                const std::optional<PartRowSnapshot> row = findLineRow(project, left.first);
                if (!row)
                    continue;
                std::map<QString, qint64> others = unitsLeft();
                const qint64 units = others[row->line.partNumber];
                others.erase(row->line.partNumber);
                RowDeletion(context, user).run(*row);
                invariants.expectAll();
                std::map<QString, qint64> after = unitsLeft();
                went = went || after[row->line.partNumber] < units;
                after.erase(row->line.partNumber);
                if (after != others) {
                    said = "deleting the " + row->line.partNumber.toStdString() + " on "
                        + row->circuit.name.toStdString() + " took other lines along";
                    break;
                }
            }
        }
        prompts->answering = nullptr;
        if (eachOnItsOwnFirst && said.empty() && linesLeft().empty())
            return Deleting::EachOnItsOwn;
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            expectEveryLineDeletes(project, context, invariants, *prompts, false, DeadEnds::NoneExpected);
        }
        Deleting deleting = Deleting::InTreeOrder;
        for (int i = 0; i < results.size(); ++i) {
            const std::string message = results.GetTestPartResult(i).message();
            if (message.find("stand in each other's way") != std::string::npos)
                deleting = Deleting::NeedsTheOffer;
            else if (message.find("cannot be deleted") != std::string::npos)
                deleting = Deleting::NoLineGoes;
            else {
                ADD_FAILURE() << message;
                continue;
            }
            said = message;
        }
        return deleting;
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
    int offered = 0;
    std::map<Deleting, int> notOffered;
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
            ++offered;
            EXPECT_EQ(deleteEveryLine(true), Deleting::EachOnItsOwn) << said;
            continue;
        }
        const Deleting deleting = deleteEveryLine(true);
        ++notOffered[deleting];
        EXPECT_NE(deleting, Deleting::EachOnItsOwn);
    }
    int made = 0;
    for (const auto &[deleting, count] : notOffered)
        made += count;
    RecordProperty("OfferedMoves", offered);
    RecordProperty("NotOfferedMoves", made);
    RecordProperty("EachOnItsOwn", notOffered[Deleting::EachOnItsOwn]);
    RecordProperty("InTreeOrder", notOffered[Deleting::InTreeOrder]);
    RecordProperty("NeedsTheOffer", notOffered[Deleting::NeedsTheOffer]);
    RecordProperty("NoLineGoes", notOffered[Deleting::NoLineGoes]);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RingFreeMoveSequenceTest, ::testing::Range(1u, 121u));

} // namespace
