#include "DeletionFixture.h"

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "delete/AddedCircuitDeletion.h"
#include "delete/PowerSupplyDeletion.h"

#include <algorithm>
#include <random>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// The pickers as a user who ticks at random would use them: some of the
// power supplies or whole units' worth of circuits that may be ticked, or
// (when clearing) all of them, then OK.
class TickingPickers final : public DeletePickers {
public:
    TickingPickers(const RuleContext &context, std::mt19937 &random) : context_(context), random_(random) { }

    void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
    {
        PowerSupplyDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        std::vector<int> allowed;
        for (const PowerSupplyDeletion::Source &source : deletion.sources())
            if (deletion.tickRefusal(source.powerSourceId).isEmpty())
                allowed.push_back(source.powerSourceId);
        std::shuffle(allowed.begin(), allowed.end(), random_);
        if (!everything && !allowed.empty())
            allowed.resize(1 + pick(static_cast<int>(allowed.size())));
        EXPECT_TRUE(deletion.commit(allowed));
        ++supplyCommits;
    }
    void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
    {
        AddedCircuitDeletion deletion(context_, row, input);
        if (deletion.load())
            return;
        const PickerCount::Wiring &wiring = deletion.wiring();
        std::vector<int> ticks = deletion.selectMaximum({});
        if (!everything) {
            // Whole units of the clicked line: a multiple of the factor.
            const int units = 1 + pick(std::max<int>(1, static_cast<int>(ticks.size()) / std::max(wiring.factor, 1)));
            ticks.resize(std::min(ticks.size(), static_cast<size_t>(units * std::max(wiring.factor, 1))));
        }
        if (deletion.ticksValid(ticks)) {
            EXPECT_TRUE(deletion.commit(ticks));
            ++circuitCommits;
        }
    }
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &, const QString &) override
    {
        ADD_FAILURE() << "no speaker-strobes here";
        return std::nullopt;
    }

    bool everything = false;
    int supplyCommits = 0;
    int circuitCommits = 0;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random_); }

    const RuleContext &context_;
    std::mt19937 &random_;
};

class DeletePickerSequenceTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = [](const QString &part) {
            return PowerSupplyChoices{}.resolve(*SupplyTemplate::load(SupplyTemplate::supplyPath(part)));
        };
        powerModulesFromResettable();
    }
    void addAndExtend(const AddRequest &r)
    {
        add(r); // a refused add changes nothing
        invariants.extendBaseline();
    }
    std::vector<std::pair<QString, QString>> lines()
    {
        std::vector<std::pair<QString, QString>> all;
        project.requery();
        for (const PowerSourceNode &source : project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    all.emplace_back(line.partNumber, circuit.name);
        return all;
    }
    QStringList names(const QString &kind)
    {
        QStringList found;
        for (const Row &row :
             db().rows(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE ? ORDER BY CircuitID"_s, {kind + u" %"_s}))
            found << row.value(u"Circuit"_s).toString();
        return found;
    }
    void deleteThrough(TickingPickers &tickers, const QString &part, const QString &circuit)
    {
        RowDeletion(context, tickers).run(rowOf(part, circuit));
    }
};

TEST_F(DeletePickerSequenceTest, RandomAddsAndPickerDeletionsEndAtANewProjectsLoads)
{
    for (const unsigned seed : {24u, 4460u, 90210u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        std::mt19937 random(seed);
        TickingPickers tickers(context, random);
        const auto pick = [&random](int n) {
            return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random);
        };
        const auto any = [&pick](const QStringList &list) { return list.value(pick(static_cast<int>(list.size()))); };
        for (int i = 0; i < 60; ++i) {
            const int kind = pick(9);
            const qint32 quantity = 1 + pick(2);
            if (kind == 0)
                addAndExtend(request(u"GRPS-24QS6"_s, quantity, u"NAC %1"_s.arg(1 + pick(4))));
            else if (kind == 1)
                addAndExtend(withCandela(request(u"VN-ST-W"_s, quantity, any(names(u"NAC"_s)), {u"VN-TR"_s}),
                                         u"15 Candela"_s, u"15"_s));
            else if (kind == 2)
                addAndExtend(request(u"QV-MON-10"_s, quantity, u"SLC 1"_s));
            else if (kind == 3)
                addAndExtend(request(u"QV-ZONE"_s, quantity, u"SLC 1"_s));
            else if (kind == 4 && !names(u"IDC"_s).filter(u"(2-Wire)"_s).isEmpty())
                addAndExtend(request(u"VT-2WPS"_s, quantity, any(names(u"IDC"_s).filter(u"(2-Wire)"_s))));
            else if (kind == 5)
                addAndExtend(request(u"QV-PS"_s, quantity, u"SLC 1"_s));
            else {
                const auto all = lines();
                if (all.empty())
                    continue;
                const auto &[part, circuit] = all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
                deleteThrough(tickers, part, circuit);
            }
            SCOPED_TRACE("step " + std::to_string(i + 1) + " kind " + std::to_string(kind));
            ASSERT_NO_FATAL_FAILURE(invariants.expectAll());
        }
        // Both pickers have deleted on the way, and there is something left to clear.
        EXPECT_GT(tickers.supplyCommits, 0);
        EXPECT_GT(tickers.circuitCommits, 0);
        EXPECT_FALSE(lines().empty());

        // Everything goes, each line through its own picker with every tick it allows.
        tickers.everything = true;
        int rounds = 0;
        for (auto all = lines(); !all.empty() && rounds < 200; all = lines(), ++rounds) {
            deleteThrough(tickers, all.back().first, all.back().second);
            ASSERT_NO_FATAL_FAILURE(invariants.expectAll());
        }
        EXPECT_EQ(count("Parts"), 0);
        EXPECT_EQ(loads(), loadsAtCreation);
        EXPECT_EQ(tableDump(db()), atCreation);
    }
}

} // namespace
