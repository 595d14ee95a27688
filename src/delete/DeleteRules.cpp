/*
 * Turns a part line's category code and part number into the texts and values the Delete button
 * works with: the question to confirm, the route to take, the inputs of the pickers and the
 * refusal texts. Confirmation, route and picker inputs each run down their own chain of tests
 * where the first match returns, so the order of the tests is part of the rules. The routes that
 * list added circuits rest on the same category and part tests as the picker inputs, and the two
 * chains have to change together. A single table of modules serves both. No state is kept between
 * calls.
 */
#include "delete/DeleteRules.h"

#include "model/CategoryCodes.h"
#include "rules/ModuleCircuits.h"
#include "rules/QuantityLimits.h"

#include <array>
#include <initializer_list>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// The modules whose confirmation warns about the devices on their IDC circuits.
const QStringList IdcModules{u"PX700-AIM"_s, u"PX700-MIM"_s,  u"PX700-ZDM"_s,    u"QV-ZONE"_s,
                             u"QV-ZONE-6"_s, u"QV-MONITOR"_s, u"QV-MONITOR-2"_s, u"QV-RELAYMON-2"_s,
                             u"QV-MON-10"_s, u"QV-MINIMON"_s, u"ZRM-MM"_s};

// Where the circuits of a module are found and how many stand for one unit.
// `header` takes %1 = part number, %2 = the most circuits that may go.
struct ModuleRow {
    // The list only points at its strings' array, which lives as long as the table below that it
    // initialises. A row built as a local and returned from a function would be left pointing at a
    // dead array.
    std::initializer_list<const char *> parts;
    const char *suffix; // the name suffix its circuits carry; "" for the part number's own
    int factor;
    const char *header;
};

constexpr const char *EachIdc =
    "Each IDC circuit represents One %1. Select up to %2 Circuits to Delete then Click OK when complete.";
constexpr const char *OneNac =
    "One NAC circuit represents One %1. Select up to %2 Circuits to Delete then Click OK when complete.";

// The rows for IDC circuits cover the same part numbers as IdcModules, so a new IDC module belongs
// in both. The three NAC modules stand only here: they get a picker, but the general confirmation
// question.
const std::array<ModuleRow, 8> ModuleRows{{
    {{"PX700-ZDM", "QV-ZONE"}, "(2-Wire)", 1, EachIdc},
    {{"QV-ZONE-6"},
     "(2-Wire)",
     6,
     "Six IDC circuit's represent One %1. Select up to %2 Circuits to delete (in multiples of 6) then Click OK when "
     "complete."},
    {{"PX700-AIM", "PX700-MIM", "QV-MONITOR", "QV-MINIMON", "ZRM-MM"}, "(4-Wire/Dry Contact)", 1, EachIdc},
    {{"QV-MONITOR-2", "QV-RELAYMON-2"},
     "(4-Wire/Dry Contact)",
     2,
     "Two IDC circuits represents One %1. Select up to %2 Circuits to Delete then Click OK when complete."},
    {{"QV-MON-10"},
     "(4-Wire/Dry Contact)",
     10,
     "Ten IDC circuit's represent One %1. Select up to %2 Circuits to Delete (in multiples of 10) then Click OK "
     "when complete."},
    {{"PX700-ANM"}, "", 1, OneNac},
    {{"QV-CONTROL"}, "", 1, OneNac},
    {{"QV-CONTROL-6"},
     "",
     6,
     "Six NAC circuits (or Three Class A) represent One %1. Select up to the maximum number of Circuits to Delete "
     "then Click OK when complete."},
}};

// Compares the whole part number, case included, and returns the first row that lists it. The
// pointer leads into the constant table, so callers may keep it; null means the part has no row.
const ModuleRow *moduleRow(const QString &partNumber)
{
    for (const ModuleRow &row : ModuleRows)
        for (const char *part : row.parts)
            if (partNumber == QLatin1String(part))
                return &row;
    return nullptr;
}

