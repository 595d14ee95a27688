#include "EditCommitFixture.h"

#include "add/AdditionalPowerSetup.h"
#include "edit/RatingSplit.h"
#include "model/ConfigurationDeletion.h"
#include "model/SecondCircuitList.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

const QString Ducts = QStringLiteral("QV-DH-PSA");
const QString SounderBase = QStringLiteral("BSB-24");
const QString Supply = QStringLiteral("Constant-Power 1");

// Options ticked in the Edit dialog: those that need power from a second
// circuit, and options ticked with a quantity of 0.
class EditOptionTest : public EditCommitTest {
protected:
    void SetUp() override
    {
        EditCommitTest::SetUp();
        // The second-circuit dialog of the add: the sounder bases draw on the constant-power circuit.
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
            return AdditionalPowerSetup(project, request).confirm(Supply, WireStyle::ClassB, {});
        };
    }
    // What the sounder bases of `units` detectors draw on their second
    // circuit, from the catalogue: the secondary alarm current of one base.
    MicroUnits catalogueSecondDraw(qint32 units)
    {
        return MicroUnits::from(lookup.currentDraw(SounderBase, QString(), QString(), true).c2) * units;
    }
    MicroUnits bookedOnSupply() { return MicroUnits::from(circuitUsed(Supply)); }
    MicroUnits listedOn(qint32 partId)
    {
        const Row row = accessoryRow(partId, SounderBase);
        MicroUnits total;
        for (const SecondCircuitList::Pair &pair :
             SecondCircuitList::parse(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                      row.value(QStringLiteral("SecondCircuitDraw")).toString())
                 .pairs)
            total = total + MicroUnits::from(pair.draw);
        return total;
    }
    static Change withBases(qint32 detectors, qint32 bases)
    {
        return [=](EditState &s) {
            s.quantity = detectors;
            setOption(s, SounderBase, bases > 0, bases);
        };
    }
    // "SLC 2", which the second-loop option brings.
    void addSecondLoop()
    {
        added(request(QStringLiteral("LXM-7"), 1, QStringLiteral("Panel Modules")));
        invariants.extendBaseline();
    }
    void deleteWhole(qint32 partId)
    {
        project.requery();
        const PartLine line = *project.tree().findPart(partId);
        ConfigurationDeletion(project).deletePartLine(line, line.partNumber, line.quantity);
        project.loadCircuitNames();
    }
};

TEST_F(EditOptionTest, AnEditBooksTheSecondCircuitDrawAnAddOfTheSameOptionsBooks)
{
    const MicroUnits start = bookedOnSupply();
    const qint32 byAdd = added(request(Ducts, 3, QStringLiteral("SLC 1"), {SounderBase}));
    invariants.expectAll();
    const MicroUnits addBooked = bookedOnSupply() - start;
    EXPECT_EQ(addBooked, catalogueSecondDraw(3));
    deleteWhole(byAdd);
    ASSERT_EQ(bookedOnSupply(), start);

    const qint32 ducts = added(request(Ducts, 1, QStringLiteral("SLC 1"), {SounderBase}));
    expectEdited(ducts, withBases(3, 3));
    EXPECT_EQ(bookedOnSupply() - start, addBooked);
    EXPECT_EQ(listedOn(ducts), addBooked);
    expectEdited(ducts, withBases(2, 2));
    EXPECT_EQ(bookedOnSupply() - start, catalogueSecondDraw(2));
}

TEST_F(EditOptionTest, TickingAnOptionThatNeedsASecondCircuitPointsToAdd)
{
    const QString message = QStringLiteral(
        "Cannot edit part. BSB-24 needs additional power from a 2nd circuit, which is chosen only when it is added. "
        "To add more BSB-24, use the Add button to add QV-DH-PSA with BSB-24.");
    const qint32 plain = added(request(Ducts, 2, QStringLiteral("SLC 1")));
    invariants.expectAll();
    expectRefused(plain, withBases(2, 2), message);
    expectRefused(plain, withBases(2, 1), message);

    // A line whose bases came with the add: more bases follow its list, but
    // once they are all gone, ticking them again points to Add as well.
    addSecondLoop();
    const qint32 based = added(request(Ducts, 2, QStringLiteral("SLC 2"), {SounderBase}));
    const MicroUnits start = bookedOnSupply() - catalogueSecondDraw(2);
    expectEdited(based, withBases(4, 4));
    EXPECT_EQ(bookedOnSupply() - start, catalogueSecondDraw(4));
    expectEdited(based, withBases(4, 0));
    EXPECT_EQ(bookedOnSupply(), start);
    EXPECT_TRUE(accessoryRow(based, SounderBase).isEmpty());
    expectRefused(based, withBases(4, 4), message);
    invariants.expectAll();
}

