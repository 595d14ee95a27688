#include "DeletingUser.h"
#include "DeletionFixture.h"
#include "OtherProgram.h"
#include "OwnershipLog.h"
#include "SavedProject.h"

#include "delete/AddedCircuitDeletion.h"
#include "edit/EditButton.h"
#include "edit/EditLoad.h"
#include "edit/EditOperation.h"
#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string>
#include <utility>

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::addpart;
using namespace bvst::test::griddelete;

namespace {

using namespace Qt::StringLiterals;

// Files this program wrote and another program then changed, keeping the
// attributes of who brought what it does not know, and files made to carry
// a record of who brought what that is well formed and sealed for its rows
// but claims what no line could have brought. Such a record is passed over
// and who brought what is told again from the rows, exactly as for the same
// file without it: an edit goes as it goes there, every line deletes, and
// the invariant checks are clean after every step.
class ChangedSaveFileTest : public GridDeletionTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
    void SetUp() override
    {
        GridDeletionTest::SetUp();
        interactions.askPowerSupply = addpart::supplyAsOffered;
        ASSERT_TRUE(folder.isValid());
    }
    void powerFrom(const QString &circuit)
    {
        interactions.askAdditionalPower = [this, circuit](const AdditionalPowerRequest &r) {
            return AdditionalPowerSetup(project, r).confirm(circuit, WireStyle::ClassB, {circuit});
        };
    }
    void addSupply(const QString &part, const QString &circuit)
    {
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(part, 1, circuit)));
        invariants.extendBaseline();
    }
    int lineOn(const QString &part, const QString &circuit) { return rowOf(part, circuit).line.partId; }
    // The first circuit of the power source of a supply line.
    QString circuitOfSupply(int partId, int n = 0)
    {
        const int source = Ownership(project).powerSourcesOf(partId).front().id;
        return db()
            .scalar(u"SELECT Circuit FROM Circuit WHERE PowerSourceID = ? ORDER BY CircuitID LIMIT 1 OFFSET ?"_s,
                    {source, n})
            .toString();
    }

    QString save(const QString &name) { return saveAsTheProgramDoes(project, folder.filePath(name)); }
    QString copyOf(const QString &path, const QString &name)
    {
        const QString copy = folder.filePath(name);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy));
        return copy;
    }
    // The saved file changed as another program leaves it (the digest of the
    // rows no longer matches), and changed and sealed again as a made file
    // would be (each claim is then checked against what its line's part
    // brings): `each` is given both, and whether it was sealed again.
    void forEachChangedCopy(const QString &saved, const std::function<void(pugi::xml_node)> &change,
                            const std::function<void(const QString &, bool)> &each)
    {
        for (const bool resealed : {false, true}) {
            SCOPED_TRACE(resealed ? "sealed again" : "as changed");
            const QString changed = copyOf(saved, u"changed.bvs"_s);
            otherprogram::change(changed, [&](pugi::xml_node save) {
                change(save);
                if (resealed)
                    SaveFileOwnership::seal(save);
            });
            each(changed, resealed);
        }
    }
    // Opens the file as the program does: whether its record was taken.
    bool open(const QString &path)
    {
        project.reset();
        bool recordTaken = false;
        EXPECT_TRUE(openAsTheProgramDoes(project, path, &recordTaken));
        prompts->messages.clear();
        return recordTaken;
    }
    // What a step leaves: the rows, who brought what and every message.
    QStringList outcome()
    {
        QStringList seen = tableDump(db()) + ownershipRows(project);
        for (const MessagePrompt &message : prompts->messages)
            seen << message.title + u": "_s + message.text;
        prompts->messages.clear();
        seen << said;
        said.clear();
        return seen;
    }
    // The Edit dialog on a line: its quantity raised or lowered; gives what it said.
    QString editQuantity(const QString &part, const QString &circuit, qint32 quantity)
    {
        const std::optional<PartRowSnapshot> row = findPartRow(project, part, circuit);
        if (!row)
            return u"no line of %1 on %2"_s.arg(part, circuit);
        const EditStart start = EditButton(project).start(*row);
        if (start.kind != EditStart::Kind::Open)
            return start.message;
        EditRequest r;
        r.snapshot = start.snapshot;
        r.edited = EditLoad(context).load(r.snapshot);
        r.initialCircuit = r.edited.circuit;
        r.initialSpeakerCircuit = r.edited.speakerCircuit;
        r.edited.quantity = quantity;
        r.quantityText = QString::number(quantity);
        return EditOperation(context).run(r).message;
    }

    // The file as changed is opened as the file stripped of what it says of
    // who brought what would be: its record is passed over (unless what it
    // claims is what the rows tell anyway), who brought what is told alike,
    // `step` goes alike, and every line then deletes.
    void expectOpensAsStripped(const QString &changed, const std::function<void()> &step, bool passedOver = true)
    {
        const QString stripped = copyOf(changed, u"stripped.bvs"_s);
        ASSERT_TRUE(stripOwnership(stripped));
        EXPECT_FALSE(open(stripped));
        const QStringList told = ownershipRows(project);
        step();
        const QStringList afterStep = outcome();

        EXPECT_EQ(open(changed), !passedOver) << "whether the record is taken";
        EXPECT_EQ(ownershipRows(project), told);
        invariants.expectAll();
        step();
        EXPECT_EQ(outcome(), afterStep);
        invariants.expectAll();

        open(changed);
        expectEveryLineDeletes(project, context, invariants, *prompts);
        EXPECT_EQ(lines(u"%"_s), 0);
    }
    int lines(const QString &pattern)
    {
        return db().scalar(u"SELECT COUNT(*) FROM Parts WHERE PartNumber LIKE ?"_s, {pattern}).toInt();
    }
    // The ids of the panel's own circuits, as its template has them.
    std::set<int> panelCircuits() { return OwnershipDerivation::panelCircuits(project); }

    QTemporaryDir folder;
    QStringList said; // what the operations of a step gave back to show
    DeletingUser user{context};
};

