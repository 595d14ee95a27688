/*
 * Turns a part's category code and catalogue flags into the circuit and speaker lists a dialog
 * offers, or into a refusal that says what is lacking. fillCircuitChoices is the entry and
 * branches on the category. The plain groups only name the circuit-name beginnings they accept,
 * and one shared ending collects the matches, enables the list and selects the first. Initiating
 * devices and the module groups go to fill methods of their own, since their catalogue flags
 * decide too. Everything is appended to the caller's CircuitChoices, and nothing here clears it.
 */
#include "rules/EligibleCircuits.h"

#include "catalogue/CatalogueNode.h"
#include "catalogue/CatalogueText.h"
#include "model/CategoryCodes.h"
#include "rules/RuleContext.h"

namespace bvst {

namespace {

// Positions of the flag elements below an entry's circuit element. They follow the catalogue's
// layout, so a value may change only together with it.
enum FlagPosition {
    SlcMarked = 3,
    ResettablePower = 4,
    ConstantPower = 6,
    TwoWire = 7,
    FourWire = 8,
    Sbus = 9,
    CellBus = 10,
};

// Gives the flag's raw word, for the places where the wording itself counts and a yes or no from
// flag() is not enough.
QString flagText(const PartEntry &entry, int position)
{
    return CatalogueNode::text(CatalogueNode::elementAt(entry.circuitElement(), position));
}
bool flag(const PartEntry &entry, int position) { return entry.circuitFlag(position); }

// The comparison is case-sensitive and by prefix, so the short kind "Con" takes in any name that
// starts that way. An empty list of kinds matches nothing.
bool beginsWithAny(const QString &name, const QStringList &kinds)
{
    for (const QString &kind : kinds)
        if (name.startsWith(kind))
            return true;
    return false;
}

// Walks the names, not the kinds, so the result keeps the order of the names, and a name that
// matches two kinds is still added once per call. Separate calls with overlapping kinds would add
// it twice.
void offer(const QStringList &names, const QStringList &kinds, QStringList &list)
{
    for (const QString &name : names)
        if (beginsWithAny(name, kinds))
            list.append(name);
}

QString S(const char *text) { return QString::fromUtf8(text); }

// Shared by the speaker and the speaker-strobe branches, so that both refuse in the same words.
const QString SpeakerMessage = S("Cannot add device, there are no Speaker Circuits on this Control Panel. Add a "
                                 "QVE-260 to add Speaker Circuits.");

} // namespace

bool EligibleCircuits::isTwoWire(const PartEntry &flags) const
{
    // On an intelligent panel the 2-wire flag reads as a Boolean word.
    return context_.isIntelligentPanel() ? CatalogueText::boolean(flagText(flags, TwoWire)) : flag(flags, TwoWire);
}

bool EligibleCircuits::fitsSbusCircuit(const PartEntry &flags, const QString &name) const
{
    if (!flag(flags, Sbus) || !name.startsWith(QLatin1String("SBUS")))
        return false;
    // An SBUS initiating device needs the one part its flag names configured first.
    const QString needed = CatalogueNode::attribute(CatalogueNode::elementAt(flags.circuitElement(), Sbus), "Needed");
    // A comma means the attribute lists several parts. Such a device is turned down here, because
    // the lookup takes the whole attribute as one part number.
    return !needed.contains(QLatin1Char(',')) && context_.anyPartPresent({needed});
}

// The flags are tried in a fixed order and the first one set decides: 2-wire, then resettable
// power, then 4-wire. An entry marked both 2-wire and resettable is therefore never offered a
// "Reset" circuit. With none of the three set, no circuit fits.
bool EligibleCircuits::fitsConventionalCircuit(const PartEntry &flags, const QString &name, bool asOption) const
{
    const bool intelligent = context_.isIntelligentPanel();
    if (isTwoWire(flags))
        return intelligent ? name.contains(QLatin1String("(2-Wire)")) : name.startsWith(QLatin1String("IDC"));
    // This is the only way to the SBUS test, so the Sbus flag counts here only together with
    // resettable power.
    if (flag(flags, ResettablePower))
        return name.startsWith(QLatin1String("Reset")) || fitsSbusCircuit(flags, name);
    if (flag(flags, FourWire)) {
        if (!intelligent)
            return name.startsWith(QLatin1String("IDC"));
        // An option of a base needs a circuit marked for 4-wire use, while a part standing alone
        // takes any IDC circuit. "IDC 3 (2-Wire)" would thus pass for the part but not for the
        // option.
        return asOption ? name.contains(QLatin1String("(4-Wire/Dry Contact)")) : name.contains(QLatin1String("IDC"));
    }
    return false;
}

// Collects every fitting circuit first and words a refusal only when there is none. An addressable
// device is matched by circuit name and its SLC flag, a conventional one by the wiring flags in
// fitsConventionalCircuit.
Refusal EligibleCircuits::fillInitiating(const PartEntry &part, const QString &categoryCode,
                                         const QStringList &chosenOptions, CircuitChoices &choices) const
{
    const bool addressable = category::isAddressable(categoryCode);
    const bool conventional = category::isConventional(categoryCode);
    // Looked up once, ahead of the loop over the circuits. The list stays empty for a part that is
    // not a base, and for a base without chosen options.
    QList<PartEntry> options;
    if (part.isBaseDependant())
        for (const QString &option : chosenOptions)
            options.append(context_.entry(option));

    for (const QString &name : context_.dictionaryNames()) {
        if (addressable) {
            if (beginsWithAny(name, {S("Reset"), S("SLC")})
                || (flag(part, SlcMarked) && name.contains(QLatin1String("(SLC)"))))
                choices.circuits.append(name);
        } else if (conventional && beginsWithAny(name, {S("Reset"), S("IDC"), S("SBUS")})) {
            bool fits = false;
            // One fitting option is enough for the whole base. A base without options fits nowhere
            // and ends in a refusal.
            if (part.isBaseDependant()) {
                for (const PartEntry &option : options)
                    if ((fits = fitsConventionalCircuit(option, name, true)))
                        break;
            } else {
                fits = fitsConventionalCircuit(part, name, false);
            }
            if (fits)
                choices.circuits.append(name);
        }
    }
    // Called before the list is checked, so it takes effect on a refusal too.
    choices.enableCircuitList();
    if (!choices.circuits.isEmpty()) {
        choices.selectedCircuit = 0;
        if (addressable) {
            // Prefers the first SLC loop over a resettable circuit that comes earlier: with "Reset
            // 1", "SLC 1", "SLC 2" the selection moves from 0 to 1. Without a name starting with
            // "SLC" it stays at 0.
            for (int i = 0; i < choices.circuits.size(); ++i)
                if (choices.circuits.at(i).startsWith(QLatin1String("SLC"))) {
                    choices.selectedCircuit = i;
                    break;
                }
        }
        return {};
    }
    // The reason is worded after one entry only: the first option of a base, or the part itself
    // when it is no base or has no options.
    const PartEntry &deciding = (part.isBaseDependant() && !options.isEmpty()) ? options.first() : part;
    if (isTwoWire(deciding))
        return Refusal::because(S("Cannot add device, add a PX700-ZDM to add IDC circuits to the Control Panel."));
    if (context_.panelPartNumber() == QLatin1String("RN3180"))
        return Refusal::because(
            S("Cannot add device, reconfigure one of the circuits on the 3180 to be a Resettable circuit."));
    return Refusal::because(S("Cannot add device, there is no Resettable circuit on this Control Panel."));
}

// Each kind is appended in its own pass, so the list is grouped as Panel Modules, SBUS, CELL-BUS,
// constant power and NAC. The preselected first entry follows that order and not the dictionary's.
Refusal EligibleCircuits::fillModules(const PartEntry &part, const QString &categoryCode, CircuitChoices &choices) const
{
    const QStringList names = context_.dictionaryNames();
    const category::Group group = category::groupOf(categoryCode);
    const bool supplyOrVoice = group == category::Group::Voice || group == category::Group::PowerSupply;
    if (!context_.isIntelligentPanel())
        for (const QString &name : names)
            if (name == QLatin1String("Panel Modules"))
                choices.circuits.append(name);
    if (flag(part, Sbus))
        offer(names, {S("SBUS")}, choices.circuits);
    if (flag(part, CellBus))
        offer(names, {S("CELL-BUS")}, choices.circuits);
    if (flag(part, ConstantPower))
        offer(names, {S("Con")}, choices.circuits);
    // Both flags must read exactly "False". Any other text keeps the NAC circuits out, even where
    // flag() would not report the flag as set.
    const bool unflagged =
        flagText(part, ConstantPower) == QLatin1String("False") && flagText(part, Sbus) == QLatin1String("False");
    if (supplyOrVoice && unflagged)
        offer(names, {S("NAC")}, choices.circuits);

    if (!choices.circuits.isEmpty()) {
        choices.selectedCircuit = 0;
        choices.enableCircuitList();
        return {};
    }
    // The combined case has to come first, since either single test would also catch it and name
    // only half of what is missing.
    const bool sbus = flag(part, Sbus);
    const bool constant = flag(part, ConstantPower);
    if (sbus && constant)
        return Refusal::because(
            S("Cannot add device, there are no SBUS or Constant-Power circuits in the configuration."));
    if (sbus)
        return Refusal::because(S("Cannot add device, there are no SBUS circuits in the configuration."));
    if (constant)
        return Refusal::because(S("Cannot add device, there are no Constant-Power circuits in the configuration."));
    if (supplyOrVoice)
        return Refusal::because(S("Cannot add device, there are no NAC circuits in the configuration."));
    return Refusal::because(S("Cannot add device, there are no Panel Modules circuits in the configuration."));
}

// The order of the branches matters: a code that passes a speaker test gets the speaker lists even
// if its group is Notification, and the peripheral, relay and miscellany tests come ahead of the
// later groups. A branch either returns itself or sets kinds and refusal for the shared ending.
Refusal EligibleCircuits::fillCircuitChoices(const QString &partNumber, const QString &categoryCode,
                                             const QStringList &chosenOptions, CircuitChoices &choices) const
{
    const PartEntry part = context_.entry(partNumber);
    using category::Group;
    const Group group = category::groupOf(categoryCode);
    const QStringList names = context_.dictionaryNames();

    // The simple groups: the kinds offered and the reason when none is there.
    QStringList kinds;
    QString refusal;
    if (group == Group::Battery) {
        kinds = {S("Acc")};
        refusal = S("Cannot add device, there are no Accessory circuits on this Control Panel.");
    } else if (group == Group::Annunciator) {
        // Offered ahead of the other kinds, so that an SBUS circuit, if there is one, becomes the
        // preselected entry.
        if (category::isSbusAnnunciator(categoryCode))
            offer(names, {S("SBUS")}, choices.circuits);
        kinds = {S("EIA-485"), S("Con")};
        refusal = S("Cannot add device, there are no EIA-485 circuits or Constant-Power power circuits on this "
                    "Control Panel.");
    } else if (category::isSpeaker(categoryCode)) {
        offer(names, {S("Speaker")}, choices.speakers);
        // A speaker is placed by the speaker list alone, so the circuit list is switched off, also
        // when the speaker list stays empty.
        choices.circuitListEnabled = false;
        choices.speakerListEnabled = true;
        if (choices.speakers.isEmpty()) {
            return Refusal::because(SpeakerMessage);
        }
        choices.selectedSpeaker = 0;
        return {};
    } else if (category::isSpeakerStrobe(categoryCode)) {
        // A speaker strobe needs two places, a NAC circuit and a speaker circuit, so one pass
        // sorts the names into both lists.
        for (const QString &name : names) {
            if (name.startsWith(QLatin1String("NAC")))
                choices.circuits.append(name);
            else if (name.startsWith(QLatin1String("Speaker")))
                choices.speakers.append(name);
        }
        choices.circuitListEnabled = true;
        choices.speakerListEnabled = true;
        // An empty NAC list is left to the dialog's OK.
        if (choices.speakers.isEmpty()) {
            return Refusal::because(SpeakerMessage);
        }
        choices.selectedSpeaker = 0;
        if (!choices.circuits.isEmpty())
            choices.selectedCircuit = 0;
        return {};
    } else if (group == Group::Notification) {
        kinds = {S("NAC")};
        refusal = S("Cannot add device, there are no available NAC circuits. Add an auxiliary power supply like the "
                    "GRPS-24QS6 or GRPS-24QS8.");
    } else if (group == Group::Initiating) {
        return fillInitiating(part, categoryCode, chosenOptions, choices);
    } else if (category::isPeripheral(categoryCode)) {
        kinds = {S("EIA-232")};
        refusal = S("Cannot add device, there is no EIA-232 connection.");
    } else if (category::isRelayOrDoorHolderModule(categoryCode)) {
        kinds = {S("Acc"), S("Con")};
        refusal = S("Cannot add device, there is no Constant-Power power circuits or any place to add accessories on "
                    "this Control Panel.");
    } else if (category::isUnpoweredMiscellany(categoryCode)) {
        kinds = {S("Acc")};
        refusal = S("Cannot add device, there is no place to add accessories on this Control Panel.");
    } else if (group == Group::DoorHolder) {
        kinds = {S("Door"), S("Acc"), S("Con")};
        refusal = S("Cannot add device, there are no Door Holder, Constant Power, or Accessories circuits.");
    } else if (group == Group::Telephone) {
        kinds = {S("Con")};
        refusal = S("Cannot add device, there are no Constant-Power power circuits on this Control Panel.");
    } else if (group == Group::SerialBoard || group == Group::Voice || group == Group::PowerSupply) {
        return fillModules(part, categoryCode, choices);
    } else {
        // Other accessories and groups without placement: the dialog decides nothing here.
        return {};
    }

    // The order within kinds has no effect on the result. For a door holder, "Con" circuits come
    // before "Door" circuits if the dictionary has them so.
    offer(names, kinds, choices.circuits);
    choices.enableCircuitList();
    if (choices.circuits.isEmpty())
        return Refusal::because(refusal);
    choices.selectedCircuit = 0;
    return {};
}

} // namespace bvst
