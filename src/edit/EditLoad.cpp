#include "edit/EditLoad.h"

#include "catalogue/Catalogue.h"
#include "model/CategoryCodes.h"
#include "model/Circuits.h"
#include "model/PairingCollection.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/RatingLabels.h"
#include "model/WattTapCaptions.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "rules/ChosenOptions.h"
#include "rules/EligibleCircuits.h"
#include "rules/ModuleCircuits.h"
#include "rules/RuleContext.h"

#include <algorithm>
#include <set>

namespace bvst {

qint32 accessoryQuantity(const PartLine &line, const QString &name)
{
    for (const AccessoryLine &accessory : line.accessories)
        if (accessory.accessory == name)
            return accessory.quantity;
    return 0;
}

namespace {

qint32 pairedQuantity(const PairingCollection &records, const QString SpeakerStrobeRecord::*member,
                      const QString &label)
{
    qint32 sum = 0;
    for (const SpeakerStrobeRecord &record : records)
        if (record.*member == label)
            sum += record.qty;
    return sum;
}

// Shows `name` in a list: selects it, adding it first when the list does not
// offer it, so that the dialog never shows (and OK never takes) another
// circuit than the line's own.
void show(QStringList &names, int &selected, const QString &name)
{
    if (name.isEmpty())
        return;
    qsizetype at = names.indexOf(name);
    if (at < 0) {
        names.append(name);
        at = names.size() - 1;
    }
    selected = static_cast<int>(at);
}

} // namespace

bool EditLoad::hasDeviceSettings(const QString &categoryCode)
{
    return category::isStrobe(categoryCode) || category::usesWattTap(categoryCode);
}

std::vector<RatingRow> EditLoad::candelaRows(const QString &partNumber) const
{
    std::vector<RatingRow> rows;
    const QString voltage = QString::number(context_.project().state().systemVoltage);
    for (const DrawGroup &group : context_.catalogue().drawSets(partNumber, voltage))
        rows.push_back({candelaLabel(group.candela()), 0});
    return rows;
}

std::vector<RatingRow> EditLoad::wattTapRows(const QString &partNumber) const
{
    std::vector<RatingRow> rows;
    for (const WattTapOffer &tap : context_.catalogue().wattTaps(partNumber))
        if (const QString label = wattTapCaption(tap.value()); !label.isEmpty())
            rows.push_back({label, 0});
    return rows;
}

std::vector<OptionRow> EditLoad::optionRows(const PartLine &line) const
{
    std::vector<OptionRow> rows;
    const Catalogue &catalogue = context_.catalogue();
    const pugi::xml_node list = catalogue.firstChild(line.partNumber, "OptionalEquipment");
    for (pugi::xml_node child : list.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const OptionalPart option(child);
        if (option.isAdditional())
            continue;
        OptionRow row;
        row.partNumber = option.partNumber();
        row.description = catalogue.firstEntry(row.partNumber).description();
        row.quantity = accessoryQuantity(line, row.partNumber);
        row.included = row.quantity > 0;
        rows.push_back(row);
    }
    return rows;
}

void EditLoad::fillCircuits(const EditSnapshot &snapshot, EditState &state) const
{
    // A line being edited stands on a circuit already: an empty list is not refused here.
    (void)EligibleCircuits(context_).fillCircuitChoices(state.partNumber, state.categoryCode,
                                                        ChosenOptions::accessoriesOf(snapshot.line()), state.choices);
    CircuitChoices &choices = state.choices;
    const QString &own = snapshot.circuitName();
    // A line never moves onto a circuit that hangs from what it brought:
    // each of the two would then wait for the other to be deleted first.
    const std::set<int> hanging = HangingRelation::of(context_.project())
                                      ->hangingFrom({HangingRelation::Kind::Line, snapshot.line().partId})
                                      .circuits;
    if (!hanging.empty()) {
        Circuits circuits(context_.project());
        QStringList names;
        for (const int id : hanging)
            names << circuits.circuitName(id);
        for (QStringList *list : {&choices.circuits, &choices.speakers})
            list->removeIf([&names](const QString &name) { return names.contains(name); });
    }
    if (state.circuitFixed) {
        // Shown as the locked quantity is: its own circuit, not to be changed.
        choices.circuits = QStringList{own};
        choices.selectedCircuit = 0;
        choices.circuitListEnabled = false;
        state.circuit = own;
        state.speakerCircuit = choices.selectedSpeakerName();
        return;
    }
    if (category::isSpeaker(state.categoryCode)) {
        show(choices.speakers, choices.selectedSpeaker, own);
    } else if (category::isSpeakerStrobe(state.categoryCode)) {
        if (isStrobeSideCircuit(own)) {
            show(choices.circuits, choices.selectedCircuit, own);
            show(choices.speakers, choices.selectedSpeaker, snapshot.selectedCircuit);
        } else {
            show(choices.speakers, choices.selectedSpeaker, own);
            show(choices.circuits, choices.selectedCircuit, snapshot.selectedCircuit);
        }
    } else {
        show(choices.circuits, choices.selectedCircuit, own);
    }
    state.circuit = choices.selectedCircuitName();
    state.speakerCircuit = choices.selectedSpeakerName();
}

EditState EditLoad::load(const EditSnapshot &snapshot) const
{
    const PartLine &line = snapshot.line();
    EditState state;
    state.partNumber = line.partNumber;
    state.categoryCode = line.vType;
    state.storedQuantity = line.quantity;
    state.quantity = line.quantity;

    const Catalogue &catalogue = context_.catalogue();
    // A part that brought circuits or power sources of its own keeps its
    // quantity and its place: those stay what its units brought.
    state.quantityLocked = catalogue.firstEntry(line.partNumber).locksEditQuantity()
        || ModuleCircuits::bringsCircuits(context_.project().catalogue(), line.partNumber, line.vType)
        || Ownership(context_.project()).bringsAnything(line.partId);
    for (const AccessoryLine &accessory : line.accessories)
        if (!accessory.isSetting() && catalogue.firstEntry(accessory.accessory).locksEditQuantity())
            state.quantityLocked = state.optionsLocked = true;
    if (catalogue.firstEntry(line.partNumber).isBaseDependant())
        state.optionsLocked = true;
    state.circuitFixed = ModuleCircuits::tiedToItsCircuit(context_.project().catalogue(), line.partNumber, line.vType);

    fillCircuits(snapshot, state);

    const QString &category = state.categoryCode;
    state.deviceSettingsVisible = hasDeviceSettings(category);
    if (category::isSpeakerStrobe(category)) {
        state.quantity = 0;
        for (const SpeakerStrobeRecord &record : snapshot.records)
            state.quantity += record.qty;
        state.candelas = candelaRows(line.partNumber);
        for (RatingRow &row : state.candelas)
            row.quantity = pairedQuantity(snapshot.records, &SpeakerStrobeRecord::candela, row.label);
        state.wattTaps = wattTapRows(line.partNumber);
        for (RatingRow &row : state.wattTaps)
            row.quantity = pairedQuantity(snapshot.records, &SpeakerStrobeRecord::wattTap, row.label);
    } else if (category::isSpeaker(category)) {
        state.candelaEnabled = false;
        state.wattTaps = wattTapRows(line.partNumber);
        for (RatingRow &row : state.wattTaps)
            row.quantity = accessoryQuantity(line, ratingRowName(row.label));
    } else if (category::isStrobe(category)) {
        state.wattTapEnabled = false;
        state.candelas = candelaRows(line.partNumber);
        for (RatingRow &row : state.candelas)
            row.quantity = accessoryQuantity(line, ratingRowName(row.label));
    }
    state.options = optionRows(line);
    // A speaker-strobe line may carry units paired with other circuits: the
    // edited pairs stand for the options their records carry. Where that is
    // not known (a project read from a file), the options are shown as the
    // line holds them, at most one per edited unit, and cannot be changed.
    if (category::isSpeakerStrobe(category)) {
        const bool known = std::all_of(snapshot.records.begin(), snapshot.records.end(),
                                       [](const SpeakerStrobeRecord &record) { return record.optionsKnown; });
        for (OptionRow &option : state.options) {
            if (known) {
                option.quantity = 0;
                for (const SpeakerStrobeRecord &record : snapshot.records)
                    option.quantity += record.optionQuantity(option.partNumber);
            } else {
                option.quantity = std::min(option.quantity, state.quantity);
            }
            option.included = option.quantity > 0;
        }
        if (!known)
            state.optionsLocked = true;
    }
    return state;
}

} // namespace bvst
