#pragma once

#include "app/PanelFamily.h"

#include <QString>
#include <QStringList>

namespace bvst {

// The values the whole program shares for one run: the per-user folder, the
// open project's panel and voltage, the save-file path and the changed flag.
// One instance is made at start-up and handed to the forms and operations
// that need it. The project reset leaves every value here as it is; the next
// New or Open sets what it needs.
struct ProgramState {
    QString userDataFolder;
    QString commandLineFile;                      // emptied once the frame has opened it
    QStringList cdRomDrives{QStringLiteral("NONE")};
    QString panelPartNumber;                      // "RN4460SS", or a conventional model such as "KL-7RT-3"
    PanelFamily panelFamily = PanelFamily::None;
    qint16 systemVoltage = 24;                    // selects the catalogue's current-draw group
    QString powerSupplyType;                      // the panel template's PSType ("Filtered" matters)
    bool configurationChanged = false;
    QString currentSaveFile;
    qint32 nextSpeakerStrobeKey = 0;              // keeps counting across projects

    bool isIntelligent() const { return panelFamily == PanelFamily::Intelligent; }
};

} // namespace bvst
