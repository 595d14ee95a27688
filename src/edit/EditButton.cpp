/*
 * Decides what a click on Edit leads to, without changing the project's own pairing records here.
 * start() turns down the lines that cannot be edited, opens plain lines at once, and looks up the
 * other-side circuits of speaker-strobe lines. With several of them the caller asks the user and
 * passes the answer, together with the result of start(), to choose(), which narrows the records.
 * Both paths end in tellOptions() before a speaker-strobe snapshot is opened.
 */
#include "edit/EditButton.h"

#include "model/CategoryCodes.h"
#include "model/Circuits.h"
#include "model/PairingCollection.h"
#include "model/PairingGroupOptions.h"
#include "model/Project.h"

namespace bvst {

QString EditButton::cannotEditMessage(const QString &partNumber)
{
    return QStringLiteral("Cannot edit %1. If you wish to add another %1 then use the Add button.").arg(partNumber);
}

QString EditButton::notImplementedMessage(const QString &partNumber)
{
    return QStringLiteral("Cannot edit %1, this feature has not been implemented yet. If you wish to add another "
                          "%1 then use the Add button.")
        .arg(partNumber);
}

QString EditButton::noPairingMessage(const QString &partNumber, const QString &circuit)
{
    // The two-argument arg() fills both places in one pass, so a percent sign followed by a digit
    // in the part number is not taken for a place marker.
    return QStringLiteral("Cannot edit %1 on %2: no speaker-strobe pairing names this line. Delete it and add it "
                          "again with the Add button.")
        .arg(partNumber, circuit);
}

// The prompt names the side opposite the clicked line: on a strobe-side circuit it is the speakers
// that are spread over several circuits.
QString EditButton::choicePrompt(const QString &partNumber, const QString &lineCircuit)
{
    return isStrobeSideCircuit(lineCircuit)
        ? partNumber + QStringLiteral(" has Speakers connected to multiple circuits. Select a circuit to Edit.")
        : partNumber + QStringLiteral(" has Strobes connected to multiple circuits. Select a circuit to Edit.");
}

bool EditButton::isNeverEditable(const QString &categoryCode, const QString &partNumber)
{
    return category::isSupply(categoryCode) || partNumber == QLatin1String("ANX-S/PG")
        || partNumber == QLatin1String("PX700-ZDM");
}

EditStart EditButton::refused(const QString &message)
{
    EditStart start;
    start.kind = EditStart::Kind::Refused;
    start.message = message;
    return start;
}

// Looks the link up by name, because the other side is known only as a circuit name; start() reads
// the clicked row's own link from the row.
bool EditButton::isSuppliedSpeakerCircuit(const QString &circuitName) const
{
    return Circuits(project_).linkedCircuitId(circuitName) > 0;
}

EditStart EditButton::start(const PartRowSnapshot &row) const
{
    const QString &partNumber = row.line.partNumber;
    const QString &category = row.line.vType;
    if (isNeverEditable(category, partNumber))
        return refused(cannotEditMessage(partNumber));
    if (row.circuit.isSpeakerCircuit() && row.circuit.linkedCircuitId > 0)
        return refused(notImplementedMessage(partNumber));

    EditStart start;
    start.kind = EditStart::Kind::Open;
    start.snapshot.row = row;
    if (!category::isSpeakerStrobe(category))
        return start;

    QStringList others;
    // Returns the pairing records of this line and fills `others` with the circuits on their other
    // side.
    start.snapshot.records = getLinkedCircuits(project_.speakerStrobeEntries(), row.circuit.name, partNumber, others);
    if (others.isEmpty())
        return refused(noPairingMessage(partNumber, row.circuit.name));
    if (others.size() == 1) {
        if (isSuppliedSpeakerCircuit(others.front()))
            return refused(notImplementedMessage(partNumber));
        start.snapshot.selectedCircuit = others.front();
        tellOptions(start.snapshot.records);
        return start;
    }
    // The records stay complete and their options untold here, since which units are edited is
    // known only after the choice.
    start.kind = EditStart::Kind::ChooseCircuit;
    start.otherCircuits = others;
    start.choicePrompt = choicePrompt(partNumber, row.circuit.name);
    return start;
}

EditStart EditButton::choose(const EditStart &choice, const QString &chosenCircuit) const
{
    if (isSuppliedSpeakerCircuit(chosenCircuit))
        return refused(notImplementedMessage(choice.snapshot.line().partNumber));
    EditStart start;
    start.kind = EditStart::Kind::Open;
    start.snapshot.row = choice.snapshot.row;
    start.snapshot.selectedCircuit = chosenCircuit;
    const QString &lineCircuit = choice.snapshot.circuitName();
    // With two records leading to circuit A and one to circuit B, choosing A keeps two records.
    for (const SpeakerStrobeRecord &record : choice.snapshot.records)
        if (otherSideCircuit(record, lineCircuit) == chosenCircuit)
            start.snapshot.records.add(record);
    tellOptions(start.snapshot.records);
    return start;
}

// The edited units move and change together: where the file did not say
// which of them carry the options but their lines tell it for all of them
// together, they are edited with those options.
void EditButton::tellOptions(PairingCollection &records) const
{
    // Asked for the edited records together, so choose() narrows them first; without an answer
    // they stay as they are.
    const std::optional<std::vector<SpeakerStrobeRecord>> told = PairingGroupOptions(project_).told(records.records());
    if (!told)
        return;
    for (const SpeakerStrobeRecord &record : *told)
        records.setOptions(record.keyId, record.options, record.optionsKnown);
}

} // namespace bvst
