#pragma once

#include "model/SlcCounters.h"

#include <QString>

#include <optional>
#include <vector>

namespace bvst {

// A panel's starting configuration, read from "\Template\<part number>.xml":
// the root element describes the panel's own power source and SLC limits,
// each child element one circuit. The element names themselves carry no meaning.
struct PanelTemplate {
    struct Circuit {
        int circuitId = 0;
        double max = 0.0;
        double used = 0.0;
        QString name; // the element's text, taken unchanged
    };

    qint16 voltage = 24;
    QString powerSupplyType;
    int powerSourceId = 1;
    QString name;
    double max = 0.0;
    SlcCounters::Limits slcLimits;
    std::vector<Circuit> circuits;

    // Reads the template of a panel from the program folder. On failure gives
    // nothing and, when asked, the reason (missing file, broken XML, a root
    // without Voltage, PSType or PowerSourceID).
    static std::optional<PanelTemplate> loadForPanel(const QString &panelPartNumber, QString *error = nullptr);
    static std::optional<PanelTemplate> loadFile(const QString &path, QString *error = nullptr);
};

} // namespace bvst
