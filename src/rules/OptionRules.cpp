/*
 * Checks the options chosen with a part against the marks on its catalogue entry, in one pass that
 * refuses at once for a missing required option and judges the group rules only at the end.
 */
#include "rules/OptionRules.h"

#include "catalogue/CatalogueNode.h"
#include "rules/RuleContext.h"

namespace bvst {

Refusal OptionRules::optionalEquipment(const QString &partNumber, const QStringList &chosen) const
{
    const PartEntry entry = context_.entry(partNumber);
    const QList<OptionalPart> options = entry.optionalEquipment();
    // Only an entry whose first option carries a mark beside its type has rules.
    if (options.isEmpty() || CatalogueNode::attributeCount(options.first().node()) < 2)
        return {};
    bool hasMustAddOne = false;
    bool mustAddOneChosen = false;
    int justOneChosen = 0;
    for (const OptionalPart &option : options) {
        const QString number = option.partNumber();
        const bool isChosen = chosen.contains(number);
        // The first missing option in catalogue order is the one named in the message.
        if (option.isRequired() && !isChosen) {
            return Refusal::because(QStringLiteral("The %1 is required equipment for the %2. Select this piece of "
                                                   "Optional Equipment and try to Add again.")
                                        .arg(number, partNumber));
        }
        if (option.isMustAddOne()) {
            hasMustAddOne = true;
            mustAddOneChosen = mustAddOneChosen || isChosen;
        }
        if (option.isHaveJustOne() && isChosen)
            ++justOneChosen;
    }
    // The group rules need the whole pass, since a later option may still satisfy or break them.
    // Two chosen options marked HaveJustOne refuse, while one or none passes.
    if ((hasMustAddOne && !mustAddOneChosen) || justOneChosen >= 2)
        return Refusal::because(entry.optionalEquipmentErrorMessage());
    return {};
}

} // namespace bvst
