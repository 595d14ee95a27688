#pragma once

#include "catalogue/ui/WattTapSelectorSlot.h"

namespace bvst {

class WattTapSelector;

// The part list's watt-tap selector: the speaker tap control in the slot the
// part list keeps for it.
class HostedWattTapSelector final : public WattTapSelectorSlot {
    Q_OBJECT
public:
    explicit HostedWattTapSelector(QWidget *parent = nullptr);

    void present(const QList<WattTapOffer> &taps, const TapAvailability &available) override;
    QString wattTapText() const override;

    WattTapSelector *control() const { return control_; }

private:
    WattTapSelector *control_ = nullptr;
};

} // namespace bvst
