#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

namespace bvst {

// What a part's catalogue category code ("VType") says about the part, for
// every layer that decides by it.
namespace category {

// Chime-, horn- and plain strobes.
inline bool isStrobe(const QString &code)
{
    return code == QLatin1String("NACHIMESTROB") || code == QLatin1String("NAHORNSTROBE")
        || code == QLatin1String("NASTROBESDVC");
}
inline bool isSpeaker(const QString &code) { return code == QLatin1String("NASPEAKERDVC"); }
inline bool isSpeakerStrobe(const QString &code) { return code == QLatin1String("NASPKERSTRBE"); }
// Strobes and speaker-strobes: a candela rating is chosen for them.
inline bool usesCandela(const QString &code) { return isStrobe(code) || isSpeakerStrobe(code); }
// Speakers and speaker-strobes: a watt tap is chosen for them.
inline bool usesWattTap(const QString &code) { return isSpeaker(code) || isSpeakerStrobe(code); }
// An addressable device: it takes addresses on the loop it stands on. Its
// code begins with these letters.
inline QString addressablePrefix() { return QStringLiteral("IDA"); }
inline bool isAddressable(const QString &code) { return code.startsWith(addressablePrefix()); }
// An addressable module (monitor, relay or control module on the loop); some
// bring circuits of their own.
inline bool isAddressableModule(const QString &code) { return code == QLatin1String("IDAMODULESAD"); }
// An amplifier built into the panel: it brings speaker circuits of its own.
inline bool isInternalAmplifier(const QString &code) { return code == QLatin1String("VSINTRNALAMP"); }
// Auxiliary power supplies and voice systems: each brings a power source of
// its own, with circuits that other parts stand on.
inline bool isPowerSupply(const QString &code) { return code == QLatin1String("PSMAINPWRSPY"); }
inline bool isVoiceSystem(const QString &code) { return code == QLatin1String("VSVOICESYSTM"); }
inline bool isSupply(const QString &code) { return isPowerSupply(code) || isVoiceSystem(code); }
inline QStringList supplyCodes() { return {QStringLiteral("PSMAINPWRSPY"), QStringLiteral("VSVOICESYSTM")}; }
// Standby batteries; their description names their voltage and capacity ("Battery, 12 V 7 Ah").
inline QString batteryCode() { return QStringLiteral("BTBATTERYSPS"); }
inline bool isBattery(const QString &code) { return code == batteryCode(); }
// Wireless devices and their gateways: the gateways configured limit how
// many devices the system may hold.
inline QString wirelessCode() { return QStringLiteral("IDAWIRELESSD"); }
inline bool isWireless(const QString &code) { return code == wirelessCode(); }
// A conventional initiating device: it stands on an IDC circuit, which takes
// only so many of them.
inline bool isConventional(const QString &code) { return code.startsWith(QLatin1String("IDC")); }
// A door holder: it draws its first current (the one that holds the door
// open) from its circuit, not its alarm current.
inline bool isDoorHolder(const QString &code) { return code == QLatin1String("DHDOORHOLDER"); }
// A serial board of the panel: a loop expander or a second-loop module.
inline bool isSerialBoard(const QString &code) { return code == QLatin1String("SBSERIALBRDS"); }
// A board on the panel's SBUS (the zone expander among them).
inline bool isSbusBoard(const QString &code) { return code == QLatin1String("SBSBUSDEVICE"); }
// A network board of the panel (the network cards among them).
inline bool isNetworkBoard(const QString &code) { return code == QLatin1String("SBNETWORKDVC"); }
// A fire fighter's telephone module.
inline bool isTelephone(const QString &code) { return code == QLatin1String("TFTELEPHONES"); }
// An annunciator gateway with serial ports: it brings EIA-232 circuits.
inline bool isAnnunciatorGateway(const QString &code) { return code == QLatin1String("ANNUNCIATOR4"); }
// An annunciator that stands on an SBUS circuit.
inline bool isSbusAnnunciator(const QString &code) { return code == QLatin1String("ANSBUSDEVICE"); }
// Miscellaneous parts, each placed on circuits of its own kinds.
inline bool isPeripheral(const QString &code) { return code == QLatin1String("MSPERIPHERAL"); }
inline bool isRelayOrDoorHolderModule(const QString &code)
{
    return code == QLatin1String("MSRELAYMDULE") || code == QLatin1String("MSDOORHOLDER");
}
inline bool isUnpoweredMiscellany(const QString &code) { return code == QLatin1String("MSMISCNONPWR"); }

// The group a category code belongs to (its first two letters), which
// decides where a part of it may stand.
enum class Group {
    Battery,
    Annunciator,
    Notification,
    Initiating,
    Miscellaneous,
    DoorHolder,
    Telephone,
    SerialBoard,
    Voice,
    PowerSupply,
    Other
};
inline Group groupOf(const QString &code)
{
    const QStringView head = QStringView(code).left(2);
    const std::pair<const char *, Group> groups[] = {{"BT", Group::Battery},       {"AN", Group::Annunciator},
                                                     {"NA", Group::Notification},  {"ID", Group::Initiating},
                                                     {"MS", Group::Miscellaneous}, {"DH", Group::DoorHolder},
                                                     {"TF", Group::Telephone},     {"SB", Group::SerialBoard},
                                                     {"VS", Group::Voice},         {"PS", Group::PowerSupply}};
    for (const auto &[letters, group] : groups)
        if (head == QLatin1String(letters))
            return group;
    return Group::Other;
}

} // namespace category
} // namespace bvst
