#pragma once

#include "catalogue/PartEntry.h"
#include "model/CatalogueLookup.h"

namespace bvst {

class Catalogue;
struct ProjectState;

// The configuration model's view of the loaded parts catalogue. The draws
// follow the open project: its voltage and supply type are read at each call,
// so one lookup serves every project of the run.
class CatalogueModelLookup final : public CatalogueLookup {
public:
    CatalogueModelLookup(const Catalogue &catalogue, const ProjectState &state) : catalogue_(catalogue), state_(state)
    {
    }

    pugi::xml_node partNode(const QString &partNumber) const override;
    QString description(const QString &partNumber) const override;
    QString dataSheet(const QString &partNumber) const override;
    CurrentDrawValues currentDraw(const QString &partNumber, const QString &candelaKey, const QString &wattText,
                                  bool secondaryDraw) const override;
    std::vector<pugi::xml_node> partsOfType(const QString &typeCode) const override;

    const Catalogue &catalogue() const { return catalogue_; }

private:
    PartEntry entryFor(const QString &partNumber) const;

    const Catalogue &catalogue_;
    const ProjectState &state_;
};

} // namespace bvst
