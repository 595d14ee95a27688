#pragma once

#include "edit/EditState.h"
#include "model/CurrentDrawValues.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bvst {

class CatalogueLookup;

// One rating of an edited line's split in use: the rating row's name
// ("@ " + label), its units and the catalogue's draw of one unit.
struct SplitEntry {
    QString name;
    qint32 quantity = 0;
    CurrentDrawValues unit;
};

// The candela or watt-tap split of an edited line, as OK takes it from the
// grid: the ratings with units above 0 in grid order, and the draws they add
// up to. The load on the line's circuit (C2 of the candela split in amperes,
// the watts of the tap split) comes without the options; the commit adds them.
struct EditSplit {
    std::vector<SplitEntry> entries;
    CurrentDrawValues totals; // the line's five values
    double circuitDraw = 0.0; // amperes (candela) or watts (taps)

    // The split total against the line quantity: nothing when they agree,
    // else the refusal "Cannot edit part. The total ... must be equal ...".
    static std::optional<QString> totalRefusal(const std::vector<RatingRow> &rows, qint32 quantity, bool candela);
    static EditSplit candelas(const CatalogueLookup &catalogue, const QString &partNumber,
                              const std::vector<RatingRow> &rows);
    static EditSplit wattTaps(const CatalogueLookup &catalogue, const QString &partNumber,
                              const std::vector<RatingRow> &rows);
};

// What the included options of an edited line add to its load: C2 × the
// option's own quantity, in watts (at the system voltage) on a speaker circuit.
double optionLoad(const CatalogueLookup &catalogue, const std::vector<OptionRow> &options, bool inWatts,
                  qint16 systemVoltage);

} // namespace bvst
