/*
 * Offers two candela selectors behind one interface: a plain one that picks a rating by itself,
 * and one that hosts the Lumenpick control. The plain one answers from its stored draw set. The
 * hosted one turns the draw sets back into XML nodes, from which the free functions make the
 * control's plain values, and then asks the control for each answer. A part must be presented
 * before the draw or texts mean anything.
 */
#include "catalogue/ui/CandelaSelector.h"

#include "catalogue/CatalogueText.h"
#include "model/CurrentArithmetic.h"

#include "OptCandela.h"

#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <vector>

namespace bvst {

namespace {

// The position is the candela index, so an entry moved here would label another rating.
const char *const Captions[DrawGroup::CandelaRatingCount] = {"15",  "15/75", "30",  "60",  "75",  "95",
                                                             "110", "115",   "135", "150", "177", "185"};

constexpr int CurrentsPerSet = 5;

// The candela index compares as a number, so "03" and "3.0" name rating 3.
std::optional<int> candelaIndexOf(const pugi::xml_node &group)
{
    const pugi::xml_attribute index = group.attribute("CandelaIndex");
    if (!index)
        return std::nullopt;
    bool isNumber = false;
    const double value = QString::fromUtf8(index.value()).trimmed().toDouble(&isNumber);
    // Fractions and NaN fail the floor comparison, and the bound rejects infinity and keeps the
    // cast within int. "3.5" gives no index, "3.0" gives 3.
    if (!isNumber || std::floor(value) != value || std::abs(value) > 1000.0)
        return std::nullopt;
    return static_cast<int>(value);
}

// The currents are read by position; their element names mean nothing.
QStringList milliampsOf(const pugi::xml_node &group)
{
    QStringList milliamps;
    for (const pugi::xml_node &child : group.children()) {
        // Only elements count towards the five positions; a comment between two currents would
        // otherwise shift those after it.
        if (child.type() != pugi::node_element)
            continue;
        // An element without text adds an empty string and so holds its place.
        milliamps << QString::fromUtf8(child.text().get());
        if (milliamps.size() == CurrentsPerSet)
            break;
    }
    return milliamps;
}

} // namespace

// --- The plain chooser ---

CandelaChooser::CandelaChooser(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("optCandela1")); }

void CandelaChooser::present(const QList<DrawGroup> &drawSets, const CandelaAvailability &available)
{
    // Drops the previous part's choice first; the loop below runs only while nothing is chosen,
    // and a part with no match must not keep the old draw.
    chosen_ = {};
    for (int index = 0; index < DrawGroup::CandelaRatingCount && chosen_.isNull(); ++index) {
        if (!available[static_cast<size_t>(index)])
            continue;
        // Among several sets with the same rating the first in the list wins.
        for (const DrawGroup &set : drawSets)
            if (set.candelaIndex() == index) {
                chosen_ = set;
                break;
            }
    }
    // Comes last so that a slot called directly reads the new set, and is skipped when no rating
    // was found.
    if (const auto index = chosen_.candelaIndex())
        Q_EMIT ratingChosen(*index);
}

CandelaReading CandelaChooser::partCurrentDraw() const
{
    if (chosen_.isNull())
        return {};
    // The fields are filled by position: C1, C2R, C2U, C3, C4. Current 2 therefore goes to C2R and
    // current 1 to C2U.
    return {CatalogueText::amperes(chosen_.milliamps(0)), CatalogueText::amperes(chosen_.milliamps(2)),
            CatalogueText::amperes(chosen_.milliamps(1)), CatalogueText::amperes(chosen_.milliamps(3)),
            CatalogueText::amperes(chosen_.milliamps(4))};
}

QString CandelaChooser::candelaText() const
{
    const auto index = chosen_.candelaIndex();
    return index ? QString::fromLatin1(Captions[*index]) + QStringLiteral(" Candela") : QString();
}

QString CandelaChooser::xmlCandelaText() const { return chosen_.isNull() ? QString() : chosen_.candela(); }

// --- The Lumenpick control behind it ---

HostedCandelaSelector::HostedCandelaSelector(QWidget *parent) : CandelaChooser(parent)
{
    // The parent given here owns the control and deletes it, so the pointer stays valid as long as
    // this widget lives.
    control_ = new lumenpick::OptCandela(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control_);
    // Signal joined to signal: a rating reported by the control reaches listeners of the base
    // class unchanged.
    connect(control_, &lumenpick::OptCandela::ratingClicked, this, &CandelaChooser::ratingChosen);
}

