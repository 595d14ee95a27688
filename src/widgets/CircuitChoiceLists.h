#pragma once

#include "rules/CircuitChoices.h"

class QComboBox;
class QLabel;

namespace bvst {

// Puts the circuit choices into a dialog's two lists: their items, their
// selection and, where the choices say, the enabling of each list with its label.
void showCircuitChoices(const CircuitChoices &choices, QComboBox *circuits, QLabel *circuitLabel, QComboBox *speakers,
                        QLabel *speakerLabel);

} // namespace bvst
