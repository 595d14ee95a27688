/*
 * Checks what the Edit button decides for a grid row: open the editor, ask for one of several
 * circuits first, or refuse with a message. start takes the row and, for a speaker strobe, also
 * consults the project's pairing records; choose takes the result of start with a circuit name and
 * ends in an opening or a refusal. An opening carries a snapshot that EditLoad can turn into the
 * editor's state. Some tests alter the database or the records between two calls, so that the next
 * decision meets the new state. The last test works on the record filter alone, with no project
 * behind it.
 */
#include "EditFixture.h"

#include "model/PairingCollection.h"

using namespace bvst;
using namespace bvst::test;
using namespace bvst::test::edit;

namespace {

class EditButtonTest : public EditTest {
protected:
    // Builds a row that the project does not hold, with quantity 1 and the remaining fields at
    // their defaults. A linked value of 0 stands for a circuit that no other circuit supplies.
    PartRowSnapshot plainRow(const QString &partNumber, const QString &vType, const QString &circuit, int linked = 0)
    {
        PartRowSnapshot row;
        row.line.partNumber = partNumber;
        row.line.vType = vType;
        row.line.quantity = 1;
        row.circuit.name = circuit;
        row.circuit.linkedCircuitId = linked;
        return row;
    }
};

TEST_F(EditButtonTest, RefusalTable)
{
    // notImplemented picks between the two refusal texts and is read for refused cases alone.
    struct Case {
        const char *part;
        const char *vType;
        const char *circuit;
        int linked;
        EditStart::Kind kind;
        bool notImplemented;
    };
    using K = EditStart::Kind;
    // Neighbouring cases differ in one point. VN-SP-W on Speaker 3 is refused with link 5 and
    // opens with link 0, and the lower-case circuit name is refused just the same. VN-ST-W opens
    // on NAC 1 despite link 5, so a link by itself does not refuse.
    const Case cases[] = {
        {"QV-PS6", "PSMAINPWRSPY", "NAC 1", 0, K::Refused, false},
        {"QVE-260", "VSVOICESYSTM", "Panel Modules", 0, K::Refused, false},
        {"ANX-S/PG", "IDAMONITORMD", "SLC 1", 0, K::Refused, false},
        {"PX700-ZDM", "IDAMONITORMD", "SLC 1", 0, K::Refused, false},
        {"VN-SP-W", "NASPEAKERDVC", "Speaker 3", 5, K::Refused, true},
        {"VN-SP-W", "NASPEAKERDVC", "speaker 3", 5, K::Refused, true},
        {"VN-SP-W", "NASPEAKERDVC", "Speaker 3", 0, K::Open, false},
        {"VN-ST-W", "NASTROBESDVC", "NAC 1", 5, K::Open, false},
        {"QV-PS", "IDAPHOTODETC", "SLC 1", 0, K::Open, false},
    };
    for (const Case &c : cases) {
        const QString part = QLatin1String(c.part);
        const EditStart start =
            EditButton(project).start(plainRow(part, QLatin1String(c.vType), QLatin1String(c.circuit), c.linked));
        EXPECT_EQ(start.kind, c.kind) << c.part << " on " << c.circuit;
        if (c.kind == K::Refused) {
            const QString expected = c.notImplemented
                ? QStringLiteral("Cannot edit %1, this feature has not been implemented yet. If you wish to add "
                                 "another %1 then use the Add button.")
                : QStringLiteral("Cannot edit %1. If you wish to add another %1 then use the Add button.");
            // arg puts the part number in place of both %1 marks, so one argument fills the whole
            // text.
            EXPECT_EQ(start.message, expected.arg(part));
        }
    }
    EXPECT_EQ(EditButton::cannotEditMessage(QStringLiteral("X")),
              QStringLiteral("Cannot edit X. If you wish to add another X then use the Add button."));
    EXPECT_EQ(EditButton::notImplementedMessage(QStringLiteral("X")),
              QStringLiteral("Cannot edit X, this feature has not been implemented yet. If you wish to add another X "
                             "then use the Add button."));
}

TEST_F(EditButtonTest, SpeakerStrobeOnOneOtherCircuitOpensWithItsRecords)
{
    addVoiceSystem();
    // The pair of ids is the NAC half first and the speaker half second. Opening either half has
    // to name the circuit of the other one.
    const auto ids = addSpeakerStrobes(2, QStringLiteral("NAC 2"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                                       QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    const EditStart fromNac = EditButton(project).start(row(ids.first));
    ASSERT_EQ(fromNac.kind, EditStart::Kind::Open);
    EXPECT_EQ(fromNac.snapshot.selectedCircuit, QStringLiteral("Speaker 1"));
    EXPECT_EQ(fromNac.snapshot.records, project.speakerStrobeEntries());
    const EditStart fromSpeaker = EditButton(project).start(row(ids.second));
    ASSERT_EQ(fromSpeaker.kind, EditStart::Kind::Open);
    EXPECT_EQ(fromSpeaker.snapshot.selectedCircuit, QStringLiteral("NAC 2"));
    // The project's own edit collection is never used for an opening.
    EXPECT_TRUE(project.editSpeakerStrobeEntries().empty());

    // The other side supplied by another circuit: refused.
    db().exec(QStringLiteral("UPDATE Circuit SET LinkedCircuitID = 2 WHERE Circuit = 'Speaker 1'"));
    // The link sits on Speaker 1 while the row being edited is the NAC half, so the circuit of the
    // other side has to be looked up too.
    const EditStart supplied = EditButton(project).start(row(ids.first));
    EXPECT_EQ(supplied.kind, EditStart::Kind::Refused);
    EXPECT_EQ(
        supplied.message,
        QStringLiteral("Cannot edit VN-SPS-W, this feature has not been implemented yet. If you wish to add another "
                       "VN-SPS-W then use the Add button."));
}

TEST_F(EditButtonTest, SpeakerStrobeOnSeveralCircuitsAsksForOneAndNarrowsTheRecords)
{
    addVoiceSystem();
    const auto a = addSpeakerStrobes(2, QStringLiteral("NAC 2"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                                     QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    const auto b = addSpeakerStrobes(3, QStringLiteral("NAC 3"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                                     QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    // Both adds must share one speaker line, here of 2 + 3 = 5 units. With two separate lines each
    // would have a single strobe circuit and there would be nothing to choose.
    ASSERT_EQ(a.second, b.second);
    const EditStart start = EditButton(project).start(row(a.second));
    ASSERT_EQ(start.kind, EditStart::Kind::ChooseCircuit);
    EXPECT_EQ(start.otherCircuits, (QStringList{QStringLiteral("NAC 2"), QStringLiteral("NAC 3")}));
    EXPECT_EQ(start.choicePrompt,
              QStringLiteral("VN-SPS-W has Strobes connected to multiple circuits. Select a circuit to Edit."));
    // The circuit passed in is the edited line's own, and the prompt names the opposite kind: a
    // NAC line asks about Speakers, a speaker line about Strobes.
    EXPECT_EQ(EditButton::choicePrompt(QStringLiteral("P"), QStringLiteral("NAC 1")),
              QStringLiteral("P has Speakers connected to multiple circuits. Select a circuit to Edit."));

    const EditStart chosen = EditButton(project).choose(start, QStringLiteral("NAC 3"));
    ASSERT_EQ(chosen.kind, EditStart::Kind::Open);
    EXPECT_EQ(chosen.snapshot.selectedCircuit, QStringLiteral("NAC 3"));
    ASSERT_EQ(chosen.snapshot.records.count(), 1);
    // Items of the collection are counted from 1, so this is the one record that is left.
    EXPECT_EQ(chosen.snapshot.records.item(1).nac, QStringLiteral("NAC 3"));
    // The editor gets the 3 units paired with NAC 3, not the 5 of the whole speaker line.
    EXPECT_EQ(EditLoad(context).load(chosen.snapshot).quantity, 3);

    // The chooser's branch refuses a supplied circuit as the single one does.
    db().exec(QStringLiteral("UPDATE Circuit SET LinkedCircuitID = 1 WHERE Circuit = 'NAC 3'"));
    // start was made before the link was set, so the refusal shows that choose looks at the
    // circuit's present state.
    const EditStart refused = EditButton(project).choose(start, QStringLiteral("NAC 3"));
    EXPECT_EQ(refused.kind, EditStart::Kind::Refused);
    EXPECT_EQ(
        refused.message,
        QStringLiteral("Cannot edit VN-SPS-W, this feature has not been implemented yet. If you wish to add another "
                       "VN-SPS-W then use the Add button."));
}

TEST_F(EditButtonTest, SpeakerStrobeWithoutARecordIsRefused)
{
    addVoiceSystem();
    const auto ids = addSpeakerStrobes(2, QStringLiteral("NAC 2"), QStringLiteral("15 Candela"), QStringLiteral("15"),
                                       QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"));
    // Both halves stay in the database, but nothing joins them any more, and the editor would have
    // no other circuit to show.
    project.speakerStrobeEntries().clear();
    const EditStart start = EditButton(project).start(row(ids.first));
    EXPECT_EQ(start.kind, EditStart::Kind::Refused);
    EXPECT_EQ(start.message,
              QStringLiteral("Cannot edit VN-SPS-W on NAC 2: no speaker-strobe pairing names this line. "
                             "Delete it and add it again with the Add button."));
}

TEST(LinkedCircuits, RecordsOfOneLineAndTheirOtherSide)
{
    // Quantities 2, 3, 4 and 5 differ so that each sum below points to the records it came from.
    // The third record has another part on the same circuits, and the fourth has the same part on
    // another NAC.
    PairingCollection records;
    records.add({QStringLiteral("1"), 2, QStringLiteral("P"), QStringLiteral("NAC 1"), QStringLiteral("15 Candela"),
                 QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"), 1, 2});
    records.add({QStringLiteral("2"), 3, QStringLiteral("P"), QStringLiteral("NAC 1"), QStringLiteral("15 Candela"),
                 QStringLiteral("Speaker 2"), QStringLiteral("2 Watt Tap"), 1, 3});
    records.add({QStringLiteral("3"), 4, QStringLiteral("Q"), QStringLiteral("NAC 1"), QStringLiteral("15 Candela"),
                 QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"), 4, 5});
    records.add({QStringLiteral("4"), 5, QStringLiteral("P"), QStringLiteral("NAC 2"), QStringLiteral("15 Candela"),
                 QStringLiteral("Speaker 1"), QStringLiteral("2 Watt Tap"), 6, 2});
    QStringList others;
    const PairingCollection nac1 = getLinkedCircuits(records, QStringLiteral("NAC 1"), QStringLiteral("P"), others);
    EXPECT_EQ(others, (QStringList{QStringLiteral("Speaker 1"), QStringLiteral("Speaker 2")}));
    EXPECT_EQ(nac1.count(), 2);
    EXPECT_EQ(nac1.item(2).keyId, QStringLiteral("2"));
    // The list of other circuits is filled afresh in each call: the two speakers found before are
    // gone and do not mix with the NACs.
    const PairingCollection speaker1 =
        getLinkedCircuits(records, QStringLiteral("Speaker 1"), QStringLiteral("P"), others);
    EXPECT_EQ(others, (QStringList{QStringLiteral("NAC 1"), QStringLiteral("NAC 2")}));
    // Records one and four name part P and Speaker 1: 2 + 5 = 7.
    EXPECT_EQ(linkedQuantityOnCircuit(speaker1, QStringLiteral("Speaker 1")), 7);
    // This sum goes by circuit and not by part, so the record of Q counts: 2 + 3 + 4 = 9.
    EXPECT_EQ(linkedQuantityOnCircuit(records, QStringLiteral("NAC 1")), 9);
    // The filter compares circuit names with their case, and a search that finds nothing still
    // empties the list from the call before.
    EXPECT_TRUE(getLinkedCircuits(records, QStringLiteral("nac 1"), QStringLiteral("P"), others).empty());
    EXPECT_TRUE(others.isEmpty());
}

} // namespace
