/*
 * Lets the user pick one of a speaker's watt taps from a group of radio buttons, one button per
 * slot. The hosting widget's present passes the tap elements to showWattTaps, which loads the
 * control, has it work out the shown taps and then packs them. The array shownTaps links these
 * steps: showAvailableTaps fills it, arrangeTaps reads it to assign cells, and the chosen caption
 * and watts are looked up in it. Arranging must therefore follow showing whenever the taps change.
 */
#include "catalogue/ui/WattTapSelector.h"

#include "model/WattTapCaptions.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include <vector>

namespace bvst {

namespace {

constexpr int TapsPerColumn = 4;

// Fills downwards first, with x as the column and y as the row: slot 5 gives column 1, row 1.
QPoint designCell(int slot) { return {slot / TapsPerColumn, slot % TapsPerColumn}; }

} // namespace

// --- The plain chooser ---

WattTapChooser::WattTapChooser(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("WattTap1")); }

void WattTapChooser::present(const QList<WattTapOffer> &taps, const TapAvailability &available)
{
    available_ = available;
    chosenWatts_.clear();
    // The search ends at the first slot that yields non-empty watts; an offered tap with an empty
    // value lets the next slot be tried.
    for (int index = 0; index < WattTapOffer::TapCount && chosenWatts_.isEmpty(); ++index)
        for (const WattTapOffer &tap : taps)
            if (available[static_cast<size_t>(index)] && tap.index() == index && tap.isOffered()) {
                chosenWatts_ = tap.value();
                break;
            }
}

QString WattTapChooser::wattTapText() const { return wattTapCaption(chosenWatts_); }

// --- The tap control ---

WattTapSelector::WattTapSelector(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WattTap1"));
    // Building comes first because placing reads the grid, the buttons and the cells that it fills
    // in.
    buildButtons();
    placeButtons();
}

void WattTapSelector::buildButtons()
{
    grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    // Keep the packed columns at the top left however large the host makes us.
    grid->setColumnStretch(2, 1);
    // Rows 0 to 3 hold buttons, so row 4 is the first free one and takes up the spare height.
    grid->setRowStretch(TapsPerColumn, 1);

    group = new QButtonGroup(this);
    for (int slot = 0; slot < WattTapSlots; ++slot) {
        auto *option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("optWattTap(%1)").arg(slot));
        // Nothing is offered until a speaker's taps are shown.
        option->hide();
        buttons[static_cast<std::size_t>(slot)] = option;
        cells[static_cast<std::size_t>(slot)] = designCell(slot);
        // The slot doubles as the button's id, which lets chosenIndex return checkedId() directly;
        // Qt gives -1 when no button is checked.
        group->addButton(option, slot);
    }
}

// Moves every button to the cell recorded for it. A button has to leave the grid before it is
// added again at its new place; removeWidget neither deletes it nor changes its parent.
void WattTapSelector::placeButtons()
{
    for (int slot = 0; slot < WattTapSlots; ++slot) {
        QRadioButton *option = tapButton(slot);
        const QPoint cell = cellOf(slot);
        grid->removeWidget(option);
        grid->addWidget(option, cell.y(), cell.x());
    }
}

void WattTapSelector::setTapNodes(const QList<WattTapNode> &taps) { tapNodes = taps; }

void WattTapSelector::setTapAvailability(const TapAvailability &available) { availability = available; }

void WattTapSelector::showAvailableTaps()
{
    // Clears the previous part's taps, so that a slot not offered this time ends up empty and its
    // button hidden.
    shownTaps.fill(std::nullopt);
    const QList<WattTapChoice> offered = offeredTaps(tapNodes, availability);
    for (const WattTapChoice &tap : offered)
        shownTaps[static_cast<std::size_t>(tap.index)] = tap;
    for (int slot = 0; slot < WattTapSlots; ++slot) {
        const std::optional<WattTapChoice> &tap = shownTaps[static_cast<std::size_t>(slot)];
        QRadioButton *option = tapButton(slot);
        option->setText(tap ? tap->caption : QString());
        option->setVisible(tap.has_value());
    }
    // With no tap offered, the old check mark must go too, or chosenIndex would still name a
    // hidden button. Otherwise checking the first offered tap unchecks the earlier one through the
    // exclusive group.
    if (offered.isEmpty())
        chooseNothing();
    else
        tapButton(offered.first().index)->setChecked(true);
}