bool isZoneExpander(const QString &partNumber) { return partNumber == "QV-2713"_L1; }
// A serial board whose added circuit is an SLC loop of its own.
bool isLoopExpander(const QString &partNumber)
{
    const ModuleCircuits::Rule *rule = ModuleCircuits::ruleFor(partNumber);
    // A part without a rule gives null and counts as no loop expander, so the pointer has to be
    // tested before its kind is read.
    return rule && QLatin1String(rule->kind) == "SLC"_L1;
}
bool isAnnunciatorGateway(const QString &partNumber) { return partNumber == "ANX-S/PG"_L1; }

MessagePrompt question(const QString &text, const QString &title, PromptIcon icon)
{
    // Filled by position, title before text, the reverse of the parameters. Both are strings, so a
    // swap would still compile.
    return {title, text, icon, PromptButtons::OkCancel, 0};
}

// One pass, so a part number that holds "%" is taken as it stands.
QString header(const char *text, const QString &partNumber, qint64 maximum)
{
    const QString pattern = QString::fromLatin1(text);
    // The QV-CONTROL-6 text names no maximum, and Qt warns when an argument finds no placeholder,
    // so that text gets the part number alone. A text that holds %1 twice has both replaced.
    return pattern.contains("%2"_L1) ? pattern.arg(partNumber, QString::number(maximum)) : pattern.arg(partNumber);
}

} // namespace

// The special warnings come first and the general question last; only that last one uses the
// circuit name.
MessagePrompt DeleteRules::confirmation(const QString &vType, const QString &partNumber, const QString &circuitName)
{
    const QString deletePart = u"Delete Part"_s;
    if (category::isPowerSupply(vType))
        return question(u"Warning! Deleting an Auxiliary Power Supply will delete all devices currently connected to "
                        "that Auxilliary Power Supply. Do you wish to continue?"_s,
                        u"Delete Auxiliary Power Supply"_s, PromptIcon::Exclamation);
    if (category::isVoiceSystem(vType))
        return question(u"Warning! Deleting a Voice System will delete all devices currently connected to that Voice "
                        "System. Do you wish to continue?"_s,
                        u"Delete Auxiliary Power Supply"_s, PromptIcon::Exclamation);
    if (category::isAddressableModule(vType) && IdcModules.contains(partNumber))
        return question(u"Warning! Deleting the "_s + partNumber
                            + u" will remove all devices currently connected to the module's IDC circuits. Do you "
                              "wish to continue?"_s,
                        u"Delete Intelligent Module"_s, PromptIcon::Exclamation);
    if (category::isAnnunciatorGateway(vType) && isAnnunciatorGateway(partNumber))
        return question(u"Warning! Deleting the ANX-S/PG will remove all devices currently connected to the module's "
                        "EIA-232 circuits. Do you wish to continue?"_s,
                        deletePart, PromptIcon::Exclamation);
    if (category::isSbusBoard(vType) && isZoneExpander(partNumber))
        return question(u"Warning! Deleting the QV-2713 will remove all devices currently connected to the Zone "
                        "Expander and remove all 4-wire detectors on the SBUS circuit. Do you wish to continue?"_s,
                        deletePart, PromptIcon::Question);
    if (category::isSerialBoard(vType) && isLoopExpander(partNumber))
        return question(u"Warning! Deleting the 3157XL/4457 will remove all devices currently connected to the Signal "
                        "Line Circuit Expander and remove all Intelligent Devices on the SLC circuit. Do you wish to "
                        "continue?"_s,
                        deletePart, PromptIcon::Question);
    if (category::isTelephone(vType))
        return question(u"Warning! Deleting the "_s + partNumber
                            + u" will remove all devices currently connected to the Fire Fighter's Telephone "
                              "including all devices on its SLC loop. Do you wish to continue?"_s,
                        deletePart, PromptIcon::Question);
    if (category::isWireless(vType) && partNumber == "WQV-WGI"_L1)
        return question(u"Warning! You are going to delete a wireless gateway. Do you wish to continue?"_s, deletePart,
                        PromptIcon::Question);
    if (category::isNetworkBoard(vType) && isNetworkCard(partNumber))
        return question(u"Warning! You are going to delete a network card. Do you wish to continue?"_s, deletePart,
                        PromptIcon::Question);
    if (category::isInternalAmplifier(vType))
        return question(u"Warning! Deleting the "_s + partNumber
                            + u" will remove all devices currently connected to the devices Speaker Circuits. Do you "
                              "wish to continue?"_s,
                        deletePart, PromptIcon::Question);
    return question(u"Do you wish to delete "_s + partNumber + u" from "_s + circuitName + u"?"_s, deletePart,
                    PromptIcon::Question);
}