TEST_F(EditOptionTest, UntickingAndTickingAgainKeepsTheDraw)
{
    const qint32 ducts = added(request(Ducts, 3, QStringLiteral("SLC 1"), {SounderBase}));
    const QStringList before = addpart::tableDump(db());
    // In the dialog: the tick cleared (its quantity goes to 0), then set again
    // with "Included Optional Equipment Equals Quantity" (it takes the line's).
    state.configurationChanged = false;
    const EditOutcome outcome = edit(ducts, [](EditState &s) {
        for (OptionRow &option : s.options)
            if (option.partNumber == SounderBase) {
                setOptionIncluded(option, false, true, s.quantity);
                setOptionIncluded(option, true, true, s.quantity);
            }
    });
    EXPECT_TRUE(outcome.closesDialog());
    EXPECT_FALSE(state.configurationChanged);
    EXPECT_EQ(addpart::tableDump(db()), before);
    EXPECT_EQ(listedOn(ducts), catalogueSecondDraw(3));

    // With the box cleared the tick comes back at quantity 0: refused, and the draw stays.
    expectRefused(
        ducts,
        [](EditState &s) {
            for (OptionRow &option : s.options)
                if (option.partNumber == SounderBase) {
                    setOptionIncluded(option, false, false, s.quantity);
                    setOptionIncluded(option, true, false, s.quantity);
                }
        },
        QStringLiteral("BSB-24 is ticked with a quantity of 0, so none would be added. Enter how many BSB-24 to "
                       "include, or clear its Included box."));
    EXPECT_EQ(listedOn(ducts), catalogueSecondDraw(3));
    invariants.expectAll();
}

TEST_F(EditOptionTest, LaterAddsAndMovesKeepTheListsEqualToTheDraw)
{
    const MicroUnits start = bookedOnSupply();
    const qint32 ducts = added(request(Ducts, 2, QStringLiteral("SLC 1"), {SounderBase}));
    expectEdited(ducts, withBases(3, 3));
    // An add of the same part and option on the line's loop joins the line.
    EXPECT_EQ(added(request(Ducts, 2, QStringLiteral("SLC 1"), {SounderBase})), ducts);
    invariants.expectAll();
    EXPECT_EQ(listedOn(ducts), catalogueSecondDraw(5));
    // A move onto a loop that holds the part merges the lines and their lists.
    addSecondLoop();
    const qint32 other = added(request(Ducts, 1, QStringLiteral("SLC 2"), {SounderBase}));
    expectEdited(ducts, [](EditState &s) { s.circuit = QStringLiteral("SLC 2"); });
    EXPECT_TRUE(partRow(ducts).isEmpty());
    EXPECT_EQ(listedOn(other), catalogueSecondDraw(6));
    EXPECT_EQ(bookedOnSupply() - start, catalogueSecondDraw(6));
}

TEST_F(EditOptionTest, AnOptionTickedAtQuantityZeroIsNotChosen)
{
    // A required option ticked at 0 is not chosen: the rule refuses.
    const qint32 annunciator = added(request(QStringLiteral("ANN-80"), 1, Supply, {QStringLiteral("ANN-BB")}));
    invariants.expectAll();
    expectRefused(
        annunciator, [](EditState &s) { setOption(s, QStringLiteral("ANN-BB"), true, 0); },
        QStringLiteral("The ANN-BB is required equipment for the ANN-80. Select this piece of Optional Equipment "
                       "and try to Add again."));
    // An ordinary option ticked at 0 says why nothing would be added.
    expectRefused(
        annunciator, [](EditState &s) { setOption(s, QStringLiteral("ANN-FLUSH"), true, 0); },
        QStringLiteral("ANN-FLUSH is ticked with a quantity of 0, so none would be added. Enter how many ANN-FLUSH "
                       "to include, or clear its Included box."));
    const EditOutcome outcome =
        edit(annunciator, [](EditState &s) { setOption(s, QStringLiteral("ANN-FLUSH"), true, 0); });
    EXPECT_EQ(outcome.title, QStringLiteral("Quantity"));
    EXPECT_EQ(accessoryRow(annunciator, QStringLiteral("ANN-BB")).value(QStringLiteral("Quantity")).toInt(), 1);
    EXPECT_EQ(bomRow(QStringLiteral("ANN-BB")).value(QStringLiteral("Quantity")).toInt(), 1);
    invariants.expectAll();
}

} // namespace
