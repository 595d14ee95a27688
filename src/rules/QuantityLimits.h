#pragma once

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

    // For a wireless device (category::isWireless). Gateways always pass. In edit mode
    // the line's former quantity is replaced by the new one.
    bool checkWirelessLimit(const QString &partNumber, qint32 newQuantity, qint32 formerQuantity, bool editMode,
                            QString &message) const;

    // Inverted: true when the per-panel limit is exceeded, with the limit
    // (0 = no limit) for the caller's message. Counts every unit in the bill
    // of materials, options of other parts included; in edit mode the edited
    // line's former quantity gives way to the new one.
    bool exceedsPanelMax(const QString &partNumber, qint32 quantity, bool editMode, qint32 formerQuantity,
                         qint16 &limit) const;
    // The text the Add and Edit dialogs show when exceedsPanelMax holds.
    static QString panelMaxMessage(qint16 limit, const QString &partNumber);

private:
    const RuleContext &context_;
};

} // namespace bvst
