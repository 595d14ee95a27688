/*
 * Decides whether an OK in the Edit dialog has nothing to do, is refused or goes on to a commit.
 * The request is first compared with a fresh load of its own snapshot, then its quantity text is
 * turned into a number, and that number and the request go through an ordered chain of checks. The
 * first check that objects supplies the outcome, and no commit is started. A request that passes
 * them all goes to one of two commits, chosen by category code.
 */
#include "edit/EditOperation.h"

#include "catalogue/PartEntry.h"

#include "edit/EditCommit.h"
#include "edit/EditLoad.h"
#include "edit/EditSplit.h"
#include "edit/RatingSplit.h"
#include "edit/SpeakerStrobeEdit.h"
#include "model/CategoryCodes.h"
#include "model/Project.h"
#include "model/ownership/Ownership.h"
#include "rules/PartChecks.h"
#include "rules/RuleContext.h"

#include <algorithm>

namespace bvst {

namespace {

// Adds up the units of the snapshot's pairs, which for a speaker-strobe can be fewer than the
// line's own quantity; no records give 0.
qint32 pairedQuantity(const PairingCollection &records)
{
    qint32 sum = 0;
    for (const SpeakerStrobeRecord &record : records)
        sum += record.qty;
    return sum;
}

} // namespace

QString EditOperation::fixedQuantityMessage()
{
    return QStringLiteral("Cannot change the Quantity of the 3157XL/4457 Module. To add new 3157XL/4457 modules use "
                          "the Add button, and to delete 3157XL/4457 modules use the delete button on the "
                          "Configuration Grid.");
}

QString EditOperation::quantityMessage(const QString &partNumber)
{
    return QStringLiteral("Select a quantity for %1 that is greater than 0.").arg(partNumber);
}

QString EditOperation::notANumberMessage(const QString &partNumber)
{
    return QStringLiteral("Enter the quantity of %1 as a whole number.").arg(partNumber);
}

QString EditOperation::lockedQuantityMessage(const QString &partNumber)
{
    return QStringLiteral("Cannot change the Quantity of %1: the circuits and power sources it brought stand for its "
                          "units. To add more use the Add button, and to delete some use the Delete button on the "
                          "Configuration Grid.")
        .arg(partNumber);
}

QString EditOperation::movesItsCircuitsMessage(const QString &partNumber, const QStringList &brought,
                                               const QString &circuit)
{
    // The wording follows how many names are known: none gives a general phrase, one gives "A,
    // which it brought, stays", and two give "A, B, which it brought, stay". The phrase has to end
    // in "stay" or "stays", because the text after %2 goes on with "powered from".
    const QString what = brought.isEmpty() ? QStringLiteral("the circuits it brought stay")
        : brought.size() == 1              ? brought.front() + QStringLiteral(", which it brought, stays")
                              : brought.join(QStringLiteral(", ")) + QStringLiteral(", which it brought, stay");
    // One call fills all three places in a single pass, so a percent sign and digit inside a part
    // or circuit name is not taken for a further placeholder.
    return QStringLiteral("Cannot move %1 to another circuit: %2 powered from %3, where it stands. Delete it and add "
                          "it again on the other circuit.")
        .arg(partNumber, what, circuit);
}

QStringList EditOperation::broughtNames(int partId) const
{
    QStringList names;
    Project &project = context_.project();
    // The list is empty when no owned circuit is found for the part; movesItsCircuitsMessage has
    // its own wording for that case.
    for (const Ownership::Owned &circuit : Ownership(project).circuitsOf(partId))
        names << project.circuitNames().name(circuit.id);
    return names;
}

QString EditOperation::optionAtZeroMessage(const QString &optionNumber)
{
    return QStringLiteral("%1 is ticked with a quantity of 0, so none would be added. Enter how many %1 to include, "
                          "or clear its Included box.")
        .arg(optionNumber);
}

QString EditOperation::secondCircuitMessage(const QString &entryNumber, const QString &partNumber)
{
    return QStringLiteral("Cannot edit part. %1 needs additional power from a 2nd circuit, which is chosen only when "
                          "it is added. To add more %1, use the Add button to add %2 with %1.")
        .arg(entryNumber, partNumber);
}

bool EditOperation::unchanged(const EditRequest &request) const
{
    // The rows are loaded again from the snapshot instead of being kept from when the dialog
    // opened, so this comparison relies on a load giving the same rows for the same line.
    const EditState loaded = EditLoad(context_).load(request.snapshot);
    const EditState &edited = request.edited;
    // Text that is no whole number yields an empty optional, which equals no quantity; such a
    // request counts as changed and reaches the number check in run. The circuits are compared
    // with the texts noted when loading ended, not with the fresh load.
    return wholeQuantity(request.quantityText) == loaded.quantity && edited.circuit == request.initialCircuit
        && edited.speakerCircuit == request.initialSpeakerCircuit && edited.candelas == loaded.candelas
        && edited.wattTaps == loaded.wattTaps && edited.options == loaded.options;
}

// An entry of the line that draws on a second circuit (the part itself or a
// chosen option) keeps, on its row, the list of the circuits it draws from;
// the edit resizes that list with the units. Units for which no second
// circuit is known (an option newly ticked, or a row that never had a list)
// would book nothing there: the add, which asks for the circuit, adds them.
std::optional<EditOutcome> EditOperation::secondCircuitRefusal(const EditRequest &request, qint32 quantity) const
{
    const PartLine &line = request.snapshot.line();
    // Three conditions must meet: the units grow, no list is stored, and the entry needs the
    // additional power. Going from 2 units to 3 without a list is refused, while going from 2 to
    // 1, or from 2 to 3 with a list, passes.
    const auto refuses = [&](const QString &number, qint32 storedUnits, const QString &storedList, qint32 units) {
        return units > storedUnits && storedList.isEmpty() && context_.entry(number).needsAdditionalPower();
    };
    if (refuses(line.partNumber, line.quantity, line.secondCircuitId, quantity))
        return EditOutcome::refused(secondCircuitMessage(line.partNumber, line.partNumber));
    for (const OptionRow &option : request.edited.options) {
        if (!option.included || option.quantity <= 0)
            continue;
        const auto stored = std::find_if(line.accessories.begin(), line.accessories.end(),
                                         [&](const AccessoryLine &row) { return row.accessory == option.partNumber; });
        // An option without a row on the line counts as 0 stored units with no list, so ticking
        // even 1 of an option that needs additional power is refused.
        const qint32 storedUnits = stored == line.accessories.end() ? 0 : stored->quantity;
        const QString storedList = stored == line.accessories.end() ? QString() : stored->secondCircuitId;
        if (refuses(option.partNumber, storedUnits, storedList, option.quantity))
            return EditOutcome::refused(secondCircuitMessage(option.partNumber, line.partNumber));
    }
    return std::nullopt;
}

// Gives the first objection to the edit, or nothing when it may be committed. The order matters,
// since later checks rely on earlier ones: the rating totals, for example, are compared with a
// quantity already known to be above 0.
std::optional<EditOutcome> EditOperation::refusal(const EditRequest &request, qint32 quantity) const
{
    const EditState &edited = request.edited;
    const QString &part = edited.partNumber;
    const QString &category = edited.categoryCode;
    const qint32 stored = request.snapshot.line().quantity;
    // A speaker-strobe is judged on the units the edited pairs stand for,
    // old and new alike; every other line on its whole quantity.
    const qint32 former = category::isSpeakerStrobe(category) ? pairedQuantity(request.snapshot.records) : stored;

    // A loop expander (a serial board whose quantity the catalogue locks)
    // stands for the loops it brought: its quantity never changes here.
    const PartEntry entry = context_.entry(part);
    // This stands before the test for 0, so that a 0 typed for such a board also gets the
    // fixed-quantity text and has its former number put back.
    if (category::isSerialBoard(entry.typeCode()) && entry.locksEditQuantity() && quantity != former) {
        EditOutcome outcome = EditOutcome::refused(fixedQuantityMessage());
        outcome.quantityToShow = former;
        return outcome;
    }
    if (quantity <= 0)
        return EditOutcome::refused(quantityMessage(part), QStringLiteral("Quantity"));
    // A part whose units brought circuits keeps as many units as brought them.
    if (edited.quantityLocked && !category::isSpeakerStrobe(category) && quantity != former) {
        EditOutcome outcome = EditOutcome::refused(lockedQuantityMessage(part));
        outcome.quantityToShow = former;
        return outcome;
    }

    // Only a plain speaker is judged on its speaker circuit; a speaker-strobe goes into the part
    // checks with the circuit from the other list.
    const QString circuit = category::isSpeaker(category) ? edited.speakerCircuit : edited.circuit;
    const QString startingCircuit =
        category::isSpeaker(category) ? request.initialSpeakerCircuit : request.initialCircuit;
    // The check receives the change as a pair of old and new values, for both quantity and
    // circuit. With 4 units before and 6 now, it is given 6 and 4, not just the 6.
    const PartCheckInput checked{QuantityChange::edit(part, quantity, former, circuit, startingCircuit),
                                 category,
                                 {part},
                                 includedOptions(edited.options),
                                 request.snapshot.line().partId};
    // The refusal's limit is passed on as the number for the quantity box, and the box takes the
    // focus only if the refusal names the quantity as its field.
    if (const Refusal refusal = firstPartRefusal(context_, checked)) {
        EditOutcome outcome = EditOutcome::refused(refusal.message);
        outcome.quantityToShow = refusal.limit;
        outcome.focusQuantity = refusal.focus == Refusal::Field::Quantity;
        return outcome;
    }
    // An option that is ticked at 0 would otherwise pass unnoticed, because the second-circuit
    // check skips it.
    for (const OptionRow &option : edited.options)
        if (option.included && option.quantity <= 0)
            return EditOutcome::refused(optionAtZeroMessage(option.partNumber), QStringLiteral("Quantity"));
    if (auto refused = secondCircuitRefusal(request, quantity))
        return refused;
    // What a part brought that hangs from its circuit holds it there; a
    // module whose circuits belong to the panel moves with them.
    if (edited.circuitFixed && circuit != request.snapshot.circuitName())
        return EditOutcome::refused(movesItsCircuitsMessage(part, broughtNames(request.snapshot.line().partId),
                                                            request.snapshot.circuitName()));

    // Each split has to add up to the full new quantity by itself, so a part with both grids and 5
    // units needs 5 in each, not 5 between them.
    const bool candela = category::usesCandela(category);
    const bool taps = category::isSpeaker(category) || category::isSpeakerStrobe(category);
    if (candela)
        if (const auto wrong = EditSplit::totalRefusal(edited.candelas, quantity, true))
            return EditOutcome::refused(*wrong);
    if (taps)
        if (const auto wrong = EditSplit::totalRefusal(edited.wattTaps, quantity, false))
            return EditOutcome::refused(*wrong);
    return std::nullopt;
}

EditOutcome EditOperation::run(const EditRequest &request) const
{
    // Comes before every check, so a line that would break a rule today can still be opened and
    // closed with OK as long as nothing was altered.
    if (unchanged(request)) {
        EditOutcome outcome;
        outcome.kind = EditOutcome::Kind::Unchanged;
        return outcome;
    }
    const std::optional<qint32> quantity = wholeQuantity(request.quantityText);
    if (!quantity)
        return EditOutcome::refused(notANumberMessage(request.edited.partNumber), QStringLiteral("Quantity"));
    if (auto refused = refusal(request, *quantity))
        return *refused;
    // A speaker-strobe has its own commit because its quantity here is that of the edited pairs,
    // not necessarily that of the whole line.
    if (category::isSpeakerStrobe(request.edited.categoryCode))
        return SpeakerStrobeEdit(context_).commit(request, *quantity);
    return EditCommit(context_).commit(request, *quantity);
}

} // namespace bvst