// The base version is not called, so the base's chosen set stays null. That is why the reading and
// both texts must be overridden as well.
void HostedCandelaSelector::present(const QList<DrawGroup> &drawSets, const CandelaAvailability &)
{
    // The control reads the offered ratings from the draw sets themselves, in
    // the order showCandelaRatings keeps.
    std::vector<pugi::xpath_node> nodes;
    nodes.reserve(static_cast<std::size_t>(drawSets.size()));
    for (const DrawGroup &set : drawSets)
        nodes.emplace_back(set.node());
    // The node set copies the range and is not sorted when built this way, so the control receives
    // the sets in the order of the list.
    const pugi::xpath_node_set sets(nodes.data(), nodes.data() + nodes.size());
    showCandelaRatings(*control_, sets);
}

double HostedCandelaSelector::amperes(float reading)
{
    try {
        // A float widened to double shows its error: 0.035 arrives slightly off. Going through
        // whole micro-amperes, here 35000, gives a plain 0.035 again.
        return MicroUnits::from(static_cast<double>(reading)).toDouble();
    } catch (const CurrentOverflowError &) {
        // A reading too large for the micro-ampere type counts as no current, and the exception
        // does not reach the caller.
        return 0.0;
    }
}

CandelaReading HostedCandelaSelector::partCurrentDraw() const
{
    // One call fetches all five currents, so they belong to the same chosen rating.
    const lumenpick::CurrentDraw draw = control_->partCurrentDraw();
    return {amperes(draw.C1), amperes(draw.C2R), amperes(draw.C2U), amperes(draw.C3), amperes(draw.C4)};
}

QString HostedCandelaSelector::candelaText() const { return control_->candelaText(); }
QString HostedCandelaSelector::xmlCandelaText() const { return control_->xmlCandelaText(); }
// Two columns: every strobe of the catalogue but one offers at most eight
// ratings; the one with all twelve stands six to a column where the pane
// has no room for a third column beside the part list (a 1024-pixel screen).
int HostedCandelaSelector::widestWidth() const { return control_->widthOfColumns(2); }
int HostedCandelaSelector::designWidth() const { return control_->widthOfColumns(lumenpick::DesignColumns); }
// The control first works out how many columns the width holds, and that count becomes its limit.
void HostedCandelaSelector::fitColumnsInto(int width) { control_->setColumnLimit(control_->columnsWithin(width)); }
int HostedCandelaSelector::shownWidth() const { return control_->neededWidth(); }
int HostedCandelaSelector::heightBeyondDesign() const { return control_->heightBeyondDesign(); }

// --- What the control is handed ---

QList<lumenpick::DrawSet> candelaDrawSets(const pugi::xpath_node_set &groups)
{
    QList<lumenpick::DrawSet> sets;
    // The helpers return strings and numbers, so nothing handed on points into the catalogue
    // document.
    for (const pugi::xpath_node &group : groups)
        sets.append({candelaIndexOf(group.node()), milliampsOf(group.node())});
    return sets;
}

lumenpick::Availability candelaAvailability(const pugi::xpath_node_set &groups)
{
    lumenpick::Availability available{};
    for (const pugi::xpath_node &group : groups) {
        // An empty or absent `Candela` means the rating is not offered, even though its set is
        // still in the list above.
        if (QString::fromUtf8(group.node().attribute("Candela").value()).isEmpty())
            continue;
        const std::optional<int> index = candelaIndexOf(group.node());
        // The index may be negative or above the last rating at this point; one like that is
        // ignored rather than written outside the array.
        if (index && *index >= 0 && *index < lumenpick::RatingCount)
            available[static_cast<std::size_t>(*index)] = true;
    }
    return available;
}

void showCandelaRatings(lumenpick::OptCandela &selector, const pugi::xpath_node_set &drawSets)
{
    // Sets and flags come from the same nodes and must be replaced together. The offered ratings
    // are worked out from them next, and the buttons are aligned only once it is settled which are
    // shown.
    selector.setPartObject(candelaDrawSets(drawSets));
    selector.setTheArray(candelaAvailability(drawSets));
    selector.showOfferedRatings();
    selector.alignControls();
    selector.setVisible(true);
}

} // namespace bvst
