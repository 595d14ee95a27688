#pragma once

#include "model/Project.h"
#include "model/ownership/OwnershipDerivation.h"
#include "rules/ModuleCircuits.h"

namespace bvst::test {

// The catalogue's word on the circuits each part's add brings, for the
// invariant checks to count every module unit's circuits.
inline OwnershipDerivation::Looks catalogueLooks(const Project &project)
{
    return [&project](const QString &partNumber, const QString &categoryCode) {
        return ModuleCircuits::lookOf(project.catalogue(), partNumber, categoryCode);
    };
}

} // namespace bvst::test
