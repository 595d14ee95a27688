#pragma once

#include "model/PanelFamily.h"

#include <QString>

namespace bvst {

// The fixed table linking an intelligent panel's model ("4460"), its two part
// numbers (one per device protocol: "...SS" for the QV protocol, "...H" for
// PX) and their display names. Conventional panels have no entry: every
// conversion passes their names through unchanged. All comparisons are exact.
namespace PanelMapping {

// Intelligent for the table's part numbers and for the intelligent panels the
// panel selection wizard offers; conventional for everything else. The wizard
// and the loader both use this, so a project keeps its family across save and load.
PanelFamily familyOf(const QString &panelPartNumber);

QString displayName(const QString &panelPartNumber);          // GetPanelDisplayName
QString partNumber(const QString &model, bool qvProtocol);      // GetPanelPartNumber
QString resolvePanelPart(const QString &text, const QString &currentPanelPartNumber); // ResolvePanelPart
QString model(const QString &panelPartNumber);                  // GetPanelModel
QString modelPartNumber(const QString &model);                  // GetModelPartNumber

// The intelligent panels the wizard offers beside the table's ones.
bool isWizardIntelligentPanel(const QString &panelName);

} // namespace PanelMapping
} // namespace bvst