// The PartIDs of a 2871 supply and a QV-PS on SLC 1 swapped: the QV-PS
// would take the supply's power source, its circuits and the strobes on
// them, and the 2871 would never delete.
TEST_F(ChangedSaveFileTest, TwoLinesWhoseIdsWereSwapped)
{
    ASSERT_NO_FATAL_FAILURE(addSupply(u"2871"_s, u"NAC 1"_s));
    const int supply = lineOn(u"2871"_s, u"NAC 1"_s);
    for (int n = 0; n < 2; ++n)
        ASSERT_NO_FATAL_FAILURE(
            expectAdded(withCandela(request(u"VN-ST-W"_s, 2, circuitOfSupply(supply, n)), u"15 Candela"_s, u"15"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 1, u"SLC 1"_s)));
    const int device = lineOn(u"QV-PS"_s, u"SLC 1"_s);
    const QString saved = save(u"saved.bvs"_s);
    forEachChangedCopy(
        saved, [&](pugi::xml_node save) { otherprogram::swapLines(save, supply, device); },
        [this](const QString &changed, bool) {
            // Raising the QV-PS is refused or not as for any QV-PS.
            expectOpensAsStripped(changed, [this] { said << editQuantity(u"QV-PS"_s, u"SLC 1"_s, 2); });
        });
}

// The second-loop option LXM-7 and a QV-PS on SLC 1 swapped: deleting the
// QV-PS would take SLC 2 and every device on it, and leave the option without its loop.
TEST_F(ChangedSaveFileTest, TheLoopOptionAndADeviceWhoseIdsWereSwapped)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    const int option = lineOn(u"LXM-7"_s, u"Panel Modules"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 2, u"SLC 2"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 1, u"SLC 1"_s)));
    const int device = lineOn(u"QV-PS"_s, u"SLC 1"_s);
    const QString saved = save(u"saved.bvs"_s);
    forEachChangedCopy(
        saved, [&](pugi::xml_node save) { otherprogram::swapLines(save, option, device); },
        [this](const QString &changed, bool) {
            expectOpensAsStripped(changed, [this] {
                RowDeletion(context, user).run(rowOf(u"QV-PS"_s, u"SLC 1"_s));
                invariants.expectAll();
            });
        });
}

