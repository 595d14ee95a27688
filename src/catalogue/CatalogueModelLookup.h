#pragma once

#include "model/CatalogueLookup.h"

namespace bvst {

class Catalogue;
struct ProgramState;

// The parts catalogue as the configuration model reads it. The draws are
// looked up for the open project's voltage and supply type at each call, so
// one lookup serves every project of the run.
class CatalogueModelLookup final : public CatalogueLookup {
public:
    CatalogueModelLookup(const Catalogue &catalogue, const ProgramState &state) : catalogue_(catalogue), state_(state) {}

    pugi::xml_node partNode(const QString &partNumber) const override;
    QString description(const QString &partNumber) const override;
    QString dataSheet(const QString &partNumber) const override;
    CurrentDrawValues currentDraw(const QString &partNumber, const QString &candelaKey, const QString &wattText,
                                  bool secondaryDraw) const override;

private:
    const Catalogue &catalogue_;
    const ProgramState &state_;
};

} // namespace bvst
