#include "ModelFixture.h"

#include "model/ownership/DeletionOrder.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // The ring's circuits and lines.
    static constexpr int Nac7 = 301, Nac8 = 302, Nac9 = 303, Nac11 = 304, Slc2 = 305, Slc3 = 306;
    static constexpr int Control = 401, Control6 = 402, Second = 403, RingExpander = 404, OtherExpander = 405;
    // A module on SLC 2 brought NAC 7, which powers NAC 8 of a six-circuit
    // module; a third module draws from that module's NAC 9 and brought
    // NAC 11, on which a loop expander brought SLC 2.
    void addRing()
    {
        insertCircuit(1, Slc2, u"SLC 2"_s, 0.15);
        insertPart(Slc2, Control, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
        insertCircuit(1, Nac7, u"NAC 7 (QV-CONTROL)"_s, 2.0);
        brought(Control, Nac7);
        insertPart(slc1(), Control6, u"QV-CONTROL-6"_s, u"IDAMODULESAD"_s, 1);
        insertCircuit(1, Nac8, u"NAC 8 (QV-CONTROL-6)"_s, 2.0, 0.0, Nac7);
        insertCircuit(1, Nac9, u"NAC 9 (QV-CONTROL-6)"_s, 2.0);
        brought(Control6, Nac8);
        brought(Control6, Nac9);
        insertPart(slc1(), Second, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
        drawsFrom(Second, Nac9);
        insertCircuit(1, Nac11, u"NAC 11 (QV-CONTROL)"_s, 2.0);
        brought(Second, Nac11);
        insertPart(Nac11, RingExpander, u"4457"_s, u"SBSERIALBRDS"_s, 1);
        brought(RingExpander, Slc2);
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
    addRing();
    const HangingRelation relation(project);
    const Reach all{{Nac7, Nac8, Nac9, Nac11, Slc2}, {}, {Control, Control6, Second, RingExpander}};
    for (const int line : {Control, Control6, Second, RingExpander})
        EXPECT_EQ(relation.hangingFrom({Kind::Line, line}), all) << line;
    // The first module may not stand on the loop hanging from it, only on another.
    EXPECT_TRUE(relation.hangingFrom({Kind::Line, Control}).circuits.count(Slc2));
    EXPECT_FALSE(relation.hangingFrom({Kind::Line, Control}).circuits.count(slc1()));
    // Taking the first module's circuit would take the RingExpander with its
    // loop and the first module on it; the other two must go first.
    EXPECT_EQ(relation.mustGoFirst({Kind::Circuit, Nac7}), (std::set<int>{Control6, Second}));
    // Going whole, the first module waits for each of the others, the last of
    // which waits for it.
    EXPECT_EQ(relation.mustGoFirst({Kind::Line, Control}), (std::set<int>{Control, Control6, Second, RingExpander}));
    // Whichever line of the ring is asked, the ring is all four; a line
    // standing on a circuit of the ring hangs from it but is no part of it.
    const int Monitor = 406;
    insertPart(Slc2, Monitor, u"QV-MONITOR"_s, u"IDAMODULESAD"_s, 1);
    const HangingRelation withMonitor(project);
    for (const int line : {Control, Control6, Second, RingExpander})
        EXPECT_EQ(withMonitor.ringOf(line), (std::set<int>{Control, Control6, Second, RingExpander})) << line;
    EXPECT_EQ(withMonitor.ringOf(Monitor), std::set<int>{});
}

// Where either of two look-alike expanders on the ring's circuit may have
// brought the loop the first module stands on (an owner group), both are
// lines of the ring.
TEST_F(HangingRelationTest, LinesThatMayHaveBroughtALoopOfTheRingAreInIt)
{
    addRing();
    insertPart(Nac11, OtherExpander, u"4457"_s, u"SBSERIALBRDS"_s, 1);
    insertCircuit(1, Slc3, u"SLC 3"_s, 0.15);
    Ownership ownership(project);
    std::vector<Ownership::Owned> circuits = ownership.circuits();
    circuits.erase(
        std::remove_if(circuits.begin(), circuits.end(), [](const Ownership::Owned &c) { return c.id == Slc2; }),
        circuits.end());
    const Ownership::Owners either =
        Ownership::Owners::group(1,
                                 std::make_shared<const std::vector<Ownership::Owner>>(
                                     std::vector<Ownership::Owner>{{RingExpander, 0}, {OtherExpander, 0}}));
    circuits.push_back({Slc2, either});
    circuits.push_back({Slc3, either});
    ownership.clear();
    ownership.tellAll(circuits, {}, {});
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM CircuitOwnerGroup"_s).toInt(), 2);

    const std::set<int> ring{Control, Control6, Second, RingExpander, OtherExpander};
    const HangingRelation relation(project);
    for (const int line : ring)
        EXPECT_EQ(relation.ringOf(line), ring) << line;
    // The module that brought the expanders' circuit waits for both.
    EXPECT_EQ(relation.waitsFor({Second, 0}),
              (std::vector<HangingRelation::Unit>{{RingExpander, 0}, {OtherExpander, 0}}));
}

// What powers what: a power source its circuits, a circuit those it powers
// and the lines on it, a supply's line the power sources it alone brought.
// A power source that powers itself is named with the ring, each thing
// powered from the next; one that several supplies may have brought, with
// those supplies, where it powers every one of them.
TEST_F(HangingRelationTest, APowerSourceThatPowersItselfIsFound)
{
    constexpr int SecondSupply = 206;
    constexpr int SecondSource = 51;
    constexpr int SecondCircuit = 106;
    using Thing = HangingRelation::Thing;
    struct RingCase {
        const char *name;
        std::function<void()> rows;
        int powerSourceId; // 0: none is found
        std::vector<Thing> ring;
        std::vector<int> lines;
    };
    // The supply line and its power source with one circuit, the line on `on`.
    const auto supply = [this](int line, int source, int circuit, int on) {
        insertPart(on, line, u"QV-PS"_s, u"AUXPWRSUPPLY"_s, 1);
        insertPowerSource(source, u"QV-PS"_s, 6.0);
        insertCircuit(source, circuit, u"NAC %1 (QV-PS)"_s.arg(circuit), 2.0);
        Ownership(project).setPowerSourceOwners(source, {{line, 1}});
    };
    const std::vector<RingCase> cases{
        {"a supply on a circuit of the panel, another on a circuit of the first",
         [&] {
             insertCircuit(1, Feeding, u"NAC 7"_s, 2.0);
             supply(Supply, SupplySource, SupplyCircuit, Feeding);
             supply(SecondSupply, SecondSource, SecondCircuit, SupplyCircuit);
         },
         0,
         {},
         {}},
        {"a supply on a circuit of its own power source",
         [&] {
             insertCircuit(1, Feeding, u"NAC 7"_s, 2.0);
             supply(Supply, SupplySource, SupplyCircuit, Feeding);
             db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {SupplyCircuit, Supply});
         },
         SupplySource,
         {{Kind::PowerSource, SupplySource},
          {Kind::Line, Supply},
          {Kind::Circuit, SupplyCircuit},
          {Kind::PowerSource, SupplySource}},
         {}},
        {"a supply on a module's circuit powered from a circuit of its own power source",
         [&] {
             insertCircuit(1, Feeding, u"NAC 7"_s, 2.0);
             supply(Supply, SupplySource, SupplyCircuit, Feeding);
             insertPart(slc1(), Module, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
             insertCircuit(1, Fed, u"NAC 8 (QV-CONTROL)"_s, 2.0, 0.0, SupplyCircuit);
             brought(Module, Fed);
             db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {Fed, Supply});
         },
         SupplySource,
         {{Kind::PowerSource, SupplySource},
          {Kind::Line, Supply},
          {Kind::Circuit, Fed},
          {Kind::Circuit, SupplyCircuit},
          {Kind::PowerSource, SupplySource}},
         {}},
        {"two supplies, each on a circuit of the other's power source",
         [&] {
             insertCircuit(1, Feeding, u"NAC 7"_s, 2.0);
             supply(Supply, SupplySource, SupplyCircuit, Feeding);
             supply(SecondSupply, SecondSource, SecondCircuit, SupplyCircuit);
             db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {SecondCircuit, Supply});
         },
         SupplySource,
         {{Kind::PowerSource, SupplySource},
          {Kind::Line, Supply},
          {Kind::Circuit, SecondCircuit},
          {Kind::PowerSource, SecondSource},
          {Kind::Line, SecondSupply},
          {Kind::Circuit, SupplyCircuit},
          {Kind::PowerSource, SupplySource}},
         {}},
        {"a power source either of two supplies may have brought, both on its circuits",
         [&] {
             insertCircuit(1, Feeding, u"NAC 7"_s, 2.0);
             supply(Supply, SupplySource, SupplyCircuit, Feeding);
             supply(SecondSupply, SecondSource, SecondCircuit, Feeding);
             insertCircuit(SupplySource, Other, u"NAC 9 (QV-PS)"_s, 2.0);
             db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {SupplyCircuit, Supply});
             db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {Other, SecondSupply});
             for (const int source : {SupplySource, SecondSource})
                 Ownership(project).setPowerSourceOwners(source, {{Supply, 0}, {SecondSupply, 0}});
         },
         SupplySource,
         {},
         {Supply, SecondSupply}},
        {"a power source either of two supplies may have brought, one of them on its circuit",
         [&] {
             insertCircuit(1, Feeding, u"NAC 7"_s, 2.0);
             supply(Supply, SupplySource, SupplyCircuit, Feeding);
             supply(SecondSupply, SecondSource, SecondCircuit, Feeding);
             db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {SupplyCircuit, Supply});
             for (const int source : {SupplySource, SecondSource})
                 Ownership(project).setPowerSourceOwners(source, {{Supply, 0}, {SecondSupply, 0}});
         },
         0,
         {},
         {}},
        {"a line drawing its own current from a supply's circuit powers nothing",
         [&] {
             insertCircuit(1, Feeding, u"NAC 7"_s, 2.0);
             insertPart(slc1(), Module, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
             brought(Module, Feeding);
             supply(Supply, SupplySource, SupplyCircuit, Feeding);
             drawsFrom(Module, SupplyCircuit);
         },
         0,
         {},
         {}},
    };
    for (const RingCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.rows();
        const std::optional<HangingRelation::PowerRing> found = HangingRelation(project).powerRing();
        ASSERT_EQ(found.has_value(), c.powerSourceId != 0);
        if (!found)
            continue;
        EXPECT_EQ(found->powerSourceId, c.powerSourceId);
        EXPECT_EQ(found->ring, c.ring);
        EXPECT_EQ(found->lines, c.lines);
    }
}

