#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "OtherProgram.h"
#include "SavedProject.h"

#include "delete/AddedCircuitDeletion.h"
#include "delete/OwnershipQuestions.h"
#include "delete/PowerSupplyDeletion.h"
#include "model/Circuits.h"
#include "model/ConfigurationDeletion.h"
#include "model/ProjectWork.h"
#include "model/ownership/DeletionOrder.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;
using By = HangingRelation::Deletion::By;

// What must go before a deletion can is decided once, by the relation,
// before anything is written: the deletion refuses from that answer, and
// both pickers' tick refusals ask it too. Each configuration is built
// through the add, saved and opened as File > Open opens it.
class OneDecisionTest : public GridDeletionTest {
public:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // A control module on SLC 1 drawing its own current from, and powering
    // the circuit it brings (NAC 7) from, "Constant-Power 1".
    void addModule()
    {
        powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    }
    // A 2871 on the circuit, with its power source and five circuits.
    void addSupplyOn(const QString &circuit)
    {
        interactions.askPowerSupply = supplyAsOffered;
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 1, circuit)));
        invariants.extendBaseline();
    }
    void addSupply() { addSupplyOn(u"NAC 1"_s); }
    // On the control module's NAC 7.
    void addSupplyOnModule() { addSupplyOn(u"NAC 7 (QV-CONTROL)"_s); }
    // A six-circuit control module on the circuit, drawing its own current
    // from `second`, its circuits powered from `links`.
    void addSixCircuitModule(const QString &circuit, const QString &second, WireStyle style, const QStringList &links)
    {
        powerModulesFrom(second, style, links);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, circuit)));
        invariants.extendBaseline();
    }
    int supplySource()
    {
        return db().scalar(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = '2871'"_s).toInt();
    }
    // The supply's first circuit of the kind ("NAC", "Constant-Power").
    QString supplyCircuit(const QString &kind)
    {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? AND Circuit LIKE ? ORDER BY CircuitID "
                    "LIMIT 1"_s,
                    {supplySource(), kind + u" %"_s})
            .toString();
    }
    void addStrobe(const QString &circuit)
    {
        ASSERT_NO_FATAL_FAILURE(
            expectAdded(withCandela(request(u"VN-ST-W"_s, 1, circuit), u"15/75 Candela"_s, u"1575"_s)));
    }
    // The project saved, without what it says of who brought what where asked.
    QString saved(bool withoutRecord)
    {
        const QString path = saveAsTheProgramDoes(project, folder.filePath(u"decision.bvs"_s));
        if (withoutRecord) {
            EXPECT_TRUE(stripOwnership(path));
        }
        return path;
    }
    void open(const QString &path)
    {
        project.reset();
        ASSERT_TRUE(openAsTheProgramDoes(project, path));
        prompts->messages.clear();
    }
    // How the relation names what is in the way: each line that holds it.
    QStringList inTheWay(const HangingRelation::Weighed &weighed)
    {
        const Ownership ownership(project);
        QStringList names;
        for (const HangingRelation::InTheWay &found : weighed.inTheWay) {
            std::vector<int> lines = found.lines;
            if (lines.empty() && found.unit.partId != 0)
                lines.push_back(found.unit.partId);
            for (const int line : lines)
                if (const QString name = ownership.lineName(line); !names.contains(name))
                    names << name;
        }
        return names;
    }
    // The deletion as the picker's OK makes it, without the picker's own
    // check: "" where it went, else the refusal.
    QString deletionSays(const std::function<void(ConfigurationDeletion &)> &deletes)
    {
        QString failure;
        const bool went = runProjectDeletion(
            project,
            [&] {
                ConfigurationDeletion deletion(project);
                deletes(deletion);
            },
            ReadAfterWrites::TreeAndCircuitNames, &failure);
        invariants.expectAll();
        return went ? QString() : failure;
    }
    // Deleting the control module's first unit is refused with `advice`;
    // carried out as the user reads each step when taking it, the advice
    // lets the module go, and the module lines with it.
    void expectModuleAdviceLeadsOut(const PartRowSnapshot &module, const std::string &advice)
    {
        const QString refusal =
            deletionSays([&](ConfigurationDeletion &deletion) { deletion.deleteUnits(module.line, {1}); });
        EXPECT_EQ(refusal.toStdString(), advice);
        DeletingUser user(context);
        EXPECT_TRUE(followAdvice(project, context, user, user, invariants, *prompts, module.line.partId, refusal,
                                 {"the advice", {}}));
        EXPECT_EQ(lines(u"QV-CONTROL-6"_s), 0);
        EXPECT_EQ(lines(u"QV-CONTROL"_s), 0);
    }
    // Carried out as the user reads each step, the advice of `refusal` lets
    // the line go, and every line then deletes.
    void expectAdviceLetsTheLineGo(int partId, const QString &refusal)
    {
        DeletingUser user(context);
        EXPECT_TRUE(
            followAdvice(project, context, user, user, invariants, *prompts, partId, refusal, {"the advice", {}}));
        EXPECT_FALSE(findLineRow(project, partId).has_value());
        expectEveryLineDeletes(project, context, invariants, *prompts, false);
    }
    // Delete on the supply is refused by the supply count with `advice`;
    // carried out as the user reads each step, the advice lets the supply
    // go, the module (`part` on `circuit`) keeps `unitsLeft` units, and
    // every line then deletes.
    void expectSupplyCountAdviceLeadsOut(const PartRowSnapshot &supply, const std::string &advice, const QString &part,
                                         const QString &circuit, qint32 unitsLeft)
    {
        DeletingUser user(context);
        RowDeletion(context, user).run(supply);
        invariants.expectAll();
        ASSERT_TRUE(findLineRow(project, supply.line.partId).has_value());
        ASSERT_FALSE(prompts->messages.isEmpty());
        const QString refusal = prompts->messages.last().text;
        EXPECT_EQ(refusal.toStdString(),
                  "Cannot Delete Power Supply! The 2871 power supplies left could not keep the power sources left "
                  "without one of them standing on a circuit of a part that draws power from its own power source. "
                      + advice + " Nothing was deleted.");
        EXPECT_TRUE(followAdvice(project, context, user, user, invariants, *prompts, supply.line.partId, refusal,
                                 {"the advice", {}}));
        EXPECT_FALSE(findLineRow(project, supply.line.partId).has_value());
        EXPECT_EQ(rowOf(part, circuit).line.quantity, unitsLeft);
        expectEveryLineDeletes(project, context, invariants, *prompts, false);
    }
    AddedCircuitDeletion modulePicker(const PartRowSnapshot &row)
    {
        const auto input = DeleteRules::addedCircuitPicker(row.line.vType, row.line.partNumber, row.line.quantity,
                                                           Circuits(project).circuitPowerSourceId(row.line.circuitId));
        EXPECT_TRUE(input.has_value());
        AddedCircuitDeletion picker(context, row, input.value_or(AddedCircuitPickerInput{}));
        EXPECT_FALSE(picker.load());
        return picker;
    }

    QTemporaryDir folder;
};

// What one deletion is told: the lines the relation finds in its way, the
// picker's refusal of the tick ("" where it may be ticked) and the
// deletion's refusal ("" where it goes).
struct Verdict {
    QStringList inTheWay;
    const char *refusal;
    const char *cutOff;
};
struct EdgeRow {
    const char *name;
    // Adds what hangs from the module's circuit NAC 7 and from the supply's
    // power source: `supplyNac` and `supplyConstant` name two of its circuits.
    std::function<void(OneDecisionTest &, const QString &supplyNac, const QString &supplyConstant)> hang;
    bool withoutRecord;
    Verdict module; // the control module's unit with NAC 7
    Verdict supply; // the 2871's power source
};

