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

// How the text of one of the wizard's boxes reads. A negative count or
// current, or a fraction of a point or circuit, describes no system: it is
// refused rather than read as the lowest band, which would recommend a panel
// from a typing slip.
enum class BoxReading {
    Read,
    Unreadable, // empty, letters, or a count beyond 16 bits
    Negative,
    NotWhole, // a count with a fraction
};

// Reads a count, a whole number from 0 up that fits 16 bits ("2.0" is 2).
BoxReading parseCount(const QString &text, qint16 *count);
// Reads the NAC amperes, a number from 0 up.
BoxReading parseAmperes(const QString &text, float *amperes);

} // namespace PanelAdvisor
} // namespace bvst
