#pragma once

#include "edit/EditState.h"

#include <QString>

#include <optional>
#include <vector>

namespace bvst {

// How a candela or watt-tap split stands against the line quantity: the
// Total row the grids end with, and what the OK check reads from it.
struct RatingTotal {
    qint64 sum = 0;
    qint64 difference = 0; // sum - line quantity
    QString label;         // "Total", "Total (Sub n)", "Total (Add n)"

    bool matches() const { return difference == 0; }
};

// The sum of the rows against the line quantity; with no quantity (the box
// holds no number) the label is plain "Total".
RatingTotal ratingTotal(const std::vector<RatingRow> &rows, std::optional<qint64> lineQuantity);

// The quantity box reads as a whole number from 0 up; anything else (empty,
// a sign, a fraction, letters, beyond 32 bits) gives nothing.
std::optional<qint32> wholeQuantity(const QString &text);

// A tick of an option's Included box, by mouse or key: unticked gives 0;
// ticked gives the line quantity while "Included Optional Equipment Equals
// Quantity" is set, else the quantity stays.
void setOptionIncluded(OptionRow &row, bool included, bool matchQuantity, qint32 lineQuantity);

// A change of the line quantity while the match is set: every included option follows it.
void matchOptionQuantities(std::vector<OptionRow> &rows, qint32 lineQuantity);

// The options chosen in the dialog, in row order (what the rule checks read):
// ticked with a quantity above 0. A tick at quantity 0 adds nothing.
QStringList includedOptions(const std::vector<OptionRow> &rows);

// The "chkMatch" setting of "Program Options": a missing value means set.
bool readMatchSetting();
void writeMatchSetting(bool match);

} // namespace bvst
