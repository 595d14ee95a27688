/*
 * Copies ready-made choices into two combo boxes and, where told to, switches each box and its
 * label together.
 */
#include "widgets/CircuitChoiceLists.h"

#include <QComboBox>
#include <QLabel>

namespace bvst {

void showCircuitChoices(const CircuitChoices &choices, QComboBox *circuits, QLabel *circuitLabel, QComboBox *speakers,
                        QLabel *speakerLabel)
{
    // Items are appended, so both boxes must arrive empty or the selected indexes would count
    // older entries.
    circuits->addItems(choices.circuits);
    circuits->setCurrentIndex(choices.selectedCircuit);
    speakers->addItems(choices.speakers);
    speakers->setCurrentIndex(choices.selectedSpeaker);
    // Without a value, the enabled state stays as it was.
    if (choices.circuitListEnabled) {
        circuits->setEnabled(*choices.circuitListEnabled);
        circuitLabel->setEnabled(*choices.circuitListEnabled);
    }
    if (choices.speakerListEnabled) {
        speakers->setEnabled(*choices.speakerListEnabled);
        speakerLabel->setEnabled(*choices.speakerListEnabled);
    }
}

} // namespace bvst