// One row for each kind of edge of the relation, from the module's NAC 7
// (the module's picker ticks it) and from the supply's power source (the
// supply's picker ticks it): the relation, the deletion and the picker
// agree on each. A circuit several lines may have brought (after Open
// without the record) is held by each of them: no line may be left holding
// fewer things than its units bring, so each must go first, or the user
// settles who brought it when deleting one of them.
TEST_F(OneDecisionTest, TheRelationTheDeletionAndBothPickersAgreeOnEachKindOfEdge)
{
    const std::vector<EdgeRow> rows{
        {"a line that brought nothing stands on the circuit",
         [](OneDecisionTest &t, const QString &nac, const QString &) {
             t.addStrobe(u"NAC 7 (QV-CONTROL)"_s);
             t.addStrobe(nac);
         },
         false,
         {{}, "", ""},
         {{}, "", ""}},
        {"a line that brought circuits of its own stands on the circuit",
         [](OneDecisionTest &t, const QString &nac, const QString &) {
             t.expectAdded(t.request(u"4457"_s, 1, u"NAC 7 (QV-CONTROL)"_s));
             t.expectAdded(t.request(u"4457"_s, 1, nac));
         },
         false,
         {{u"the 4457 on NAC 7 (QV-CONTROL)"_s},
          "Cannot Delete Circuit! This circuit currently has parts that add additional circuits to the configuration "
          "connected to it. You will have to remove the 4457 on NAC 7 (QV-CONTROL) from this circuit in order to "
          "delete it.",
          "The 4457 on NAC 7 (QV-CONTROL), which brought circuits or power sources of its own, stands on NAC 7 "
          "(QV-CONTROL), which this deletion would take with it. Delete the 4457 on NAC 7 (QV-CONTROL) first. "
          "Nothing was deleted."},
         // The supply's picker takes a line that brought no power source
         // along, with what it brought.
         {{}, "", ""}},
        {"a supply stands on the circuit",
         [](OneDecisionTest &t, const QString &nac, const QString &) {
             t.interactions.askPowerSupply = supplyAsOffered;
             t.expectAdded(t.request(u"GRPS-24QS6"_s, 1, u"NAC 7 (QV-CONTROL)"_s));
             t.expectAdded(t.request(u"GRPS-24QS6"_s, 1, nac));
             t.invariants.extendBaseline();
         },
         false,
         {{u"the GRPS-24QS6 on NAC 7 (QV-CONTROL)"_s},
          "Cannot Delete Circuit! This circuit currently has parts that add additional circuits to the configuration "
          "connected to it. You will have to remove the GRPS-24QS6 on NAC 7 (QV-CONTROL) from this circuit in order to "
          "delete it.",
          "The GRPS-24QS6 on NAC 7 (QV-CONTROL), which brought circuits or power sources of its own, stands on NAC 7 "
          "(QV-CONTROL), which this deletion would take with it. Delete the GRPS-24QS6 on NAC 7 (QV-CONTROL) first. "
          "Nothing was deleted."},
         {{u"the GRPS-24QS6 on NAC 8"_s},
          "Cannot Delete Power Supply! This power supply currently has other power supplies connected to it. You "
          "will have to remove the GRPS-24QS6 on NAC 8 in order to delete this power supply.",
          "The GRPS-24QS6 on NAC 8, which brought circuits or power sources of its own, stands on NAC 8, which this "
          "deletion would take with it. Delete the GRPS-24QS6 on NAC 8 first. Nothing was deleted."}},
        {"a unit draws its own current from the circuit",
         [](OneDecisionTest &t, const QString &, const QString &constant) {
             t.powerModulesFrom(u"NAC 7 (QV-CONTROL)"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
             t.expectAdded(t.request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s));
             t.powerModulesFrom(constant, WireStyle::ClassA,
                                {u"Constant-Power 1"_s, u"Constant-Power 1"_s, u"Constant-Power 1"_s});
             t.expectAdded(t.request(u"QV-CONTROL-6"_s, 1, u"Resettable 1"_s));
         },
         false,
         {{u"the QV-CONTROL on Resettable 1"_s},
          "Cannot Delete Circuit! This circuit currently has parts or accessories drawing power from it. You will "
          "have to remove the QV-CONTROL on Resettable 1 in order to delete it.",
          "The QV-CONTROL on Resettable 1 draws its own current from NAC 7 (QV-CONTROL), which this deletion would "
          "take with it. Delete the QV-CONTROL on Resettable 1 first. Nothing was deleted."},
         {{u"the QV-CONTROL-6 on Resettable 1"_s},
          "Cannot Delete Power Supply! This power supply currently has parts or accessories from another power "
          "source drawing power from this power supplies circuits. You will have to remove QV-CONTROL-6 in order "
          "to delete this power supply.",
          "The QV-CONTROL-6 on Resettable 1 draws its own current from Constant-Power 2, which this deletion would "
          "take with it. Delete the QV-CONTROL-6 on Resettable 1 first. Nothing was deleted."}},
        {"a circuit one line brought gets its power from the circuit",
         [](OneDecisionTest &t, const QString &, const QString &constant) {
             t.powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassA,
                                {u"NAC 7 (QV-CONTROL)"_s, u"Constant-Power 1"_s, u"Constant-Power 1"_s});
             t.expectAdded(t.request(u"QV-CONTROL-6"_s, 1, u"Resettable 1"_s));
             t.powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {constant});
             t.expectAdded(t.request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s));
         },
         false,
         {{u"the QV-CONTROL-6 on Resettable 1"_s},
          "Cannot Delete Circuit! This circuit currently has other circuits getting power from it. You will have to "
          "remove NAC 8 (QV-CONTROL-6) in order to delete it.",
          "NAC 8 (QV-CONTROL-6), which the QV-CONTROL-6 on Resettable 1 brought, gets its power from NAC 7 "
          "(QV-CONTROL), which this deletion would take with it. Delete the QV-CONTROL-6 on Resettable 1 first. "
          "Nothing was deleted."},
         {{u"the QV-CONTROL on Resettable 1"_s},
          "Cannot Delete Power Supply! This power supply currently has other circuits from intelligent devices "
          "getting power from this power supply. You will have to remove NAC 11 (QV-CONTROL) in order to delete "
          "this power supply.",
          "NAC 11 (QV-CONTROL) gets its power from Constant-Power 2, which this deletion would take with it. Delete "
          "the QV-CONTROL on Resettable 1 first. Nothing was deleted."}},
        {"a circuit either of two lines may have brought gets its power from the circuit",
         [](OneDecisionTest &t, const QString &, const QString &constant) {
             t.powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassA,
                                {u"NAC 7 (QV-CONTROL)"_s, u"Constant-Power 1"_s, u"Constant-Power 1"_s});
             t.expectAdded(t.request(u"QV-CONTROL-6"_s, 1, u"Resettable 1"_s));
             t.powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassA,
                                {constant, u"Constant-Power 1"_s, u"Constant-Power 1"_s});
             t.expectAdded(t.request(u"QV-CONTROL-6"_s, 1, u"SLC 1"_s));
         },
         true,
         {{u"the QV-CONTROL-6 on Resettable 1"_s, u"the QV-CONTROL-6 on SLC 1"_s},
          "Cannot Delete Circuit! This circuit currently has other circuits getting power from it. You will have to "
          "remove NAC 8 (QV-CONTROL-6) in order to delete it.",
          "NAC 8 (QV-CONTROL-6), which the QV-CONTROL-6 on Resettable 1 or the QV-CONTROL-6 on SLC 1 may have "
          "brought, gets its power from NAC 7 (QV-CONTROL), which this deletion would take with it. Delete the "
          "QV-CONTROL-6 on Resettable 1 first, then the QV-CONTROL-6 on SLC 1. Nothing was deleted."},
         {{u"the QV-CONTROL-6 on Resettable 1"_s, u"the QV-CONTROL-6 on SLC 1"_s},
          "Cannot Delete Power Supply! This power supply currently has other circuits from intelligent devices "
          "getting power from this power supply. You will have to remove NAC 11 (QV-CONTROL-6) in order to delete "
          "this power supply.",
          "NAC 11 (QV-CONTROL-6) gets its power from Constant-Power 2, which this deletion would take with it. "
          "Delete the QV-CONTROL-6 on Resettable 1 first, then the QV-CONTROL-6 on SLC 1. Nothing was deleted."}},
    };
    for (const EdgeRow &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(addModule());
        ASSERT_NO_FATAL_FAILURE(addSupply());
        ASSERT_NO_FATAL_FAILURE(row.hang(*this, supplyCircuit(u"NAC"_s), supplyCircuit(u"Constant-Power"_s)));
        invariants.expectAll();
        const QString path = saved(row.withoutRecord);
        ASSERT_NO_FATAL_FAILURE(open(path));

        const PartRowSnapshot module = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
        const PartRowSnapshot supply = rowOf(u"2871"_s, u"NAC 1"_s);
        const int nac7 = circuitId(u"NAC 7 (QV-CONTROL)"_s);
        const int source = supplySource();
        const std::shared_ptr<const HangingRelation> relation = HangingRelation::of(project);
        const QStringList moduleInTheWay =
            inTheWay(relation->weigh({By::CircuitPicker, {module.line.partId}, {}, {nac7}, {}, {}, {}, 0}));
        const QStringList supplyInTheWay =
            inTheWay(relation->weigh({By::SupplyPicker, {}, {}, {}, {source}, {supply.line.partId}, {}, 0}));
        const QString moduleRefusal = modulePicker(module).tickRefusal(nac7);
        PowerSupplyDeletion supplyPicker(context, supply, DeleteRules::powerSupplyPicker(u"2871"_s, 1));
        ASSERT_FALSE(supplyPicker.load());
        const QString supplyRefusal = supplyPicker.tickRefusal(source);
        const QString moduleCutOff =
            deletionSays([&](ConfigurationDeletion &deletion) { deletion.deleteUnits(module.line, {1}); });
        ASSERT_NO_FATAL_FAILURE(open(path));
        const QString supplyCutOff = deletionSays([&](ConfigurationDeletion &deletion) {
            deletion.deletePowerSources({source}, u"2871"_s, supply.line.partId);
        });

        EXPECT_EQ(moduleInTheWay, row.module.inTheWay);
        EXPECT_EQ(moduleRefusal.toStdString(), row.module.refusal);
        EXPECT_EQ(moduleCutOff.toStdString(), row.module.cutOff);
        EXPECT_EQ(supplyInTheWay, row.supply.inTheWay);
        EXPECT_EQ(supplyRefusal.toStdString(), row.supply.refusal);
        EXPECT_EQ(supplyCutOff.toStdString(), row.supply.cutOff);
        // One answer: each refuses exactly where the relation finds something in the way.
        EXPECT_EQ(moduleRefusal.isEmpty(), moduleInTheWay.isEmpty());
        EXPECT_EQ(moduleCutOff.isEmpty(), moduleInTheWay.isEmpty());
        EXPECT_EQ(supplyRefusal.isEmpty(), supplyInTheWay.isEmpty());
        EXPECT_EQ(supplyCutOff.isEmpty(), supplyInTheWay.isEmpty());
    }
}