// One of two 2871s deleted and a line added in its stead that takes its
// PartID, the older file's attributes left on: deleting the other 2871
// would take a power source and leave the line.
TEST_F(ChangedSaveFileTest, ALineThatTookTheIdOfADeletedOne)
{
    ASSERT_NO_FATAL_FAILURE(addSupply(u"2871"_s, u"NAC 1"_s));
    ASSERT_NO_FATAL_FAILURE(addSupply(u"2871"_s, u"NAC 2"_s));
    const int first = lineOn(u"2871"_s, u"NAC 1"_s);
    const QString saved = save(u"saved.bvs"_s);
    pugi::xml_document written;
    ASSERT_TRUE(otherprogram::load(written, saved));
    const otherprogram::Claims claims = otherprogram::claimsOf(written);

    // The other program's change, as this one makes it: the line and the
    // power source it brought go, a new line comes.
    PowerSupplyDeletion deletion(context, rowOf(u"2871"_s, u"NAC 1"_s), DeleteRules::powerSupplyPicker(u"2871"_s, 1));
    ASSERT_FALSE(deletion.load());
    ASSERT_TRUE(deletion.commit(Ownership::idsOf(Ownership(project).powerSourcesOf(first))));
    ASSERT_EQ(lines(u"2871"_s), 1);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 1, u"SLC 1"_s)));
    const int added = lineOn(u"QV-PS"_s, u"SLC 1"_s);
    ASSERT_NE(added, first);
    const QString rewritten = save(u"rewritten.bvs"_s);
    forEachChangedCopy(
        rewritten,
        [&](pugi::xml_node save) {
            otherprogram::renumberLines(save, {{std::to_string(added), std::to_string(first)}});
            otherprogram::graft(save, claims);
        },
        [this](const QString &changed, bool resealed) {
            // Sealed again, what is left claims what the rows tell: the remaining
            // 2871's power source is its own, and the new line brought nothing.
            expectOpensAsStripped(
                changed,
                [this] {
                    RowDeletion(context, user).run(rowOf(u"2871"_s, u"NAC 2"_s));
                    invariants.expectAll();
                },
                !resealed);
        });
}

// A made file whose every record is well formed: the panel's own circuits
// and power source claimed for one device line, which would take all of
// them and every line on them with no question.
TEST_F(ChangedSaveFileTest, ThePanelsOwnCircuitsClaimedForADevice)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 1, u"SLC 1"_s)));
    for (const QString &nac : {u"NAC 1"_s, u"NAC 2"_s, u"NAC 3"_s})
        ASSERT_NO_FATAL_FAILURE(expectAdded(withCandela(request(u"VN-ST-W"_s, 1, nac), u"15 Candela"_s, u"15"_s)));
    const QString device = QString::number(lineOn(u"QV-PS"_s, u"SLC 1"_s));
    const std::set<int> own = panelCircuits();
    ASSERT_FALSE(own.empty());
    const QString changed = save(u"changed.bvs"_s);
    otherprogram::change(changed, [&](pugi::xml_node save) {
        for (pugi::xml_node record : save.child("Circuit").children("CircuitObj"))
            if (own.count(otherprogram::valueAt(record, 1).text().as_int())) {
                record.remove_attribute("BroughtBy");
                record.append_attribute("BroughtBy").set_value((device + u":1"_s).toUtf8().constData());
            }
        pugi::xml_node panel = save.child("PowerSource").child("PSObj");
        panel.remove_attribute("BroughtBy");
        panel.append_attribute("BroughtBy").set_value((device + u":1"_s).toUtf8().constData());
        SaveFileOwnership::seal(save);
    });
    expectOpensAsStripped(changed, [this] {
        RowDeletion(context, user).run(rowOf(u"QV-PS"_s, u"SLC 1"_s));
        invariants.expectAll();
    });
    EXPECT_EQ(lines(u"VN-ST-W"_s), 0) << "after every line was deleted";
}

// The claim of a record on a circuit: its owners, as the file writes them.
void setBroughtBy(pugi::xml_node save, int circuitId, const QString &owners)
{
    for (pugi::xml_node record : save.child("Circuit").children("CircuitObj"))
        if (otherprogram::valueAt(record, 1).text().as_int() == circuitId) {
            record.remove_attribute("BroughtBy");
            record.append_attribute("BroughtBy").set_value(owners.toUtf8().constData());
        }
}

