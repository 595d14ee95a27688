#pragma once

#include "rules/QuantityChange.h"
#include "rules/Refusal.h"

#include <QString>

namespace bvst {

class RuleContext;

// Quantity limits that do not come from a part's `ErrorCheck` rules: how many
// wireless devices the configured gateways can serve, and the most units of
// one part number a control panel may carry (the catalogue's `Max`).
class QuantityLimits {
public:
    // Each gateway unit serves this many wireless devices.
    static constexpr int DevicesPerGateway = 49;

    explicit QuantityLimits(const RuleContext &context) : context_(context) { }

    static bool isWirelessGateway(const QString &partNumber);

    // For a wireless device (category::isWireless): the devices the
    // configured gateways serve. Gateways always pass. In edit mode the
    // line's former quantity is replaced by the new one.
    Refusal wirelessLimit(const QuantityChange &change) const;

    // The most units of the part one panel may carry. Counts every unit in
    // the bill of materials, options of other parts included; in edit mode
    // the edited line's former quantity gives way to the new one. A refusal
    // puts the limit into the quantity box, which takes the focus.
    Refusal panelMax(const QuantityChange &change) const;
    // The text the Add and Edit dialogs show when panelMax refuses.
    static QString panelMaxMessage(qint16 limit, const QString &partNumber);

private:
    const RuleContext &context_;
};

} // namespace bvst
