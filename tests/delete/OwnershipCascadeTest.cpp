#include "DeletionFixture.h"
#include "SavedProject.h"

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"
#include "delete/AddedCircuitDeletion.h"
#include "delete/OwnershipQuestions.h"
#include "delete/PowerSupplyDeletion.h"
#include "model/BomLines.h"
#include "model/ConfigurationDeletion.h"
#include "model/ProjectWork.h"
#include "model/ownership/Ownership.h"

#include <functional>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

const QString Supply = u"GRPS-24QS6"_s;

// Projects the program saved, opened again from a file that says nothing of
// who brought what: a deletion that takes lines along on its way (the lines
// on a supply's circuits, on a circuit that goes) asks which of the circuits
// or power sources that other lines may have brought as well go with each,
// instead of refusing, and goes through as one unit of work.
class OwnershipCascadeTest : public GridDeletionTest {
protected:
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &r) {
            const AdditionalPowerSetup setup(project, r);
            return setup.confirm(u"Constant-Power 1"_s, WireStyle::ClassB,
                                 QStringList(setup.rowCount(WireStyle::ClassB) * r.quantity, u"Constant-Power 1"_s));
        };
    }
    // Adds a part that brings circuits or power sources of its own, whose
    // loads start from what they carry when they come.
    void addBringing(const QString &part, qint32 quantity, const QString &circuit)
    {
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, quantity, circuit)));
        invariants.extendBaseline();
    }
    // The first circuit of the power source the supply line's first unit brought.
    QString firstSupplyCircuit()
    {
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = (SELECT MIN(PowerSourceID) FROM PowerSource "
                    "WHERE PowerSource = ?) ORDER BY CircuitID LIMIT 1"_s,
                    {Supply})
            .toString();
    }
    int powerSourceOf(const QString &circuit)
    {
        return db().scalar(u"SELECT PowerSourceID FROM Circuit WHERE Circuit = ?"_s, {circuit}).toInt();
    }
    QStringList circuitsLike(const QString &pattern)
    {
        QStringList names;
        for (const Row &row :
             db().rows(u"SELECT Circuit FROM Circuit WHERE Circuit LIKE ? ORDER BY CircuitID"_s, {pattern}))
            names << row.value(u"Circuit"_s).toString();
        return names;
    }
    // The chooser as the user answers it: every question is kept, the answer
    // is `answer` (nothing: the chooser is closed).
    OwnershipQuestions::Chooser chooser(std::function<std::optional<QStringList>(const QStringList &)> answer)
    {
        return [this, answer](const QStringList &names, const QString &prompt) {
            questions.push_back({names, prompt});
            return answer(names);
        };
    }
    // The picker of the clicked supply line, its OK with `ticked`.
    bool deleteSupplies(const QString &clicked, const std::vector<int> &ticked, OwnershipQuestions::Chooser answers)
    {
        const PartRowSnapshot row = rowOf(Supply, clicked);
        PowerSupplyDeletion deletion(context, row, DeleteRules::powerSupplyPicker(Supply, row.line.quantity));
        deletion.setChooser(std::move(answers));
        EXPECT_FALSE(deletion.load());
        return deletion.commit(ticked);
    }
    // Everything a deletion may change, who brought what included.
    QStringList everything()
    {
        QStringList all = tableDump(db());
        for (const char *table : {"CircuitOwner", "PowerSourceOwner", "UnitSecondCircuit", "OwnerGroup",
                                  "CircuitOwnerGroup", "PowerSourceOwnerGroup"})
            for (const Row &row : db().rows(u"SELECT * FROM %1 ORDER BY rowid"_s.arg(QLatin1String(table)))) {
                QStringList cells{QLatin1String(table)};
                for (const QVariant &value : row)
                    cells << value.toString();
                all << cells.join(u"|"_s);
            }
        for (const auto &[id, name] : project.circuitNames().entries())
            all << u"name %1 %2"_s.arg(id).arg(name);
        all << u"changed %1"_s.arg(state.configurationChanged);
        return all;
    }
    // The added-circuit picker of a clicked line: the most it offers ticked, then OK.
    void tickOnOkOfTheAddedCircuits()
    {
        pickers.onAddedCircuits = [this](const PartRowSnapshot &row, const AddedCircuitPickerInput &input) {
            AddedCircuitDeletion deletion(context, row, input);
            ASSERT_FALSE(deletion.load());
            EXPECT_TRUE(deletion.commit(deletion.selectMaximum({})));
        };
    }
    // One circuit deleted as one unit of work, the questions asked through
    // `answers` as the deletion reaches the lines on it; gives the failure.
    std::optional<QString> deleteCircuit(const QString &circuit, OwnershipQuestions::Chooser answers,
                                         bool asking = true)
    {
        const int id = circuitId(circuit);
        OwnershipQuestions asked(project, std::move(answers));
        QString failure;
        if (runProjectDeletion(
                project,
                [&] {
                    ConfigurationDeletion deletion(project);
                    if (asking)
                        deletion.setBroughtQuestion(asked.duringDeletion());
                    deletion.deleteCircuit(id);
                },
                ReadAfterWrites::TreeAndCircuitNames, &failure))
            return std::nullopt;
        return failure;
    }
    std::vector<std::pair<QStringList, QString>> questions;
};

