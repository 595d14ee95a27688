#pragma once

#include "DataSetChecker.h"

#include <QString>

#include <pugixml.hpp>

namespace bvst::test {

// Checks the catalogue "Data/Database.xml": the positions its readers take
// children and attributes from, the values they read as numbers or flags,
// and that every name it uses (panel, picture, option, rule part, template)
// resolves. Problems go into the shared report, named by part number.
class CatalogueChecker {
public:
    explicit CatalogueChecker(DataSetReport &report);

    void check();

private:
    void checkEntry(pugi::xml_node part, const QString &label);
    void checkAttributes(pugi::xml_node part, const QString &label);
    void checkPositions(pugi::xml_node part, const QString &label);
    void checkCurrentDraw(pugi::xml_node part, pugi::xml_node draw, const QString &label);
    void checkCompatible(pugi::xml_node part, const QString &label);
    void checkOptions(pugi::xml_node part, const QString &label);
    void checkWarning(pugi::xml_node part, const QString &label);
    void checkRules(pugi::xml_node part, const QString &label);
    void checkCircuitFlags(pugi::xml_node part, const QString &label);
    void checkPanelEntries();
    void checkCircuitIdsOfSpecialParts();
    void checkDuplicates();
    bool isPart(const QString &number) const;

    DataSetReport &m_report;
    pugi::xml_document m_doc;
};

} // namespace bvst::test
