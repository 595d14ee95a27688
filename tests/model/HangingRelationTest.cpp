#include "ModelFixture.h"

#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"

#include <functional>

using namespace bvst;
using namespace bvst::test;

namespace {

using namespace Qt::StringLiterals;

using Kind = HangingRelation::Kind;
using Reach = HangingRelation::Reach;

// Small configurations, each written as rows, one for every kind of edge:
// what hangs from one thing, all the way down, and which of the lines
// hanging from it would not go with it and must go first.
class HangingRelationTest : public ModelTest {
protected:
    // Circuits of the panel's power source, unless a case says otherwise.
    static constexpr int Feeding = 101;
    static constexpr int Fed = 102;
    static constexpr int Loop = 103;
    static constexpr int Other = 104;
    static constexpr int SupplyCircuit = 105;
    static constexpr int SupplySource = 50;
    // Lines.
    static constexpr int Device = 201;
    static constexpr int Module = 202;
    static constexpr int Expander = 203;
    static constexpr int Supply = 204;
    static constexpr int Drawing = 205;

    int slc1() { return db().scalar(u"SELECT CircuitID FROM Circuit WHERE Circuit = 'SLC 1'"_s).toInt(); }
    void drawsFrom(int partId, int circuitId)
    {
        db().exec(u"UPDATE Parts SET SecondCircuitID = ?, SecondCircuitDraw = '0.05' WHERE PartID = ?"_s,
                  {QString::number(circuitId), partId});
    }
    void brought(int partId, int circuitId) { Ownership(project).setCircuitOwners(circuitId, {{partId, 1}}); }
    // The module on SLC 1 that brought the feeding circuit.
    void moduleWithItsCircuit()
    {
        insertPart(slc1(), Module, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
        insertCircuit(1, Feeding, u"NAC 7 (QV-CONTROL)"_s, 2.0);
        brought(Module, Feeding);
    }
    // The loop expander on the circuit, which brought its loop.
    void expanderOn(int circuitId)
    {
        insertPart(circuitId, Expander, u"4457"_s, u"SBSERIALBRDS"_s, 1);
        insertCircuit(1, Loop, u"SLC 2"_s, 0.15);
        brought(Expander, Loop);
    }
};

struct Case {
    const char *name;
    std::function<void()> rows;
    HangingRelation::Thing from;
    Reach hanging;
    std::set<int> first;
};

TEST_F(HangingRelationTest, EachEdgeKind)
{
    const std::vector<Case> cases{
        {"a line stands on a circuit",
         [this] {
             insertCircuit(1, Feeding, u"NAC 7 (QV-CONTROL)"_s, 2.0);
             insertPart(Feeding, Device, u"NOADDR"_s, u"IDAHEATDETCT"_s, 3);
         },
         {Kind::Circuit, Feeding},
         {{}, {}, {Device}},
         {}},
        {"a line draws its units' own current from a circuit",
         [this] {
             insertCircuit(1, Feeding, u"NAC 7 (QV-CONTROL)"_s, 2.0);
             insertPart(slc1(), Drawing, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
             drawsFrom(Drawing, Feeding);
         },
         {Kind::Circuit, Feeding},
         {{}, {}, {Drawing}},
         {Drawing}},
        {"a circuit gets its power from another circuit",
         [this] {
             insertCircuit(1, Feeding, u"NAC 7 (QV-CONTROL)"_s, 2.0);
             insertCircuit(1, Fed, u"NAC 8 (QV-CONTROL)"_s, 2.0, 0.0, Feeding);
             insertPart(Fed, Device, u"NOADDR"_s, u"IDAHEATDETCT"_s, 1);
         },
         {Kind::Circuit, Feeding},
         {{Fed}, {}, {Device}},
         {}},
        {"a circuit was brought by a line, and what stands on it",
         [this] {
             moduleWithItsCircuit();
             expanderOn(Feeding);
         },
         {Kind::Line, Module},
         {{Feeding, Loop}, {}, {Expander}},
         // The module's picker takes no circuit from under a line that
         // brought circuits of its own: the expander goes first.
         {Expander}},
        {"a line that brought nothing goes with the circuit it stands on",
         [this] {
             moduleWithItsCircuit();
             insertPart(Feeding, Device, u"NOADDR"_s, u"IDAHEATDETCT"_s, 3);
         },
         {Kind::Line, Module},
         {{Feeding}, {}, {Device}},
         {}},
        {"what a line waits for, all the way down: the owner of a fed circuit, a line drawing from it, and a line "
         "standing on what that one brought",
         [this] {
             moduleWithItsCircuit();
             insertPart(slc1(), Supply, u"QV-CONTROL-6"_s, u"IDAMODULESAD"_s, 1);
             insertCircuit(1, Fed, u"NAC 8 (QV-CONTROL-6)"_s, 2.0, 0.0, Feeding);
             brought(Supply, Fed);
             insertPart(slc1(), Drawing, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
             drawsFrom(Drawing, Fed);
             insertCircuit(1, Other, u"NAC 9 (QV-CONTROL)"_s, 2.0);
             brought(Drawing, Other);
             expanderOn(Other);
         },
         {Kind::Line, Module},
         {{Feeding, Fed, Other, Loop}, {}, {Supply, Drawing, Expander}},
         {Supply, Drawing, Expander}},
        {"a circuit that two lines may have brought hangs from each",
         [this] {
             insertPart(slc1(), Module, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
             insertPart(slc1(), Drawing, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
             insertCircuit(1, Feeding, u"NAC 7 (QV-CONTROL)"_s, 2.0);
             Ownership(project).setCircuitOwners(Feeding, {{Module, 0}, {Drawing, 0}});
         },
         {Kind::Line, Drawing},
         {{Feeding}, {}, {}},
         {}},
        {"a power source was brought by a line",
         [this] {
             insertPart(slc1(), Supply, u"QV-PS"_s, u"AUXPWRSUPPLY"_s, 1);
             insertPowerSource(SupplySource, u"QV-PS"_s, 6.0);
             insertCircuit(SupplySource, SupplyCircuit, u"NAC 1 (QV-PS)"_s, 2.0);
             Ownership(project).setPowerSourceOwners(SupplySource, {{Supply, 1}});
         },
         {Kind::Line, Supply},
         {{SupplyCircuit}, {SupplySource}, {}},
         {}},
        {"a power source's circuits",
         [this] {
             insertPowerSource(SupplySource, u"QV-PS"_s, 6.0);
             insertCircuit(SupplySource, SupplyCircuit, u"NAC 1 (QV-PS)"_s, 2.0);
             insertCircuit(SupplySource, Other, u"NAC 2 (QV-PS)"_s, 2.0);
             insertPart(Other, Device, u"NOADDR"_s, u"IDAHEATDETCT"_s, 1);
         },
         {Kind::PowerSource, SupplySource},
         {{SupplyCircuit, Other}, {}, {Device}},
         {}},
        {"the line that brought a circuit getting its power from another circuit",
         [this] {
             insertCircuit(1, Feeding, u"NAC 7 (QV-CONTROL)"_s, 2.0);
             insertPart(slc1(), Module, u"QV-CONTROL-6"_s, u"IDAMODULESAD"_s, 1);
             insertCircuit(1, Fed, u"NAC 8 (QV-CONTROL-6)"_s, 2.0, 0.0, Feeding);
             insertCircuit(1, Other, u"NAC 9 (QV-CONTROL-6)"_s, 2.0);
             brought(Module, Fed);
             brought(Module, Other);
         },
         {Kind::Circuit, Feeding},
         {{Fed, Other}, {}, {Module}},
         {Module}},
        {"what one unit brought does not hang from what another unit hangs from",
         [this] {
             insertCircuit(1, Feeding, u"NAC 7 (QV-CONTROL)"_s, 2.0);
             insertPart(slc1(), Module, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 2);
             insertCircuit(1, Fed, u"NAC 8 (QV-CONTROL)"_s, 2.0, 0.0, Feeding);
             insertCircuit(1, Other, u"NAC 9 (QV-CONTROL)"_s, 2.0);
             Ownership(project).setCircuitOwners(Fed, {{Module, 2}});
             Ownership(project).setCircuitOwners(Other, {{Module, 1}});
             insertPart(Other, Expander, u"4457"_s, u"SBSERIALBRDS"_s, 1);
         },
         {Kind::Circuit, Feeding},
         {{Fed}, {}, {Module}},
         {Module}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a new project.
        TearDown();
        SetUp();
        c.rows();
        const HangingRelation relation(project);
        EXPECT_EQ(relation.hangingFrom(c.from), c.hanging);
        EXPECT_EQ(relation.mustGoFirst(c.from), c.first);
    }
}

// The rows of a ring: a module that brought a circuit feeding another
// module's circuit, which a third module draws from, which brought the
// circuit of the expander that brought the loop the first module stands
// on. Each line hangs from itself, and must go before the line before it.
TEST_F(HangingRelationTest, ARingThroughAFedCircuitAndADrawHangsFromItself)
{
    const int nac7 = 101, nac8 = 102, nac9 = 103, nac11 = 104, slc2 = 105;
    const int control = 201, control6 = 202, second = 203, expander = 204;
    insertCircuit(1, slc2, u"SLC 2"_s, 0.15);
    insertPart(slc2, control, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
    insertCircuit(1, nac7, u"NAC 7 (QV-CONTROL)"_s, 2.0);
    brought(control, nac7);
    insertPart(slc1(), control6, u"QV-CONTROL-6"_s, u"IDAMODULESAD"_s, 1);
    insertCircuit(1, nac8, u"NAC 8 (QV-CONTROL-6)"_s, 2.0, 0.0, nac7);
    insertCircuit(1, nac9, u"NAC 9 (QV-CONTROL-6)"_s, 2.0);
    brought(control6, nac8);
    brought(control6, nac9);
    insertPart(slc1(), second, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
    drawsFrom(second, nac9);
    insertCircuit(1, nac11, u"NAC 11 (QV-CONTROL)"_s, 2.0);
    brought(second, nac11);
    insertPart(nac11, expander, u"4457"_s, u"SBSERIALBRDS"_s, 1);
    brought(expander, slc2);

    const HangingRelation relation(project);
    const Reach all{{nac7, nac8, nac9, nac11, slc2}, {}, {control, control6, second, expander}};
    for (const int line : {control, control6, second, expander})
        EXPECT_EQ(relation.hangingFrom({Kind::Line, line}), all) << line;
    EXPECT_FALSE(relation.mayStandOn(control, slc2));
    EXPECT_TRUE(relation.mayStandOn(control, slc1()));
    // Taking the first module's circuit would take the expander with its
    // loop and the first module on it; the other two must go first.
    EXPECT_EQ(relation.mustGoFirst({Kind::Circuit, nac7}), (std::set<int>{control6, second}));
    // Going whole, the first module waits for each of the others, the last of
    // which waits for it.
    EXPECT_EQ(relation.mustGoFirst({Kind::Line, control}), (std::set<int>{control, control6, second, expander}));
}

} // namespace
