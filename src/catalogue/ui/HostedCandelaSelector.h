#pragma once

#include "catalogue/ui/CandelaChooser.h"

namespace lumenpick {
class OptCandela;
}

namespace bvst {

// The part list's candela selector: the Lumenpick control behind the part
// list's candela chooser. The control reports single-precision amperes; they
// reach the program as whole micro-amperes, like every load it stores, so no
// float noise ever lands in a booking.
class HostedCandelaSelector final : public CandelaChooser {
    Q_OBJECT
public:
    explicit HostedCandelaSelector(QWidget *parent = nullptr);

    void present(const QList<DrawGroup> &drawSets, const CandelaAvailability &available) override;
    CandelaReading partCurrentDraw() const override;
    QString candelaText() const override;
    QString xmlCandelaText() const override;

    lumenpick::OptCandela *control() const { return control_; }

    // A current of the control in the program's precision.
    static double amperes(float reading);

private:
    lumenpick::OptCandela *control_ = nullptr;
};

} // namespace bvst
