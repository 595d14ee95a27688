/*
 * Adapts the Lumenpick candela control to the chooser interface of the part list. Draw sets go in
 * through present(), the chosen rating comes back as texts and amperes, and a click inside the
 * control leaves as the chooser's own ratingChosen signal.
 */
#include "catalogue/ui/HostedCandelaSelector.h"

#include "catalogue/ui/RatingSelectors.h"
#include "model/CurrentArithmetic.h"

#include "OptCandela.h"

#include <QVBoxLayout>

#include <vector>

namespace bvst {

HostedCandelaSelector::HostedCandelaSelector(QWidget *parent) : CandelaChooser(parent)
{
    control_ = new lumenpick::OptCandela(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control_);
    connect(control_, &lumenpick::OptCandela::ratingClicked, this, &CandelaChooser::ratingChosen);
}

void HostedCandelaSelector::present(const QList<DrawGroup> &drawSets, const CandelaAvailability &)
{
    // The control reads the offered ratings from the draw sets themselves, in
    // the order the selector helpers keep.
    std::vector<pugi::xpath_node> nodes;
    // Empty draw sets are passed on too and give an empty node set.
    nodes.reserve(static_cast<std::size_t>(drawSets.size()));
    for (const DrawGroup &set : drawSets)
        nodes.emplace_back(set.node());
    // The node set copies the range, so the local vector need not outlive this call.
    const pugi::xpath_node_set sets(nodes.data(), nodes.data() + nodes.size());
    showCandelaRatings(*control_, sets);
}

double HostedCandelaSelector::amperes(float reading)
{
    try {
        return MicroUnits::from(static_cast<double>(reading)).toDouble();
    } catch (const CurrentOverflowError &) {
        // A reading that overflows the micro-ampere conversion counts as 0 A, so the exception
        // never reaches the form.
        return 0.0;
    }
}

CandelaReading HostedCandelaSelector::partCurrentDraw() const
{
    const lumenpick::CurrentDraw draw = control_->partCurrentDraw();
    return {amperes(draw.C1), amperes(draw.C2R), amperes(draw.C2U), amperes(draw.C3), amperes(draw.C4)};
}

QString HostedCandelaSelector::candelaText() const { return control_->candelaText(); }
QString HostedCandelaSelector::xmlCandelaText() const { return control_->xmlCandelaText(); }

} // namespace bvst