// The second circuit a unit draws its own current from, asked of a file
// without the record: a control module on SLC 1 brought NAC 7, which powers
// NAC 8 of a six-circuit control module; a second control module, drawing
// from that module's NAC 9, joined the first line as its unit 2. A unit may
// not draw from what hangs from its own circuits through the line that
// brought a circuit they power: unit 1 from NAC 9. Ticking unit 2's circuit
// offers it NAC 9 alone, and after that answer every line deletes.
TEST_F(OneDecisionTest, TheSecondCircuitQuestionOffersOnlyWhatLeavesEveryLineDeletable)
{
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"Resettable 1"_s, u"Resettable 1"_s, WireStyle::ClassA,
                                                {u"NAC 7 (QV-CONTROL)"_s, u"Resettable 1"_s, u"Resettable 1"_s}));
    powerModulesFrom(u"NAC 9 (QV-CONTROL-6)"_s, WireStyle::ClassB, {u"Resettable 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    const int second = db().scalar(u"SELECT MAX(CircuitID) FROM Circuit WHERE Circuit LIKE '% (QV-CONTROL)'"_s).toInt();
    const QString secondName = Circuits(project).circuitName(second);
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    AddedCircuitDeletion picker = modulePicker(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s));
    QList<std::pair<QStringList, QString>> asked;
    picker.setChooser([&asked](const QStringList &circuits, const QString &prompt) -> std::optional<QStringList> {
        asked.append({circuits, prompt});
        return circuits.mid(0, 1);
    });
    ASSERT_TRUE(picker.ticksValid({second}));
    EXPECT_TRUE(picker.commit({second}));
    invariants.expectAll();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().second,
              OwnershipQuestions::secondCircuitQuestion(secondName, u"the QV-CONTROL on SLC 1"_s));
    EXPECT_EQ(asked.front().first, QStringList{u"NAC 9 (QV-CONTROL-6)"_s});
    EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 1);
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
}

// A circuit either of two lines may have brought (a file without the
// record) gets its power from a circuit another line brought: the relation,
// the deletion and the module's picker give one answer. Both lines must go
// first, or the user settles who brought it when deleting one of them;
// carried out, the advice lets the deletion go.
TEST_F(OneDecisionTest, AFedCircuitSeveralLinesMayHaveBroughtIsHeldByEachOfThem)
{
    ASSERT_NO_FATAL_FAILURE(addModule());
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassA,
                     {u"NAC 7 (QV-CONTROL)"_s, u"Constant-Power 1"_s, u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"Resettable 1"_s)));
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassA,
                     {u"Constant-Power 1"_s, u"Constant-Power 1"_s, u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"SLC 1"_s)));
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    const PartRowSnapshot module = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    const int either = rowOf(u"QV-CONTROL-6"_s, u"Resettable 1"_s).line.partId;
    const int other = rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s).line.partId;
    const int nac7 = circuitId(u"NAC 7 (QV-CONTROL)"_s);
    const int fed = circuitId(u"NAC 8 (QV-CONTROL-6)"_s);
    ASSERT_EQ(Ownership(project).circuitOwners(fed), (std::vector<Ownership::Owner>{{either, 0}, {other, 0}}));

    const std::shared_ptr<const HangingRelation> relation = HangingRelation::of(project);
    EXPECT_EQ(relation->mustGoFirst({HangingRelation::Kind::Circuit, nac7}), (std::set<int>{either, other}));
    EXPECT_EQ(modulePicker(module).tickRefusal(nac7).toStdString(),
              "Cannot Delete Circuit! This circuit currently has other circuits getting power from it. You will have "
              "to remove NAC 8 (QV-CONTROL-6) in order to delete it.");
    const QStringList before = everyWorkingTable(db());
    EXPECT_EQ(
        deletionSays([&](ConfigurationDeletion &deletion) { deletion.deleteUnits(module.line, {1}); }).toStdString(),
        "NAC 8 (QV-CONTROL-6), which the QV-CONTROL-6 on Resettable 1 or the QV-CONTROL-6 on SLC 1 may have "
        "brought, gets its power from NAC 7 (QV-CONTROL), which this deletion would take with it. Delete the "
        "QV-CONTROL-6 on Resettable 1 first, then the QV-CONTROL-6 on SLC 1. Nothing was deleted.");
    EXPECT_EQ(everyWorkingTable(db()), before);

    // The advice carried out, each step as the Delete button takes it.
    DeletingUser user(context);
    for (const char *circuit : {"Resettable 1", "SLC 1"}) {
        SCOPED_TRACE(circuit);
        RowDeletion(context, user).run(rowOf(u"QV-CONTROL-6"_s, QLatin1String(circuit)));
        invariants.expectAll();
        EXPECT_FALSE(findPartRow(project, u"QV-CONTROL-6"_s, QLatin1String(circuit)).has_value());
    }
    RowDeletion(context, user).run(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s));
    invariants.expectAll();
    EXPECT_EQ(lines(u"QV-CONTROL"_s), 0);
}

// A control module's NAC 7 powers NAC 8 of a six-circuit module, which
// cannot go before the two supplies standing on its NAC 9 and NAC 10: the
// advice names both supplies, each before the module they wait on, and
// carried out in its order it lets the control module go.
TEST_F(OneDecisionTest, AdviceNamesEveryLineALineInTheWayWaitsFor)
{
    ASSERT_NO_FATAL_FAILURE(addModule());
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"Resettable 1"_s, u"Resettable 1"_s, WireStyle::ClassA,
                                                {u"NAC 7 (QV-CONTROL)"_s, u"Resettable 1"_s, u"Resettable 1"_s}));
    invariants.extendBaseline();
    interactions.askPowerSupply = supplyAsOffered;
    for (const QString &circuit : {u"NAC 9 (QV-CONTROL-6)"_s, u"NAC 10 (QV-CONTROL-6)"_s}) {
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"2871"_s, 1, circuit)));
        invariants.extendBaseline();
    }
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(open(saved(false)));

    const PartRowSnapshot module = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    const QString refusal =
        deletionSays([&](ConfigurationDeletion &deletion) { deletion.deleteUnits(module.line, {1}); });
    EXPECT_EQ(refusal.toStdString(),
              "NAC 8 (QV-CONTROL-6), which the QV-CONTROL-6 on Resettable 1 brought, gets its power from NAC 7 "
              "(QV-CONTROL), which this deletion would take with it. Delete the 2871 on NAC 9 (QV-CONTROL-6) first, "
              "then the 2871 on NAC 10 (QV-CONTROL-6), then the QV-CONTROL-6 on Resettable 1. Nothing was deleted.");

    // The advice carried out, each step as the Delete button takes it (the
    // supplies' picker ticks both supplies' power sources: the second line
    // goes with the first).
    DeletingUser user(context);
    for (const auto &[part, circuit] :
         {std::pair{u"2871"_s, u"NAC 9 (QV-CONTROL-6)"_s}, std::pair{u"2871"_s, u"NAC 10 (QV-CONTROL-6)"_s},
          std::pair{u"QV-CONTROL-6"_s, u"Resettable 1"_s}}) {
        SCOPED_TRACE(circuit.toStdString());
        if (const std::optional<PartRowSnapshot> row = findPartRow(project, part, circuit)) {
            RowDeletion(context, user).run(*row);
            invariants.expectAll();
            EXPECT_FALSE(findPartRow(project, part, circuit).has_value());
        }
    }
    EXPECT_EQ(lines(u"2871"_s), 0);
    EXPECT_EQ(lines(u"QV-CONTROL-6"_s), 0);
    RowDeletion(context, user).run(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s));
    invariants.expectAll();
    EXPECT_EQ(lines(u"QV-CONTROL"_s), 0);
}

// A six-circuit module powered from a control module's NAC 7 cannot go
// before the two units of a control module drawing from its NAC 9 and
// NAC 10. The first unit's NAC 11 going closes up the numbers, so the
// second unit's NAC 12 is NAC 11 by then: the advice names each step as the
// user finds it when taking it, and followed so it lets the deletion go.
TEST_F(OneDecisionTest, AdviceNamesEachStepAsItIsNamedOnceTheStepsBeforeItWereTaken)
{
    ASSERT_NO_FATAL_FAILURE(addModule());
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"Resettable 1"_s, u"Resettable 1"_s, WireStyle::ClassA,
                                                {u"NAC 7 (QV-CONTROL)"_s, u"Resettable 1"_s, u"Resettable 1"_s}));
    for (const QString &from : {u"NAC 9 (QV-CONTROL-6)"_s, u"NAC 10 (QV-CONTROL-6)"_s}) {
        powerModulesFrom(from, WireStyle::ClassB, {u"Resettable 1"_s});
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    }
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"Resettable 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(open(saved(false)));

    expectModuleAdviceLeadsOut(
        rowOf(u"QV-CONTROL"_s, u"SLC 1"_s),
        "NAC 8 (QV-CONTROL-6), which the QV-CONTROL-6 on Resettable 1 brought, gets its power from NAC 7 "
        "(QV-CONTROL), which this deletion would take with it. Delete the unit of the QV-CONTROL on "
        "Resettable 1 that brought NAC 11 (QV-CONTROL) first, then the unit of the QV-CONTROL on Resettable 1 "
        "that brought NAC 11 (QV-CONTROL), then the QV-CONTROL-6 on Resettable 1. Nothing was deleted.");
}

