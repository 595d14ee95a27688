/*
 * Runs the checks on adding or editing a part as one ordered table and reports the first refusal.
 * The small functions above the table give each rule the same signature and pick from
 * PartCheckInput what it needs. firstPartRefusal walks the table, leaving out the checks meant for
 * the other dialog.
 */
#include "rules/PartChecks.h"

#include "model/CategoryCodes.h"
#include "rules/CatalogueRules.h"
#include "rules/CircuitPlacement.h"
#include "rules/OptionRules.h"
#include "rules/QuantityLimits.h"

namespace bvst {

namespace {

Refusal panelMaximum(const RuleContext &context, const PartCheckInput &input)
{
    return QuantityLimits(context).panelMax(input.change);
}

Refusal catalogueRules(const RuleContext &context, const PartCheckInput &input)
{
    // The rules are run once for each listed part, on a copy of the change in which only the part
    // number differs. An empty list refuses nothing.
    for (const QString &part : input.ruledParts) {
        QuantityChange change = input.change;
        change.partNumber = part;
        if (Refusal refusal = CatalogueRules(context).errorRules(change))
            return refusal;
    }
    return {};
}

Refusal wirelessLimit(const RuleContext &context, const PartCheckInput &input)
{
    return category::isWireless(input.categoryCode) ? QuantityLimits(context).wirelessLimit(input.change) : Refusal{};
}

// Only a conventional device on an IDC circuit counts toward the circuit's most.
Refusal initiatingCircuitMaximum(const RuleContext &context, const PartCheckInput &input)
{
    if (!input.change.circuit.startsWith(QLatin1String("IDC")) || !category::isConventional(input.categoryCode))
        return {};
    return CircuitPlacement(context).circuitMax(input.change, input.chosenOptions, input.editedPartId);
}

// The Add dialog checks the options before it opens; the Edit dialog's
// table may change them, so the edit checks them again here.
Refusal optionRules(const RuleContext &context, const PartCheckInput &input)
{
    return OptionRules(context).optionalEquipment(input.change.partNumber, input.chosenOptions);
}

} // namespace

const std::vector<PartCheck> &partChecks()
{
    // The order decides which message the user sees when several checks would refuse. The table is
    // built on the first call and shared afterwards.
    static const std::vector<PartCheck> checks{
        {"panel maximum", CheckRuns::OnBoth, panelMaximum},
        {"catalogue rules", CheckRuns::OnBoth, catalogueRules},
        {"wireless limit", CheckRuns::OnBoth, wirelessLimit},
        {"initiating-circuit maximum", CheckRuns::OnBoth, initiatingCircuitMaximum},
        {"option rules", CheckRuns::OnEdit, optionRules},
    };
    return checks;
}

Refusal firstPartRefusal(const RuleContext &context, const PartCheckInput &input)
{
    const CheckRuns now = input.change.editMode ? CheckRuns::OnEdit : CheckRuns::OnAdd;
    for (const PartCheck &check : partChecks()) {
        if (check.runs != CheckRuns::OnBoth && check.runs != now)
            continue;
        // A refusal tests as true and ends the walk, so later checks do not run.
        if (Refusal refusal = check.check(context, input))
            return refusal;
    }
    return {};
}

} // namespace bvst
