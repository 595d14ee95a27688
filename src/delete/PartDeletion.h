#pragma once

#include "model/ConfigurationTree.h"

#include <QString>

#include <functional>

namespace bvst {

class Project;

// Deleting one part line from the grid with everything that hangs on it:
// its loads (own circuit, second circuits, accessories'), its bill-of-
// materials shares, its accessory and setting rows, its SLC addresses, and
// what the panel options change on the panel itself. Each public operation
// is one unit of work: on any failure the database and the in-memory state
// are rolled back and one "Error" box is shown. The grid and the bill of
// materials are refreshed after the unit of work has ended, either way.
class PartDeletion {
public:
    // Freezes (true) and releases (false) the drawing of the grid while the
    // tables change; released on every way out.
    using RedrawHook = std::function<void(bool frozen)>;

    explicit PartDeletion(Project &project, RedrawHook redraw = {}) : project_(project), redraw_(std::move(redraw)) { }

    // The ordinary deletion of the clicked line (`row`, the values shown
    // when it was clicked). The transformer is refused while the panel
    // supply carries more than it can without it; the second-loop option
    // asks before it takes the devices on its loop along. Gives whether the
    // line went.
    bool deletePart(const PartLine &row);

    // The annunciator gateway: its EIA-232 circuits (one per unit, newest
    // first) with everything on them, then its line.
    bool deleteAnnunciatorGateway(const PartLine &row);

    // The 4-wire detectors on the panel's SBUS circuits, once the last zone
    // expander has gone.
    bool deleteSbusDetectors();

    // The panel supply's capacity without the transformer, and the most it
    // may carry when the transformer goes.
    static constexpr double PanelCapacityWithoutTransformer = 3.0;
    static constexpr int SecondLoopCircuitId = 7;

    static QString transformerRefusal();
    static QString secondLoopQuestion();

private:
    enum class Gate { Go, Stop };
    Gate panelOptionGate(const PartLine &row);
    bool run(const std::function<void()> &writes);
    PartLine freshLine(const PartLine &row);
    void removeLine(const PartLine &row);
    void removeTransformer();
    void removeSecondLoop();
    void removeBroughtCircuits(const QString &partNumber, const QString &vType, qint32 units);
    bool secondLoopPresent();

    Project &project_;
    RedrawHook redraw_;
};

} // namespace bvst