// The configurations of two lines of one part, saved and opened from a file
// that does not say which circuits each brought: the circuit holding the
// line of one unit goes, the question asks which circuits it brought, and
// the rest stay with the line of two. Closed, nothing goes; without the
// question, the refusal names both lines.
TEST_F(OwnershipCascadeTest, DeletingACircuitAsksWhichCircuitsTheLineOnItBrought)
{
    for (const TwoLinesOfOnePart &c : twoLinesOfOnePart()) {
        SCOPED_TRACE(c.part);
        ASSERT_NO_FATAL_FAILURE(addTwoLinesOfOnePart(c));
        const QString part = QLatin1String(c.part);
        const QString first = QLatin1String(c.first);
        const QStringList brought = circuitsLike(QLatin1String(c.circuits));
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
        invariants.expectAll();
        const int stays = rowOf(part, QLatin1String(c.second)).line.partId;
        const QStringList before = everything();
        const QString question = u"It cannot be told which circuits the %1 on %2 brought. Select the %3 circuit(s) "
                                 "that go with it."_s.arg(part, first)
                                     .arg(c.perUnit);

        questions.clear();
        EXPECT_TRUE(deleteCircuit(first, chooser([](const QStringList &) { return std::nullopt; })));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions.front(), std::pair(brought, question));
        EXPECT_EQ(everything(), before);

        const std::optional<QString> refusal = deleteCircuit(first, {}, false);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(*refusal,
                  u"It cannot be told which circuits the %1 on %2 brought: %3 may also have been brought "
                  "by the %1 on %4. Nothing was deleted."_s.arg(
                      part, first, brought.mid(0, brought.size() - 1).join(u", "_s) + u" and "_s + brought.last(),
                      QLatin1String(c.second)));
        EXPECT_EQ(everything(), before);

        // The last unit's worth goes with it.
        questions.clear();
        const qsizetype kept = 2 * c.perUnit;
        const std::optional<QString> failure =
            deleteCircuit(first, chooser([kept](const QStringList &names) { return names.mid(kept); }));
        EXPECT_FALSE(failure) << failure->toStdString();
        EXPECT_EQ(questions.size(), 1u);
        EXPECT_EQ(lines(part), 1);
        EXPECT_EQ(circuitsLike(QLatin1String(c.circuits)), brought.mid(0, kept));
        for (const QString &name : brought.mid(0, kept)) {
            EXPECT_EQ(Ownership(project).circuitOwners(circuitId(name)), (std::vector<Ownership::Owner>{{stays, 0}}))
                << name.toStdString();
        }
        EXPECT_EQ(BomLines(project).quantityOf(part), 2);
        invariants.expectAll();
    }
}

