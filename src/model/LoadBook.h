#pragma once

#include "model/SecondCircuitList.h"

#include <QString>

namespace bvst {

class Database;
class Project;

// Checks and books the load of lines on circuits and on everything that
// supplies them, and releases it again by the same road. A circuit whose
// LinkedCircuitID is below 1 is supplied by its own power source; otherwise
// by that circuit and its power source (one level), and a speaker circuit's
// watts reach that supplier as amperes (0.0515 A per W, the circuit's whole
// load converted once). Only the alarm current (or the watts on a speaker
// circuit) is ever booked.
class LoadBook {
public:
    explicit LoadBook(Project &project) : project_(project) { }

    // True when the draw fits on the circuit and its whole supply chain
    // (Used + draw ≤ Max everywhere; equality fits). Unless checkOnly, it is
    // then booked on every row of the chain. A refusal writes nothing.
    bool checkAndAddDraw(double draw, int circuitId, bool checkOnly = false);

    // Books the draw on the circuit and its supply chain as checkAndAddDraw
    // does, without a check: for a change that is checked as a whole once
    // everything it releases and books is in place.
    void addCircuitDraw(int circuitId, double draw);

    // The exact reverse of checkAndAddDraw on the same circuit: the draw
    // leaves the rows the booking charged (the supplying circuit and its power
    // source when the circuit is linked, else the circuit's own power source),
    // with the same watt conversion.
    void subtractCircuitDraw(int circuitId, double draw);

    // One row, no check, no supply chain; a negative draw takes a load off.
    void addDrawToCircuit(int circuitId, double draw);
    void addDrawToPowerSource(int powerSourceId, double draw);

    // A load that belongs to a power source itself (the control panel's own
    // current): booked on that row alone, with no check. A power source
    // without a capacity keeps the bar it has; a missing one takes nothing.
    void addOwnDrawToPowerSource(int powerSourceId, double draw);

    // Takes whatever load a circuit still holds off it and off its own power
    // source, so it stands at 0: for a circuit that gives up its kind.
    void clearCircuit(int circuitId);

    // The power source's capacity changes (the panel's transformer); its
    // percentage used follows.
    void setPowerSourceCapacity(int powerSourceId, double max);
    // True when the draw fits on the power source itself (Used + draw ≤ Max).
    bool powerSourceTakes(int powerSourceId, double draw);
    double powerSourceUsed(int powerSourceId);

    // Releases every pair of a line's second-circuit lists, each through the
    // same chain as it was booked.
    void releaseSecondCircuitDraw(const QString &ids, const QString &draws);

    // Shrinks a line's second-circuit draws to a new total, releasing what is
    // no longer drawn; gives the lists to store on the line.
    SecondCircuitList reduceSecondCircuitDraw(double newTotal, const QString &ids, const QString &draws);

private:
    struct Supply;
    Supply supplyOf(int circuitId, double draw, bool release);
    static double supplierShare(double circuitUsed, double draw, bool release);
    void bookCircuit(int circuitId, double draw, bool add);
    void bookPowerSource(int powerSourceId, double draw, bool add);
    void writePowerSource(int powerSourceId, double used, double max, bool keepBarWithoutCapacity);

    Project &project_;
};

} // namespace bvst