void WattTapSelector::chooseNothing()
{
    // An exclusive group refuses to uncheck its last checked button.
    group->setExclusive(false);
    for (QRadioButton *option : buttons)
        option->setChecked(false);
    // Exclusive again, so that later clicks leave just one button checked.
    group->setExclusive(true);
}

// Gives the shown slots consecutive cells and closes the gaps between them. With slots 1, 3 and 6
// shown, they move to rows 0, 1 and 2 of column 0. Hidden slots keep their old cells, which may
// coincide with a shown button's cell; that does no harm because a grid layout ignores hidden
// widgets.
void WattTapSelector::arrangeTaps()
{
    int packed = 0;
    for (int slot = 0; slot < WattTapSlots; ++slot) {
        if (!shownTaps[static_cast<std::size_t>(slot)])
            continue;
        cells[static_cast<std::size_t>(slot)] = designCell(packed);
        ++packed;
    }
    placeButtons();
}

// The pointer leads into shownTaps, so it must not be kept across a call to showAvailableTaps. It
// is null when no button is checked or the checked slot holds no tap.
const WattTapChoice *WattTapSelector::chosenTap() const
{
    const int slot = chosenIndex();
    if (slot < 0)
        return nullptr;
    const std::optional<WattTapChoice> &tap = shownTaps[static_cast<std::size_t>(slot)];
    return tap ? &*tap : nullptr;
}

QString WattTapSelector::tapWatts() const
{
    const WattTapChoice *tap = chosenTap();
    return tap ? tap->watts : QString();
}

QString WattTapSelector::tapCaption() const
{
    const WattTapChoice *tap = chosenTap();
    return tap ? tap->caption : QString();
}

int WattTapSelector::chosenIndex() const { return group->checkedId(); }

// The checked at() throws for a slot out of range, including the -1 of chosenIndex, so test that
// result before passing it on.
QRadioButton *WattTapSelector::tapButton(int slot) const { return buttons.at(static_cast<std::size_t>(slot)); }

QPoint WattTapSelector::cellOf(int slot) const { return cells.at(static_cast<std::size_t>(slot)); }

// Measures the known captions rather than those on show, so the width does not change from part to
// part.
int WattTapSelector::fullWidth() const
{
    // A button as wide as the longest caption any tap gets.
    QRadioButton sample;
    sample.setFont(tapButton(0)->font());
    int widest = 0;
    for (const QString &caption : knownWattTapCaptions()) {
        sample.setText(caption);
        widest = std::max(widest, sample.sizeHint().width());
    }
    // Rounds up, so that a partly filled column counts as a whole one: 5 slots would need (5 + 3)
    // / 4 = 2 columns.
    const int columns = (WattTapSlots + TapsPerColumn - 1) / TapsPerColumn;
    const QMargins margins = grid->contentsMargins();
    // With a widest button of 80, two columns, spacing 6 and margins of 3, this gives 160 + 6 + 3
    // + 3 = 172.
    return columns * widest + (columns - 1) * grid->horizontalSpacing() + margins.left() + margins.right();
}

// --- The control behind the part list's chooser ---

HostedWattTapSelector::HostedWattTapSelector(QWidget *parent) : WattTapChooser(parent)
{
    control_ = new WattTapSelector(this);
    auto *layout = new QVBoxLayout(this);
    // Without margins here, the control's fullWidth is also the right answer for widestWidth.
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
    // The node set copies the range it is given, so the local vector need only last for this call.
    showWattTaps(*control_, pugi::xpath_node_set(nodes.data(), nodes.data() + nodes.size()));
}

QString HostedWattTapSelector::wattTapText() const { return control_->tapCaption(); }

bool showWattTaps(WattTapSelector &selector, const pugi::xpath_node_set &taps)
{
    if (taps.empty())
        return false;
    const QList<WattTapNode> nodes = wattTapNodes(taps);
    selector.setTapNodes(nodes);
    // The availability comes from the same nodes as the taps, and both must be set before
    // showAvailableTaps combines them.
    selector.setTapAvailability(tapAvailabilityOf(nodes));
    selector.showAvailableTaps();
    selector.arrangeTaps();
    selector.setVisible(true);
    return true;
}

} // namespace bvst
