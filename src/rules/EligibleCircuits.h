#pragma once

#include "catalogue/PartEntry.h"
#include "rules/CircuitChoices.h"
#include "rules/Refusal.h"

#include <QString>
#include <QStringList>

namespace bvst {

class RuleContext;

// On which circuits of the configuration a part may be placed, for the
// circuit lists of the Add and Edit dialogs. The choice follows the part's
// category code, the placement flags of its catalogue entry and the kinds of
// the circuits, told apart by the beginnings of their names.
class EligibleCircuits {
public:
    explicit EligibleCircuits(const RuleContext &context) : context_(context) { }

    // Fills `choices` (which the caller passes empty). Allowed when the list
    // that matters got an entry, or the part's group needs no list; refused
    // with the reason when no circuit fits.
    // chosenOptions: the options chosen for a base, in order (the Add
    //   dialog's option nodes, the Edit dialog's accessory rows of the line);
    //   a base is placed by the flags of its options.
    Refusal fillCircuitChoices(const QString &partNumber, const QString &categoryCode, const QStringList &chosenOptions,
                               CircuitChoices &choices) const;

private:
    Refusal fillInitiating(const PartEntry &part, const QString &categoryCode, const QStringList &chosenOptions,
                           CircuitChoices &choices) const;
    Refusal fillModules(const PartEntry &part, const QString &categoryCode, CircuitChoices &choices) const;
    bool fitsConventionalCircuit(const PartEntry &flags, const QString &name, bool asOption) const;
    bool fitsSbusCircuit(const PartEntry &flags, const QString &name) const;
    bool isTwoWire(const PartEntry &flags) const;

    const RuleContext &context_;
};

} // namespace bvst
