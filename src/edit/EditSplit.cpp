/*
 * Turns the dialog's rating rows into accessory entries and the current they draw, checks that the
 * rows add up to the quantity, and sums the load of the chosen options. Both kinds of split share
 * one walk over the rows, which differs only in the catalogue key and in the draw value that
 * counts towards the circuit.
 */
#include "edit/EditSplit.h"

#include "edit/RatingSplit.h"
#include "model/CatalogueLookup.h"
#include "model/CurrentArithmetic.h"
#include "model/RatingLabels.h"

namespace bvst {

namespace {

EditSplit walk(const CatalogueLookup &catalogue, const QString &partNumber, const std::vector<RatingRow> &rows,
               bool candela)
{
    EditSplit split;
    for (const RatingRow &row : rows) {
        if (row.quantity <= 0)
            continue;
        // The rating goes in a different argument for each kind, and the other one stays empty.
        const CurrentDrawValues unit = candela
            ? catalogue.currentDraw(partNumber, candelaKey(row.label), QString(), false)
            : catalogue.currentDraw(partNumber, QString(), wattTapValue(row.label), false);
        split.entries.push_back({ratingRowName(row.label), row.quantity, unit});
        const CurrentDrawValues line = unit.times(row.quantity);
        split.totals = split.totals.plus(line);
        // Candela rows count with their c2 value, tap rows with their speaker value. Rows of 3 and
        // 2 units at 0.1 and 0.2 each add up to 0.3 + 0.4 = 0.7.
        split.circuitDraw = addCurrents(split.circuitDraw, candela ? line.c2 : line.speaker);
    }
    return split;
}

} // namespace

std::optional<QString> EditSplit::totalRefusal(const std::vector<RatingRow> &rows, qint32 quantity, bool candela)
{
    const RatingTotal total = ratingTotal(rows, quantity);
    if (total.matches())
        return std::nullopt;
    const QString grid = candela ? QStringLiteral("Strobe Candela grid.") : QStringLiteral("Speaker Watt Tap grid.");
    // A negative difference means the grid holds too few: 3 rated units for a quantity of 5 asks
    // to add 2.
    const QString correction = total.difference < 0
        ? QStringLiteral("Add %1 to the %2").arg(-total.difference).arg(grid)
        : QStringLiteral("Subtract %1 from the %2").arg(total.difference).arg(grid);
    return (candela ? QStringLiteral("Cannot edit part. The total Strobe Candela's must be equal to the Quantity of "
                                     "this device. ")
                    : QStringLiteral("Cannot edit part. The total Speaker Watt Tap's must be equal to the Quantity of "
                                     "this device. "))
        + correction;
}

EditSplit EditSplit::candelas(const CatalogueLookup &catalogue, const QString &partNumber,
                              const std::vector<RatingRow> &rows)
{
    return walk(catalogue, partNumber, rows, true);
}

EditSplit EditSplit::wattTaps(const CatalogueLookup &catalogue, const QString &partNumber,
                              const std::vector<RatingRow> &rows)
{
    return walk(catalogue, partNumber, rows, false);
}

double optionLoad(const CatalogueLookup &catalogue, const std::vector<OptionRow> &options, bool inWatts,
                  qint16 systemVoltage)
{
    double load = 0.0;
    for (const OptionRow &option : options) {
        if (!option.included || option.quantity <= 0)
            continue;
        const double current =
            multiplyCurrent(catalogue.currentDraw(option.partNumber, QString(), QString(), false).c2, option.quantity);
        // With inWatts set, each current is multiplied by the voltage before it is added: 2 units
        // at 0.05 on 24 volts add 2.4 instead of 0.1.
        load = addCurrents(load, inWatts ? current * systemVoltage : current);
    }
    return load;
}

} // namespace bvst
