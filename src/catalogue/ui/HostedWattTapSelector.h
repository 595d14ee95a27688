#pragma once

#include "catalogue/ui/WattTapChooser.h"

namespace bvst {

class WattTapSelector;

// The part list's watt-tap selector: the speaker tap control behind the
// part list's watt-tap chooser.
class HostedWattTapSelector final : public WattTapChooser {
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
