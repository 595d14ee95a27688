#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace bvst {

// What the Add and Edit dialogs put into their circuit lists for a part: the
// circuit names offered, which entry to select, and whether each list (with
// its label) is enabled. An enabling left unset means the dialog leaves
// that list as it is.
struct CircuitChoices {
    QStringList circuits;     // the circuit list
    QStringList speakers;     // the speaker-circuit list
    int selectedCircuit = -1; // index into circuits; -1 = none
    int selectedSpeaker = -1; // index into speakers; -1 = none
    std::optional<bool> circuitListEnabled;
    std::optional<bool> speakerListEnabled;

    // The circuit list (and its label) on, the speaker list (and its label) off.
    void enableCircuitList()
    {
        circuitListEnabled = true;
        speakerListEnabled = false;
    }
    QString selectedCircuitName() const { return selectedCircuit >= 0 ? circuits.value(selectedCircuit) : QString(); }
    QString selectedSpeakerName() const { return selectedSpeaker >= 0 ? speakers.value(selectedSpeaker) : QString(); }
};

} // namespace bvst