// Two lines of one supply whose power sources the file does not tell apart:
// the circuit holding one of them goes, and the question asks which power
// source it brought; the others stay with the other line.
TEST_F(OwnershipCascadeTest, DeletingACircuitAsksWhichPowerSourceTheSupplyOnItBrought)
{
    ASSERT_NO_FATAL_FAILURE(addBringing(Supply, 1, u"NAC 1"_s));
    ASSERT_NO_FATAL_FAILURE(addBringing(Supply, 2, u"NAC 2"_s));
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    invariants.expectAll();
    std::vector<int> sources;
    QStringList labels;
    for (const Row &row :
         db().rows(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ? ORDER BY PowerSourceID"_s, {Supply})) {
        sources.push_back(row.value(u"PowerSourceID"_s).toInt());
        labels << u"%1 (with %2)"_s.arg(Supply,
                                        db().scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? "
                                                    "ORDER BY CircuitID LIMIT 1"_s,
                                                    {sources.back()})
                                            .toString());
    }
    ASSERT_EQ(sources.size(), 3u);
    const int stays = rowOf(Supply, u"NAC 2"_s).line.partId;
    const int secondsFirstCircuit =
        db().scalar(u"SELECT MIN(CircuitID) FROM Circuit WHERE PowerSourceID = ?"_s, {sources[1]}).toInt();

    // Other than one ticked: the count is given, and nothing is deleted.
    const QStringList before = everything();
    const std::vector<QStringList> notOne = {{labels[1], labels[2]}, {}};
    for (const QStringList &answer : notOne) {
        SCOPED_TRACE(answer.join(u", "_s).toStdString());
        questions.clear();
        prompts->messages.clear();
        EXPECT_TRUE(deleteCircuit(u"NAC 1"_s, chooser([answer](const QStringList &) { return answer; })));
        ASSERT_EQ(questions.size(), 1u);
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages.front().title, u"Cannot Delete"_s);
        EXPECT_EQ(prompts->messages.front().text,
                  u"Select 1 power source(s) for the GRPS-24QS6 on NAC 1. Nothing was deleted."_s);
        EXPECT_EQ(everything(), before);
    }
    questions.clear();
    prompts->messages.clear();

    const std::optional<QString> failure =
        deleteCircuit(u"NAC 1"_s, chooser([](const QStringList &names) { return QStringList{names[1]}; }));
    EXPECT_FALSE(failure) << failure->toStdString();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.front(),
              std::pair(labels,
                        u"It cannot be told which power sources the GRPS-24QS6 on NAC 1 "
                        "brought. Select the 1 power source(s) that go with it."_s));
    EXPECT_EQ(lines(Supply), 1);
    EXPECT_TRUE(powerSourceRow(sources[1]).isEmpty());
    EXPECT_TRUE(db().firstRow(u"SELECT * FROM Circuit WHERE CircuitID = ?"_s, {secondsFirstCircuit}).isEmpty());
    for (const int left : {sources[0], sources[2]}) {
        EXPECT_EQ(Ownership(project).powerSourceOwners(left), (std::vector<Ownership::Owner>{{stays, 0}})) << left;
    }
    EXPECT_EQ(BomLines(project).quantityOf(Supply), 2);
    invariants.expectAll();
}

// Loop expanders on one supply circuit whose loops look alike go with it
// together: what either may have brought goes, and nothing is asked.
TEST_F(OwnershipCascadeTest, LinesThatGoTogetherTakeWhatTheyMayHaveBroughtWithoutAQuestion)
{
    ASSERT_NO_FATAL_FAILURE(addBringing(Supply, 1, u"NAC 1"_s));
    const QString host = firstSupplyCircuit();
    ASSERT_NO_FATAL_FAILURE(addBringing(u"4457"_s, 1, host));
    ASSERT_NO_FATAL_FAILURE(addBringing(u"3157XL"_s, 1, host));
    ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
    invariants.expectAll();
    const QStringList loops = circuitsLike(u"SLC %"_s);
    ASSERT_EQ(loops.size(), 3);
    ASSERT_EQ(Ownership(project).circuitOwners(circuitId(loops.last())).size(), 2u) << "the loops are told apart";

    prompts->messages.clear();
    EXPECT_TRUE(deleteSupplies(u"NAC 1"_s, {powerSourceOf(host)}, chooser([](const QStringList &names) {
                                   ADD_FAILURE() << "asked";
                                   return names;
                               })));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(lines(u"4457"_s) + lines(u"3157XL"_s) + lines(Supply), 0);
    EXPECT_EQ(circuitsLike(u"SLC %"_s), loops.mid(0, 1));
    invariants.expectAll();
}

