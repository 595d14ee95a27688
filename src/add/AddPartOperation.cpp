/*
 * Carries an add from request to committed project changes. run() first lets
 * refusalBeforeWriting() judge the request without writing, then asks for a second circuit if one
 * is needed, and only then calls write(). The SLC addresses worked out during the checks and the
 * second-circuit choice are handed on to write(), which does all its changes under one ProjectWork
 * and commits at the very end. Inside write() the order matters: circuits and power come before
 * part rows, and rows before ownership, which needs their line id. AddPreChecks is separate and
 * runs three rules before the dialog opens.
 */
#include "add/AddPartOperation.h"

#include "add/AddPowerCheck.h"
#include "add/AddRequest.h"
#include "add/AddedPartRows.h"
#include "add/AdditionalPowerSetup.h"
#include "add/BroughtCircuits.h"
#include "catalogue/Catalogue.h"
#include "catalogue/DrawLookup.h"
#include "model/BomLines.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/Circuits.h"
#include "model/ConfigurationTree.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/SlcAddressCheck.h"
#include "model/SlcCounters.h"
#include "model/ownership/Ownership.h"
#include "rules/CatalogueRules.h"
#include "rules/ChosenOptions.h"
#include "rules/CircuitPlacement.h"
#include "rules/ModuleCircuits.h"
#include "rules/OptionRules.h"
#include "rules/PartChecks.h"
#include "rules/RuleContext.h"

#include <algorithm>

