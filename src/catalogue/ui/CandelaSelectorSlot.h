#pragma once

#include "catalogue/DrawGroup.h"

#include <QList>
#include <QWidget>

#include <array>

namespace bvst {

// The draw of the chosen candela rating, in amperes, as the selector reports it.
struct CandelaReading {
    float C1 = 0.0f;
    float C2R = 0.0f; // AC alarm on a "Filtered" supply
    float C2U = 0.0f; // AC alarm on any other supply
    float C3 = 0.0f;
    float C4 = 0.0f;
};

using CandelaAvailability = std::array<bool, DrawGroup::CandelaRatingCount>;

// Where the part list hosts the strobe candela selector (the Lumenpick
// control). The control itself is built on its own; until it is plugged in
// through PartListForm::setCandelaSelector, this stand-in takes its place: it
// shows no buttons and reports the lowest offered rating, which is the rating
// the control chooses first.
class CandelaSelectorSlot : public QWidget {
    Q_OBJECT
public:
    explicit CandelaSelectorSlot(QWidget *parent = nullptr);

    // Hands over the draw sets of the part (project voltage) and the offered
    // ratings; the selector chooses its first offered rating.
    virtual void present(const QList<DrawGroup> &drawSets, const CandelaAvailability &available);
    virtual CandelaReading partCurrentDraw() const;
    virtual QString candelaText() const;     // "15/75 Candela"
    virtual QString xmlCandelaText() const;  // "1575"

Q_SIGNALS:
    // A rating became chosen (the control's ClickEvent).
    void ratingChosen(int index);

private:
    DrawGroup chosen_;
};

} // namespace bvst