// A made file whose record is sealed for its rows and names the one-unit
// QV-MONITOR on the second loop beside the other QV-MONITOR for one
// circuit, and for two circuits of its own: the one it brought and the
// one of the SLC 1 monitor that five pull stations stand on. Deleting the
// loop's option would take that circuit and the pull stations with no
// question, and leave the SLC 1 monitor with too few circuits to delete.
TEST_F(ChangedSaveFileTest, ALineNamedBesideAnotherClaimsMoreCircuitsThanItsUnitsBring)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 2, u"SLC 1"_s)));
    const int onLoop = lineOn(u"QV-MONITOR"_s, u"SLC 2"_s);
    const int staying = lineOn(u"QV-MONITOR"_s, u"SLC 1"_s);
    const std::vector<Ownership::Owned> ownCircuits = Ownership(project).circuitsOf(staying);
    const std::vector<Ownership::Owned> loopCircuits = Ownership(project).circuitsOf(onLoop);
    ASSERT_EQ(ownCircuits.size(), 2u);
    ASSERT_EQ(loopCircuits.size(), 1u);
    const QString pulled = Circuits(project).circuitName(ownCircuits.front().id);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"VT-PS1"_s, 5, pulled)));
    const QString changed = save(u"changed.bvs"_s);
    otherprogram::change(changed, [&](pugi::xml_node save) {
        const QString alone = u"%1:1"_s.arg(onLoop);
        setBroughtBy(save, loopCircuits.front().id, alone);
        setBroughtBy(save, ownCircuits.front().id, alone);
        setBroughtBy(save, ownCircuits.back().id, u"%1:0,%2:0"_s.arg(onLoop).arg(staying));
        SaveFileOwnership::seal(save);
    });
    expectOpensAsStripped(changed, [this] {
        // The user is asked which circuit the monitor on the loop brought.
        class AskedUser final : public DeletePickers {
        public:
            AskedUser(const RuleContext &context, QStringList &asked) : user_(context), asked_(asked) { }
            void deletePowerSupply(const PartRowSnapshot &row, const PowerSupplyPickerInput &input) override
            {
                user_.deletePowerSupply(row, input);
            }
            void deleteAddedCircuits(const PartRowSnapshot &row, const AddedCircuitPickerInput &input) override
            {
                user_.deleteAddedCircuits(row, input);
            }
            std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &circuits,
                                                                   const QString &prompt) override
            {
                asked_ << prompt;
                return user_.chooseSpeakerStrobeCircuits(circuits, prompt);
            }

        private:
            DeletingUser user_;
            QStringList &asked_;
        } asking(context, said);
        prompts->answers = {PromptAnswer::Ok, PromptAnswer::Yes};
        RowDeletion(context, asking).run(rowOf(u"LXM-7"_s, u"Panel Modules"_s));
        EXPECT_TRUE(said.contains(u"It cannot be told which circuits the QV-MONITOR on SLC 2 brought. Select the 1 "
                                  "circuit(s) that go with it."_s))
            << said.join(u'\n').toStdString();
        EXPECT_EQ(lines(u"LXM-7"_s), 0);
        EXPECT_EQ(db().scalar(u"SELECT SUM(Quantity) FROM Parts WHERE PartNumber = 'VT-PS1'"_s).toInt(), 5);
        EXPECT_EQ(rowOf(u"QV-MONITOR"_s, u"SLC 1"_s).line.quantity, 2);
        invariants.expectAll();
    });
}

