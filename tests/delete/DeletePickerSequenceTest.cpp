/*
 * Runs seeded random mixes of adds and picker-driven deletions on a new project, checking the
 * invariants after every step that acts, then deletes line after line until none is left. The end
 * state must match the loads and table dump held from creation. Parts and circuits are chosen from
 * what the project holds at that moment, so each step depends on those before it.
 */
#include "CheckedViews.h"
#include "DeletionFixture.h"
#include "TickingPickers.h"

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"

#include <random>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

class DeletePickerSequenceTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the base fixture has to be set up by this
        // explicit call.
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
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
        // The pattern needs a space after the kind: "NAC" matches "NAC 1" but not "NACX 1".
        // Ordering by CircuitID keeps an index pick repeatable for a given seed.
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
    // The grid and the bill of materials follow every step under the model tester.
    CheckedViews views{project};
};

TEST_F(DeletePickerSequenceTest, RandomAddsAndPickerDeletionsEndAtANewProjectsLoads)
{
    for (const unsigned seed : {24u, 4460u, 90210u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        std::mt19937 random(seed);
        TickingPickers tickers(context, random);
        // Gives 0 to n - 1. An empty list passes n = 0, which is raised to 1 so that the
        // distribution gets the valid range 0 to 0.
        const auto pick = [&random](int n) {
            return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random);
        };
        // With an empty list, value(0) yields an empty string instead of reading out of range, so
        // the add is still tried, with no circuit name.
        const auto any = [&pick](const QStringList &list) { return list.value(pick(static_cast<int>(list.size()))); };
        for (int i = 0; i < 60; ++i) {
            // Kinds 0 to 5 add; 6 to 8 delete, as does 4 while no 2-wire IDC exists.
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
                // These names refer into the local copy, so it must outlive the deletion.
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
        // The list is reread each round because one deletion may take several lines. The cap of
        // 200 turns a deletion that removes nothing into a failed count below, not an endless
        // loop.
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
