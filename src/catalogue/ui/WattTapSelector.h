#pragma once

#include "catalogue/WattTapChoices.h"
#include "catalogue/WattTapOffer.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

#include <pugixml.hpp>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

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
    // The width the selector needs to show every tap a speaker may offer;
    // this plain one shows none.
    virtual int widestWidth() const { return 0; }

    const TapAvailability &availability() const { return available_; }

private:
    TapAvailability available_{};
    QString chosenWatts_;
};

// The speaker watt-tap control: one option button per tap slot. The part
// details hand it a speaker's taps and which slots the part offers; it shows
// those taps, chooses the first, and reports the chosen tap's caption and
// watts to the Add dialog.
//
// Calling order: setTapNodes, setTapAvailability, showAvailableTaps,
// arrangeTaps, show (showWattTaps keeps it).
class WattTapSelector : public QWidget {
    Q_OBJECT

public:
    explicit WattTapSelector(QWidget *parent = nullptr);

    void setTapNodes(const QList<WattTapNode> &taps);
    // Kept as a copy; the host may reuse its array.
    void setTapAvailability(const TapAvailability &available);

    // Shows the offered taps with their captions and chooses the first, so
    // that a tap is always chosen while any is shown.
    void showAvailableTaps();
    // Packs the shown taps into columns of four, in slot order.
    void arrangeTaps();

    // The chosen tap's watts as decimal text ("0.25"); empty when no tap is
    // shown.
    QString tapWatts() const;
    // The chosen tap's caption ("1/4 Watt Tap"); empty when no tap is shown.
    QString tapCaption() const;

    // Slot of the chosen tap, or -1.
    int chosenIndex() const;
    QRadioButton *tapButton(int slot) const;
    // Column and row of a slot's button, counted from 0.
    QPoint cellOf(int slot) const;
    // The width of every slot shown with the longest known tap caption, four to a column.
    int fullWidth() const;

private:
    void buildButtons();
    void placeButtons();
    void chooseNothing();
    const WattTapChoice *chosenTap() const;

    QList<WattTapNode> tapNodes;
    TapAvailability availability{};
    std::array<std::optional<WattTapChoice>, WattTapSlots> shownTaps{};
    std::array<QPoint, WattTapSlots> cells{};
    std::array<QRadioButton *, WattTapSlots> buttons{};
    QButtonGroup *group = nullptr;
    QGridLayout *grid = nullptr;
};

// The part list's watt-tap selector: the speaker tap control behind the
// part list's watt-tap chooser.
class HostedWattTapSelector final : public WattTapChooser {
    Q_OBJECT
public:
    explicit HostedWattTapSelector(QWidget *parent = nullptr);

    void present(const QList<WattTapOffer> &taps, const TapAvailability &available) override;
    QString wattTapText() const override;
    int widestWidth() const override { return control_->fullWidth(); }

    WattTapSelector *control() const { return control_; }

private:
    WattTapSelector *control_ = nullptr;
};

// Gives the watt-tap control a speaker's taps and shows it, in the order the
// control relies on. A part without tap elements leaves the control as it
// was; returns whether taps were handed over.
bool showWattTaps(WattTapSelector &selector, const pugi::xpath_node_set &taps);

} // namespace bvst
