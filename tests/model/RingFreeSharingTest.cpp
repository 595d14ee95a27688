#include "ModelFixture.h"

#include "model/ConfigurationDeletion.h"
#include "model/ProjectWork.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/RingFreeSharing.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

using namespace bvst;
using namespace bvst::test;

namespace {

using namespace Qt::StringLiterals;

// Each part brings one circuit a unit.
std::optional<BroughtCircuitsLook> look(const QString &, const QString &) { return BroughtCircuitsLook{}; }

// The lines that brought or may have brought each of the circuits.
std::map<int, std::vector<int>> ownersOf(Project &project, std::initializer_list<int> circuits)
{
    std::map<int, std::vector<int>> owners;
    for (const int circuit : circuits)
        for (const Ownership::Owner &owner : Ownership(project).circuitOwners(circuit))
            owners[circuit].push_back(owner.partId);
    return owners;
}

// Rows of a file that does not tell who brought what, as Open leaves them:
// three module circuits that a module line of two units and one of one unit
// may each have brought, and two loops that two loop expanders may each
// have brought. The modules stand on the loops, one expander on a module
// circuit. Only one sharing leaves no line standing on what hangs from what
// it brought: the expander on the module circuit brought the loop the
// one-unit module stands on, and that module the circuit nothing hangs from.
class RingFreeSharingTest : public ModelTest {
protected:
    static constexpr int Feeding = 101; // fed by the panel's NAC 1
    static constexpr int FedA = 102;    // fed by Feeding
    static constexpr int FedB = 103;    // fed by Feeding
    static constexpr int LoopA = 104;
    static constexpr int LoopB = 105;
    static constexpr int PanelModules = 9;
    static constexpr int TwoUnits = 201; // module on LoopA
    static constexpr int OneUnit = 202;  // module on LoopB
    static constexpr int OnModule = 203; // expander on FedA
    static constexpr int OnPanel = 204;  // expander on the panel's modules circuit

    void SetUp() override
    {
        ModelTest::SetUp();
        const int nac1 = db().scalar(u"SELECT CircuitID FROM Circuit WHERE Circuit = 'NAC 1'"_s).toInt();
        insertCircuit(1, Feeding, u"NAC 7 (QV-CONTROL)"_s, 2.0, 0.0, nac1);
        insertCircuit(1, FedA, u"NAC 8 (QV-CONTROL)"_s, 2.0, 0.0, Feeding);
        insertCircuit(1, FedB, u"NAC 9 (QV-CONTROL)"_s, 2.0, 0.0, Feeding);
        insertCircuit(1, LoopA, u"SLC 2"_s, 0.15);
        insertCircuit(1, LoopB, u"SLC 3"_s, 0.15);
        insertPart(LoopA, TwoUnits, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 2);
        insertPart(LoopB, OneUnit, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
        insertPart(FedA, OnModule, u"4457"_s, u"SBSERIALBRDS"_s, 1);
        insertPart(PanelModules, OnPanel, u"4457"_s, u"SBSERIALBRDS"_s, 1);
        Ownership ownership(project);
        for (const int circuit : {Feeding, FedA, FedB})
            ownership.setCircuitOwners(circuit, {{TwoUnits, 0}, {OneUnit, 0}});
        for (const int loop : {LoopA, LoopB})
            ownership.setCircuitOwners(loop, {{OnModule, 0}, {OnPanel, 0}});
    }
    std::map<int, std::vector<int>> ownersByCircuit() { return ownersOf(project, {Feeding, FedA, FedB, LoopA, LoopB}); }
    void narrow(const OwnershipDerivation::Looks &looks)
    {
        ProjectWork work(project);
        RingFreeSharing::narrow(project, looks);
        work.commit();
    }
};

TEST_F(RingFreeSharingTest, OnlyTheSharingWithoutARingIsLeft)
{
    narrow(&look);
    const std::map<int, std::vector<int>> expected{
        {Feeding, {TwoUnits}}, {FedA, {TwoUnits}}, {FedB, {OneUnit}}, {LoopA, {OnPanel}}, {LoopB, {OnModule}}};
    EXPECT_EQ(ownersByCircuit(), expected);
}

// Without the looks the counts are not known, and only what surely hangs is
// ruled out: nothing here, where every line may have brought something else.
TEST_F(RingFreeSharingTest, WithoutLooksNothingIsGuessed)
{
    const std::map<int, std::vector<int>> before = ownersByCircuit();
    narrow({});
    EXPECT_EQ(ownersByCircuit(), before);
}

// A line that draws its own current only through an accessory hangs from
// the circuit it draws from, as one drawing through its own list does: it
// cannot have brought that circuit nor the one feeding it. What is then the
// other module's alone hangs the expander on its circuit from the loop that
// module stands on.
TEST_F(RingFreeSharingTest, ALineDrawingThroughAnAccessoryIsRuledOutForWhatItDrawsFrom)
{
    db().exec(u"INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription, SecondCircuitID, "
              "SecondCircuitDraw) VALUES (?, 1, 'BSB-24', 'Sounder Base', ?, '0.03')"_s,
              {OneUnit, QString::number(FedB)});
    narrow({});
    const std::map<int, std::vector<int>> expected{{Feeding, {TwoUnits}},
                                                   {FedA, {TwoUnits, OneUnit}},
                                                   {FedB, {TwoUnits}},
                                                   {LoopA, {OnPanel}},
                                                   {LoopB, {OnModule, OnPanel}}};
    EXPECT_EQ(ownersByCircuit(), expected);
}

// A line that alone brought as many circuits as its units bring brought no
// more, whether or not a ring could come of it: a record taken from a file
// may name it among the lines that may have brought others.
TEST_F(RingFreeSharingTest, ALineThatAloneBroughtWhatItsUnitsBringIsNoOwnerOfMore)
{
    // Nothing stands on a module circuit, so no sharing could make a ring.
    db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {PanelModules, OnModule});
    Ownership ownership(project);
    ownership.setCircuitOwners(Feeding, {{OneUnit, 1}});
    ownership.setCircuitOwners(LoopA, {{OnPanel, 1}});
    ownership.setCircuitOwners(LoopB, {{OnModule, 1}});
    narrow(&look);
    const std::map<int, std::vector<int>> expected{
        {Feeding, {OneUnit}}, {FedA, {TwoUnits}}, {FedB, {TwoUnits}}, {LoopA, {OnPanel}}, {LoopB, {OnModule}}};
    EXPECT_EQ(ownersByCircuit(), expected);
}

// A ring the rows hold whatever the sharing: nothing is ruled out.
TEST_F(RingFreeSharingTest, RowsHoldingARingAreLeftAsTheyAre)
{
    // Both modules stand on a module circuit: whichever brought it, or the
    // circuit feeding it, would stand on what hangs from its own.
    db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {FedB, OneUnit});
    db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {FedB, TwoUnits});
    const std::map<int, std::vector<int>> before = ownersByCircuit();
    narrow(&look);
    EXPECT_EQ(ownersByCircuit(), before);
}

