#pragma once

#include "add/AddPartOperation.h"
#include "catalogue/Catalogue.h"
#include "delete/RowDeletion.h"
#include "edit/EditLoad.h"
#include "edit/EditOperation.h"
#include "platform/Prompter.h"

#include <cstdlib>

namespace bvst::bench {

// What the action benchmarks ask of the user's side: the Add dialog's
// choices, the Edit dialog's, and the answers to the boxes on the way.

// Answers every question with OK and lets the benchmark see any other box.
class AnsweringPrompter final : public Prompter {
public:
    PromptAnswer message(const MessagePrompt &prompt) override
    {
        if (prompt.buttons != PromptButtons::OkCancel)
            std::abort();
        return PromptAnswer::Ok;
    }
    QString file(const FilePrompt &) override { return {}; }
    QString text(const TextPrompt &) override { return {}; }
    int choice(const ChoicePrompt &) override { std::abort(); }
};

// A strobe with a trim ring at 15 candela on the circuit.
inline AddRequest strobeAdd(const Catalogue &catalogue, const QString &circuit, qint32 quantity)
{
    AddRequest request;
    request.partNumber = QStringLiteral("VN-ST-W");
    request.description = catalogue.firstEntry(request.partNumber).description();
    request.partNodes =
        catalogue.selectPartNodes({request.partNumber, QStringLiteral("VN-TR")}, QStringLiteral("RN4460SS"));
    request.quantity = quantity;
    request.circuit = circuit;
    request.candelaText = QStringLiteral("15 Candela");
    request.candelaKey = QStringLiteral("15");
    return request;
}

// One speaker/strobe with a trim ring on NAC 1 and "Speaker 1", 15 candela at the 2 watt tap.
inline AddRequest speakerStrobeAdd(const Catalogue &catalogue)
{
    AddRequest request = strobeAdd(catalogue, QStringLiteral("NAC 1"), 1);
    request.partNumber = QStringLiteral("VN-SPS-W");
    request.description = catalogue.firstEntry(request.partNumber).description();
    request.partNodes =
        catalogue.selectPartNodes({request.partNumber, QStringLiteral("VN-TR")}, QStringLiteral("RN4460SS"));
    request.speakerCircuit = QStringLiteral("Speaker 1");
    request.speakerListEnabled = true;
    request.wattTapCaption = QStringLiteral("2 Watt Tap");
    return request;
}

// OK in the Edit dialog of a strobe line added by strobeAdd, its quantity
// (and its candela and option rows with it) raised to 3.
inline EditRequest strobeQuantityEdit(const RuleContext &context, const PartRowSnapshot &row)
{
    EditRequest request;
    request.snapshot.row = row;
    request.edited = EditLoad(context).load(request.snapshot);
    request.initialCircuit = request.edited.circuit;
    request.edited.quantity = 3;
    for (RatingRow &rating : request.edited.candelas)
        if (rating.label == QLatin1String("15 Candela"))
            rating.quantity = 3;
    for (OptionRow &option : request.edited.options)
        if (option.included)
            option.quantity = 3;
    request.quantityText = QStringLiteral("3");
    return request;
}

// The deletions timed here never reach a picker; one that did would mean the
// benchmark measures something else, so it stops.
class NoPickers final : public DeletePickers {
public:
    void deletePowerSupply(const PartRowSnapshot &, const PowerSupplyPickerInput &) override { std::abort(); }
    void deleteAddedCircuits(const PartRowSnapshot &, const AddedCircuitPickerInput &) override { std::abort(); }
    std::optional<QStringList> chooseSpeakerStrobeCircuits(const QStringList &, const QString &) override
    {
        std::abort();
    }
};

// OK in the Edit dialog of a strobe line added by strobeAdd, moved to
// another circuit with its quantity kept.
inline EditRequest strobeMove(const RuleContext &context, const PartRowSnapshot &row, const QString &circuit)
{
    EditRequest request;
    request.snapshot.row = row;
    request.edited = EditLoad(context).load(request.snapshot);
    request.initialCircuit = request.edited.circuit;
    request.edited.circuit = circuit;
    request.quantityText = QString::number(row.line.quantity);
    return request;
}

} // namespace bvst::bench