namespace bvst {

QString AddPartOperation::noCircuitMessage()
{
    return QStringLiteral("Unable to add part. There is no circuit selected.");
}

QString AddPartOperation::noSpeakerCircuitMessage()
{
    return QStringLiteral("Unable to add part. There are currently no Speaker Circuits on this Control Panel. Add a "
                          "Voice System if you want to add Speakers to this control panel.");
}

QString AddPartOperation::quantityMessage() { return QStringLiteral("Select a quantity greater than 0."); }

QString AddPartOperation::powerMessage()
{
    return QStringLiteral("Cannot add device, the limit of the selected circuit or power supply has been reached. "
                          "Add an Auxiliary Power Supply if you need more power on this Control Panel.");
}

QString AddPartOperation::candelaMessage(qint16 systemVoltage)
{
    return QStringLiteral("Unable to add part. The chosen candela rating has no current draw for a %1 V system. "
                          "Choose another candela rating.")
        .arg(systemVoltage);
}

QString AddPartOperation::wattTapMessage()
{
    return QStringLiteral("Unable to add part. The speaker offers no watt tap of the chosen rating. Choose one of "
                          "its watt taps, or another speaker.");
}

namespace {

// True when the part offers a tap of exactly these watts.
bool offersTap(const QList<WattTapOffer> &taps, const QString &watts)
{
    // Without this guard an empty text would convert to 0.0 and could match a tap listed as zero.
    if (watts.isEmpty())
        return false;
    const double wanted = watts.toDouble();
    // Taps are compared as numbers, so "0.25" and "0.250" are the same rating. The ok flag keeps a
    // value that cannot be read, which converts to 0, from counting as a tap.
    return std::any_of(taps.begin(), taps.end(), [wanted](const WattTapOffer &tap) {
        bool ok = false;
        const double offered = tap.value().trimmed().toDouble(&ok);
        return tap.isOffered() && tap.index().has_value() && ok && offered == wanted;
    });
}

} // namespace

// Returns nothing when the add may go on. addresses is an output: it holds the device and module
// counts that write() later books, so it is meaningful only when no refusal came back.
std::optional<AddOutcome> AddPartOperation::refusalBeforeWriting(const AddRequest &request,
                                                                 SlcAddresses &addresses) const
{
    const QString category = request.categoryCode();
    const qint32 q = request.quantity;
    // An empty choice is refused only while its list is enabled, since a part that does not use
    // that list leaves it blank legitimately.
    if (request.circuitListEnabled && request.circuit.isEmpty())
        return AddOutcome::refused(noCircuitMessage(), false);
    if (request.speakerListEnabled && request.speakerCircuit.isEmpty())
        return AddOutcome::refused(noSpeakerCircuitMessage(), false);
    if (q <= 0)
        return AddOutcome::refused(quantityMessage(), true);

    // A speaker has only its speaker circuit: its per-circuit rules judge that one.
    const QString ruleCircuit = request.circuitListEnabled ? request.circuit : request.speakerCircuit;
    // The part and its ticked options are all listed here, so the checks see each entry of the add
    // and not just the main part.
    QStringList ruledParts;
    for (const PartEntry &node : request.partNodes)
        ruledParts << node.partNumber();
    const PartCheckInput checked{QuantityChange::add(request.partNumber, q, ruleCircuit), category, ruledParts,
                                 request.optionNumbers(), 0};
    if (const Refusal refusal = firstPartRefusal(context_, checked)) {
        AddOutcome outcome = AddOutcome::refused(refusal.message, true);
        // The limit travels with the refusal so that the dialog can put the allowed quantity in
        // its box, and the focus moves there only when the rule names the quantity as the field at
        // fault.
        outcome.quantityToShow = refusal.limit;
        outcome.focusQuantity = refusal.focus == Refusal::Field::Quantity;
        return outcome;
    }
    // A strobe must not be configured with a rating the system voltage has no draw for.
    if (category::usesCandela(category)) {
        const ProjectState &state = context_.project().state();
        const DrawLookup draws(context_.catalogue(), state.systemVoltage, state.powerSupplyType);
        // The empty key is tested first, so the lookup runs only with a rating actually chosen.
        // The lookup uses the project's voltage and supply type, because a rating can have a draw
        // at one voltage and none at another.
        if (request.candelaKey.isEmpty()
            || draws.findDrawSet(request.partNumber, request.candelaKey, QString(), false).isNull())
            return AddOutcome::refused(candelaMessage(state.systemVoltage), false);
    }
    // Nor a speaker without a watt tap it offers: it would book no watts, or
    // the watts of a tap chosen for another speaker.
    if ((category::isSpeaker(category) || category::isSpeakerStrobe(category))
        && !offersTap(context_.catalogue().wattTaps(request.partNumber), request.wattValue()))
        return AddOutcome::refused(wattTapMessage(), false);
    if (SlcCounters::countsAddresses(request.circuit) && category::isAddressable(category)) {
        std::vector<pugi::xml_node> nodes;
        for (const PartEntry &node : request.partNodes)
            nodes.push_back(node.node());
        const QString refusal = SlcAddressCheck(context_.project()).addRefusal(nodes, request.circuit, q, addresses);
        if (!refusal.isEmpty())
            return AddOutcome::refused(refusal, true);
    } else {
        // Clearing the counts makes write() skip the SLC counters for a part that takes no
        // addresses.
        addresses = {};
    }
    return std::nullopt;
}

AddOutcome AddPartOperation::run(const AddRequest &request) const
{
    SlcAddresses addresses;
    if (auto refusal = refusalBeforeWriting(request, addresses))
        return *refusal;

    Project &project = context_.project();
    std::optional<AdditionalPowerChoice> secondCircuit;
    // Asked before write() opens its unit of work, so cancelling here leaves nothing to take back.
    // An unset callback counts as a cancel, and the outcome is Abandoned, which carries no
    // message.
    if (const auto powerRequest = AddPowerCheck(project, request).additionalPowerRequest()) {
        if (interactions_.askAdditionalPower)
            secondCircuit = interactions_.askAdditionalPower(*powerRequest);
        if (!secondCircuit) {
            AddOutcome outcome;
            outcome.kind = AddOutcome::Kind::Abandoned;
            return outcome;
        }
    }
    try {
        AddOutcome outcome = write(request, addresses, secondCircuit);
        if (outcome.added() && interactions_.showWarnings)
            interactions_.showWarnings(request.partNodes);
        return outcome;
    } catch (const DatabaseError &error) {
        // An exception leaves write() before its commit, and the text becomes a refusal that
        // closes the dialog.
        return AddOutcome::refused(error.message(), false);
    } catch (const std::exception &error) {
        return AddOutcome::refused(QString::fromStdString(error.what()), false);
    }
}

AddOutcome AddPartOperation::write(const AddRequest &request, const SlcAddresses &addresses,
                                   const std::optional<AdditionalPowerChoice> &secondCircuit) const
{
    Project &project = context_.project();
    const QString category = request.categoryCode();
    const qint32 q = request.quantity;
    // After the second-circuit dialog has run, the Add dialog is gone: a
    // late refusal closes it.
    const bool keepOpen = !secondCircuit.has_value();
    // Opened ahead of the first change. Each early return below leaves without reaching commit(),
    // and that is what undoes the work, so new writes belong after this line and before the
    // commit.
    ProjectWork work(project);
    const auto circuitCount = [&project] { return Circuits(project).circuitCount(); };
    // Counted before anything is added, for the comparison near the end that decides whether
    // circuit names must be reloaded.
    const int circuitsBefore = circuitCount();

    PendingSecondCircuit pending;
    std::vector<int> dialogCircuits; // the circuits the second-circuit dialog added, in unit order
    if (secondCircuit) {
        // Applied first because later steps depend on it: the new circuit ids are needed for
        // ownership, and the pending draws are handed to the part and accessory rows.
        if (!applyAdditionalPower(project, *secondCircuit, &dialogCircuits))
            return AddOutcome::refused(powerMessage(), false);
        pending.circuitId = secondCircuit->secondCircuitId;
        pending.partDraw = secondCircuit->partSecondCircuitDraw();
        pending.accessoryDraw = secondCircuit->accessorySecondCircuitDraw();
        pending.accessoryPartNumber = secondCircuit->accessoryPartNumber();
    }

    const ChosenCircuits circuits = AddedPartRows::selectedCircuits(project, request);
    AddPowerCheck::Draws draws;
    // This books as well as checks. The draws it fills in are reused for the part rows, so the
    // rows and the circuit loads come from the same figures.
    if (!AddPowerCheck(project, request).checkCircuitPower(circuits.ids, draws))
        return AddOutcome::refused(powerMessage(), keepOpen);

    if (addresses.devices > 0 || addresses.modules > 0)
        project.slcCounters().add(request.circuit, addresses.devices, addresses.modules);

    const AddDraws unitDraws(*project.catalogue(), request);
    BomLines bom(project);
    for (const PartEntry &node : request.partNodes) {
        const QString number = node.partNumber();
        // Each node's unit draw is scaled by the quantity: an option drawing 0.1 A, added five
        // times, contributes 0.5 A to the bill.
        bom.addToBom(number, q, node.description(), unitDraws.bomUnit(number).times(q));
    }

    AddedPartRows rows(project, request);
    AddOutcome outcome;
    // Parts go first because the accessory rows are attached using the part ids returned here.
    outcome.partIds = rows.addParts(circuits, draws, addresses, pending);
    rows.addAccessories(circuits, outcome.partIds, pending);

    // What the add brings belongs to the units it added to its line: a line
    // raised by this add gets them behind the units it had.
    const int line = outcome.partIds.value(0);
    const std::optional<PartLine> written = ConfigurationTree::loadPart(project.database(), line);
    // The stored quantity already includes this add. A line that had 2 units and gains 3 now reads
    // 5, so the new units start at 5 - 3 + 1 = 3. A line that cannot be loaded is treated as
    // starting at unit 1.
    const qint32 firstUnit = written ? written->quantity - q + 1 : 1;
    Ownership ownership(project);
    if (category::isSupply(category)) {
        const auto &ask =
            category::isPowerSupply(category) ? interactions_.askPowerSupply : interactions_.askVoiceSystem;
        // An unset callback counts as no configuration chosen, just like a cancelled dialog.
        const std::optional<SupplyConfiguration> configuration = ask ? ask(request.partNumber) : std::nullopt;
        if (!configuration) {
            // Resetting drops the part ids gathered so far, since the rows they name are taken
            // back with the rest of the work.
            outcome = {};
            outcome.kind = AddOutcome::Kind::Abandoned;
            return outcome;
        }
        ownership.bringPowerSources(line, firstUnit,
                                    addSupplyPowerSources(project, request.partNumber, q, *configuration));
    }
    if (!dialogCircuits.empty()) {
        // The circuits come unit after unit, so the total divided by the quantity is the count per
        // unit: 6 circuits for 3 units gives 2 each. std::max guards the division against zero.
        ownership.bringCircuits(line, firstUnit, static_cast<int>(dialogCircuits.size()) / std::max(q, 1),
                                dialogCircuits);
        // Each unit draws its own current from the second circuit chosen for
        // it; a line that cannot say so for its earlier units stays without.
        if (secondCircuit && !secondCircuit->isAccessory
            && static_cast<qint32>(ownership.unitSecondCircuits(line).size()) == firstUnit - 1)
            ownership.setUnitSecondCircuit(line, firstUnit, q, secondCircuit->secondCircuitId);
    }
    const Brought brought = addBroughtCircuits(project, request.partNumber, category, q, circuits.ids.value(0));
    ownership.bringCircuits(line, firstUnit, brought.perUnit, brought.circuitIds);

    const PanelChangingParts::Result special = PanelChangingParts::apply(project, request.partNumber, line);
    if (special.refused)
        return AddOutcome::refused(special.message, false);
    outcome.secondLoopAdded = special.loopAdded;

    // Whatever brought circuits (a supply, a module, the second-circuit
    // dialog, the second loop), the dialogs find them by name from here on.
    if (secondCircuit || special.loopAdded || circuitCount() != circuitsBefore)
        project.loadCircuitNames();
    else
        project.requery();
    // Told inside the work, the views hear of the tree and the bill once, when it ends.
    project.notifyBomChanged();
    work.commit();
    // Set only after the commit, so an add that was refused or abandoned does not mark the
    // configuration as changed.
    project.state().configurationChanged = true;
    outcome.kind = AddOutcome::Kind::Added;
    return outcome;
}

Refusal AddPreChecks::run(const QString &partNumber, const QList<PartEntry> &partNodes) const
{
    // A Refusal tests true when it refuses, so each rule runs only if the one before it had no
    // objection. The last result is returned as it is, and one that tests false means the dialog
    // may open.
    if (Refusal refusal = CatalogueRules(context_).mustHaveExclude(partNumber))
        return refusal;
    if (Refusal refusal = OptionRules(context_).optionalEquipment(partNumber, ChosenOptions::partNumbersOf(partNodes)))
        return refusal;
    return CircuitPlacement(context_).circuitAvailable(partNumber, partNodes);
}

} // namespace bvst
