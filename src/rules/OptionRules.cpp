#include "rules/OptionRules.h"

#include "catalogue/CatalogueNode.h"
#include "rules/RuleContext.h"

namespace bvst {

Refusal OptionRules::optionalEquipment(const QString &partNumber, const QStringList &chosen) const
{
    QString message;
    return checkOptionalEquipment(partNumber, chosen, message) ? Refusal{} : Refusal::because(message);
}

bool OptionRules::checkOptionalEquipment(const QString &partNumber, const QStringList &chosen, QString &message) const
{
    const PartEntry entry = context_.entry(partNumber);
    const QList<OptionalPart> options = entry.optionalEquipment();
    // Only an entry whose first option carries a mark beside its type has rules.
    if (options.isEmpty() || CatalogueNode::attributeCount(options.first().node()) < 2)
        return true;
    bool hasMustAddOne = false;
    bool mustAddOneChosen = false;
    int justOneChosen = 0;
    for (const OptionalPart &option : options) {
        const QString number = option.partNumber();
        const bool isChosen = chosen.contains(number);
        if (option.isRequired() && !isChosen) {
            message = QStringLiteral("The %1 is required equipment for the %2. Select this piece of Optional "
                                     "Equipment and try to Add again.")
                          .arg(number, partNumber);
            return false;
        }
        if (option.isMustAddOne()) {
            hasMustAddOne = true;
            mustAddOneChosen = mustAddOneChosen || isChosen;
        }
        if (option.isHaveJustOne() && isChosen)
            ++justOneChosen;
    }
    if ((hasMustAddOne && !mustAddOneChosen) || justOneChosen >= 2) {
        message = entry.optionalEquipmentErrorMessage();
        return false;
    }
    return true;
}

} // namespace bvst
