#pragma once

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueModelLookup.h"
#include "model/CatalogueLookup.h"
#include "model/ProjectState.h"

#include <gtest/gtest.h>

namespace bvst::test {

// A catalogue as the configuration model sees it: the program's own catalogue
// and lookup over a document the test writes out, or over a catalogue file.
class TestCatalogue final : public CatalogueLookup {
public:
    // The catalogue document `xml`, written out in the test.
    TestCatalogue(const char *xml, const ProjectState &state) : lookup_(catalogue_, state)
    {
        QString error;
        if (!catalogue_.loadFromString(QString::fromUtf8(xml), &error))
            ADD_FAILURE() << error.toStdString();
    }
    // The catalogue file at `path`.
    TestCatalogue(const QString &path, const ProjectState &state) : lookup_(catalogue_, state)
    {
        QString error;
        if (!catalogue_.load(path, &error))
            ADD_FAILURE() << error.toStdString();
    }

    pugi::xml_node partNode(const QString &partNumber) const override { return lookup_.partNode(partNumber); }
    QString description(const QString &partNumber) const override { return lookup_.description(partNumber); }
    QString dataSheet(const QString &partNumber) const override { return lookup_.dataSheet(partNumber); }
    CurrentDrawValues currentDraw(const QString &partNumber, const QString &candelaKey, const QString &wattText,
                                  bool secondaryDraw) const override
    {
        return lookup_.currentDraw(partNumber, candelaKey, wattText, secondaryDraw);
    }
    std::vector<pugi::xml_node> partsOfType(const QString &typeCode) const override
    {
        return lookup_.partsOfType(typeCode);
    }
    PartEntry entry(const QString &partNumber) const { return catalogue_.firstEntry(partNumber); }

private:
    Catalogue catalogue_;
    CatalogueModelLookup lookup_;
};

} // namespace bvst::test