// A six-circuit module of two units on Resettable 1, the first circuit of
// each powered from a control module's NAC 7: the control module cannot go
// before either unit, and the advice names both, the second as the user
// finds it once the first went (its circuits closed up); carried out in its
// order, it lets the control module go.
TEST_F(OneDecisionTest, AdviceNamesEveryUnitOfALineThatHoldsWhatGoes)
{
    ASSERT_NO_FATAL_FAILURE(addModule());
    powerModulesFrom(u"Resettable 1"_s, WireStyle::ClassA,
                     {u"NAC 7 (QV-CONTROL)"_s, u"Resettable 1"_s, u"Resettable 1"_s, u"NAC 7 (QV-CONTROL)"_s,
                      u"Resettable 1"_s, u"Resettable 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 2, u"Resettable 1"_s)));
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(open(saved(false)));

    const PartRowSnapshot module = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    EXPECT_EQ(modulePicker(module).tickRefusal(circuitId(u"NAC 7 (QV-CONTROL)"_s)).toStdString(),
              "Cannot Delete Circuit! This circuit currently has other circuits getting power from it. You will have "
              "to remove NAC 8 (QV-CONTROL-6), NAC 11 (QV-CONTROL-6) in order to delete it.");
    expectModuleAdviceLeadsOut(
        module,
        "NAC 8 (QV-CONTROL-6), which the QV-CONTROL-6 on Resettable 1 brought, gets its power from NAC 7 "
        "(QV-CONTROL), which this deletion would take with it. Delete the unit of the QV-CONTROL-6 on "
        "Resettable 1 that brought NAC 8 (QV-CONTROL-6), NAC 9 (QV-CONTROL-6) and NAC 10 (QV-CONTROL-6) first, "
        "then the unit of the QV-CONTROL-6 on Resettable 1 that brought NAC 8 (QV-CONTROL-6), NAC 9 "
        "(QV-CONTROL-6) and NAC 10 (QV-CONTROL-6). Nothing was deleted.");
}

// A control module on SLC 1 brought NAC 7, on which a 2871 stands; a
// second control module, drawing its own current from the supply's
// Constant-Power circuit, joined the line as its unit 2 and brought NAC 8.
// Saved without the record, the file does not say which unit draws from
// which circuit, but unit 1 cannot draw from the supply standing on its
// NAC 7. The supply waits for unit 2 alone, which can go first: the
// supply's picker names that unit, the relation finds no dead end, and once
// the unit went (its question offers it the supply's circuit alone) the
// supply goes.
TEST_F(OneDecisionTest, ASupplyWaitsOnlyForTheUnitThatMayDrawFromIt)
{
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Resettable 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupplyOnModule());
    const QString supplyConstant = supplyCircuit(u"Constant-Power"_s);
    powerModulesFrom(supplyConstant, WireStyle::ClassB, {u"Resettable 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));
    const PartRowSnapshot module = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    const PartRowSnapshot supply = rowOf(u"2871"_s, u"NAC 7 (QV-CONTROL)"_s);
    ASSERT_TRUE(Ownership(project).unitSecondCircuits(module.line.partId).empty());

    EXPECT_EQ(HangingRelation::of(project)->waitsFor({supply.line.partId, 0}),
              (std::vector<HangingRelation::Unit>{{module.line.partId, 2}}));
    EXPECT_TRUE(deadEndOf(project, supply.line.partId).lines.empty());
    PowerSupplyDeletion supplyPicker(context, supply, DeleteRules::powerSupplyPicker(u"2871"_s, 1));
    ASSERT_FALSE(supplyPicker.load());
    EXPECT_EQ(supplyPicker.tickRefusal(supplySource()).toStdString(),
              "Cannot Delete Power Supply! This power supply currently has parts or accessories from another power "
              "source drawing power from this power supplies circuits. You will have to remove the unit of the "
              "QV-CONTROL on SLC 1 that brought NAC 8 (QV-CONTROL) in order to delete this power supply.");

    AddedCircuitDeletion picker = modulePicker(module);
    QStringList offered;
    picker.setChooser([&offered](const QStringList &circuits, const QString &) -> std::optional<QStringList> {
        offered = circuits;
        return circuits.mid(0, 1);
    });
    EXPECT_TRUE(picker.commit({circuitId(u"NAC 8 (QV-CONTROL)"_s)}));
    invariants.expectAll();
    EXPECT_EQ(offered, QStringList{supplyConstant});
    EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 1);
    PowerSupplyDeletion then(context, rowOf(u"2871"_s, u"NAC 7 (QV-CONTROL)"_s),
                             DeleteRules::powerSupplyPicker(u"2871"_s, 1));
    ASSERT_FALSE(then.load());
    EXPECT_EQ(then.tickRefusal(supplySource()), QString());
    EXPECT_TRUE(then.commit({supplySource()}));
    invariants.expectAll();
    EXPECT_EQ(lines(u"2871"_s), 0);
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
}

// A file with the second loop's option: a control module of three units on
// SLC 1, whose unit 1 brought NAC 7; a control module on SLC 2 that draws
// its own current from NAC 7 and brought NAC 9; the SLC 1 line's unit 3
// draws from NAC 9. The whole SLC 1 line cannot go before the SLC 2 line,
// nor that before it, but unit 3 can go first: the option's refusal and the
// SLC 2 line's picker name that unit, and once it went, the option goes.
TEST_F(OneDecisionTest, AdviceNamesTheUnitToRemoveWhereTheWholeLineCannotGo)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 2, u"SLC 1"_s)));
    powerModulesFrom(u"NAC 7 (QV-CONTROL)"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 2"_s)));
    powerModulesFrom(u"NAC 9 (QV-CONTROL)"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 3);
    ASSERT_NO_FATAL_FAILURE(open(saved(false)));

    ASSERT_NO_FATAL_FAILURE(expectLoopOptionRefused(
        u"The QV-CONTROL on SLC 1 draws its own current from NAC 9 (QV-CONTROL), which this deletion would take "
        "with it. Delete the unit of the QV-CONTROL on SLC 1 that brought NAC 10 (QV-CONTROL) first. Nothing was "
        "deleted."_s));
    // The SLC 1 line's picker refuses NAC 7 for the SLC 2 line, whose own
    // picker names the unit, not the SLC 1 line that cannot go before it.
    EXPECT_EQ(modulePicker(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s)).tickRefusal(circuitId(u"NAC 7 (QV-CONTROL)"_s)),
              AddedCircuitDeletion::drawingRefusalText(u"the QV-CONTROL on SLC 2"_s));
    EXPECT_EQ(modulePicker(rowOf(u"QV-CONTROL"_s, u"SLC 2"_s)).tickRefusal(circuitId(u"NAC 9 (QV-CONTROL)"_s)),
              AddedCircuitDeletion::drawingRefusalText(
                  u"the unit of the QV-CONTROL on SLC 1 that brought NAC 10 (QV-CONTROL)"_s));

    // The unit ticked in its line's picker, then the option.
    AddedCircuitDeletion picker = modulePicker(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s));
    const std::vector<int> unit{circuitId(u"NAC 10 (QV-CONTROL)"_s)};
    ASSERT_TRUE(picker.ticksValid(unit));
    EXPECT_TRUE(picker.commit(unit));
    invariants.expectAll();
    EXPECT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
    deleteLine(u"LXM-7"_s, u"Panel Modules"_s);
    prompts->answers.clear();
    invariants.expectAll();
    EXPECT_EQ(lines(u"LXM-7"_s), 0);
    EXPECT_EQ(lines(u"QV-CONTROL"_s), 1);
}

// Two six-circuit control modules wired Class B, two units on SLC 1 and one
// on SLC 2, the second loop's, saved without the record: their eighteen
// circuits look alike, and either line may have brought each. Deleting the
// loop's option takes the SLC 2 line, which is asked for its circuits: six,
// since the SLC 1 line's two units bring no more than twelve. The SLC 1
// line is left with the twelve, and then deletes.
TEST_F(OneDecisionTest, TheBroughtQuestionAsksForWhatTheOtherLinesHaveNoRoomFor)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, QStringList(12, u"Constant-Power 1"_s));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 2, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"SLC 2"_s)));
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    DeletingUser user(context);
    QStringList asked;
    user.chooser = [&asked](const QStringList &circuits, const QString &prompt) {
        asked << prompt;
        return DeletingUser::answer(circuits, prompt);
    };
    prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
    RowDeletion(context, user).run(rowOf(u"LXM-7"_s, u"Panel Modules"_s));
    prompts->answers.clear();
    invariants.expectAll();
    EXPECT_EQ(asked.join(u'\n'),
              u"It cannot be told which circuits the QV-CONTROL-6 on SLC 2 brought. Select the 6 "
              "circuit(s) that go with it."_s);
    EXPECT_EQ(lines(u"LXM-7"_s), 0);
    EXPECT_EQ(Ownership(project).circuitsOf(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s).line.partId).size(), 12u);
    expectEveryLineDeletes(project, context, invariants, *prompts);
}

