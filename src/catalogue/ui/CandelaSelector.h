#pragma once

#include "catalogue/DrawGroup.h"

#include "CandelaRatings.h"
#include "DrawSet.h"

#include <QList>
#include <QWidget>

#include <array>

#include <pugixml.hpp>

namespace lumenpick {
class OptCandela;
}

namespace bvst {

// The draw of the chosen candela rating, in amperes, as the selector reports it.
struct CandelaReading {
    double C1 = 0.0;
    double C2R = 0.0; // AC alarm on a "Filtered" supply
    double C2U = 0.0; // AC alarm on any other supply
    double C3 = 0.0;
    double C4 = 0.0;
};

using CandelaAvailability = std::array<bool, DrawGroup::CandelaRatingCount>;

// What the part list needs of a strobe candela selector: the draw sets and
// offered ratings of the part shown, and the chosen rating's draw and texts.
// This plain version shows no buttons and takes the lowest offered rating
// (the one the real control chooses first); the program plugs in the
// Lumenpick control (HostedCandelaSelector) through
// PartListPane::setCandelaSelector.
class CandelaChooser : public QWidget {
    Q_OBJECT
public:
    explicit CandelaChooser(QWidget *parent = nullptr);

    // Hands over the draw sets of the part (project voltage) and the offered
    // ratings; the selector chooses its first offered rating.
    virtual void present(const QList<DrawGroup> &drawSets, const CandelaAvailability &available);
    virtual CandelaReading partCurrentDraw() const;
    virtual QString candelaText() const;    // "15/75 Candela"
    virtual QString xmlCandelaText() const; // "1575"
    // The width the part list keeps for the selector whatever part it
    // shows; this plain one shows none.
    virtual int widestWidth() const { return 0; }
    // The width that shows any part's ratings as designed, four to a column;
    // a part list with room for it gives it.
    virtual int designWidth() const { return 0; }
    // The selector has `width` beside each other for its ratings: a part
    // offering more than that holds in columns of four stands in longer
    // columns instead of scrolling sideways.
    virtual void fitColumnsInto(int /*width*/) { }
    // The width the shown ratings need now (the hosted control measures
    // them afresh, before its size hint catches up), and how much taller than
    // its drawn four rows the selector stands.
    virtual int shownWidth() const { return minimumSizeHint().width(); }
    virtual int heightBeyondDesign() const { return 0; }

Q_SIGNALS:
    // A rating became chosen (the control's ratingClicked).
    void ratingChosen(int index);

private:
    DrawGroup chosen_;
};

// The part list's candela selector: the Lumenpick control behind the part
// list's candela chooser. The control reports single-precision amperes; they
// reach the program as whole micro-amperes, like every load it stores, so no
// float noise ever lands in a booking.
class HostedCandelaSelector final : public CandelaChooser {
    Q_OBJECT
public:
    explicit HostedCandelaSelector(QWidget *parent = nullptr);

    void present(const QList<DrawGroup> &drawSets, const CandelaAvailability &available) override;
    CandelaReading partCurrentDraw() const override;
    QString candelaText() const override;
    QString xmlCandelaText() const override;
    int widestWidth() const override;
    int designWidth() const override;
    void fitColumnsInto(int width) override;
    int shownWidth() const override;
    int heightBeyondDesign() const override;

    lumenpick::OptCandela *control() const { return control_; }

    // A current of the control in the program's precision.
    static double amperes(float reading);

private:
    lumenpick::OptCandela *control_ = nullptr;
};

// What the part details hand the Lumenpick control, taken from the
// catalogue's draw sets (`Group` elements) of a strobe for the project's
// voltage. The control gets plain values, never nodes of the catalogue document.

// Each set's candela index (when it reads as a whole number) and its first
// five child texts, the currents in milliamperes.
QList<lumenpick::DrawSet> candelaDrawSets(const pugi::xpath_node_set &groups);

// True at the candela index of every set whose `Candela` is not empty. An
// index that is not a whole number from 0 to 11 offers nothing.
lumenpick::Availability candelaAvailability(const pugi::xpath_node_set &groups);

// Gives the control the draw sets and the ratings they offer, lets it choose,
// packs its buttons and shows it, in the order the control relies on. The
// caller then reads the chosen rating's draw.
void showCandelaRatings(lumenpick::OptCandela &selector, const pugi::xpath_node_set &drawSets);

} // namespace bvst