// A supply whose power sources the file does not tell apart (two lines of
// it), with a line on its circuits whose circuits look like another line's:
// deleting the supply asks which of them the line brought, and the rest stay
// with the other line.
TEST_F(OwnershipCascadeTest, DeletingASupplyAsksWhichCircuitsALineOnItBrought)
{
    struct Case {
        const char *name;
        const char *part;
        const char *circuits; // the circuits the part brings
        const char *otherCircuit;
        qint32 otherQuantity;
        bool onItsLoop; // on the loop of a loop expander on the supply's circuit, else on that circuit
    };
    const Case cases[] = {
        {"telephone modules", "QV-FFT", "QV-FFT %", "Panel Modules", 2, false},
        {"monitor modules", "QV-MONITOR", "IDC %", "SLC 1", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(project.createNewConfig(panel()));
        invariants.takeBaseline();
        ASSERT_NO_FATAL_FAILURE(addBringing(Supply, 1, u"NAC 1"_s));
        ASSERT_NO_FATAL_FAILURE(addBringing(Supply, 2, u"NAC 2"_s));
        QString host = firstSupplyCircuit();
        if (c.onItsLoop) {
            ASSERT_NO_FATAL_FAILURE(addBringing(u"4457"_s, 1, host));
            host = db().scalar(u"SELECT Circuit FROM Circuit WHERE ModuleAdd = '4457'"_s).toString();
        }
        const QString part = QLatin1String(c.part);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, 1, host)));
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, c.otherQuantity, QLatin1String(c.otherCircuit))));
        const QStringList brought = circuitsLike(QLatin1String(c.circuits));
        ASSERT_EQ(brought.size(), 1 + c.otherQuantity);
        // Detectors on the circuit of the line that stays.
        if (c.onItsLoop) {
            ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"VT-4WPS"_s, 1, brought.front())));
        }
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAsTheProgramDoes(project, true));
        invariants.expectAll();
        const int going = powerSourceOf(host);
        const int stays = rowOf(part, QLatin1String(c.otherCircuit)).line.partId;
        ASSERT_EQ(Ownership(project).powerSourceOwners(going).size(), 2u) << "its power sources are told apart";
        ASSERT_EQ(Ownership(project).circuitOwners(circuitId(brought.back())).size(), 2u)
            << "its circuits are told apart";
        const QStringList before = everything();

        // Closed: nothing is deleted, and nothing more is said.
        questions.clear();
        prompts->messages.clear();
        EXPECT_FALSE(deleteSupplies(u"NAC 1"_s, {going}, chooser([](const QStringList &) { return std::nullopt; })));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions.front().first, brought);
        EXPECT_EQ(
            questions.front().second,
            u"It cannot be told which circuits the %1 on %2 brought. Select the 1 circuit(s) that go with it."_s.arg(
                part, host));
        EXPECT_TRUE(prompts->messages.isEmpty());
        EXPECT_EQ(everything(), before);

        // Too many ticked: the count is given, and nothing is deleted.
        questions.clear();
        EXPECT_FALSE(deleteSupplies(u"NAC 1"_s, {going}, chooser([](const QStringList &names) { return names; })));
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_EQ(prompts->messages.front().text,
                  u"Select 1 circuit(s) for the %1 on %2. Nothing was deleted."_s.arg(part, host));
        EXPECT_EQ(everything(), before);

        // The last one goes with it: the others, and the detectors on them, stay with the other line.
        questions.clear();
        prompts->messages.clear();
        EXPECT_TRUE(deleteSupplies(u"NAC 1"_s, {going},
                                   chooser([](const QStringList &names) { return QStringList{names.last()}; })));
        EXPECT_EQ(questions.size(), 1u);
        EXPECT_TRUE(prompts->messages.isEmpty());
        EXPECT_EQ(lines(part), 1);
        EXPECT_EQ(circuitsLike(QLatin1String(c.circuits)), brought.mid(0, c.otherQuantity));
        for (const QString &name : brought.mid(0, c.otherQuantity)) {
            EXPECT_EQ(Ownership(project).circuitOwners(circuitId(name)), (std::vector<Ownership::Owner>{{stays, 0}}))
                << name.toStdString();
        }
        if (c.onItsLoop) {
            EXPECT_EQ(lines(u"VT-4WPS"_s), 1);
            EXPECT_EQ(lines(u"4457"_s), 0);
        }
        EXPECT_EQ(BomLines(project).quantityOf(part), c.otherQuantity);
        EXPECT_EQ(BomLines(project).quantityOf(Supply), 2);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PowerSource WHERE PowerSource = ?"_s, {Supply}).toInt(), 2);
        invariants.expectAll();

        // The line that stays goes on its own with what is left.
        tickOnOkOfTheAddedCircuits();
        deleteLine(part, QLatin1String(c.otherCircuit));
        EXPECT_EQ(lines(part), 0);
        EXPECT_TRUE(circuitsLike(QLatin1String(c.circuits)).isEmpty());
        invariants.expectAll();
    }
}

} // namespace
