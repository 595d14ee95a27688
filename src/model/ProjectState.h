#pragma once

#include "model/PanelFamily.h"

#include <QString>
#include <QtGlobal>

namespace bvst {

// The values of the open project that every operation reads: the panel and
// its family, the system voltage and supply type the catalogue's draws depend
// on, the save-file path and the changed flag, and the pairing-key counter.
// The Project owns them. The project reset leaves every value as it is; the
// next New or Open sets what it needs.
struct ProjectState {
    QString panelPartNumber; // "RN4460SS", or a conventional model such as "KL-7RT-3"
    PanelFamily panelFamily = PanelFamily::None;
    qint16 systemVoltage = 24; // selects the catalogue's current-draw group
    QString powerSupplyType;   // the panel template's PSType ("Filtered" matters)
    bool configurationChanged = false;
    QString currentSaveFile;
    qint32 nextSpeakerStrobeKey = 0; // keeps counting across projects

    bool isIntelligent() const { return panelFamily == PanelFamily::Intelligent; }
};

} // namespace bvst