// A chain of modules, each standing on the circuit the one before brought:
// each waits for the next, and a way to delete the first runs down the
// whole chain, the last module first. The chain is as long as a file may
// make it and longer than the call stack would hold, judged a line a call.
TEST_F(HangingRelationTest, ALongChainOfLinesWaitingForTheNextIsDeletedFromItsEnd)
{
    constexpr int Lines = 60000;
    constexpr int FirstLine = 1000;
    constexpr int FirstCircuit = 100000;
    {
        UnitOfWork work(db());
        Ownership ownership(project);
        int on = slc1();
        for (int i = 0; i < Lines; ++i) {
            insertPart(on, FirstLine + i, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
            insertCircuit(1, FirstCircuit + i, u"NAC %1 (QV-CONTROL)"_s.arg(i + 7), 2.0);
            ownership.bringCircuits(FirstLine + i, 1, 1, {FirstCircuit + i});
            on = FirstCircuit + i;
        }
        work.commit();
    }
    project.requery();
    const HangingRelation relation(project);
    EXPECT_EQ(relation.waitsFor({FirstLine, 0}), (std::vector<HangingRelation::Unit>{{FirstLine + 1, 0}}));
    EXPECT_EQ(relation.waitsFor({FirstLine + Lines - 1, 0}), std::vector<HangingRelation::Unit>{});
    EXPECT_EQ(deadEndOf(project, FirstLine).lines, std::vector<int>{});
    const QString message = cutOffMessage(u"It is in the way."_s, stepsFor(project, relation, {FirstLine, 0}, {}));
    EXPECT_TRUE(message.startsWith(u"It is in the way. Delete the QV-CONTROL on NAC %1 (QV-CONTROL) first, then the "
                                   "QV-CONTROL on NAC %2 (QV-CONTROL), then "_s.arg(Lines + 5)
                                       .arg(Lines + 4)))
        << message.left(300).toStdString();
    EXPECT_TRUE(message.endsWith(u", then the QV-CONTROL on NAC 7 (QV-CONTROL), then the QV-CONTROL on SLC 1. Nothing "
                                 "was deleted."_s))
        << message.right(300).toStdString();
    EXPECT_EQ(message.count(u", then "_s), Lines - 1);
}

} // namespace
