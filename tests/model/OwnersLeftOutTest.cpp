#include "ModelFixture.h"

#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace bvst;
using namespace bvst::test;

namespace {

using namespace Qt::StringLiterals;

// Things naming a group of four look-alike lines but a few of them: what
// each may have been brought by, asked thing by thing and line by line,
// after each write that changes the lines or the things.
class OwnersLeftOutTest : public ModelTest {
protected:
    static constexpr int A = 201, B = 202, C = 203, D = 204;
    static constexpr int T1 = 101, T2 = 102, T3 = 103;

    // T1 may be any line's but A's, T2 C's or D's, T3 any but C's.
    void tellTheGroup()
    {
        const int slc1 = db().scalar(u"SELECT CircuitID FROM Circuit WHERE Circuit = 'SLC 1'"_s).toInt();
        for (const int line : {A, B, C, D})
            insertPart(slc1, line, u"QV-MONITOR"_s, u"IDAMODULESAD"_s, 1);
        for (const int thing : {T1, T2, T3})
            insertCircuit(1, thing, u"IDC %1"_s.arg(thing), 0.04);
        const Ownership::Owners all =
            Ownership::Owners::group(1,
                                     std::make_shared<const std::vector<Ownership::Owner>>(
                                         std::vector<Ownership::Owner>{{A, 0}, {B, 0}, {C, 0}, {D, 0}}));
        Ownership ownership(project);
        ownership.tellAll({{T1, all.leavingOut({A})}, {T2, all.leavingOut({A, B})}, {T3, all.leavingOut({C})}}, {}, {});
    }
    std::vector<int> ownersOf(int thing)
    {
        std::vector<int> lines;
        for (const Ownership::Owner &owner : Ownership(project).circuitOwners(thing))
            lines.push_back(owner.partId);
        return lines;
    }
};

TEST_F(OwnersLeftOutTest, EachWriteKeepsWhatEachThingMayHaveBeenBroughtBy)
{
    using Owners = std::map<int, std::vector<int>>;
    struct Case {
        const char *write;
        std::function<void(Ownership &)> change;
        Owners expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Ownership &) {}, {{T1, {B, C, D}}, {T2, {C, D}}, {T3, {A, B, D}}}},
        {"a line goes", [](Ownership &o) { o.forgetLine(D); }, {{T1, {B, C}}, {T2, {C}}, {T3, {A, B}}}},
        {"a line left out of one thing joins one that is not",
         [](Ownership &o) { o.joinLine(A, B, 1, 1); },
         {{T1, {B, C, D}}, {T2, {C, D}}, {T3, {B, D}}}},
        {"a line joins one left out of that thing",
         [](Ownership &o) { o.joinLine(B, A, 1, 1); },
         {{T1, {A, C, D}}, {T2, {C, D}}, {T3, {A, D}}}},
        {"the user says which a line brought",
         [](Ownership &o) { o.settle(C, {T1}, {}); },
         {{T1, {C}}, {T2, {D}}, {T3, {A, B, D}}}},
        {"lines are ruled out of a thing",
         [](Ownership &o) {
             o.setCircuitOwners(T3, {{A, 0}, {B, 0}});
         },
         {{T1, {B, C, D}}, {T2, {C, D}}, {T3, {A, B}}}},
        {"a thing goes",
         [](Ownership &o) { o.forget(Ownership::Kind::Circuit, {T1}); },
         {{T1, {}}, {T2, {C, D}}, {T3, {A, B, D}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.write);
        db().exec(u"DELETE FROM Parts"_s);
        db().exec(u"DELETE FROM Circuit WHERE CircuitID IN (101, 102, 103)"_s);
        Ownership ownership(project);
        ownership.clear();
        tellTheGroup();
        c.change(ownership);
        for (const auto &[thing, lines] : c.expected)
            EXPECT_EQ(ownersOf(thing), lines) << thing;
        // Line by line, the things each may have brought.
        for (const int line : {A, B, C, D}) {
            std::vector<int> things;
            for (const Ownership::Owned &owned : ownership.circuitsOf(line))
                things.push_back(owned.id);
            std::vector<int> expected;
            for (const auto &[thing, lines] : c.expected)
                if (std::find(lines.begin(), lines.end(), line) != lines.end())
                    expected.push_back(thing);
            std::sort(things.begin(), things.end());
            EXPECT_EQ(things, expected) << line;
            // And the other lines that may have brought one of them, of
            // every thing and of T2 and T3 alone.
            for (const std::optional<std::vector<int>> &among :
                 {std::optional<std::vector<int>>{}, std::optional<std::vector<int>>{{T2, T3}}}) {
                std::set<int> others;
                for (const auto &[thing, lines] : c.expected)
                    if ((!among || std::ranges::count(*among, thing) > 0) && std::ranges::count(lines, line) > 0)
                        for (const int other : lines)
                            if (other != line)
                                others.insert(other);
                EXPECT_EQ(ownership.othersSharing(Ownership::Kind::Circuit, line, among), others)
                    << line << (among ? " among T2 and T3" : "");
            }
        }
        // A thing left with one line names it alone; no line is left out
        // of a thing naming no group, and the lines left out are few.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CircuitOwnerGroupExcept WHERE CircuitID NOT IN (SELECT "
                              "CircuitID FROM CircuitOwnerGroup)"_s)
                      .toInt(),
                  0);
        for (const auto &[thing, lines] : c.expected) {
            if (lines.size() == 1) {
                EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CircuitOwnerGroup WHERE CircuitID = ?"_s, {thing}).toInt(),
                          0)
                    << thing;
            }
        }
    }
}

// What hangs from a line follows a thing of its group only where the thing
// does not leave the line out.
TEST_F(OwnersLeftOutTest, NothingHangsFromALineThatAThingLeavesOut)
{
    tellTheGroup();
    const HangingRelation relation(project);
    const std::map<int, std::set<int>> hanging = {{A, {T3}}, {B, {T1, T3}}, {C, {T1, T2}}, {D, {T1, T2, T3}}};
    for (const auto &[line, things] : hanging)
        EXPECT_EQ(relation.hangingFrom({HangingRelation::Kind::Line, line}).circuits, things) << line;
}

} // namespace