// A six-circuit module of two units: a 2871 stands on the first unit's NAC
// 7 (three circuits, Class A), and the second unit's six circuits (Class
// B) get their power from the supply's NAC. Saved without the record,
// which unit brought which circuit cannot be told, and the picker counts
// units by the circuits ticked. Ticking the first unit's two other
// circuits and one of the second's would leave the last unit with NAC 7
// and circuits the supply powers, each waiting for the other: that is
// refused. The second unit's six go, and then every line deletes.
TEST_F(OneDecisionTest, ADeletionByCountLeavesNoUnitInASupplysWayAndTheSupplyInItsWay)
{
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassA,
                                                QStringList(3, u"Constant-Power 1"_s)));
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 7 (QV-CONTROL-6)"_s));
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassB,
                                                QStringList(6, supplyCircuit(u"NAC"_s))));
    invariants.expectAll();
    const PartRowSnapshot built = rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s);
    ASSERT_EQ(built.line.quantity, 2);
    std::map<int, QStringList> unitCircuits;
    Circuits circuits(project);
    for (const Ownership::Owned &circuit : Ownership(project).circuitsOf(built.line.partId))
        unitCircuits[circuit.owners.front().unit] << circuits.circuitName(circuit.id);
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    AddedCircuitDeletion picker = modulePicker(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s));
    std::vector<int> firstTwo;
    std::vector<int> second;
    for (const AddedCircuitDeletion::Circuit &circuit : picker.circuits()) {
        if (unitCircuits[1].contains(circuit.name) && picker.tickRefusal(circuit.circuitId).isEmpty())
            firstTwo.push_back(circuit.circuitId);
        if (unitCircuits[2].contains(circuit.name))
            second.push_back(circuit.circuitId);
    }
    ASSERT_EQ(firstTwo.size(), 2u);
    ASSERT_EQ(second.size(), 6u);
    std::vector<int> ticks = firstTwo;
    ticks.push_back(second.front());
    ASSERT_TRUE(picker.ticksValid(ticks));
    ASSERT_TRUE(picker.ticksValid(second));
    const QStringList before = everyWorkingTable(db());
    prompts->messages.clear();
    EXPECT_FALSE(picker.commit(ticks));
    invariants.expectAll();
    EXPECT_EQ(everyWorkingTable(db()), before);
    ASSERT_FALSE(prompts->messages.isEmpty());
    EXPECT_EQ(prompts->messages.last().text.toStdString(),
              "Cannot Delete Circuit! Without the ticked circuits, the units left of the QV-CONTROL-6 on SLC 1 and "
              "the 2871 on NAC 7 (QV-CONTROL-6) would stand in each other's way: none could be deleted before the "
              "others. Tick the circuits of other units. Nothing was deleted.");

    EXPECT_TRUE(modulePicker(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s)).commit(second));
    invariants.expectAll();
    EXPECT_EQ(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s).line.quantity, 1);
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
}

// Two six-circuit control modules of one unit each, wired Class A (three
// circuits each): one on SLC 1, one on Resettable 1 drawing its own current
// from the first one's NAC 8. Saved without the record, NAC 8 is told to
// the SLC 1 line (the other would wait for itself), and either may have
// brought the five others. The Resettable 1 line's picker lists those five,
// but the part's two units billed brought all six, so both are Class A:
// three circuits stand for its unit, and it goes before the SLC 1 line,
// which then goes too.
TEST_F(OneDecisionTest, TheCircuitsOfAnotherLineCountInTheWiringOfAPicker)
{
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassA,
                                                QStringList(3, u"Constant-Power 1"_s)));
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"Resettable 1"_s, u"NAC 8 (QV-CONTROL-6)"_s, WireStyle::ClassA,
                                                QStringList(3, u"Constant-Power 1"_s)));
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));
    const std::vector<Ownership::Owner> owners = Ownership(project).circuitOwners(circuitId(u"NAC 8 (QV-CONTROL-6)"_s));
    ASSERT_EQ(owners.size(), 1u);
    ASSERT_EQ(owners.front().partId, rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s).line.partId);

    AddedCircuitDeletion picker = modulePicker(rowOf(u"QV-CONTROL-6"_s, u"Resettable 1"_s));
    EXPECT_EQ(picker.circuits().size(), 5u);
    EXPECT_EQ(picker.wiring().factor, 3);
    EXPECT_EQ(picker.wiring().maximum, 3);
    EXPECT_FALSE(picker.wiring().mixed);
    const std::vector<int> unit = picker.selectMaximum({});
    EXPECT_EQ(unit.size(), 3u);
    EXPECT_TRUE(picker.ticksValid(unit));
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
    EXPECT_EQ(lines(u"QV-CONTROL-6"_s), 0);
}

// A six-circuit module on SLC 1 carries a 2871 on its NAC 7; a second one,
// on the loop expander's SLC 2, has three circuits powered from the
// supply's NAC. Saved without the record, which of the twelve circuits each
// brought cannot be told. Deleting the expander takes the second module and
// asks which circuits were its own: any of the three powered from the
// supply left to the first module would make it and the supply wait for
// each other. They go with it unasked, and every answer offered leaves
// every line deletable.
TEST_F(OneDecisionTest, TheBroughtQuestionLeavesNoLineInASupplysWayAndTheSupplyInItsWay)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassB,
                                                QStringList(6, u"Constant-Power 1"_s)));
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 7 (QV-CONTROL-6)"_s));
    QStringList links(3, supplyCircuit(u"NAC"_s));
    links << QStringList(3, u"Constant-Power 1"_s);
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 2"_s, u"Constant-Power 1"_s, WireStyle::ClassB, links));
    invariants.expectAll();
    const QString path = saved(true);

    // Deleting the expander, answering the question with `ticks` of what it
    // offers: what it asked and offered.
    const auto deleteExpander = [&](const std::vector<qsizetype> &ticks) {
        open(path);
        DeletingUser user(context);
        QStringList asked;
        user.chooser = [&](const QStringList &circuits, const QString &prompt) -> std::optional<QStringList> {
            asked << prompt << circuits.join(u", "_s);
            QStringList ticked;
            for (const qsizetype at : ticks)
                ticked << circuits.value(at);
            return ticked;
        };
        prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        RowDeletion(context, user).run(rowOf(u"LXM-7"_s, u"Panel Modules"_s));
        prompts->answers.clear();
        invariants.expectAll();
        EXPECT_EQ(lines(u"LXM-7"_s), 0);
        return asked;
    };
    for (const std::vector<qsizetype> &ticks : {std::vector<qsizetype>{0, 1, 2}, std::vector<qsizetype>{5, 6, 7}}) {
        SCOPED_TRACE("ticking the offered circuits " + std::to_string(ticks.front()) + " to "
                     + std::to_string(ticks.back()));
        EXPECT_EQ(deleteExpander(ticks),
                  (QStringList{u"It cannot be told which circuits the QV-CONTROL-6 on SLC 2 brought. Select the 3 "
                               "circuit(s) that go with it."_s,
                               u"NAC 8 (QV-CONTROL-6), NAC 9 (QV-CONTROL-6), NAC 10 (QV-CONTROL-6), NAC 11 "
                               "(QV-CONTROL-6), NAC 12 (QV-CONTROL-6), NAC 16 (QV-CONTROL-6), NAC 17 (QV-CONTROL-6), "
                               "NAC 18 (QV-CONTROL-6)"_s}));
        expectEveryLineDeletes(project, context, invariants, *prompts);
    }
}

// A control module's NAC 7 powers NAC 8 of a six-circuit module; a second
// control module line elsewhere draws from that module's NAC 8 and NAC 9,
// a unit from each. Saved without the record, either control module line
// may have brought NAC 7 by the look of it, but the second cannot have: it
// would then wait for the six-circuit module, which waits for NAC 7. Open
// gives NAC 7 to the first alone, and every line deletes.
TEST_F(OneDecisionTest, ALineDrawingFromTheCircuitsALookAlikeCircuitFeedsIsNotTakenToHaveBroughtIt)
{
    ASSERT_NO_FATAL_FAILURE(addModule());
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"Resettable 1"_s, u"Resettable 1"_s, WireStyle::ClassA,
                                                {u"NAC 7 (QV-CONTROL)"_s, u"Resettable 1"_s, u"Resettable 1"_s}));
    for (const QString &draw : {u"NAC 8 (QV-CONTROL-6)"_s, u"NAC 9 (QV-CONTROL-6)"_s}) {
        powerModulesFrom(draw, WireStyle::ClassB, {u"Constant-Power 1"_s});
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    }
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"Resettable 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    const int first = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId;
    const int second = rowOf(u"QV-CONTROL"_s, u"Resettable 1"_s).line.partId;
    const Ownership ownership(project);
    EXPECT_EQ(ownership.circuitOwners(circuitId(u"NAC 7 (QV-CONTROL)"_s)), (std::vector<Ownership::Owner>{{first, 1}}));
    for (const Ownership::Owned &circuit : ownership.circuitsOf(second))
        EXPECT_NE(circuit.id, circuitId(u"NAC 7 (QV-CONTROL)"_s));
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
}

