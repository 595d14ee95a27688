#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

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
// An addressable device: it takes addresses on the loop it stands on.
inline bool isAddressable(const QString &code) { return code.startsWith(QLatin1String("IDA")); }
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

} // namespace category
} // namespace bvst
