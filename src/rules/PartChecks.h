#pragma once

#include "rules/QuantityChange.h"
#include "rules/Refusal.h"

#include <QStringList>

#include <vector>

namespace bvst {

class RuleContext;

// What the Add and Edit dialogs give the rules about a part's new quantity.
struct PartCheckInput {
    QuantityChange change;     // the part, its new (and an edit's former) quantity, its circuit
    QString categoryCode;      // the part's category code
    QStringList ruledParts;    // whose catalogue rules are read: the part, and on an add its options too
    QStringList chosenOptions; // the options chosen with the part (a base's detector among them)
    int editedPartId = 0;      // the line being edited; 0 on an add
};

// Whether a check runs when a part is added, when a line is edited, or both.
enum class CheckRuns { OnAdd, OnEdit, OnBoth };

struct PartCheck {
    const char *name;
    CheckRuns runs;
    Refusal (*check)(const RuleContext &context, const PartCheckInput &input);
};

// The rule checks of a part's quantity that adding and editing share, in the
// order they run; the first refusal is the one the dialog shows. A new rule
// is entered here once, with when it runs.
const std::vector<PartCheck> &partChecks();

// The first refusal among the checks that run for the change (an add, or an
// edit when the change is one); empty when every one allows it.
Refusal firstPartRefusal(const RuleContext &context, const PartCheckInput &input);

} // namespace bvst