// A control module line of two units on SLC 1: a 2871 stands on the first
// unit's NAC 7, and the second unit's NAC 8 gets its power from the 2871's
// NAC; a control module line of one unit on Resettable 1 brought NAC 9.
// Saved without the record, either line may have brought any of the three.
// The first line bringing both NAC 7 and NAC 8 is no ring: the unit that
// brought NAC 8 waits for the 2871, which waits only for the other unit.
// So each circuit stays open to both lines (NAC 9 to the line that brought
// it among them), and every line deletes.
TEST_F(OneDecisionTest, AUnitFedFromWhatHangsFromAnotherUnitsCircuitLeavesItsLineABringerOfBoth)
{
    ASSERT_NO_FATAL_FAILURE(addModule());
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupplyOnModule());
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {supplyCircuit(u"NAC"_s)});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(addModule());
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    invariants.extendBaseline();
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    const std::vector<int> both{rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.partId,
                                rowOf(u"QV-CONTROL"_s, u"Resettable 1"_s).line.partId};
    const Ownership ownership(project);
    for (const QString &circuit : {u"NAC 7 (QV-CONTROL)"_s, u"NAC 8 (QV-CONTROL)"_s, u"NAC 9 (QV-CONTROL)"_s}) {
        std::vector<int> owners;
        for (const Ownership::Owner &owner : ownership.circuitOwners(circuitId(circuit)))
            owners.push_back(owner.partId);
        std::ranges::sort(owners);
        EXPECT_EQ(owners, both) << circuit.toStdString();
    }
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
}

// A control module on SLC 1 with a 2871 on its NAC 7, a second 2871 on
// NAC 1, and a control module line of two units on Resettable 1, one unit's
// circuit getting its power from each 2871's first NAC. Saved without the
// record, either 2871 may have brought either power source, and each
// 2871's picker must take one of them: the control module on SLC 1 cannot
// go before the 2871 on its NAC 7, nor that one before a unit on
// Resettable 1. The refusal names that unit first, and the advice, carried
// out step by step, lets the control module on SLC 1 go.
TEST_F(OneDecisionTest, AdviceClearsOneOfThePowerSourcesASupplyMayHaveBroughtBeforeTheSupply)
{
    ASSERT_NO_FATAL_FAILURE(addModule());
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupplyOnModule());
    ASSERT_NO_FATAL_FAILURE(addSupply());
    const auto firstNac = [this](int source) {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? AND Circuit LIKE 'NAC %' ORDER BY "
                    "CircuitID LIMIT 1"_s,
                    {source})
            .toString();
    };
    for (const int source : {2, 3}) {
        powerModulesFrom(u"Resettable 1"_s, WireStyle::ClassA,
                         {firstNac(source), u"Resettable 1"_s, u"Resettable 1"_s});
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL-6"_s, 1, u"Resettable 1"_s)));
        invariants.extendBaseline();
    }
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    const PartRowSnapshot module = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);
    const QString refusal =
        deletionSays([&](ConfigurationDeletion &deletion) { deletion.deleteUnits(module.line, {1}); });
    EXPECT_EQ(refusal.toStdString(),
              "The 2871 on NAC 7 (QV-CONTROL), which brought circuits or power sources of its own, stands on NAC 7 "
              "(QV-CONTROL), which this deletion would take with it. Delete the unit of the QV-CONTROL-6 on "
              "Resettable 1 that brought NAC 8 (QV-CONTROL-6), NAC 9 (QV-CONTROL-6) and NAC 10 (QV-CONTROL-6) "
              "first, then the 2871 on NAC 7 (QV-CONTROL). Nothing was deleted.");
    expectAdviceLetsTheLineGo(module.line.partId, refusal);
}

// A six-circuit control module of two units on SLC 1, the first wired Class
// A (NAC 7 to NAC 9), the second Class B (NAC 10 to NAC 15): a 2871 on each
// of NAC 7 and NAC 8, and the second unit hanging from the first supply's
// power source, one of its circuits powered from the supply's NAC, or the
// unit itself drawing its power from it. Saved without the record, which
// unit brought which circuit or draws from which, and which supply which
// power source, cannot be told: whichever power source the second supply's
// deletion leaves, the supply left would stand on the module while the
// module hangs from that power source. The advice names the units of the
// module to remove first by the circuits to tick: those that hang from the
// power source, and as many that nothing stands on or hangs from as make
// up whole units as the module's picker counts them, enough of them that
// the units going take the draw from the end of the module's list. Once
// they went, the supply goes. Where a third supply stands on the powered
// NAC 11 (added after the module) and the first is deleted, the units
// cannot go before that supply, and the count lets it go only because the
// module may give them up once it went: the advice names it first, then
// the units. Where a control module on Resettable 1 has its NAC powered
// from the module's NAC 7 and a third unit of the module its first circuit
// powered from that NAC, the two stand in each other's way only while the
// module as a whole hangs from the power source: once the units named
// went, the control module no longer does, and the advice leaves it be
// (its picker could take nothing from under the module's third unit).
TEST_F(OneDecisionTest, ASupplyCountRefusalNamesTheUnitsThatHangFromAPowerSource)
{
    struct Row {
        const char *name;
        bool drawsFromTheSupply;        // else NAC 11 is powered from it
        bool supplyOnThePoweredCircuit; // a third supply on NAC 11, the first one deleted
        bool moduleInBetween;           // the control module and the third unit
        const char *advice;
        qint32 unitsLeft;
    };
    const Row rows[] = {
        {"a circuit powered from the supply", false, false, false,
         "Delete the unit of the QV-CONTROL-6 on SLC 1 that brought NAC 9 (QV-CONTROL-6), NAC 10 (QV-CONTROL-6) "
         "and NAC 11 (QV-CONTROL-6) first.",
         1},
        {"a unit drawing its power from the supply", true, false, false,
         "Delete the unit of the QV-CONTROL-6 on SLC 1 that brought NAC 9 (QV-CONTROL-6), NAC 10 (QV-CONTROL-6) "
         "and NAC 11 (QV-CONTROL-6) first.",
         1},
        {"a third supply on a circuit powered from the supply", false, true, false,
         "Delete the 2871 on NAC 11 (QV-CONTROL-6) first, then the unit of the QV-CONTROL-6 on SLC 1 that brought "
         "NAC 9 (QV-CONTROL-6), NAC 10 (QV-CONTROL-6) and NAC 11 (QV-CONTROL-6).",
         1},
        {"a control module between the module's units", false, false, true,
         "Delete the unit of the QV-CONTROL-6 on SLC 1 that brought NAC 9 (QV-CONTROL-6), NAC 10 (QV-CONTROL-6) "
         "and NAC 11 (QV-CONTROL-6) first.",
         2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassA,
                                                    QStringList(3, u"Constant-Power 1"_s)));
        ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 7 (QV-CONTROL-6)"_s));
        const QString supplyNac = supplyCircuit(u"NAC"_s);
        ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 8 (QV-CONTROL-6)"_s));
        QStringList feeds(6, u"Constant-Power 1"_s);
        if (!row.drawsFromTheSupply)
            feeds[1] = supplyNac;
        ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(
            u"SLC 1"_s, row.drawsFromTheSupply ? supplyNac : u"Constant-Power 1"_s, WireStyle::ClassB, feeds));
        if (row.supplyOnThePoweredCircuit) {
            ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 11 (QV-CONTROL-6)"_s));
        }
        if (row.moduleInBetween) {
            powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"NAC 7 (QV-CONTROL-6)"_s});
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
            invariants.extendBaseline();
            QStringList third(6, u"Constant-Power 1"_s);
            third[0] =
                db().scalar(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE '%(QV-CONTROL)' ORDER BY CircuitID"_s)
                    .toString();
            ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassB, third));
        }
        invariants.expectAll();
        ASSERT_EQ(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s).line.quantity, row.unitsLeft + 1);
        ASSERT_NO_FATAL_FAILURE(open(saved(true)));

        const PartRowSnapshot supply =
            rowOf(u"2871"_s, row.supplyOnThePoweredCircuit ? u"NAC 7 (QV-CONTROL-6)"_s : u"NAC 8 (QV-CONTROL-6)"_s);
        expectSupplyCountAdviceLeadsOut(supply, row.advice, u"QV-CONTROL-6"_s, u"SLC 1"_s, row.unitsLeft);
    }
}

// Two six-circuit control modules, on SLC 1 (NAC 7 to NAC 12) and on
// Resettable 1 (NAC 13 to NAC 18), a 2871 on NAC 7 and NAC 14 powered from
// the supply's NAC. Saved without the record, either module may have
// brought any of the twelve circuits. Left NAC 7 and NAC 14, the module on
// SLC 1 would stand in the supply's way and the supply in its, so the
// other module's Select Maximum ticks NAC 14 first. What it ticks goes, and
// every line then deletes.
TEST_F(OneDecisionTest, SelectMaximumLeavesNoOtherLineInADeadEnd)
{
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassB,
                                                QStringList(6, u"Constant-Power 1"_s)));
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 7 (QV-CONTROL-6)"_s));
    QStringList feeds(6, u"Constant-Power 1"_s);
    feeds[1] = supplyCircuit(u"NAC"_s);
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"Resettable 1"_s, u"Constant-Power 1"_s, WireStyle::ClassB, feeds));
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));
    const PartRowSnapshot other = rowOf(u"QV-CONTROL-6"_s, u"Resettable 1"_s);
    const QString names = [&] {
        QStringList circuits;
        for (const Ownership::Owned &circuit : Ownership(project).circuitsOf(other.line.partId))
            circuits << Circuits(project).circuitName(circuit.id);
        return circuits.join(u", "_s);
    }();
    ASSERT_EQ(names.count(u"QV-CONTROL-6"_s), 12) << names.toStdString();

    AddedCircuitDeletion picker = modulePicker(other);
    const std::vector<int> most = picker.selectMaximum({});
    QStringList ticked;
    for (const int id : most)
        ticked << Circuits(project).circuitName(id);
    EXPECT_EQ(ticked.join(u", "_s).toStdString(),
              "NAC 14 (QV-CONTROL-6), NAC 8 (QV-CONTROL-6), NAC 9 (QV-CONTROL-6), NAC 10 (QV-CONTROL-6), NAC 11 "
              "(QV-CONTROL-6), NAC 12 (QV-CONTROL-6)");
    prompts->messages.clear();
    EXPECT_TRUE(picker.commit(most)) << prompts->messages.value(0).text.toStdString();
    invariants.expectAll();
    EXPECT_FALSE(findLineRow(project, other.line.partId).has_value());
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
}