// The speaker strobe, supply, wireless gateway and network card tests stand before the check on
// brought circuits, so these lines keep their route whether or not they brought any.
DeleteRoute DeleteRules::route(const QString &vType, const QString &partNumber, bool bringsCircuits)
{
    if (category::isSpeakerStrobe(vType))
        return DeleteRoute::SpeakerStrobe;
    if (category::isSupply(vType))
        return DeleteRoute::PowerSupplyPicker;
    if (category::isWireless(vType) && isWirelessGateway(partNumber))
        return DeleteRoute::WirelessGateway;
    if (category::isNetworkBoard(vType) && isNetworkCard(partNumber))
        return DeleteRoute::NetworkCard;
    // A part that brought no circuits has none to pick from.
    if (!bringsCircuits)
        return DeleteRoute::Ordinary;
    // A module without a row must not take this route, because addedCircuitPicker would find no
    // module row to build its inputs from.
    if (category::isAddressableModule(vType) && moduleRow(partNumber))
        return DeleteRoute::AddedCircuitPicker;
    if (category::isAnnunciatorGateway(vType) && isAnnunciatorGateway(partNumber))
        return DeleteRoute::AnnunciatorGateway;
    // Has a route of its own because more follows the picker, though its picker inputs come from
    // addedCircuitPicker like the others.
    if (category::isSbusBoard(vType) && isZoneExpander(partNumber))
        return DeleteRoute::ZoneExpander;
    if ((category::isSerialBoard(vType) && isLoopExpander(partNumber)) || category::isTelephone(vType)
        || category::isInternalAmplifier(vType))
        return DeleteRoute::AddedCircuitPicker;
    return DeleteRoute::Ordinary;
}

