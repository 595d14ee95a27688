#pragma once

#include "catalogue/PartEntry.h"
#include "catalogue/WarningMessage.h"

#include <QList>

#include <functional>

namespace bvst {

class Catalogue;

// Shows the warnings of a part just added and of its ticked options, one after
// the other. Each entry is looked up afresh when its turn comes, so a warning
// the user switched off in an earlier window is not shown again.
class PartWarnings {
public:
    // Shows one warning and answers whether the user asked not to see it
    // again (ticked the box and pressed OK).
    using Presenter = std::function<bool(const WarningMessage &)>;

    static void show(Catalogue &catalogue, const QList<PartEntry> &partElements, const Presenter &presenter);
};

} // namespace bvst