// A control module of three units on SLC 1, 2871s standing on the first two
// units' circuits, the third unit drawing its power from, and powering its
// circuit from, the first 2871, beside a control module on Resettable 1:
// once opened without the record, the two lines may each have brought any
// of the four circuits. Deleting the second 2871 is refused by the supply
// count. The advice names the unit of the SLC 1 module to remove by the
// circuit its picker ticks, the one powered from the supply, not the whole
// line, which the supplies stand on; carried out, it lets the supply go.
TEST_F(OneDecisionTest, ASupplyCountRefusalNamesTheUnitOfALineThatLooksLikeAnother)
{
    ASSERT_TRUE(project.createNewConfig(panel()));
    invariants.takeBaseline();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, QStringList(2, u"Constant-Power 1"_s));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 2, u"SLC 1"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 7 (QV-CONTROL)"_s));
    const QString supplyNac = supplyCircuit(u"NAC"_s);
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 8 (QV-CONTROL)"_s));
    powerModulesFrom(supplyNac, WireStyle::ClassB, {supplyNac});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    invariants.extendBaseline();
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 3);
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    const PartRowSnapshot supply = rowOf(u"2871"_s, u"NAC 8 (QV-CONTROL)"_s);
    expectSupplyCountAdviceLeadsOut(supply,
                                    "Delete the unit of the QV-CONTROL on SLC 1 that brought NAC 9 (QV-CONTROL) "
                                    "first.",
                                    u"QV-CONTROL"_s, u"SLC 1"_s, 2);
}

// Two control modules drawing their own current from "Constant-Power 1":
// on SLC 1, NAC 7 and NAC 8, NAC 8 powered from the first 2871's NAC; on
// Resettable 1, NAC 9. A second 2871 stands on NAC 7. Saved without the
// record, either module may have brought any of the three circuits, and
// either supply either power source. Delete on the first supply ticks the
// one power source its picker lets it, the second supply's: the supply
// left keeps the first's. No module draws from it, and the module that
// brought NAC 8 need not be the one that brought NAC 7, so the count lets
// the supply keep it and the first supply goes; every line then deletes.
// Before, the count hung the supply from that power source through NAC 8,
// as if one module had brought both circuits, and took the second
// supply's unit in place of the first supply's.
TEST_F(OneDecisionTest, ASupplyCountLeavesASupplyAPowerSourceOnlyACircuitOfALookAlikeLineHangsFrom)
{
    ASSERT_TRUE(project.createNewConfig(panel()));
    invariants.takeBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupply());
    const int firstsOwn = supplySource();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    const QString supplyNac = supplyCircuit(u"NAC"_s);
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {supplyNac});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 7 (QV-CONTROL)"_s));
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_EQ(db().scalar(u"SELECT LinkedCircuitID FROM Circuit WHERE Circuit = 'NAC 8 (QV-CONTROL)'"_s).toInt(),
              Circuits(project).circuitId(supplyCircuit(u"NAC"_s)));
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));
    ASSERT_EQ(Ownership(project).circuitOwners(Circuits(project).circuitId(u"NAC 8 (QV-CONTROL)"_s)).size(), 2u);

    const PartRowSnapshot first = rowOf(u"2871"_s, u"NAC 1"_s);
    const int left = rowOf(u"2871"_s, u"NAC 7 (QV-CONTROL)"_s).line.partId;
    const int secondsOwn = db().scalar(u"SELECT MAX(PowerSourceID) FROM PowerSource"_s).toInt();
    ASSERT_NE(firstsOwn, secondsOwn);
    clickDelete(first);
    EXPECT_EQ(saidIn(*prompts).toStdString(),
              "Delete Auxiliary Power Supply: Warning! Deleting an Auxiliary Power Supply will delete all devices "
              "currently connected to that Auxilliary Power Supply. Do you wish to continue?");
    prompts->messages.clear();
    ASSERT_EQ(pickers.supplies.size(), 1u);
    PowerSupplyDeletion deletion(context, first, pickers.supplies.front().second);
    ASSERT_FALSE(deletion.load());
    deletion.setChooser(DeletingUser::answer);
    ASSERT_EQ(deletion.tickRefusal(secondsOwn), u""_s);
    EXPECT_TRUE(deletion.commit({secondsOwn}));
    invariants.expectAll();
    EXPECT_EQ(saidIn(*prompts).toStdString(), "nothing");
    EXPECT_FALSE(findLineRow(project, first.line.partId).has_value());
    EXPECT_EQ(lines(u"2871"_s), 1);
    EXPECT_EQ(Ownership(project).powerSourceOwners(firstsOwn), (std::vector<Ownership::Owner>{{left, 1}}));
    prompts->messages.clear();
    expectEveryLineDeletes(project, context, invariants, *prompts, false);
}

// Two control modules of two units each: on SLC 1, NAC 7 and NAC 8 powered
// from NAC 7; on Resettable 1, NAC 15 and NAC 16, one unit drawing its own
// current from NAC 10 of a six-circuit control module whose NAC 9 gets its
// power from NAC 8. Saved without the record, either control module may
// have brought any of the four. Select Maximum in the SLC 1 module's
// picker ticks NAC 15 and NAC 16, as NAC 7 and NAC 8 hold the six-circuit
// module. Left both of those, each unit of the module on Resettable 1 would
// take NAC 8 from under the six-circuit module, which NAC 10 keeps from
// going first: the two would stand in each other's way. The OK is refused
// with what must go first; carried out, the advice lets the SLC 1 module
// go, and every line then deletes.
TEST_F(OneDecisionTest, APickerLeavesNoOtherLineWhatWouldStandItInARing)
{
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"NAC 7 (QV-CONTROL)"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    QStringList feeds(6, u"Constant-Power 1"_s);
    feeds[0] = u"NAC 8 (QV-CONTROL)"_s;
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"Resettable 1"_s, u"Constant-Power 1"_s, WireStyle::ClassB, feeds));
    powerModulesFrom(u"NAC 10 (QV-CONTROL-6)"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));
    const PartRowSnapshot module = rowOf(u"QV-CONTROL"_s, u"SLC 1"_s);

    AddedCircuitDeletion picker = modulePicker(module);
    const std::vector<int> most = picker.selectMaximum({});
    QStringList ticked;
    for (const int id : most)
        ticked << Circuits(project).circuitName(id);
    EXPECT_EQ(ticked.join(u", "_s).toStdString(), "NAC 15 (QV-CONTROL), NAC 16 (QV-CONTROL)");
    prompts->messages.clear();
    EXPECT_FALSE(picker.commit(most));
    invariants.expectAll();
    const QString refusal = prompts->messages.value(0).text;
    EXPECT_EQ(refusal.toStdString(),
              "Cannot Delete Circuit! Left to the QV-CONTROL on Resettable 1, NAC 7 (QV-CONTROL) and NAC 8 "
              "(QV-CONTROL) would leave lines standing in each other's way: they must go with this line's units. "
              "NAC 9 (QV-CONTROL-6), which the QV-CONTROL-6 on Resettable 1 brought, gets its power from "
              "NAC 8 (QV-CONTROL), which this deletion would take with it. Delete the QV-CONTROL on Resettable 1 "
              "first, then the QV-CONTROL-6 on Resettable 1. Nothing was deleted.");
    expectAdviceLetsTheLineGo(module.line.partId, refusal);
}

