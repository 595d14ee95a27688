/*
 * Settles on a default watt tap without showing anything: present stores the availability and the
 * chosen watts, and wattTapText turns those watts into a caption on each call.
 */
#include "catalogue/ui/WattTapChooser.h"

#include "model/WattTapCaptions.h"

namespace bvst {

WattTapChooser::WattTapChooser(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("WattTap1")); }

void WattTapChooser::present(const QList<WattTapOffer> &taps, const TapAvailability &available)
{
    available_ = available;
    chosenWatts_.clear();
    // Slots form the outer loop, so slot 0 beats slot 2 whatever the list order.
    for (int index = 0; index < WattTapOffer::TapCount && chosenWatts_.isEmpty(); ++index)
        for (const WattTapOffer &tap : taps)
            if (available[static_cast<size_t>(index)] && tap.index() == index && tap.isOffered()) {
                chosenWatts_ = tap.value();
                break;
            }
}

QString WattTapChooser::wattTapText() const { return wattTapCaption(chosenWatts_); }

} // namespace bvst