// A made file whose record is sealed for its rows and says that only the
// SLC 1 monitor line of three brought two of its circuits, without which
// units, and either monitor line the other two. The record is taken; the
// SLC 1 line's two units deleted with those other two would leave the loop
// monitor none it may have brought: refused, naming both, and nothing goes.
TEST_F(ChangedSaveFileTest, ALineMayNotTakeWhatAnotherLineNeedsOfWhatTheyShare)
{
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"LXM-7"_s, 1, u"Panel Modules"_s)));
    invariants.extendBaseline();
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 3, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-MONITOR"_s, 1, u"SLC 2"_s)));
    const int clicked = lineOn(u"QV-MONITOR"_s, u"SLC 1"_s);
    const int onLoop = lineOn(u"QV-MONITOR"_s, u"SLC 2"_s);
    const std::vector<Ownership::Owned> clickedCircuits = Ownership(project).circuitsOf(clicked);
    const std::vector<Ownership::Owned> loopCircuits = Ownership(project).circuitsOf(onLoop);
    ASSERT_EQ(clickedCircuits.size(), 3u);
    ASSERT_EQ(loopCircuits.size(), 1u);
    const int shared[] = {clickedCircuits.back().id, loopCircuits.front().id};
    const QString changed = save(u"changed.bvs"_s);
    otherprogram::change(changed, [&](pugi::xml_node save) {
        for (size_t i = 0; i < 2; ++i)
            setBroughtBy(save, clickedCircuits[i].id, u"%1:0"_s.arg(clicked));
        for (const int id : shared)
            setBroughtBy(save, id, u"%1:0,%2:0"_s.arg(clicked).arg(onLoop));
        SaveFileOwnership::seal(save);
    });
    ASSERT_TRUE(open(changed)) << "the record is taken";
    invariants.expectAll();
    const QStringList before = outcome();

    const PartRowSnapshot row = rowOf(u"QV-MONITOR"_s, u"SLC 1"_s);
    AddedCircuitDeletion deletion(
        context, row, *DeleteRules::addedCircuitPicker(row.line.vType, u"QV-MONITOR"_s, row.line.quantity, 1));
    ASSERT_FALSE(deletion.load());
    EXPECT_FALSE(deletion.commit({shared[0], shared[1]}));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages.front().title, u"Cannot Delete"_s);
    EXPECT_EQ(prompts->messages.front().text,
              u"It cannot be told which circuits the QV-MONITOR on SLC 1 brought: %1 and %2 may also have been "
              "brought by the QV-MONITOR on SLC 2. Nothing was deleted."_s.arg(
                  Circuits(project).circuitName(shared[0]), Circuits(project).circuitName(shared[1])));
    prompts->messages.clear();
    EXPECT_EQ(outcome(), before);
    invariants.expectAll();
}

// A made file whose record is sealed for its rows and swaps the second
// circuits two units of a QV-ZONE draw from: each unit's circuit is fed by
// the circuit it draws from, so deleting the first unit's circuit would
// take the draw of the second off Constant-Power 1, which still feeds it.
TEST_F(ChangedSaveFileTest, UnitsSaidToDrawFromTheSecondCircuitsOfEachOther)
{
    const double constantBefore = circuitUsed(u"Constant-Power 1"_s);
    const double resettableBefore = circuitUsed(u"Resettable 1"_s);
    powerFrom(u"Resettable 1"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    powerFrom(u"Constant-Power 1"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, 1, u"SLC 1"_s)));
    invariants.extendBaseline();
    const int zone = lineOn(u"QV-ZONE"_s, u"SLC 1"_s);
    const int resettable = circuitId(u"Resettable 1"_s);
    const int constant = circuitId(u"Constant-Power 1"_s);
    ASSERT_EQ(Ownership(project).unitSecondCircuits(zone), (std::map<qint32, int>{{1, resettable}, {2, constant}}));
    int firstUnits = 0;
    for (const Ownership::Owned &circuit : Ownership(project).circuitsOf(zone))
        if (circuit.owners.front().unit == 1)
            firstUnits = circuit.id;
    ASSERT_EQ(db().scalar(u"SELECT LinkedCircuitID FROM Circuit WHERE CircuitID = ?"_s, {firstUnits}).toInt(),
              resettable);
    const double unitDraw = project.catalogue()->currentDraw(u"QV-ZONE"_s, QString(), QString(), true).c2;
    ASSERT_DOUBLE_EQ(unitDraw, 0.055);
    const QString changed = save(u"changed.bvs"_s);
    otherprogram::change(changed, [&](pugi::xml_node save) {
        for (pugi::xml_node record : save.child("Parts").children("PartObj"))
            if (otherprogram::valueAt(record, 1).text().as_int() == zone) {
                ASSERT_EQ(std::string(record.attribute("UnitSecondCircuits").value()),
                          u"1:%1,2:%2"_s.arg(resettable).arg(constant).toStdString());
                record.attribute("UnitSecondCircuits")
                    .set_value(u"1:%1,2:%2"_s.arg(constant).arg(resettable).toUtf8().constData());
            }
        SaveFileOwnership::seal(save);
    });
    expectOpensAsStripped(changed, [&] {
        const PartRowSnapshot row = rowOf(u"QV-ZONE"_s, u"SLC 1"_s);
        AddedCircuitDeletion deletion(context, row,
                                      *DeleteRules::addedCircuitPicker(row.line.vType, u"QV-ZONE"_s, 2, 1));
        ASSERT_FALSE(deletion.load());
        deletion.setChooser(DeletingUser::answer);
        ASSERT_TRUE(deletion.commit({firstUnits}));
        EXPECT_EQ(rowOf(u"QV-ZONE"_s, u"SLC 1"_s).line.quantity, 1);
        // The unit that stays still draws its own current from Constant-Power 1.
        EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"Constant-Power 1"_s),
                                                      addCurrents(constantBefore, unitDraw)))
            << circuitUsed(u"Constant-Power 1"_s);
        EXPECT_TRUE(ConfigurationInvariants::sameBits(circuitUsed(u"Resettable 1"_s), resettableBefore))
            << circuitUsed(u"Resettable 1"_s);
        invariants.expectAll();
    });
}