// A six-circuit control module on SLC 1 draws its own current from NAC 20 of
// a 2871 on NAC 1, and a second 2871 stands on its NAC 12; a control module
// draws its own current from its NAC 8 and brings NAC 13, which powers
// NAC 14 of a second six-circuit module, on SLC 2 of a loop expander. Saved
// without the record, either six-circuit module may have brought any of the
// twelve, and either 2871 either power source: the module on SLC 1 stands
// in a ring through them whatever the question is answered. That ring is
// no reason to let the answer to which circuits the SLC 2 module brought
// leave it NAC 14 as well: it would hang from the control module that hangs
// from it. Deleting the loop expander takes NAC 14 with that module unasked
// and asks for the rest; after any answer every line deletes.
TEST_F(OneDecisionTest, TheBroughtQuestionTakesAlongWhatWouldJoinALineToAnotherRing)
{
    ASSERT_NO_FATAL_FAILURE(addSupply());
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, supplyCircuit(u"NAC"_s), WireStyle::ClassB,
                                                QStringList(6, u"Constant-Power 1"_s)));
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 12 (QV-CONTROL-6)"_s));
    powerModulesFrom(u"NAC 8 (QV-CONTROL-6)"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    QStringList feeds(6, u"Constant-Power 1"_s);
    feeds[0] = u"NAC 13 (QV-CONTROL)"_s;
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 2"_s, u"Constant-Power 1"_s, WireStyle::ClassB, feeds));
    invariants.expectAll();
    const QString path = saved(true);

    const QString question = OwnershipQuestions::broughtQuestion(u"the QV-CONTROL-6 on SLC 2"_s, 5);
    const std::string offered = "NAC 7 (QV-CONTROL-6), NAC 9 (QV-CONTROL-6), NAC 10 (QV-CONTROL-6), NAC 11 "
                                "(QV-CONTROL-6), NAC 15 (QV-CONTROL-6), NAC 16 (QV-CONTROL-6), NAC 17 (QV-CONTROL-6), "
                                "NAC 18 (QV-CONTROL-6), NAC 19 (QV-CONTROL-6)";
    // The first five listed, and the last five.
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "the last five" : "the first five");
        ASSERT_NO_FATAL_FAILURE(open(path));
        QList<std::pair<QStringList, QString>> asked;
        DeletingUser user(context);
        user.chooser = [&](const QStringList &circuits, const QString &prompt) -> std::optional<QStringList> {
            asked.append({circuits, prompt});
            return last ? circuits.mid(circuits.size() - 5) : circuits.mid(0, 5);
        };
        RowDeletion(context, user).run(rowOf(u"LXM-7"_s, u"Panel Modules"_s));
        invariants.expectAll();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.front().second.toStdString(), question.toStdString());
        EXPECT_EQ(asked.front().first.join(u", "_s).toStdString(), offered);
        EXPECT_EQ(lines(u"LXM-7"_s), 0);
        EXPECT_FALSE(findPartRow(project, u"QV-CONTROL-6"_s, u"SLC 2"_s).has_value());
        expectEveryLineDeletes(project, context, invariants, *prompts, false);
    }
}

} // namespace

// Two control modules, on SLC 1 drawing its own current from a 2871's NAC
// and on Resettable 1, bring NAC 7 and NAC 8; a six-circuit control module
// has its NAC 9 powered from NAC 7, and a zone module its IDC from NAC 8.
// Saved without the record, either control module may have brought either
// NAC, and the one on SLC 1 takes one of them as it goes: the other has no
// room for both. Deleting the 2871's power source is refused, as the
// module on SLC 1 draws from it; whichever NAC that module takes holds a
// module that must go first, so the advice names the freest of them
// before it, not the control module alone (whose deletion would then be
// refused again).
TEST_F(OneDecisionTest, AdviceCountsWhatALookAlikeLineMustTakeAlong)
{
    ASSERT_TRUE(project.createNewConfig(panel()));
    invariants.takeBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupply());
    const QString supplyNac = supplyCircuit(u"NAC"_s);
    powerModulesFrom(supplyNac, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    invariants.extendBaseline();
    QStringList feeds(6, u"Constant-Power 1"_s);
    feeds[0] = u"NAC 7 (QV-CONTROL)"_s;
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassB, feeds));
    powerModulesFrom(u"NAC 8 (QV-CONTROL)"_s, WireStyle::ClassB, {u"Resettable 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    invariants.expectAll();
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    const PartRowSnapshot supply = rowOf(u"2871"_s, u"NAC 1"_s);
    const int source = supplySource();
    const QString refusal = deletionSays(
        [&](ConfigurationDeletion &deletion) { deletion.deletePowerSources({source}, u"2871"_s, supply.line.partId); });
    EXPECT_EQ(refusal.toStdString(),
              "The QV-CONTROL on SLC 1 draws its own current from NAC 15, which this deletion would take with it. "
              "Delete the QV-CONTROL-6 on SLC 1 first, then the QV-CONTROL on SLC 1. Nothing was deleted.");
    expectAdviceLetsTheLineGo(supply.line.partId, refusal);
}

// A control module on SLC 1 whose three units draw their own current from
// "Constant-Power 1", the first 2871's NAC and the third 2871's NAC; a
// control module on Resettable 1 whose NAC the first supply's NAC powers;
// the second 2871 on the module's NAC 7 and the third on NAC 9. Saved
// without the record, either control module may have brought any of the
// four circuits, and any supply any power source: the second and third
// supplies each stand on what may draw from both power sources the first
// supply's deletion leaves, and the count refuses. The advice names the
// units of the module on SLC 1 to remove by circuits nothing hangs from,
// enough that the draws go with them; NAC 9, which the first supply powers,
// stays with the units that stay, as the third supply stands on it, and
// holds neither module from the power source as the count weighs it.
// Carried out, it lets the supply go. Before, the units named took NAC 9,
// the third supply standing on it first, which the count refused alike.
TEST_F(OneDecisionTest, ASupplyCountRefusalLeavesAPoweredCircuitOfALookAlikeLineThatHoldsASupply)
{
    ASSERT_TRUE(project.createNewConfig(panel()));
    invariants.takeBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupply());
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    powerModulesFrom(supplyCircuit(u"NAC"_s), WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    powerModulesFrom(u"Constant-Power 1"_s, WireStyle::ClassB, {supplyCircuit(u"NAC"_s)});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"Resettable 1"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 7 (QV-CONTROL)"_s));
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(u"NAC 9 (QV-CONTROL)"_s));
    const QString thirdsNac =
        db().scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = (SELECT MAX(PowerSourceID) FROM PowerSource) "
                    "AND Circuit LIKE 'NAC%' ORDER BY CircuitID LIMIT 1"_s)
            .toString();
    powerModulesFrom(thirdsNac, WireStyle::ClassB, {u"Constant-Power 1"_s});
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL"_s, u"SLC 1"_s).line.quantity, 3);
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    const PartRowSnapshot supply = rowOf(u"2871"_s, u"NAC 1"_s);
    expectSupplyCountAdviceLeadsOut(supply,
                                    "Delete the unit of the QV-CONTROL on SLC 1 that brought NAC 8 (QV-CONTROL) and "
                                    "NAC 10 (QV-CONTROL) first.",
                                    u"QV-CONTROL"_s, u"SLC 1"_s, 1);
}

// Two six-circuit control modules of three units in all, each unit's three
// circuits Class A: on SLC 1 a unit whose first circuit has a 2871 on it,
// and a unit whose first circuit gets its power from that supply and has a
// second 2871 on it; on Resettable 1 a unit whose first circuit gets its
// power from the second supply. Saved without the record, either module
// may have brought any of the nine. Ticking two other circuits of the first
// unit and one of the second in the SLC 1 module's picker would leave the
// three first circuits to two lines of one unit each: however they were
// shared, one line would stand in a ring with the supplies. The picker's OK
// is refused and nothing is deleted.
TEST_F(OneDecisionTest, APickerByCountLeavesWhatOtherLinesShareSomeSharingWithoutARing)
{
    const QStringList panelFed(3, u"Constant-Power 1"_s);
    const auto newest = [this](int count) {
        QStringList names;
        for (const Row &row :
             db().rows(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE '% (QV-CONTROL-6)' ORDER BY CircuitID DESC "
                       "LIMIT ?"_s,
                       {count}))
            names.prepend(row.value(u"Circuit"_s).toString());
        return names;
    };
    const auto newestSupplyCircuit = [this] {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE 'Constant-Power %' ORDER BY CircuitID DESC "
                    "LIMIT 1"_s)
            .toString();
    };
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassA, panelFed));
    const QStringList first = newest(3);
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(first[0]));
    QStringList fed = panelFed;
    fed[0] = newestSupplyCircuit();
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"SLC 1"_s, u"Constant-Power 1"_s, WireStyle::ClassA, fed));
    const QStringList second = newest(3);
    ASSERT_NO_FATAL_FAILURE(addSupplyOn(second[0]));
    fed[0] = newestSupplyCircuit();
    ASSERT_NO_FATAL_FAILURE(addSixCircuitModule(u"Resettable 1"_s, u"Constant-Power 1"_s, WireStyle::ClassA, fed));
    invariants.expectAll();
    ASSERT_EQ(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s).line.quantity, 2);
    ASSERT_NO_FATAL_FAILURE(open(saved(true)));

    AddedCircuitDeletion picker = modulePicker(rowOf(u"QV-CONTROL-6"_s, u"SLC 1"_s));
    const std::vector<int> ticks{circuitId(first[1]), circuitId(first[2]), circuitId(second[1])};
    ASSERT_TRUE(picker.ticksValid(ticks));
    const QStringList before = everyWorkingTable(db());
    prompts->messages.clear();
    EXPECT_FALSE(picker.commit(ticks));
    invariants.expectAll();
    EXPECT_EQ(prompts->messages.value(0).text.toStdString(),
              "Cannot Delete Circuit! Without the ticked circuits, the units left of the QV-CONTROL-6 on SLC 1 and "
              "the QV-CONTROL-6 on Resettable 1 would stand in each other's way: none could be deleted before the "
              "others. Tick the circuits of other units. Nothing was deleted.");
    EXPECT_EQ(everyWorkingTable(db()), before);
}
