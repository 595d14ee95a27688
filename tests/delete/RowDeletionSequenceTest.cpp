#include "CheckedViews.h"
#include "DeletionFixture.h"

#include "model/CurrentArithmetic.h"

#include <random>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Seeded random adds and deletions through the Delete button on the shipped
// data set; after every step the invariants hold, and once every line is
// deleted the loads, the bill of materials and the circuits are those of a
// new project, bit for bit.
class GridDeletionSequenceTest : public GridDeletionTest {
protected:
    void addAndExtend(const AddRequest &r)
    {
        add(r); // a refused add changes nothing
        invariants.extendBaseline();
    }
    // The lines the button deletes itself (not through a picker), in table order.
    std::vector<std::pair<QString, QString>> ordinaryLines()
    {
        std::vector<std::pair<QString, QString>> lines;
        project.requery();
        const RowDeletion flow(context, pickers);
        for (const PowerSourceNode &source : project.tree().powerSources())
            for (const CircuitNode &circuit : source.circuits)
                for (const PartLine &line : circuit.parts)
                    if (flow.routeOf(line) == DeleteRoute::Ordinary)
                        lines.emplace_back(line.partNumber, circuit.name);
        return lines;
    }
    // After a deletion no box but its questions; an add may have been refused.
    void checkStep(const std::string &step, bool deletion)
    {
        SCOPED_TRACE(step);
        invariants.expectAll();
        EXPECT_EQ(frozenDepth, 0);
        for (const MessagePrompt &prompt : prompts->messages)
            if (deletion) {
                EXPECT_TRUE(prompt.buttons == PromptButtons::OkCancel || prompt.buttons == PromptButtons::YesNo)
                    << prompt.text.toStdString();
            }
        prompts->messages.clear();
    }
    // The grid and the bill of materials follow every step under the model tester.
    CheckedViews views{project};
};

TEST_F(GridDeletionSequenceTest, RandomAddsAndDeletionsEndAtANewProjectsLoads)
{
    for (const unsigned seed : {4460u, 7u, 2026u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        powerOptionsFromConstantPower();
        // The second loop holds 0.4 A of the panel supply of its own: the
        // baseline takes it with the new circuit.
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
        invariants.extendBaseline();

        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        const auto loop = [&pick] { return pick(2) ? u"SLC 1"_s : u"SLC 2"_s; };
        for (int i = 0; i < 40; ++i) {
            const int kind = pick(7);
            const qint32 quantity = 1 + pick(3);
            bool deleting = false;
            if (kind == 0)
                addAndExtend(request(u"QV-PS"_s, quantity, loop()));
            else if (kind == 1)
                addAndExtend(withCandela(request(u"VN-ST-W"_s, quantity, u"NAC %1"_s.arg(1 + pick(4)), {u"VN-TR"_s}),
                                         u"15/75 Candela"_s, u"1575"_s));
            else if (kind == 2)
                addAndExtend(request(u"QV-DH-PSA"_s, quantity, loop(), {u"BSB-24"_s}));
            else if (kind == 3) {
                // A module on the second loop, with circuits and second-circuit loads of its own.
                powerModulesFromResettable();
                addAndExtend(request(u"QV-ZONE"_s, quantity, u"SLC 2"_s));
                powerOptionsFromConstantPower();
            } else if (kind == 4 && project.circuitNames().key(u"IDC 1 (2-Wire)"_s) >= 1)
                addAndExtend(request(u"VT-2WPS"_s, quantity, u"IDC 1 (2-Wire)"_s));
            else {
                deleting = true;
                const auto lines = ordinaryLines();
                if (lines.empty())
                    continue;
                const auto &[part, circuit] = lines[static_cast<size_t>(pick(static_cast<int>(lines.size())))];
                if (part == "LXM-7"_L1)
                    continue; // goes last
                deleteLine(part, circuit);
            }
            ASSERT_NO_FATAL_FAILURE(
                checkStep("step " + std::to_string(i + 1) + " kind " + std::to_string(kind), deleting));
        }
        ASSERT_GE(count("Parts"), 3);

        // Everything goes: the second loop first (with what is on it and what its modules brought), then the rest.
        prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
        prompts->answers.clear();
        ASSERT_NO_FATAL_FAILURE(checkStep("the second loop", true));
        for (auto lines = ordinaryLines(); !lines.empty(); lines = ordinaryLines()) {
            deleteLine(lines.front().first, lines.front().second);
            ASSERT_NO_FATAL_FAILURE(checkStep("clearing " + lines.front().first.toStdString(), true));
        }
        EXPECT_EQ(count("Parts"), 0);
        EXPECT_EQ(loads(), loadsAtCreation);
        EXPECT_EQ(tableDump(db()), atCreation);
    }
}

} // namespace
