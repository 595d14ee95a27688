#pragma once

#include "catalogue/WattTapOffer.h"

#include <QList>
#include <QWidget>

#include <array>

namespace bvst {

using TapAvailability = std::array<bool, WattTapOffer::TapCount>;

// Where the part list hosts the speaker watt-tap selector (the outside
// Voxtune control). The control is built on its own; until it is plugged in
// through PartListForm::setWattTapSelector, this stand-in keeps what it was
// given and reports the lowest offered tap.
class WattTapSelectorSlot : public QWidget {
    Q_OBJECT
public:
    explicit WattTapSelectorSlot(QWidget *parent = nullptr);

    // TapNodes, TapAvailability, ShowAvailableTaps and ArrangeTaps in one.
    virtual void present(const QList<WattTapOffer> &taps, const TapAvailability &available);
    // The chosen tap's caption ("1/4 Watt Tap"); empty when none.
    virtual QString wattTapText() const;

    const TapAvailability &availability() const { return available_; }

private:
    TapAvailability available_{};
    QString chosenWatts_;
};

} // namespace bvst
