#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace bvst {

// The circuit kinds a configurable panel circuit can take. The index is the
// option button's index in its row and is written to save files, so these
// numbers never change.
struct CircuitKind {
    int index = 0;
    QString caption;   // "Door Holder"
    QString firstName; // "Door-Holder 1"

    // The word the renumbering works on: the first name up to its first blank.
    QString word() const { return firstName.section(QLatin1Char(' '), 0, 0); }
};

// One frame of the circuit options pane: the panels it serves and one row of
// option buttons per configurable circuit. Row n (from 1) is the circuit with
// CircuitID n. Object names and indexes are save-file data.
struct CircuitOptionFrame {
    int frameIndex = 0;     // fraCircuitOptions(i)
    QString tag;            // the base part number, "RN4460"
    QString caption;        // "Circuit Options (4460)"
    QString rowPrefix;      // "opt4460_": rows are opt4460_1 ..
    QString rowLabelFormat; // "Circuit #%1 Config:"
    int rows = 0;
    std::vector<int> indexes; // the kinds every row offers

    QString rowName(int circuit) const { return rowPrefix + QString::number(circuit); }
    QString rowLabel(int circuit) const { return rowLabelFormat.arg(circuit); }
    bool offers(int index) const;
};

// Where an option button sits: its frame, its circuit (row) and its index.
struct CircuitOptionPlace {
    const CircuitOptionFrame *frame = nullptr;
    int circuit = 0;
    int index = 0;
    bool valid() const { return frame != nullptr; }
};

namespace CircuitOptionTable {

const std::vector<CircuitKind> &kinds();
// Null when the index names no kind.
const CircuitKind *kind(int index);

const std::vector<CircuitOptionFrame> &frames();

// The frame the pane shows for a panel: "RN4460" serves RN4460H, RN4460SS
// and both EVS panels, "RN4340" and "RN4448" their two protocols, and any
// part number the frame whose tag is that number (RN3180 and the bare base
// numbers). Null for panels without configurable circuits.
const CircuitOptionFrame *frameForPanel(const QString &panelPartNumber);
// The frame's caption for the panel ("Circuit Options (4460-EVS)" for the EVS panels).
QString captionForPanel(const CircuitOptionFrame &frame, const QString &panelPartNumber);

// The place of a button from its row name and index; invalid when the row
// or the index does not exist on the pane.
CircuitOptionPlace place(const QString &rowName, int index);

} // namespace CircuitOptionTable
} // namespace bvst
