#pragma once

#include "rules/Refusal.h"

#include <QString>
#include <QStringList>

namespace bvst {

class RuleContext;

// The rules a part's catalogue entry attaches to its optional equipment:
// options that must be chosen (`Required`), groups of which at least one
// must be chosen (`MustAddOne`) and groups of which at most one may be
// chosen (`HaveJustOne`).
class OptionRules {
public:
    explicit OptionRules(const RuleContext &context) : context_(context) { }

    // chosen: the part numbers chosen with the part (ChosenOptions gives them
    // for the part list's selection and for the Edit dialog's table).
    // Every option is looked at, wherever the chosen ones stand.
    Refusal optionalEquipment(const QString &partNumber, const QStringList &chosen) const;

private:
    const RuleContext &context_;
};

} // namespace bvst