// A four-unit QV-ZONE whose second unit draws its own current from
// Constant-Power 1 and the others from Resettable 1: each unit's IDC is fed
// by the circuit the unit draws from. Made files whose record is sealed for
// its rows but does not say which second circuit each unit draws from:
// where the feeds of the circuits each unit brought tell it, the record is
// taken with what they tell; where they cannot (the first IDC is claimed
// without its unit), it is passed over and who brought what is told again
// from the rows. Either way, ticking a unit's IDC in the circuit picker asks
// nothing and leaves every load, and the second circuit of every unit that
// stays, as the true file does; and what is saved then is a record the
// program believes. Before, no unit's second circuit was known after the
// record was taken: ticking IDC 4 took its unit's draw off Constant-Power 1,
// which went to 0 A while it still fed IDC 2, or the user was asked and
// offered a circuit that does not feed the unit's IDC, and the units that
// stayed were told to draw from circuits that do not feed theirs.
TEST_F(ChangedSaveFileTest, RecordsThatDoNotSayWhichSecondCircuitEachUnitDrawsFrom)
{
    const QString resettableName = u"Resettable 1"_s;
    const QString constantName = u"Constant-Power 1"_s;
    const std::pair<QString, double> carriedBefore[] = {{resettableName, circuitUsed(resettableName)},
                                                        {constantName, circuitUsed(constantName)}};
    for (const auto &[from, quantity] :
         {std::pair{resettableName, 1}, std::pair{constantName, 1}, std::pair{resettableName, 2}}) {
        powerFrom(from);
        ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-ZONE"_s, quantity, u"SLC 1"_s)));
        invariants.extendBaseline();
    }
    const int zone = lineOn(u"QV-ZONE"_s, u"SLC 1"_s);
    const int resettable = circuitId(resettableName);
    const int constant = circuitId(constantName);
    ASSERT_EQ(Ownership(project).unitSecondCircuits(zone),
              (std::map<qint32, int>{{1, resettable}, {2, constant}, {3, resettable}, {4, resettable}}));
    std::map<qint32, int> idcOf; // by unit
    for (const Ownership::Owned &circuit : Ownership(project).circuitsOf(zone))
        idcOf[circuit.owners.front().unit] = circuit.id;
    ASSERT_EQ(idcOf.size(), 4u);
    for (const auto &[unit, idc] : idcOf) {
        ASSERT_EQ(Circuits(project).circuitName(idc), u"IDC %1 (2-Wire)"_s.arg(unit));
        ASSERT_EQ(db().scalar(u"SELECT LinkedCircuitID FROM Circuit WHERE CircuitID = ?"_s, {idc}).toInt(),
                  unit == 2 ? constant : resettable);
    }
    const QString saved = save(u"saved.bvs"_s);

    // What each of the two circuits must carry, worked out afresh from the
    // catalogue and the rows that stand, never read back from a total: what
    // it carried before the zone, and one unit's draw for each IDC it feeds
    // (a unit brings one IDC).
    const auto expectLoadsOfWhatStands = [&] {
        const double unitDraw = project.catalogue()->currentDraw(u"QV-ZONE"_s, QString(), QString(), true).c2;
        ASSERT_DOUBLE_EQ(unitDraw, 0.055);
        qint64 units = 0;
        for (const auto &[name, before] : carriedBefore) {
            const qint64 fed =
                db().scalar(u"SELECT COUNT(*) FROM Circuit WHERE LinkedCircuitID = ?"_s, {circuitId(name)})
                    .toLongLong();
            units += fed;
            EXPECT_TRUE(ConfigurationInvariants::sameBits(
                circuitUsed(name), (MicroUnits::from(before) + MicroUnits::from(unitDraw) * fed).toDouble()))
                << name.toStdString() << " carries " << circuitUsed(name) << " and feeds " << fed << " IDC(s)";
        }
        EXPECT_EQ(units, rowOf(u"QV-ZONE"_s, u"SLC 1"_s).line.quantity) << "one IDC a unit";
    };

    // What a step leaves: what every circuit and power source carries, the
    // second circuit of each unit that stays, and whatever was asked or said.
    QStringList asked;
    const auto loadsAndUnits = [&] {
        QStringList seen;
        for (const Row &row : db().rows(u"SELECT Circuit, Used FROM Circuit ORDER BY CircuitID"_s))
            seen << row.value(u"Circuit"_s).toString() + u": "_s + row.value(u"Used"_s).toString();
        for (const Row &row : db().rows(u"SELECT PowerSource, Used FROM PowerSource ORDER BY PowerSourceID"_s))
            seen << row.value(u"PowerSource"_s).toString() + u": "_s + row.value(u"Used"_s).toString();
        for (const auto &[unit, circuit] : Ownership(project).unitSecondCircuits(zone))
            seen << u"unit %1 draws from %2"_s.arg(unit).arg(Circuits(project).circuitName(circuit));
        for (const MessagePrompt &message : prompts->messages)
            seen << message.title + u": "_s + message.text;
        prompts->messages.clear();
        seen << asked;
        asked.clear();
        return seen.join(u'\n').toStdString();
    };
    // One unit's IDC ticked in the circuit picker; a question of which
    // second circuit a unit draws from is answered with the first offered.
    const auto tick = [&](qint32 unit) {
        SCOPED_TRACE("IDC " + std::to_string(unit) + " ticked in the circuit picker");
        const PartRowSnapshot row = rowOf(u"QV-ZONE"_s, u"SLC 1"_s);
        AddedCircuitDeletion deletion(
            context, row, *DeleteRules::addedCircuitPicker(row.line.vType, u"QV-ZONE"_s, row.line.quantity, 1));
        ASSERT_FALSE(deletion.load());
        deletion.setChooser([&asked](const QStringList &circuits, const QString &prompt) {
            asked << prompt + u" Offered: "_s + circuits.join(u", "_s);
            return DeletingUser::answer(circuits, prompt);
        });
        const int idc = Circuits(project).circuitId(u"IDC %1 (2-Wire)"_s.arg(unit));
        ASSERT_TRUE(deletion.tickRefusal(idc).isEmpty());
        EXPECT_TRUE(deletion.commit({idc}));
    };
    // Whether the record is taken, and else why it was passed over, as the log says.
    struct Change {
        const char *name;
        bool unitOfFirstIdcTold;
        QStringList logged;
    };
    const Change changes[] = {
        {"no unit's second circuit said", true, {}},
        {"no unit's second circuit said, the first IDC claimed without its unit",
         false,
         {u"The file's record of who brought what is passed over and told again from its rows: line %1 (QV-ZONE) "
          "does not say which second circuit each unit draws from, nor do the circuits its units brought"_s.arg(zone)}},
    };
    OwnershipLog log;
    // The true file: what Constant-Power 1 keeps, and the second circuits
    // of the units that stay, renumbered, with nothing asked or said.
    const struct {
        qint32 unit;
        const char *constantKeeps;
        const char *unitsStaying;
    } ticks[] = {
        {4, "Constant-Power 1: 0.055\n",
         "unit 1 draws from Resettable 1\nunit 2 draws from Constant-Power 1\nunit 3 draws from Resettable 1"},
        {2, "Constant-Power 1: 0\n",
         "unit 1 draws from Resettable 1\nunit 2 draws from Resettable 1\nunit 3 draws from Resettable 1"},
    };
    for (const auto &[unit, constantKeeps, unitsStaying] : ticks) {
        ASSERT_TRUE(open(saved)) << "the true file's record is taken";
        tick(unit);
        expectLoadsOfWhatStands();
        const std::string asTheTrueFile = loadsAndUnits();
        EXPECT_NE(asTheTrueFile.find(std::string("\n") + constantKeeps), std::string::npos) << asTheTrueFile;
        EXPECT_TRUE(asTheTrueFile.ends_with(std::string("\n") + unitsStaying)) << asTheTrueFile;
        invariants.expectAll();
        for (const Change &change : changes) {
            SCOPED_TRACE(change.name);
            const QString changed = copyOf(saved, u"changed.bvs"_s);
            otherprogram::change(changed, [&](pugi::xml_node save) {
                for (pugi::xml_node record : save.child("Parts").children("PartObj"))
                    if (otherprogram::valueAt(record, 1).text().as_int() == zone) {
                        ASSERT_TRUE(record.remove_attribute("UnitSecondCircuits"));
                    }
                if (!change.unitOfFirstIdcTold)
                    setBroughtBy(save, idcOf.at(1), u"%1:0"_s.arg(zone));
                SaveFileOwnership::seal(save);
            });
            EXPECT_EQ(open(changed), change.logged.isEmpty()) << "whether the record is taken";
            EXPECT_EQ(log.take(), change.logged);
            invariants.expectAll();
            tick(unit);
            EXPECT_EQ(asked, QStringList()) << "the rows tell which second circuit the unit draws from";
            expectLoadsOfWhatStands();
            EXPECT_EQ(loadsAndUnits(), asTheTrueFile);
            invariants.expectAll();
            bool takenAgain = false;
            const QString after = save(u"after.bvs"_s);
            project.reset();
            EXPECT_TRUE(openAsTheProgramDoes(project, after, &takenAgain));
            EXPECT_TRUE(takenAgain) << "what is saved after the step is a record the program believes";
            EXPECT_EQ(log.take(), QStringList());
            prompts->messages.clear();
        }
    }
}

