#pragma once

#include "catalogue/DrawGroup.h"

#include <QList>
#include <QWidget>

#include <array>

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

Q_SIGNALS:
    // A rating became chosen (the control's ratingClicked).
    void ratingChosen(int index);

private:
    DrawGroup chosen_;
};

} // namespace bvst
