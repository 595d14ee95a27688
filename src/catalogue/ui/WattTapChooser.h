#pragma once

#include "catalogue/WattTapChoices.h"
#include "catalogue/WattTapOffer.h"

#include <QList>
#include <QWidget>

#include <array>

namespace bvst {

static_assert(WattTapOffer::TapCount == WattTapSlots);

// What the part list needs of a speaker watt-tap selector: the taps of the
// part shown, and the caption of the chosen tap. This plain version shows
// nothing and takes the lowest offered tap; the program plugs in the real
// control (HostedWattTapSelector) through PartListPane::setWattTapSelector.
class WattTapChooser : public QWidget {
    Q_OBJECT
public:
    explicit WattTapChooser(QWidget *parent = nullptr);

    // Hands over the part's taps and which of them it offers; the first offered tap is chosen.
    virtual void present(const QList<WattTapOffer> &taps, const TapAvailability &available);
    // The chosen tap's caption ("1/4 Watt Tap"); empty when none.
    virtual QString wattTapText() const;

    const TapAvailability &availability() const { return available_; }

private:
    TapAvailability available_{};
    QString chosenWatts_;
};

} // namespace bvst
