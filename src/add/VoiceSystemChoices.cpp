/*
 * Works out the mode id of a voice system from its power mode for the EVS-90W, and from the
 * checked zone cards for other models.
 */
#include "add/VoiceSystemChoices.h"

namespace bvst {

bool VoiceSystemChoices::choosesPowerMode(const QString &partNumber)
{
    return partNumber == QLatin1String("EVS-90W");
}

bool VoiceSystemChoices::hasBackupAmplifier(const QStringList &partNodeNumbers)
{
    return partNodeNumbers.contains(QStringLiteral("EVS-90WBU"));
}

int VoiceSystemChoices::modeId() const
{
    // An unset power mode is not equal to 1 and gives 0.
    if (choosesPowerMode(partNumber))
        return powerMode == 1 ? 1 : 0;
    // The first zone card in the list decides.
    for (const QString &number : partNodeNumbers) {
        if (number == QLatin1String("QVE-ZN4") || number == QLatin1String("EVS-CX4"))
            return 1;
        if (number == QLatin1String("QVE-ZN6"))
            return 2;
    }
    // Reached when no zone card listed above was checked.
    return 0;
}

} // namespace bvst
