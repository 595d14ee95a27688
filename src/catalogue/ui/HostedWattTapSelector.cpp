#include "catalogue/ui/HostedWattTapSelector.h"

#include "catalogue/ui/RatingSelectors.h"
#include "catalogue/ui/WattTapSelector.h"

#include <QVBoxLayout>

#include <vector>

namespace bvst {

HostedWattTapSelector::HostedWattTapSelector(QWidget *parent) : WattTapChooser(parent)
{
    control_ = new WattTapSelector(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control_);
}

void HostedWattTapSelector::present(const QList<WattTapOffer> &taps, const TapAvailability &available)
{
    // The chooser keeps what it was given; the control reads the offered taps
    // from the tap elements themselves.
    WattTapChooser::present(taps, available);
    std::vector<pugi::xpath_node> nodes;
    nodes.reserve(static_cast<std::size_t>(taps.size()));
    for (const WattTapOffer &tap : taps)
        nodes.emplace_back(tap.node());
    showWattTaps(*control_, pugi::xpath_node_set(nodes.data(), nodes.data() + nodes.size()));
}

QString HostedWattTapSelector::wattTapText() const { return control_->tapCaption(); }

} // namespace bvst
