#include "EditCommitFixture.h"

#include "model/BomLines.h"
#include "model/RatingLabels.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

using namespace Qt::StringLiterals;

const QString C15 = u"15 Candela"_s;
const QString W1 = u"1 Watt Tap"_s;
const QString Lamp = u"VN-RIL"_s;

// What a line brought stays what its units brought, and a pairing group's
// options are its own, through the Edit dialog's OK.
class OwnershipEditTest : public EditCommitTest {
protected:
    std::pair<qint32, qint32> pairs(qint32 quantity, const QString &nac, const QString &speaker,
                                    const QStringList &options = {})
    {
        return addSpeakerStrobes(quantity, nac, C15, candelaKey(C15), speaker, W1, options);
    }
    qint32 optionShown(const EditState &shown, const QString &option)
    {
        for (const OptionRow &row : shown.options)
            if (row.partNumber == option)
                return row.quantity;
        ADD_FAILURE() << "no option " << option.toStdString();
        return -1;
    }
    qint32 lineOption(qint32 partId, const QString &option)
    {
        return accessoryRow(partId, option).value(u"Quantity"_s).toInt();
    }
};

class AmplifierEditTest : public OwnershipEditTest {
protected:
    QString panel() const override { return u"RN4460-EVSSS"_s; }
};

// A part that brought circuits, told by its category code and not
// by a lock in its catalogue entry, keeps its quantity and its circuit.
TEST_F(AmplifierEditTest, PartsThatBroughtCircuitsKeepTheirQuantityAndTheirCircuit)
{
    // A catalogue from another source: the amplifier does not lock its quantity.
    pugi::xml_node amplifier = catalogue.firstEntry(u"EVS-INT45W"_s).node();
    ASSERT_TRUE(amplifier.remove_attribute("LockEditQty"));
    const qint32 line = added(request(u"EVS-INT45W"_s, 1, u"Constant-Power 1"_s));
    invariants.extendBaseline();
    EXPECT_TRUE(loaded(line).quantityLocked);
    expectRefused(
        line, [](EditState &s) { s.quantity = 2; },
        u"Cannot change the Quantity of EVS-INT45W: the circuits and power sources it brought stand for "
        "its units. To add more use the Add button, and to delete some use the Delete button on the "
        "Configuration Grid."_s);
    expectRefused(
        line, [](EditState &s) { s.circuit = u"Resettable 1"_s; },
        u"Cannot move EVS-INT45W to another circuit: the circuits it added stay where they are. Delete it "
        "and add it again on the other circuit."_s);

    // The second-loop option: its loop is its own, by id.
    const qint32 option = added(request(u"LXM-7"_s, 1, u"Panel Modules"_s));
    invariants.extendBaseline();
    EXPECT_TRUE(loaded(option).quantityLocked);
    expectRefused(
        option, [](EditState &s) { s.circuit = u"Constant-Power 1"_s; },
        u"Cannot move LXM-7 to another circuit: the circuits it added stay where they are. Delete it and "
        "add it again on the other circuit."_s);
    invariants.expectAll();
}

class SpeakerStrobeOptionsTest : public OwnershipEditTest {
protected:
    void SetUp() override
    {
        OwnershipEditTest::SetUp();
        addVoice();
    }
};

// Options beyond the units move and merge with their group.
TEST_F(SpeakerStrobeOptionsTest, OptionsBeyondTheUnitsMoveAndMergeWithTheirGroup)
{
    const auto a = pairs(3, u"NAC 2"_s, u"Speaker 1"_s, {Lamp});
    // Five lamps for three units.
    expectEdited(a.first, [](EditState &s) { setOption(s, Lamp, true, 5); });
    EXPECT_EQ(lineOption(a.first, Lamp), 5);
    const auto b = pairs(1, u"NAC 4"_s, u"Speaker 1"_s, {Lamp});
    ASSERT_EQ(BomLines(project).quantityOf(Lamp), 6);

    // The group moves to NAC 4 and joins the line there with all its lamps.
    expectEdited(a.first, [](EditState &s) { s.circuit = u"NAC 4"_s; });
    EXPECT_EQ(circuitUsed(u"NAC 2"_s), 0.0);
    EXPECT_EQ(lineOption(b.first, Lamp), 6);
    EXPECT_EQ(BomLines(project).quantityOf(Lamp), 6);
    // The line holds both groups: the dialog shows their six lamps.
    EXPECT_EQ(optionShown(loaded(b.first, u"Speaker 1"_s), Lamp), 6);
}

// A group sharing its speaker line with another changes
// nothing of the other's options, and an OK that changes nothing writes nothing.
TEST_F(SpeakerStrobeOptionsTest, AnEditOfOneGroupLeavesTheOtherGroupsOptionsAlone)
{
    const auto a = pairs(2, u"NAC 1"_s, u"Speaker 1"_s);
    const auto b = pairs(1, u"NAC 2"_s, u"Speaker 1"_s, {Lamp});
    ASSERT_EQ(a.second, b.second); // one speaker line for both groups
    ASSERT_EQ(lineOption(a.second, Lamp), 1);
    const QStringList before = addpart::tableDump(db());
    const PairingCollection records = project.speakerStrobeEntries();

    EXPECT_TRUE(edit(a.first).closesDialog());
    EXPECT_EQ(addpart::tableDump(db()), before);
    EXPECT_TRUE(edit(a.second, {}, u"NAC 1"_s).closesDialog());
    EXPECT_EQ(addpart::tableDump(db()), before);
    EXPECT_EQ(project.speakerStrobeEntries(), records);

    // A real change of the group's own options touches only its own lines.
    expectEdited(a.first, [](EditState &s) { setOption(s, Lamp, true, 2); });
    EXPECT_EQ(lineOption(a.first, Lamp), 2);
    EXPECT_EQ(lineOption(a.second, Lamp), 3);
    EXPECT_EQ(lineOption(b.first, Lamp), 1);
    EXPECT_EQ(BomLines(project).quantityOf(Lamp), 3);
}

} // namespace
