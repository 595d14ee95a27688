/*
 * Converts a part's matched XML nodes into what its two rating selectors take and runs each
 * selector through a fixed sequence: data first, then the choice, the arrangement and finally the
 * showing.
 */
#include "RatingSelectors.h"

#include "CandelaDrawSets.h"
#include "WattTapSelector.h"

#include "OptCandela.h"

namespace bvst {

void showCandelaRatings(lumenpick::OptCandela &selector, const pugi::xpath_node_set &drawSets)
{
    selector.setPartObject(candelaDrawSets(drawSets));
    selector.setTheArray(candelaAvailability(drawSets));
    selector.showOfferedRatings();
    selector.alignControls();
    selector.setVisible(true);
}

bool showWattTaps(WattTapSelector &selector, const pugi::xpath_node_set &taps)
{
    if (taps.empty())
        return false;
    const QList<WattTapNode> nodes = wattTapNodes(taps);
    selector.setTapNodes(nodes);
    // Derived from the list handed over above, so taps and availability agree.
    selector.setTapAvailability(tapAvailabilityOf(nodes));
    selector.showAvailableTaps();
    selector.arrangeTaps();
    selector.setVisible(true);
    return true;
}

} // namespace bvst
