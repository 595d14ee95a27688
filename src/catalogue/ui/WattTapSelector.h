#pragma once

#include "catalogue/WattTapChoices.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace bvst {

// The speaker watt-tap selector of the part list: one option button per tap
// slot. The part details hand it a speaker's taps and which slots the part
// offers; it shows those taps, chooses the first, and reports the chosen
// tap's caption and watts to the Add dialog.
//
// Calling order: setTapNodes, setTapAvailability, showAvailableTaps,
// arrangeTaps, show.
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

} // namespace bvst
