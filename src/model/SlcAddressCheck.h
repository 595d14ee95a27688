#pragma once

#include "model/SlcAddresses.h"

#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace bvst {

class Project;

// The SLC address checks of adding and editing a part on a loop, and the
// loop count the part list shows. The totals already configured are the
// stored Device and Module values of the addressable lines ("IDA" category)
// on every loop; a loop is a circuit whose name begins with "SLC ".
class SlcAddressCheck {
public:
    explicit SlcAddressCheck(Project &project) : project_(project) { }

    // 1 before a configuration exists, else the number of loops.
    int countSlcLoops() const;

    // Adds up the addresses `quantity` units of the part and its checked
    // options (partNodes: PartObject elements, the part first) take, asking
    // the user to split "?n" needs (one question per such node, before any
    // test), then tests the panel, loop-device, loop-module and, on "...H"
    // panels, loop-points limits in that order. Gives the refusal of the
    // first limit exceeded, for the caller to show; empty when the loop takes
    // them. `needed` holds the part's totals either way.
    QString addRefusal(const std::vector<pugi::xml_node> &partNodes, const QString &loopName, qint32 quantity,
                       SlcAddresses &needed);

    // What some units of a part (or of an option) take on a loop: the
    // catalogue's devices and modules per unit times the units, or, where
    // the catalogue leaves the split to the user ("?n"), n times the units as
    // the user splits them, asked with the preset.
    struct PointSource {
        pugi::xml_node partNode; // the PartObject
        qint32 units = 0;
        SlcAddresses preset;
    };
    SlcAddresses countAddresses(const std::vector<PointSource> &sources);

    // The same four tests for an edited line: the line (editedPartId, which
    // may have been on any loop) is left out of the configured totals and its
    // new addresses are counted on the target loop. Empty when they fit.
    QString editRefusal(const QString &loopName, const SlcAddresses &newAddresses, int editedPartId);

    // The configured totals of all loops and of one loop, leaving out one line.
    struct Totals {
        SlcAddresses allLoops;
        SlcAddresses loop;
    };
    Totals configuredTotals(const QString &loopName, int excludedPartId = -1);

private:
    enum class Action { Add, Edit };
    QString limitRefusal(Action action, const QString &loopName, const Totals &totals, const SlcAddresses &added);
    Project &project_;
};

} // namespace bvst