// Two look-alike expanders that may each have brought either of two loops,
// and two look-alike control modules either of two module circuits; one
// module stands on the first loop, one expander on the first module
// circuit. That expander bringing the first loop is ring-free only where the
// other module brought the circuit it stands on: every sharing is still
// possible. The other expander moved onto that circuit as well (a write no
// deletion made), whichever expander brought the first loop stands on the
// circuit: only the other module can have brought it. The next deletion
// shares out again, though the groups read as before.
class SharingAfterAnEditTest : public ModelTest {
protected:
    static constexpr int LoopA = 104;
    static constexpr int LoopB = 105;
    static constexpr int ModuleY = 106;
    static constexpr int ModuleZ = 107;
    static constexpr int Spare = 108; // an empty circuit a deletion takes
    static constexpr int PanelModules = 9;
    static constexpr int OnLoop = 201;   // control module on LoopA
    static constexpr int OnPanel = 202;  // control module on the panel's modules circuit
    static constexpr int OnModule = 203; // expander on ModuleY
    static constexpr int Moved = 204;    // expander on the panel's modules circuit, then on ModuleY

    void SetUp() override
    {
        ModelTest::SetUp();
        insertCircuit(1, LoopA, u"SLC 2"_s, 0.15);
        insertCircuit(1, LoopB, u"SLC 3"_s, 0.15);
        insertCircuit(1, ModuleY, u"NAC 7 (QV-CONTROL)"_s, 2.0);
        insertCircuit(1, ModuleZ, u"NAC 8 (QV-CONTROL)"_s, 2.0);
        insertCircuit(1, Spare, u"NAC 9"_s, 2.0);
        insertPart(LoopA, OnLoop, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
        insertPart(PanelModules, OnPanel, u"QV-CONTROL"_s, u"IDAMODULESAD"_s, 1);
        insertPart(ModuleY, OnModule, u"4457"_s, u"SBSERIALBRDS"_s, 1);
        insertPart(PanelModules, Moved, u"4457"_s, u"SBSERIALBRDS"_s, 1);
        Ownership ownership(project);
        for (const int circuit : {ModuleY, ModuleZ})
            ownership.setCircuitOwners(circuit, {{OnLoop, 0}, {OnPanel, 0}});
        for (const int loop : {LoopA, LoopB})
            ownership.setCircuitOwners(loop, {{OnModule, 0}, {Moved, 0}});
        project.setBroughtCircuitLooks(&look);
    }
    std::map<int, std::vector<int>> ownersByCircuit() { return ownersOf(project, {LoopA, LoopB, ModuleY, ModuleZ}); }
};

TEST_F(SharingAfterAnEditTest, ALineMovedSinceTheLastSharingIsSharedOutAgainAtTheNextDeletion)
{
    {
        ProjectWork work(project);
        RingFreeSharing::narrow(project, &look);
        work.commit();
    }
    const std::map<int, std::vector<int>> open{{LoopA, {OnModule, Moved}},
                                               {LoopB, {OnModule, Moved}},
                                               {ModuleY, {OnLoop, OnPanel}},
                                               {ModuleZ, {OnLoop, OnPanel}}};
    ASSERT_EQ(ownersByCircuit(), open);
    {
        ProjectWork work(project);
        db().exec(u"UPDATE Parts SET CircuitID = ? WHERE PartID = ?"_s, {ModuleY, Moved});
        work.commit();
    }
    ConfigurationDeletion(project).deleteCircuit(Spare);
    const std::map<int, std::vector<int>> told{
        {LoopA, {OnModule, Moved}}, {LoopB, {OnModule, Moved}}, {ModuleY, {OnPanel}}, {ModuleZ, {OnLoop}}};
    EXPECT_EQ(ownersByCircuit(), told);
}

} // namespace
