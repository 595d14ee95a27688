#pragma once

#include "DataSetChecker.h"

#include <QString>

#include <pugixml.hpp>

namespace bvst::test {

// Checks the template of one power supply or voice system of the catalogue
// ("Template/<model>.xml", a "/" in the model written "_"): it parses, every
// configuration element reads as the dialogs and the power-source creation
// read it, and for every choice the supply or voice dialog can make a
// configuration matches.
class SupplyTemplateChecker {
public:
    explicit SupplyTemplateChecker(DataSetReport &report);

    void check(pugi::xml_node part);

private:
    void checkConfigTypes(pugi::xml_node root, const QString &file, const QString &model);
    void checkSupplyChoices(pugi::xml_node root, const QString &file, const QString &model);
    void checkVoiceChoices(pugi::xml_node root, pugi::xml_node part, const QString &file, const QString &model);
    void requireChoice(pugi::xml_node root, const QString &file, const QString &model, int mode, int config, int aux,
                       int circuits);

    DataSetReport &m_report;
};

} // namespace bvst::test