// Only the loop expander and the internal amplifier narrow the list by power source; the other
// branches leave that condition at 0, which means any.
std::optional<AddedCircuitPickerInput> DeleteRules::addedCircuitPicker(const QString &vType, const QString &partNumber,
                                                                       qint32 quantity, int powerSourceId)
{
    AddedCircuitPickerInput input;
    input.partNumber = partNumber;
    // Widened before it is multiplied, so that ten times a large quantity is worked out in 64 bits
    // and cannot overflow a 32-bit int.
    const qint64 q = quantity;
    if (const ModuleRow *row = category::isAddressableModule(vType) ? moduleRow(partNumber) : nullptr) {
        // An empty suffix stands for the part number in brackets, escaped because it is data:
        // PX700-ANM gives (PX700-ANM). The suffixes in the table hold no LIKE wildcards and go in
        // as they are.
        const QString suffix =
            *row->suffix ? QString::fromLatin1(row->suffix) : u"("_s + likeLiteral(partNumber) + u")"_s;
        // The leading wildcard lets any text stand before the suffix, so QV-ZONE lists the
        // circuits whose names end in (2-Wire).
        input.filter.namePattern = u"%"_s + suffix;
        input.factor = row->factor;
        // Whole units' worth of circuits: a line of 3 QV-MON-10 has factor 10 and may lose up to
        // 30.
        input.maximum = static_cast<int>(row->factor * q);
        input.header = header(row->header, partNumber, row->factor * q);
        return input;
    }
    if (category::isSbusBoard(vType) && isZoneExpander(partNumber)) {
        // In order: the name pattern, the id a circuit must exceed, and the power source. Circuit
        // 15 is left out and 16 is the first that can be listed, on any power source.
        input.filter = {u"IDC%"_s, 15, 0};
        input.factor = 10;
        input.maximum = static_cast<int>(10 * q);
        input.header = header("Ten IDC circuits represents One %1. Select up to %2 Circuits to Delete then Click OK "
                              "when complete.",
                              partNumber, 10 * q);
        return input;
    }
    if (category::isSerialBoard(vType) && isLoopExpander(partNumber)) {
        // Lists circuits with an id of 10 or more on the line's own power source. The factor keeps
        // its default of 1, so the maximum is the quantity itself.
        input.filter = {u"SLC%"_s, 9, powerSourceId};
        input.maximum = quantity;
        input.header = header("One SLC circuit represents One %1. Select up to %2 Circuits to delete then Click OK "
                              "when complete.",
                              partNumber, q);
        return input;
    }
    if (category::isTelephone(vType)) {
        // The name has to end in the bare part number, without the brackets the module rows put
        // around it.
        input.filter.namePattern = u"%"_s + likeLiteral(partNumber);
        input.maximum = quantity;
        input.header = header("One %1 (SLC) circuit represents One %1. Select up to %2 Circuits to Delete then Click "
                              "OK when complete.",
                              partNumber, q);
        return input;
    }
    if (category::isInternalAmplifier(vType)) {
        // The 0 sets no lower limit on the circuit id, so the name and the power source alone
        // narrow the list.
        input.filter = {u"Speaker%"_s, 0, powerSourceId};
        input.maximum = quantity;
        input.header = header("One %1 (Speaker) circuit represents One %1. Select up to %2 Circuits to Delete then "
                              "Click OK when complete.",
                              partNumber, q);
        return input;
    }
    return std::nullopt;
}

PowerSupplyPickerInput DeleteRules::powerSupplyPicker(const QString &partNumber, qint32 quantity)
{
    // One supply per unit: a line of 3 lets up to three be ticked.
    return {quantity, 1, partNumber};
}

QString DeleteRules::wirelessRefusal(const QStringList &others)
{
    // An empty text is the sign that nothing stands in the way, so callers test for it before they
    // show a prompt.
    if (others.isEmpty())
        return {};
    return u"Warning! Please manually delete all the other wireless devices ("_s + others.join(u", "_s)
        + u") before deleting wireless gateway!"_s;
}

QString DeleteRules::networkRefusal(const QStringList &others)
{
    if (others.isEmpty())
        return {};
    // The entries are joined in the order given, so a caller that passes A and B gets (A, B) in
    // the text.
    return u"Warning! Please manually delete all the other network devices ("_s + others.join(u", "_s)
        + u") before deleting a network card!"_s;
}

MessagePrompt DeleteRules::refusalPrompt(const QString &text)
{
    return question(text, u"Delete Part"_s, PromptIcon::Question);
}

bool DeleteRules::isWirelessGateway(const QString &partNumber) { return QuantityLimits::isWirelessGateway(partNumber); }

// Matches a whole entry of the list, not a prefix, which is why the kit is listed beside the plain
// card.
bool DeleteRules::isNetworkCard(const QString &partNumber) { return networkCards().contains(partNumber); }

const QStringList &DeleteRules::wirelessGateways()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and does not depend on the order in which other files' globals are initialised.
    static const QStringList gateways{u"WXDP-WGI"_s, u"WQV-WGI"_s};
    return gateways;
}

const QStringList &DeleteRules::networkCards()
{
    static const QStringList cards{u"QV-NIC"_s, u"QV-NIC-KIT"_s};
    return cards;
}

QString DeleteRules::likeLiteral(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The escape character is itself escaped, or a backslash in the data would change the
        // meaning of the character after it. A_1% becomes A\_1\%.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace bvst
