#pragma once

#include "add/SupplyTemplate.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace bvst {

// What decides a voice system's configuration: the wire style the user
// chose, for the EVS-90W its power mode, and for the other models the zone
// cards checked with it.
struct VoiceSystemChoices {
    QString partNumber;
    // The part and its checked options, in the order the part list gave them.
    QStringList partNodeNumbers;
    bool classBSelected = false;           // "Class B (Style Y)"; otherwise Class A
    std::optional<int> powerMode;          // EVS-90W only: 0 "50 Watts", 1 "100 Watts"

    // Only the EVS-90W lets the user choose the power mode.
    static bool choosesPowerMode(const QString &partNumber);
    // The EVS-90W's backup amplifier leaves only the 100-watt mode.
    static bool hasBackupAmplifier(const QStringList &partNodeNumbers);

    int modeId() const;
    int circuitConfigId() const { return classBSelected ? 0 : 1; }
    SupplyQuery query() const { return {modeId(), circuitConfigId(), std::nullopt}; }
};

} // namespace bvst
