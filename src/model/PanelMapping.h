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

// The name the panel is shown under: its model, with the device protocol
// when the model comes in two.
QString displayName(const QString &panelPartNumber);
// The part number of a model for one device protocol.
QString partNumber(const QString &model, bool qvProtocol);
// The panel part number a text stands for: a model name stands for the
// current panel's part number, anything else for itself.
QString resolvePanelPart(const QString &text, const QString &currentPanelPartNumber);
// The model a panel part number belongs to, and the model's own part number.
QString model(const QString &panelPartNumber);
QString modelPartNumber(const QString &model);

// The intelligent panels the wizard offers beside the table's ones.
bool isWizardIntelligentPanel(const QString &panelName);

} // namespace PanelMapping
} // namespace bvst