// Made files whose records are well formed and sealed but name more than
// their rows: runs of a million units, owners by the thousand, a quantity
// of a million each of whose units draws from one second circuit. Each is
// refused before any run is walked or any owner written, and opens as the
// file without it.
TEST_F(ChangedSaveFileTest, RecordsThatNameMoreThanTheirRows)
{
    powerFrom(u"Constant-Power 1"_s);
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-CONTROL"_s, 2, u"SLC 1"_s)));
    ASSERT_NO_FATAL_FAILURE(expectAdded(request(u"QV-PS"_s, 1, u"SLC 1"_s)));
    const int control = lineOn(u"QV-CONTROL"_s, u"SLC 1"_s);
    const int fromCircuit = circuitId(u"Constant-Power 1"_s);
    const QString saved = save(u"saved.bvs"_s);
    QString manyOwners;
    for (int line = 1; line <= 4700; ++line)
        manyOwners += (line > 1 ? u","_s : QString()) + QString::number(line) + u":0"_s;
    struct Case {
        const char *name;
        std::function<void(pugi::xml_node save)> change;
    };
    const Case cases[] = {
        {"runs of a million units on every line",
         [&](pugi::xml_node save) {
             for (pugi::xml_node record : save.child("Parts").children("PartObj")) {
                 record.remove_attribute("UnitSecondCircuits");
                 record.append_attribute("UnitSecondCircuits")
                     .set_value(u"1-1000000:%1"_s.arg(fromCircuit).toUtf8().constData());
             }
         }},
        {"every circuit with 4,700 owners",
         [&](pugi::xml_node save) {
             for (pugi::xml_node record : save.child("Circuit").children("CircuitObj")) {
                 record.remove_attribute("BroughtBy");
                 record.append_attribute("BroughtBy").set_value(manyOwners.toUtf8().constData());
             }
         }},
        {"a quantity of a million on one second circuit",
         [&](pugi::xml_node save) {
             for (pugi::xml_node record : save.child("Parts").children("PartObj"))
                 if (otherprogram::valueAt(record, 1).text().as_int() == control) {
                     otherprogram::valueAt(record, 2).text().set("1000000");
                     record.remove_attribute("UnitSecondCircuits");
                     record.append_attribute("UnitSecondCircuits")
                         .set_value(u"1-1000000:%1"_s.arg(fromCircuit).toUtf8().constData());
                 }
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString changed = copyOf(saved, QString::fromLatin1(c.name) + u".bvs"_s);
        otherprogram::change(changed, [&](pugi::xml_node save) {
            c.change(save);
            SaveFileOwnership::seal(save);
        });
        const QString stripped = copyOf(changed, u"stripped.bvs"_s);
        ASSERT_TRUE(stripOwnership(stripped));
        EXPECT_FALSE(open(stripped));
        const QStringList told = ownershipRows(project);
        EXPECT_FALSE(open(changed));
        EXPECT_EQ(ownershipRows(project), told);
    }
}

} // namespace
