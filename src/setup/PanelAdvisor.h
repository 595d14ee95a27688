#pragma once

#include <QString>

namespace bvst {

// The panel selection wizard's fixed decision table: from a description of
// the system (zones or points, NAC circuits, NAC amperes, DACT) it recommends
// one panel and the message that explains the choice.
struct PanelRecommendation {
    QString panel;   // the panel part number (it names the panel template)
    QString message; // shown in an information box titled "Panel Zoredoduv Wizard"
};

namespace PanelAdvisor {

inline const QString Title = QStringLiteral("Panel Zoredoduv Wizard");

PanelRecommendation conventional(qint16 zones, qint16 nacCircuits, float amperes, bool dactRequired);
PanelRecommendation intelligent(qint16 points, qint16 nacCircuits, float amperes);

// Reads a count the way the wizard's boxes give it: a fraction rounds to the
// nearest whole number, a half to the even neighbour. False when the text is
// not a number or the count does not fit 16 bits.
bool parseCount(const QString &text, qint16 *count);
bool parseAmperes(const QString &text, float *amperes);

} // namespace PanelAdvisor
} // namespace bvst
